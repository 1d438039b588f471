// The allocator settings the shell hands its web processes.
#include "platform/gtk/web_process_memory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kelo::platform::gtk {
namespace {

constexpr const char* ARENAS = "MALLOC_ARENA_MAX";
// The trailing underscore is part of the name that glibc reads; without it the setting would have
// no effect.
constexpr const char* MAPPED_FROM = "MALLOC_MMAP_THRESHOLD_";

// Keeps unset (nullopt) apart from set but empty, and copies the text because a later setenv may
// invalidate the pointer.
std::optional<std::string> valueOf(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Puts the two variables back as the test found them.
class WebProcessMemory : public testing::Test {
 protected:
  // Values are saved before they are cleared, so settings of the test run neither affect the tests
  // nor get lost.
  void SetUp() override {
    arenas_ = valueOf(ARENAS);
    mappedFrom_ = valueOf(MAPPED_FROM);
    unsetenv(ARENAS);
    unsetenv(MAPPED_FROM);
  }
  void TearDown() override {
    restore(ARENAS, arenas_);
    restore(MAPPED_FROM, mappedFrom_);
  }

 private:
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  std::optional<std::string> arenas_;
  std::optional<std::string> mappedFrom_;
};

TEST_F(WebProcessMemory, UnsetTheWebProcessesGetTwoArenasAndLargeBlocksMappedOnTheirOwn) {
  keepWebProcessHeapsCompact();
  EXPECT_EQ(valueOf(ARENAS), "2");
  // 131072 bytes are 128 KiB.
  EXPECT_EQ(valueOf(MAPPED_FROM), "131072");
}

TEST_F(WebProcessMemory, AChoiceAlreadyInTheEnvironmentIsKeptVariableByVariable) {
  // Only one variable is set beforehand, so the other must still get its default.
  setenv(ARENAS, "8", 1);
  keepWebProcessHeapsCompact();
  EXPECT_EQ(valueOf(ARENAS), "8");
  EXPECT_EQ(valueOf(MAPPED_FROM), "131072");

  unsetenv(ARENAS);
  // The earlier call left 131072 here, so the last argument, 1, is needed to overwrite it.
  setenv(MAPPED_FROM, "", 1);  // set, if empty: still someone's choice
  keepWebProcessHeapsCompact();
  EXPECT_EQ(valueOf(ARENAS), "2");
  EXPECT_EQ(valueOf(MAPPED_FROM), "");
}

}  // namespace
}  // namespace kelo::platform::gtk
