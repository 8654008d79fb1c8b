// The crash tests' hooks are in the test flavour of the game, never in the
// product.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string bytesOf(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TestHooks, OnlyTheHookedFlavourOfTheGameHoldsThem) {
  const std::string product = bytesOf(SKYHOP_BINARY);
  const std::string hooked = bytesOf(SKYHOP_HOOKED_BINARY);
  ASSERT_GT(product.size(), 100000u);
  for (const char* hook :
       {"SKYHOP_CRASH_IN_FILE_WRITE", "SKYHOP_STORE_WRITE_FD", "SKYHOP_KILL_AFTER_WRITE", "SKYHOP_KILL_AFTER_FRAME"}) {
    EXPECT_EQ(product.find(hook), std::string::npos) << hook << " is in the product";
    EXPECT_NE(hooked.find(hook), std::string::npos) << hook << " is missing from the test flavour";
  }
}

}  // namespace
