#include <gtest/gtest.h>

#include <vector>

#include "failure_throttle.hpp"

namespace {

using kelo::sync::FailureThrottle;
using kelo::sync::ThrottlePolicy;

ThrottlePolicy policy() {
  ThrottlePolicy p;
  p.freeFailures = 2;
  p.firstDelayMs = 100;
  p.maxDelayMs = 400;
  p.maxWaitMs = 1000;
  p.forgetAfterMs = 10'000;
  p.maxAddresses = 3;
  return p;
}

TEST(FailureThrottle, FirstFailuresCostNothingThenDelaysGrowToTheCap) {
  FailureThrottle throttle(policy());
  const std::string a = "192.0.2.1";
  EXPECT_EQ(throttle.admit(a, 0), 0);
  throttle.recordFailure(a, 0);
  EXPECT_EQ(throttle.admit(a, 0), 0);
  throttle.recordFailure(a, 0);  // second failure: the first delay starts
  EXPECT_EQ(throttle.admit(a, 0), 100);
  std::int64_t now = 100;
  for (const std::int64_t expected : {200, 400, 400}) {
    throttle.recordFailure(a, now);
    const auto wait = throttle.admit(a, now + expected);  // arrives just when its slot opens
    EXPECT_EQ(wait, 0) << expected;
    now += expected;
  }
  EXPECT_EQ(throttle.admit("192.0.2.2", now), 0) << "other addresses are not slowed down";
}

TEST(FailureThrottle, ParallelRequestsWaitForSuccessiveSlotsAndExcessIsRefused) {
  FailureThrottle throttle(policy());
  const std::string a = "192.0.2.1";
  for (int i = 0; i < 4; ++i) throttle.recordFailure(a, 0);  // delay now 400 ms
  EXPECT_EQ(throttle.admit(a, 0), 400);
  EXPECT_EQ(throttle.admit(a, 0), 800);
  EXPECT_EQ(throttle.admit(a, 0), std::nullopt) << "would wait past maxWaitMs";
  EXPECT_GT(throttle.retryAfterMs(a, 0), 0);
}

// A refused request is told when to come back; the requests still waiting
// at that moment all fail at their slots, and a request sent at the
// announced time is then checked at once.
TEST(FailureThrottle, TheAnnouncedRetryTimeHoldsWhenTheWaitingRequestsFail) {
  FailureThrottle throttle(policy());
  const std::string a = "192.0.2.1";
  for (int i = 0; i < 2; ++i) throttle.recordFailure(a, 0);
  std::vector<std::int64_t> slots;
  while (const auto wait = throttle.admit(a, 0)) slots.push_back(*wait);
  ASSERT_GE(slots.size(), 2u);
  const std::int64_t retryAfterMs = throttle.retryAfterMs(a, 0);
  for (const std::int64_t slot : slots) throttle.recordFailure(a, slot);
  EXPECT_EQ(throttle.admit(a, retryAfterMs), 0);
  EXPECT_GT(throttle.admit(a, retryAfterMs), 0) << "the slot after it is spaced again";

  // A waiting request that ends without a verdict keeps its slot used but
  // moves nothing.
  const std::string b = "192.0.2.2";
  for (int i = 0; i < 2; ++i) throttle.recordFailure(b, 0);
  ASSERT_EQ(throttle.admit(b, 0), 100);
  const std::int64_t retryB = throttle.retryAfterMs(b, 0);
  throttle.recordNoVerdict(b);
  EXPECT_EQ(throttle.admit(b, retryB), 0);
}

TEST(FailureThrottle, SuccessAndQuietTimeForgetTheFailures) {
  FailureThrottle throttle(policy());
  for (int i = 0; i < 3; ++i) throttle.recordFailure("a", 0);
  throttle.recordSuccess("a");
  EXPECT_EQ(throttle.admit("a", 0), 0);

  for (int i = 0; i < 3; ++i) throttle.recordFailure("b", 0);
  EXPECT_GT(*throttle.admit("b", 1), 0);
  EXPECT_EQ(throttle.admit("b", 10'000), 0);
}

TEST(FailureThrottle, KeepsABoundedNumberOfAddresses) {
  FailureThrottle throttle(policy());
  for (const char* address : {"a", "b", "c"}) {
    throttle.recordFailure(address, 0);
    throttle.recordFailure(address, 0);
  }
  throttle.recordFailure("d", 1);
  throttle.recordFailure("d", 1);
  // "a".."c" failed at the same moment; one of them made room for "d".
  int slowed = 0;
  for (const char* address : {"a", "b", "c", "d"}) slowed += *throttle.admit(address, 2) > 0 ? 1 : 0;
  EXPECT_EQ(slowed, 3);
}

}  // namespace
