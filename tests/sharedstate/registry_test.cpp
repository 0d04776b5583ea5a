// Registry, watchdog, status text, names and version, in this test process.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "orv3_support.h"

namespace orv::test {
namespace {

TEST(Registry, BitsAreSetAndClearedWithoutTouchingOthers) {
  const Orvane3Api& a = Orv3();
  // The registry outlives a single test in this process, so all 32 bits are cleared before and
  // after.
  a.SetRunningApps(-1, 0);
  a.SetRunningApps(0x21, -1);  // two other programs
  a.SetRunningApps(8, -1);
  EXPECT_EQ(a.GetRunningApps(8), 1);
  EXPECT_EQ(a.GetRunningApps(0x21), 1);
  // The word is now 0x29 (0x21 | 0x08), which does not contain 0x10; clearing 8 below leaves 0x21.
  EXPECT_EQ(a.GetRunningApps(0x10), 0);
  a.SetRunningApps(8, 0);
  EXPECT_EQ(a.GetRunningApps(8), 0);
  EXPECT_EQ(a.GetRunningApps(0x01), 1);
  EXPECT_EQ(a.GetRunningApps(0x20), 1);
  a.SetRunningApps(-1, 0);
}

TEST(Registry, Bit31ReadsAsNegativeAndAnswersZero) {
  const Orvane3Api& a = Orv3();
  const int32_t bit31 = static_cast<int32_t>(0x80000000u);
  a.SetRunningApps(-1, 0);
  a.SetRunningApps(bit31 | 8, 1);
  EXPECT_EQ(a.GetRunningApps(bit31), 0);
  EXPECT_EQ(a.GetRunningApps(bit31 | 8), 0);  // the AND is negative
  // Bit 3 reads as set on its own, so the 0 above comes from the sign of the masked value, not
  // from a lost write.
  EXPECT_EQ(a.GetRunningApps(8), 1);
  a.SetRunningApps(-1, 0);
}

TEST(Registry, WatchdogWrapsAtSixteenBits) {
  const Orvane3Api& a = Orv3();
  int32_t now = a.ReadWatchdog();
  // The counter may start anywhere, so it is stepped up to the maximum: from 0 that takes 32767
  // calls, from -32768 it takes 65535, from 32767 none.
  for (int32_t n = (32767 - now + 65536) % 65536; n > 0; --n) a.IncreaseWatchdog();
  EXPECT_EQ(a.ReadWatchdog(), 32767);
  a.IncreaseWatchdog();
  EXPECT_EQ(a.ReadWatchdog(), -32768);
  a.IncreaseWatchdog();
  EXPECT_EQ(a.ReadWatchdog(), -32767);
}

TEST(StatusText, StoredUpTo255CharactersElseEmptied) {
  const Orvane3Api& a = Orv3();
  char buffer[512];
  const std::string t255(255, 'a');
  a.SetSysInfo(t255.c_str());
  EXPECT_EQ(a.GetSysInfo(buffer, sizeof buffer), 255);
  EXPECT_EQ(std::string(buffer), t255);

  // One character too many empties the text instead of cutting it, and the previous 255 characters
  // are gone too.
  a.SetSysInfo(std::string(256, 'b').c_str());
  // The old content shows that the call writes an empty string even when it returns 0.
  std::strcpy(buffer, "junk");
  EXPECT_EQ(a.GetSysInfo(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");

  a.SetSysInfo(nullptr);
  EXPECT_EQ(a.GetSysInfo(buffer, sizeof buffer), 0);
}

TEST(StatusText, GetNeedsRoomForTheTextAndItsNul) {
  const Orvane3Api& a = Orv3();
  a.SetSysInfo("status");  // 6 characters
  struct Case {
    uint16_t size;
    int32_t result;
    const char* buffer;
  };
  // Six characters need seven bytes; with size 6 the result is an empty string, not "statu".
  for (const Case& c : {Case{6, 0, ""}, Case{7, 6, "status"}, Case{1, 0, ""}}) {
    SCOPED_TRACE(c.size);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(a.GetSysInfo(buffer, c.size), c.result);
    EXPECT_STREQ(buffer, c.buffer);
  }
  // With size 0 there is no room even for the NUL, so the buffer must stay as it was.
  char untouched[4] = "abc";
  EXPECT_EQ(a.GetSysInfo(untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
}

TEST(Names, CopiedUpToTheBufferAndAlwaysTerminated) {
  const Orvane3Api& a = Orv3();
  struct Case {
    bool mutex;
    uint16_t size;
    int32_t result;
    const char* name;
  };
  // Unlike the status text, a name is cut to fit: size 20 holds 19 characters and the NUL, which
  // loses the final "3". The result counts the characters copied, without the NUL.
  const Case cases[] = {
      {false, 7, 6, "Global"},
      {false, 1, 0, ""},
      {false, 20, 19, "Global\\OrvShareView"},
      {false, 21, 20, "Global\\OrvShareView3"},
      {false, 200, 20, "Global\\OrvShareView3"},
      {true, 7, 6, "Global"},
      {true, 100, 22, "Global\\OrvStructMutEx3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mutex) + " " + std::to_string(c.size));
    char buffer[256];
    // The fill contains no NUL, so the string comparison relies on the call having written one.
    std::memset(buffer, '#', sizeof buffer);
    int32_t r = c.mutex ? a.GetShareMutexName(buffer, c.size) : a.GetShareViewName(buffer, c.size);
    EXPECT_EQ(r, c.result);
    EXPECT_STREQ(buffer, c.name);
  }
  char untouched[4] = "abc";
  EXPECT_EQ(a.GetShareViewName(untouched, 0), 0);
  EXPECT_EQ(a.GetShareMutexName(untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
}

TEST(Names, VersionAndCleanupOnTheMachineWideSegment) {
  const Orvane3Api& a = Orv3();
  // 50331654 is 0x03000006.
  EXPECT_EQ(a.GetOrvaneDLLVersion(), 50331654);
  // Starts nonzero so that the 0 checked below must have been written by the call.
  int32_t result = 7;
  EXPECT_EQ(a.CyclicCleanup(0, &result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(a.CyclicCleanup(0, nullptr), 0);
  char buffer[64];
  a.GetShareViewName(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Global\\OrvShareView3");
}

}  // namespace
}  // namespace orv::test
