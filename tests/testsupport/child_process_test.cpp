/*
 * Runs short shell scripts through ChildProcess and compares what they report with what the
 * options asked for. The cases cover exit statuses, environment and pipes, and output to a file.
 */
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "support/temp_folder.h"

namespace orv::test {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcess, ExitStatusOfEachEnd) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // A child ended by a signal reports 128 plus the signal's number, so SIGTERM (15) gives 143.
  const Case cases[] = {
      {{"/bin/sh", "-c", "exit 0"}, 0},
      {{"/bin/sh", "-c", "exit 3"}, 3},
      {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
      {{"/nonexistent/program"}, 127},
  };
  for (const Case& c : cases) {
    ChildOptions options;
    options.args = c.args;
    ChildProcess child(options);
    EXPECT_EQ(child.WaitExit(60s), c.status) << c.args.back();
    EXPECT_FALSE(child.Running());
  }
}

TEST(ChildProcess, PassesTheEnvironmentAndPipesLinesBothWays) {
  // Set in the test's own process, where a child would inherit it, so "unset" in the output shows
  // that options.unset took effect.
  setenv("ORV_CHILD_TEST_GONE", "x", 1);
  ChildOptions options;
  options.args = {
      "/bin/sh", "-c",
      "echo \"$ORV_CHILD_TEST_SET/${ORV_CHILD_TEST_GONE:-unset}\"; read a; echo got $a"};
  options.environment = {{"ORV_CHILD_TEST_SET", "set"}};
  options.unset = {"ORV_CHILD_TEST_GONE"};
  options.pipedInput = true;
  ChildProcess child(options);
  unsetenv("ORV_CHILD_TEST_GONE");
  ASSERT_TRUE(child.WriteLine("hello"));
  child.CloseInput();
  child.ReadToEnd();
  EXPECT_EQ(child.TakeLine(), "set/unset");
  EXPECT_EQ(child.TakeLine(), "got hello");
  EXPECT_EQ(child.TakeLine(), std::nullopt);
  EXPECT_EQ(child.WaitExit(60s), 0);
}

TEST(ChildProcess, WritesBothOutputsToAFileAndIsKilledWhenGone) {
  TempFolder folder;
  pid_t pid = -1;
  {
    ChildOptions options;
    // exec turns the shell into the sleep, so pid stays that of the long-running process.
    options.args = {"/bin/sh", "-c", "echo out; echo err >&2; exec sleep 600"};
    options.outputFile = folder.File("out.txt");
    ChildProcess child(options);
    pid = child.Pid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(child.OutputEnded()) << "no pipe when the output goes to a file";
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (folder.Read("out.txt") != "out\nerr\n" && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(10ms);
    EXPECT_EQ(folder.Read("out.txt"), "out\nerr\n");
    EXPECT_TRUE(child.Running());
  }
  // Signal 0 only probes the pid. A killed child that was not reaped would still accept it as a
  // zombie.
  EXPECT_NE(kill(pid, 0), 0) << "killed and reaped";
}

}  // namespace
}  // namespace orv::test
