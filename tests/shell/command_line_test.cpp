/*
 * Checks how a command line becomes a set of switches, and how the program folder is chosen from a
 * default and an override. Both are plain functions of their arguments, so tables and single calls
 * cover them.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include "shell/program_folder.h"

namespace orv {
namespace {

TEST(CommandLine, SwitchesCountAnywhereInAnyCase) {
  struct Case {
    const char* line;
    bool multiple, topMost, debug, maximize, minimize, simulate;
  };
  // A switch is found by its text with the slash, even straight after other characters as in
  // x/DEBUGGING. Shortened names such as /MAX, and a full name without its slash, set nothing.
  const Case cases[] = {
      {"", false, false, false, false, false, false},
      {"/AllowMultipleInstances", true, false, false, false, false, false},
      {"/maximize", false, false, false, true, false, false},
      {"x/DEBUGGING", false, false, true, false, false, false},
      {"/Maximize /MINIMIZE /topmost /simulate", false, true, false, true, true, true},
      {"/MAX /MIN /DEBU AllowMultipleInstances", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const cCommandLine s = cCommandLine::Parse(c.line);
    EXPECT_EQ(s.AllowMultipleInstances, c.multiple) << c.line;
    EXPECT_EQ(s.TopMost, c.topMost) << c.line;
    EXPECT_EQ(s.Debug, c.debug) << c.line;
    EXPECT_EQ(s.Maximize, c.maximize) << c.line;
    EXPECT_EQ(s.Minimize, c.minimize) << c.line;
    EXPECT_EQ(s.Simulate, c.simulate) << c.line;
  }
}

TEST(ProgramFolder, OverrideWinsAndEndsInSlash) {
  EXPECT_EQ(MakeProgramFolder("/opt/orv", nullptr), "/opt/orv/");
  EXPECT_EQ(MakeProgramFolder("/opt/orv/", ""), "/opt/orv/");
  EXPECT_EQ(MakeProgramFolder("/opt/orv", "/tmp/x"), "/tmp/x/");
  // An empty folder becomes the current one, so the result is still usable as a prefix.
  EXPECT_EQ(MakeProgramFolder("", nullptr), "./");
}

}  // namespace
}  // namespace orv
