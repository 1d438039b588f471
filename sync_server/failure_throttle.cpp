#include "failure_throttle.hpp"

#include <algorithm>

namespace kelo::sync {

std::int64_t FailureThrottle::delayAfter(int failures) const {
  const int excess = failures - policy_.freeFailures;
  if (excess < 0) return 0;
  std::int64_t delay = policy_.firstDelayMs;
  for (int i = 0; i < excess && delay < policy_.maxDelayMs; ++i) delay *= 2;
  return std::min(delay, policy_.maxDelayMs);
}

std::optional<std::int64_t> FailureThrottle::admit(const std::string& address, std::int64_t nowMs) {
  const auto it = records_.find(address);
  if (it == records_.end()) return 0;
  Record& record = it->second;
  if (nowMs - record.lastFailureMs >= policy_.forgetAfterMs) {
    records_.erase(it);
    return 0;
  }
  const std::int64_t slot = std::max(nowMs, record.nextSlotMs);
  if (slot - nowMs > policy_.maxWaitMs) return std::nullopt;
  // Should this request and every one admitted before it fail, the next
  // slot lies this far behind its own; failures then leave it where it is.
  record.waiting += 1;
  record.nextSlotMs = slot + delayAfter(record.failures + record.waiting);
  return slot - nowMs;
}

void FailureThrottle::recordFailure(const std::string& address, std::int64_t nowMs) {
  if (!records_.contains(address) && records_.size() >= policy_.maxAddresses) forgetStale(nowMs);
  Record& record = records_[address];
  record.failures += 1;
  record.lastFailureMs = nowMs;
  if (record.waiting > 0) {
    record.waiting -= 1;  // its slot was spaced for this failure when it was admitted
    return;
  }
  record.nextSlotMs = std::max(record.nextSlotMs, nowMs + delayAfter(record.failures));
}

void FailureThrottle::recordSuccess(const std::string& address) { records_.erase(address); }

void FailureThrottle::recordNoVerdict(const std::string& address) {
  const auto it = records_.find(address);
  if (it != records_.end() && it->second.waiting > 0) it->second.waiting -= 1;
}

std::int64_t FailureThrottle::retryAfterMs(const std::string& address, std::int64_t nowMs) const {
  const auto it = records_.find(address);
  return it == records_.end() ? 0 : std::max<std::int64_t>(0, it->second.nextSlotMs - nowMs);
}

// Drops addresses that have been quiet long enough; if none has, the one
// quiet the longest, so a flood of new addresses cannot grow the table.
void FailureThrottle::forgetStale(std::int64_t nowMs) {
  std::erase_if(records_, [&](const auto& entry) { return nowMs - entry.second.lastFailureMs >= policy_.forgetAfterMs; });
  if (records_.size() < policy_.maxAddresses) return;
  const auto oldest = std::min_element(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
    return a.second.lastFailureMs < b.second.lastFailureMs;
  });
  records_.erase(oldest);
}

}  // namespace kelo::sync
