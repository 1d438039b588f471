// Semantic Versioning 2.0 parsing and precedence. (A comparison against npm's
// semver package on thousands of generated pairs is in
// tests/e2e/app/updater_semver.e2e.ts.)
#include "updater/semver.hpp"

#include <gtest/gtest.h>

namespace kelo::updater {
namespace {

// Reduces the comparison to -1, 0 or 1, so the tests depend on the sign of comparePrecedence() and
// not on its size.
int order(const char* a, const char* b) {
  const auto left = parseSemVer(a);
  const auto right = parseSemVer(b);
  EXPECT_TRUE(left && right) << a << " / " << b;
  // EXPECT_TRUE does not end the function, so this return keeps the empty results from being
  // dereferenced. 99 matches none of the expected orders, so the caller's check fails as well.
  if (!left || !right) return 99;
  const int result = comparePrecedence(*left, *right);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

TEST(SemVer, AcceptsValidVersions) {
  // Leading zeros are fine in build data (007), and a major number too big for 64 bits is still
  // valid.
  for (const char* text : {"0.0.0", "0.3.0-beta.20", "1.0.0-alpha-1.0", "1.0.0+build.007", "1.0.0-0.3.7",
                           "1.0.0-x.7.z.92", "10.20.30-rc.1+meta-data", "99999999999999999999.0.0"}) {
    EXPECT_TRUE(parseSemVer(text)) << text;
  }
}

TEST(SemVer, RefusesInvalidVersions) {
  // The pre-release part is stricter than build data: its numeric identifier 01 is refused for the
  // leading zero.
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3-01",
                           "1.2.3-beta..1", "1.2.3+", "1.2.3+a..b", "1.2.3-be ta", " 1.2.3", "1.2.3 ", "1.2.-3",
                           "1.2.3-é", "a.b.c"}) {
    EXPECT_FALSE(parseSemVer(text)) << text;
  }
}

TEST(SemVer, FollowsThePrecedenceChainOfTheStandard) {
  const char* chain[] = {"1.0.0-alpha",      "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                         "1.0.0-beta.11",    "1.0.0-rc.1",    "1.0.0",            "1.0.1",      "1.1.0",
                         "2.0.0",            "10.0.0"};
  // Twelve versions give eleven neighbouring pairs, each compared in both directions, so an order
  // that answers -1 both ways is caught too.
  for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
    EXPECT_EQ(order(chain[i], chain[i + 1]), -1) << chain[i] << " < " << chain[i + 1];
    EXPECT_EQ(order(chain[i + 1], chain[i]), 1) << chain[i + 1] << " > " << chain[i];
  }
}

TEST(SemVer, RanksTheOfferedVersionsAgainstTheRunningOne) {
  EXPECT_EQ(order("0.3.0-beta.21", "0.3.0-beta.20"), 1);
  EXPECT_EQ(order("0.3.0", "0.3.0-beta.20"), 1);
  EXPECT_EQ(order("0.3.0-beta.20", "0.3.0-beta.20"), 0);
  EXPECT_EQ(order("0.2.9", "0.3.0-beta.20"), -1);
  EXPECT_EQ(order("0.3.0-beta.3", "0.3.0-beta.20"), -1);  // numbers, not text
  EXPECT_EQ(order("0.3.0-beta.20+linux", "0.3.0-beta.20"), 0);  // build data does not count
  EXPECT_EQ(order("99999999999999999999.0.0", "9999999999999999999.0.0"), 1);  // beyond 64 bits
}

}  // namespace
}  // namespace kelo::updater
