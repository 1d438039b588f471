// Slows down an address that keeps presenting wrong sync keys. The first few
// failures cost nothing (a typo); after that each request from the address
// waits for its own slot, and the slots are spaced further apart with every
// further failure, so parallel requests gain nothing. A slot is spaced as if
// every request still waiting before it fails, so the slots already handed
// out never move, and the wait announced to a refused request (Retry-After)
// is the wait a request sent at that moment really gets. Time is passed in,
// so the rules run without a clock. Not thread-safe; the server's one thread
// owns it.
//
// Every admitted request ends in exactly one of recordFailure(),
// recordSuccess() or recordNoVerdict(); a request admitted without waiting
// is settled before the next one is admitted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace kelo::sync {

struct ThrottlePolicy {
  int freeFailures = 5;
  std::int64_t firstDelayMs = 250;
  std::int64_t maxDelayMs = 30'000;
  std::int64_t maxWaitMs = 60'000;            // a request that would wait longer is refused at once
  std::int64_t forgetAfterMs = 15 * 60'000;   // an address without failures for this long starts afresh
  std::size_t maxAddresses = 10'000;          // bounds the memory an attacker with many addresses can take
};

class FailureThrottle {
 public:
  explicit FailureThrottle(ThrottlePolicy policy = {}) : policy_(policy) {}

  // How long the request must wait before its key is checked, or nothing
  // when it must be refused at once (too many requests already waiting).
  std::optional<std::int64_t> admit(const std::string& address, std::int64_t nowMs);

  void recordFailure(const std::string& address, std::int64_t nowMs);
  void recordSuccess(const std::string& address);
  // An admitted request that ended without its key being checked (a
  // preflight, another path, a dropped connection). Its slot stays used.
  void recordNoVerdict(const std::string& address);

  // Milliseconds until a refused address may try again.
  std::int64_t retryAfterMs(const std::string& address, std::int64_t nowMs) const;

 private:
  struct Record {
    int failures = 0;
    int waiting = 0;  // admitted while the address had failures, not settled yet
    std::int64_t lastFailureMs = 0;
    std::int64_t nextSlotMs = 0;
  };

  std::int64_t delayAfter(int failures) const;
  void forgetStale(std::int64_t nowMs);

  ThrottlePolicy policy_;
  std::unordered_map<std::string, Record> records_;
};

}  // namespace kelo::sync
