#include <gtest/gtest.h>

#include <algorithm>

#include "connection_deadlines.hpp"

namespace {

using kelo::sync::ConnectionDeadlines;
using kelo::sync::ConnectionTimeouts;

constexpr ConnectionTimeouts TIMEOUTS{.handshakeMs = 100, .headerMs = 300, .idleMs = 1000, .transferMs = 5000};

// Stand-ins for the library's connection handles.
const int A = 0;
const int B = 0;

TEST(ConnectionDeadlines, EachPhaseEndsAtAFixedMomentHoweverTheConnectionMoves) {
  ConnectionDeadlines deadlines(TIMEOUTS);
  deadlines.opened(&A, 0);
  EXPECT_TRUE(deadlines.takeExpired(99).empty());
  EXPECT_EQ(deadlines.takeExpired(100), std::vector<ConnectionDeadlines::ConnectionId>{&A}) << "a stalled handshake";
  EXPECT_TRUE(deadlines.takeExpired(10'000).empty()) << "named once";

  deadlines.opened(&B, 0);
  deadlines.requestStarted(&B, 50);
  EXPECT_EQ(deadlines.nextDeadlineMs(), 350);
  EXPECT_EQ(deadlines.takeExpired(350).size(), 1u) << "a head sent a byte at a time still ends";

  deadlines.opened(&A, 0);
  deadlines.requestStarted(&A, 10);
  deadlines.headReceived(&A);
  EXPECT_EQ(deadlines.nextDeadlineMs(), std::nullopt) << "no deadline while a request is worked on";
  EXPECT_TRUE(deadlines.takeExpired(100'000).empty());
  deadlines.answered(&A, 200'000);
  EXPECT_TRUE(deadlines.takeExpired(200'999).empty());
  EXPECT_EQ(deadlines.takeExpired(201'000).size(), 1u) << "an idle kept-alive connection";
}

TEST(ConnectionDeadlines, AClosedConnectionIsForgottenAndNotRevivedByLateEvents) {
  ConnectionDeadlines deadlines(TIMEOUTS);
  deadlines.opened(&A, 0);
  deadlines.opened(&B, 0);
  deadlines.closed(&A);
  deadlines.answered(&A, 0);  // the library reports the end of its request after closing
  const auto expired = deadlines.takeExpired(1'000'000);
  EXPECT_EQ(expired, std::vector<ConnectionDeadlines::ConnectionId>{&B});
  EXPECT_EQ(deadlines.nextDeadlineMs(), std::nullopt);
}

}  // namespace
