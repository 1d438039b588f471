#include <gtest/gtest.h>
#include <sodium.h>

#include "entity_tag.hpp"

namespace {

using kelo::sync::ifMatchNames;
using kelo::sync::makeEntityTag;

TEST(EntityTag, IsAQuotedStrongTagThatChangesWithRevisionAndBytes) {
  ASSERT_GE(sodium_init(), 0);
  const std::string tag = makeEntityTag(3, "{}");
  EXPECT_EQ(tag.front(), '"');
  EXPECT_EQ(tag.back(), '"');
  EXPECT_EQ(tag.find(','), std::string::npos);
  EXPECT_EQ(tag, makeEntityTag(3, "{}"));
  EXPECT_NE(tag, makeEntityTag(4, "{}"));
  EXPECT_NE(tag, makeEntityTag(3, "{ }"));
}

TEST(EntityTag, IfMatchNamesOnlyTheSameStrongTag) {
  const std::string tag = "\"r2-abc\"";
  const struct {
    const char* ifMatch;
    bool names;
  } cases[] = {
      {"\"r2-abc\"", true},
      {"  \"r2-abc\"\t", true},
      {"\"r1-abc\", \"r2-abc\"", true},
      {"\"r1-abc\"", false},
      {"r2-abc", false},
      {"W/\"r2-abc\"", false},
      {"*", false},
      {"", false},
      {"\"r2-abc\"x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ifMatchNames(c.ifMatch, tag), c.names) << c.ifMatch;
}

}  // namespace
