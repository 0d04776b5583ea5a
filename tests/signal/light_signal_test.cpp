#include "signal/light_signal.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "foundation/files.h"
#include "support/fake_clock.h"
#include "support/signal_log.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// The light tests run the real loader against the stand-in library of
// tools/lightsim and read the calls back from its trace.
class LightSignalTest : public ::testing::Test {
 protected:
  LightSignalTest() {
    folder.MakeFolder("LogFiles");
    const char* build = std::getenv("ORV_TEST_BUILD_DIR");
    standInFolder = std::string(build ? build : ".") + "/tools/lightsim/";
    setenv("ORV_LIGHTSIM_TRACE", folder.File("trace.txt").c_str(), 1);
    setenv("ORV_LIGHTSIM_DEVICES", "devA,devB", 1);
    unsetenv("ORV_LIGHTSIM_VERSION");
  }
  // The environment belongs to the whole process, so values left here, including those a test
  // changed for itself, would reach later tests.
  ~LightSignalTest() override {
    unsetenv("ORV_LIGHTSIM_TRACE");
    unsetenv("ORV_LIGHTSIM_DEVICES");
    unsetenv("ORV_LIGHTSIM_VERSION");
  }

  // A light signal over the stand-in, probed, with the trace emptied.
  cLightSignal& Probed() {
    library = LoadLightLibrary(standInFolder);
    // An ASSERT macro needs a function returning void, so a failed load is recorded here and the
    // code runs on.
    EXPECT_TRUE(library->IsLoaded()) << "stand-in not found in " << standInFolder;
    light = std::make_unique<cLightSignal>(*library, log, texts);
    light->Probe();
    ClearTrace();
    return *light;
  }

  // A trace that was never written gives an empty list, which the missing-library test relies on.
  std::vector<std::string> Trace() const {
    std::vector<std::string> lines;
    ReadLines(folder.File("trace.txt"), lines);
    return lines;
  }
  void ClearTrace() const { folder.Write("trace.txt", ""); }

  // The calls that set up one device: prescaler, then per LED timing,
  // phase, power and mode.
  static std::vector<std::string> SetUpCalls(int handle, const std::string& name) {
    // The handle follows the position in the device list: with "devA,devB", devA opens as 1 and
    // devB as 2. The timing, delay, power and prescaler values are those expected when a pattern
    // leaves these fields at their defaults.
    const std::string h = std::to_string(handle);
    std::vector<std::string> calls{"DelcomOpenDevice " + name + " 0 -> " + h,
                                   "DelcomLoadPreScalar " + h + " 10"};
    for (int led = 0; led < 4; ++led) {
      const std::string n = std::to_string(led);
      calls.push_back("DelcomLoadLedFreqDuty " + h + " " + n + " 50 50");
      calls.push_back("DelcomLoadInitialPhaseDelay " + h + " " + n + " 0");
      calls.push_back("DelcomLEDPower " + h + " " + n + " 100");
      // Matches a Control of "1": the first LED gets mode 1, and the three without a value get 0.
      calls.push_back("DelcomLEDControl " + h + " " + n + " " + (led == 0 ? "1" : "0"));
    }
    calls.push_back("DelcomCloseDevice " + h);
    return calls;
  }

  // Members are destroyed in reverse order, so light goes before the library, log and texts it was
  // built with, and the folder goes last. Keep this order when adding members.
  test::TempFolder folder;
  test::FakeClock clock;
  cTextCatalogue texts;
  cDailyLog log{folder.Path(), clock, texts};
  std::string standInFolder;
  std::unique_ptr<LightLibrary> library;
  std::unique_ptr<cLightSignal> light;
};

TEST_F(LightSignalTest, MissingLibraryMakesTheLightDoNothing) {
  library = LoadLightLibrary(folder.Path());
  ASSERT_FALSE(library->IsLoaded());
  // The loader returns an object even when loading fails, so dereferencing it is valid here.
  cLightSignal missing(*library, log, texts);
  missing.Probe();
  EXPECT_EQ(missing.LibraryVersion(), 0);
  EXPECT_EQ(missing.DeviceTotal(), 0);
  cLightPattern pattern;
  pattern.DeviceName = "devA";
  missing.RunLightSequence(pattern);
  missing.StopLight({"devA"});
  EXPECT_FALSE(missing.StopLightEnabled());
  EXPECT_TRUE(test::LogTexts(folder).empty());
  EXPECT_TRUE(Trace().empty());
}

TEST_F(LightSignalTest, VersionZeroEndsTheProbeSilently) {
  // Has to come before Probed(), which loads the library and asks for its version.
  setenv("ORV_LIGHTSIM_VERSION", "0", 1);
  cLightSignal& l = Probed();
  EXPECT_EQ(l.LibraryVersion(), 0);
  EXPECT_TRUE(test::LogTexts(folder).empty());
  cLightPattern pattern;
  pattern.DeviceName = "devA";
  l.RunLightSequence(pattern);
  EXPECT_TRUE(Trace().empty());
}

TEST_F(LightSignalTest, ProbeWithoutDevicesLogsVersionAndNoDevice) {
  // Devices are counted per type, 1 to 4. A count of 0 is asked once and leads to no enumeration,
  // as the trace below shows.
  setenv("ORV_LIGHTSIM_DEVICES", "", 1);
  library = LoadLightLibrary(standInFolder);
  cLightSignal l(*library, log, texts);
  l.Probe();
  EXPECT_EQ(l.LibraryVersion(), 2.5);
  EXPECT_EQ(l.DeviceTotal(), 0);
  EXPECT_EQ(test::LogTexts(folder),
            (std::vector<std::string>{texts.GetText(TextId::kLightLibraryVersion) + " 2.5",
                                      texts.GetText(TextId::kNoLight)}));
  EXPECT_EQ(Trace(),
            (std::vector<std::string>{"DelcomGetDLLVersion -> 2.5", "DelcomGetDeviceCount 1 -> 0",
                                      "DelcomGetDeviceCount 2 -> 0", "DelcomGetDeviceCount 3 -> 0",
                                      "DelcomGetDeviceCount 4 -> 0"}));
}

TEST_F(LightSignalTest, ProbeListsTheDevicesOfEveryType) {
  // A suffix such as ":3" sets the device type, and a name without one is type 1. The probe goes
  // type by type, so devB is reported before devC although it is listed after it.
  setenv("ORV_LIGHTSIM_DEVICES", "devA,devC:3,devB", 1);
  library = LoadLightLibrary(standInFolder);
  cLightSignal l(*library, log, texts);
  l.Probe();
  EXPECT_EQ(l.DeviceTotal(), 3);
  const std::string found = texts.GetText(TextId::kLightFound);
  EXPECT_EQ(test::LogTexts(folder),
            (std::vector<std::string>{texts.GetText(TextId::kLightLibraryVersion) + " 2.5",
                                      found + " (type 1): devA", found + " (type 1): devB",
                                      found + " (type 3): devC"}));
  // The count is asked twice, the enumeration ends at the first empty name.
  EXPECT_EQ(Trace(), (std::vector<std::string>{
                         "DelcomGetDLLVersion -> 2.5", "DelcomGetDeviceCount 1 -> 2",
                         "DelcomGetDeviceCount 1 -> 2", "DelcomGetNthDevice 1 0 -> devA",
                         "DelcomGetNthDevice 1 1 -> devB", "DelcomGetNthDevice 1 2 ->",
                         "DelcomGetDeviceCount 2 -> 0", "DelcomGetDeviceCount 3 -> 1",
                         "DelcomGetDeviceCount 3 -> 1", "DelcomGetNthDevice 3 0 -> devC",
                         "DelcomGetNthDevice 3 1 ->", "DelcomGetDeviceCount 4 -> 0"}));
}

TEST_F(LightSignalTest, SequenceSetsUpEveryNamedDeviceInListOrder) {
  cLightSignal& l = Probed();
  EXPECT_FALSE(l.StopLightEnabled());
  cLightPattern pattern;
  // The blank after the comma is not part of the name: the second open is for "devA".
  pattern.DeviceName = "devB, devA";
  pattern.Control = "1";
  l.RunLightSequence(pattern);
  auto expected = SetUpCalls(2, "devB");
  const auto second = SetUpCalls(1, "devA");
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(Trace(), expected);
  EXPECT_TRUE(l.StopLightEnabled());
}

TEST_F(LightSignalTest, SequenceValuesAndRangeChecks) {
  struct Case {
    const char* name;
    cLightPattern pattern;
    std::vector<std::string> expected;
  };
  cLightPattern full;
  full.DeviceName = "devA";
  full.Control = "1/2/3/4";
  // Slashes separate the LEDs and a comma separates the two timing values, so LED 1 gets 5 and 6.
  full.FreqDuty = "300,10/5,6/7/8,9.5";
  full.InitialPhaseDelay = "1/2/256/x";
  full.Power = "10/20/30/99999999999";
  full.PreScalar = 300;
  // Adds one DelcomSyncLeds call after the last LED and before the device is closed.
  full.SyncLeds = true;
  auto names = [](const char* deviceName, const char* control) {
    cLightPattern p;
    p.DeviceName = deviceName;
    p.Control = control;
    return p;
  };
  const std::vector<Case> cases = {
      {"a list that begins with a comma sets up nothing", names(",devA", ""), {}},
      {"an unknown device is skipped, the next one tried", names("nodev,devA", "1"),
       [] {
         auto calls = SetUpCalls(1, "devA");
         // A failed open shows up as handle 0, and no set-up or close call follows it.
         calls.insert(calls.begin(), "DelcomOpenDevice nodev 0 -> 0");
         return calls;
       }()},
      {"values passed through; out-of-range calls skipped",
       full,
       {"DelcomOpenDevice devA 0 -> 1",
        // prescaler 300 does not fit a byte
        // LED 0: the pair 300,10 skips the timing call only
        "DelcomLoadInitialPhaseDelay 1 0 1", "DelcomLEDPower 1 0 10", "DelcomLEDControl 1 0 1",
        "DelcomLoadLedFreqDuty 1 1 5 6", "DelcomLoadInitialPhaseDelay 1 1 2",
        "DelcomLEDPower 1 1 20", "DelcomLEDControl 1 1 2",
        // LED 2: a missing second value counts as 0; delay 256 skipped
        "DelcomLoadLedFreqDuty 1 2 7 0", "DelcomLEDPower 1 2 30", "DelcomLEDControl 1 2 3",
        // LED 3: 9.5 rounds to the even 10; "x" reads 0; power beyond 32 bits skipped
        "DelcomLoadLedFreqDuty 1 3 8 10", "DelcomLoadInitialPhaseDelay 1 3 0",
        "DelcomLEDControl 1 3 4", "DelcomSyncLeds 1", "DelcomCloseDevice 1"}},
  };
  cLightSignal& l = Probed();
  for (const Case& c : cases) {
    // The cases share one light signal, so without this each trace would also hold the calls of
    // the cases before it.
    ClearTrace();
    l.RunLightSequence(c.pattern);
    EXPECT_EQ(Trace(), c.expected) << c.name;
  }
}

TEST_F(LightSignalTest, NoControlValueSwitchesEveryLedOff) {
  cLightSignal& l = Probed();
  cLightPattern pattern;
  pattern.DeviceName = "devA";
  l.RunLightSequence(pattern);
  int offs = 0;
  for (const std::string& line : Trace()) {
    // rfind with position 0 tests for a prefix: handle 1, any LED. The last character of such a
    // line is the mode.
    if (line.rfind("DelcomLEDControl 1 ", 0) == 0) {
      EXPECT_EQ(line.back(), '0');
      ++offs;
    }
  }
  // Without the count the test would also pass if no mode call were made at all.
  EXPECT_EQ(offs, 4);
}

TEST_F(LightSignalTest, StopLightSwitchesOffOncePerNaming) {
  cLightSignal& l = Probed();
  cLightPattern pattern;
  pattern.DeviceName = "devA";
  pattern.Control = "1/1/1/1";
  l.RunLightSequence(pattern);
  // The flag must be set first, or finding it cleared at the end would prove nothing.
  ASSERT_TRUE(l.StopLightEnabled());
  ClearTrace();
  // The empty entry gives no calls, and ",devB" ends at its empty first name. That leaves devA,
  // then devB and devA, hence handles 1, 2, 1; a device named twice is opened and switched off
  // twice.
  l.StopLight({"devA", "", "devB,devA", ",devB"});
  std::vector<std::string> expected;
  for (int handle : {1, 2, 1}) {
    const std::string h = std::to_string(handle);
    expected.push_back("DelcomOpenDevice " + std::string(handle == 1 ? "devA" : "devB") + " 0 -> " +
                       h);
    for (int led = 0; led < 4; ++led) {
      expected.push_back("DelcomLEDControl " + h + " " + std::to_string(led) + " 0");
    }
    expected.push_back("DelcomCloseDevice " + h);
  }
  EXPECT_EQ(Trace(), expected);
  EXPECT_FALSE(l.StopLightEnabled());
}

// The values are exact in binary, so the expected texts do not depend on rounding. A whole number
// such as 12 gets no decimal point.
TEST(LightVersionText, UsesAPointAndNoTrailingZeros) {
  EXPECT_EQ(FormatLightVersion(2.5), "2.5");
  EXPECT_EQ(FormatLightVersion(12), "12");
  EXPECT_EQ(FormatLightVersion(0.125), "0.125");
}

}  // namespace
}  // namespace orv
