/*
 * Exercises the trace that turns sent and received data into rows of visible text. Entries go in
 * through AddDebugEntry, which escapes and splits them; the rows, the view's calls and the saved
 * file show the result. The fixture starts one trace on a clock that is not moved, so times are
 * fixed texts. Order matters: entries count only between StartTracing and StopTracing, and a
 * stopped trace does not start again. The stored column widths are tested apart from the trace.
 */
#include "shell/debug_trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

class RecordingView final : public DebugTraceView {
 public:
  // The text is copied, so added keeps growing while the trace drops its oldest rows.
  void RowAdded(const cDebugRow& row) override { added.push_back(row.m_Text); }
  void FirstRowRemoved() override { ++removed; }
  std::vector<std::string> added;
  int removed = 0;
};

class DebugTraceTest : public ::testing::Test {
 protected:
  DebugTraceTest() : clock(DateTimeFromCivil({2024, 5, 6, 14, 2, 11})), trace(clock) {
    trace.StartTracing(&view);
  }
  std::vector<std::size_t> RowLengths() const {
    std::vector<std::size_t> lengths;
    for (const cDebugRow& row : trace.Rows()) lengths.push_back(row.m_Text.size());
    return lengths;
  }
  // The clock and view stand before the trace because members are built in this order and
  // destroyed in reverse, so both outlast the trace that uses them.
  test::FakeClock clock;
  RecordingView view;
  cDebugTrace trace;
};

TEST_F(DebugTraceTest, SplitsAfterTheCharacterThatPassesTheLimit) {
  struct Case {
    std::string text;
    std::vector<std::size_t> lengths;
  };
  // A row ends with the piece that takes it past 180 characters, so plain text fills 181 and 400
  // gives 181 + 181 + 38. The byte E4 becomes the five characters <228>, which take a row from 180
  // to 185.
  const std::vector<Case> cases = {
      {std::string(400, 'x'), {181, 181, 38}},
      {std::string(180, 'x'), {180}},
      {std::string(181, 'x'), {181}},
      {std::string(182, 'x'), {181, 1}},
      // "<13>" takes the line from 179 to 183 and is kept whole; "<10>" starts the next.
      {std::string(179, 'x') + "\r\n", {183, 4}},
      // A code may end a row at its full 185 characters.
      {std::string(180, 'x') + "\xE4" + "y", {185, 1}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // A trace for each case keeps earlier rows out of the lengths. It has no view, so rows must
    // also be made when there is nobody to tell.
    cDebugTrace fresh(clock);
    fresh.StartTracing(nullptr);
    fresh.AddDebugEntry(c.text, kDebugFromSender);
    std::vector<std::size_t> lengths;
    for (const cDebugRow& row : fresh.Rows()) lengths.push_back(row.m_Text.size());
    EXPECT_EQ(lengths, c.lengths) << "text of " << c.text.size() << " characters";
  }
}

TEST_F(DebugTraceTest, MakesControlAndEightBitCharactersVisible) {
  // The literal is cut after \x04 because the A would otherwise be read as a further hex digit.
  // Only bytes below 32 and from 128 up become codes here; 7F stays as it is.
  trace.AddDebugEntry(std::string("\x04"
                                  "A \x7F~\xE4\x80\r\n",
                                  9),
                      kDebugFromSender);
  ASSERT_EQ(trace.Rows().size(), 1u);
  EXPECT_EQ(trace.Rows()[0].m_Text, "<4>A \x7F~<228><128><13><10>");
  // The length is given because a plain literal would end at the zero byte and make an empty
  // entry.
  trace.AddDebugEntry(std::string("\0", 1), kDebugFromSender);
  EXPECT_EQ(trace.Rows()[1].m_Text, "<0>");
}

TEST_F(DebugTraceTest, RowCarriesTimeDirectionAndPicture) {
  struct Case {
    int16_t code;
    const char* shown;
    int16_t picture;
  };
  // Odd codes from 1 to 5 point left with picture 2, even codes from 2 to 6 point right with
  // picture 1. A code outside 1 to 6 still gives a row, with a question mark.
  const Case cases[] = {{1, "O<-S", 2}, {2, "O->S", 1}, {3, "O<-R", 2},
                        {4, "O->R", 1}, {5, "O<-C", 2}, {6, "O->C", 1},
                        {0, "O<>?", 2}, {7, "O<>?", 2}, {-1, "O<>?", 2}};
  for (const Case& c : cases) {
    trace.AddDebugEntry("abc", c.code);
    const cDebugRow& row = trace.Rows().back();
    EXPECT_EQ(row.m_Time, "14:02:11");
    EXPECT_EQ(row.m_Direction, c.shown) << c.code;
    EXPECT_EQ(row.m_Picture, c.picture) << c.code;
  }
}

TEST_F(DebugTraceTest, KeepsTheNewest400Rows) {
  for (int i = 0; i < 405; ++i) trace.AddDebugEntry("row " + std::to_string(i), kDebugToSender);
  ASSERT_EQ(trace.Rows().size(), 400u);
  EXPECT_EQ(trace.Rows().front().m_Text, "row 5");
  EXPECT_EQ(trace.Rows().back().m_Text, "row 404");
  EXPECT_EQ(view.added.size(), 405u);
  // 405 rows against a limit of 400 push out five, each reported to the view by itself.
  EXPECT_EQ(view.removed, 5);

  // One long entry that alone exceeds the limit keeps only its last 400 rows.
  trace.AddDebugEntry(std::string(181 * 450, 'z'), kDebugFromSender);
  // The entry makes 450 rows, so the 400 older rows go and then its own first 50.
  EXPECT_EQ(trace.Rows().size(), 400u);
  EXPECT_EQ(trace.Rows().front().m_Text, std::string(181, 'z'));
}

TEST_F(DebugTraceTest, NothingIsTracedBeforeOpeningOrAfterClosing) {
  cDebugTrace unopened(clock);
  EXPECT_FALSE(unopened.IsTracing());
  unopened.AddDebugEntry("lost", kDebugFromSender);
  EXPECT_TRUE(unopened.Rows().empty());

  trace.AddDebugEntry("seen", kDebugFromSender);
  trace.StopTracing();
  EXPECT_FALSE(trace.IsTracing());
  EXPECT_TRUE(trace.Rows().empty());
  trace.AddDebugEntry("after close", kDebugFromSender);
  EXPECT_TRUE(trace.Rows().empty());
  EXPECT_EQ(view.added.size(), 1u);

  // The window cannot be opened a second time in the same run.
  EXPECT_FALSE(trace.StartTracing(&view));
  trace.AddDebugEntry("still nothing", kDebugFromSender);
  EXPECT_TRUE(trace.Rows().empty());
}

TEST_F(DebugTraceTest, SavingAppendsOneCompleteBlockPerSave) {
  test::TempFolder folder;
  // Saving does not make this folder, so the test has to.
  folder.MakeFolder("LogFiles");
  for (int i = 0; i < 8; ++i) trace.AddDebugEntry("line " + std::to_string(i), kDebugFromSender);
  const std::string path = DebugSaveFilePath(folder.Path());
  EXPECT_EQ(path, folder.Path() + "LogFiles/Debug.txt");

  ASSERT_TRUE(trace.SaveDebugRows(path));
  // Row numbers in the block have three digits and start from 000.
  std::string block =
      std::string(120, '-') + "\r\n" + "DEBUG INFO\r\n" +
      "Saved from Orvane Alarm Receiver version 3.00.05      24-05-06 14:02:11\r\n" +
      std::string(80, '-') + "\r\n";
  for (int i = 0; i < 8; ++i)
    block += "00" + std::to_string(i) + " 14:02:11 O<-S line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(folder.Read("LogFiles/Debug.txt"), block);

  ASSERT_TRUE(trace.SaveDebugRows(path));
  // The second block repeats the first in full, header and numbering included, and the rows are
  // still there to be saved again.
  EXPECT_EQ(folder.Read("LogFiles/Debug.txt"), block + block);
}

TEST_F(DebugTraceTest, SavingIntoAMissingFolderFailsQuietly) {
  test::TempFolder folder;
  trace.AddDebugEntry("x", kDebugFromSender);
  EXPECT_FALSE(trace.SaveDebugRows(DebugSaveFilePath(folder.Path())));
  EXPECT_FALSE(folder.Exists("LogFiles/Debug.txt"));
  EXPECT_EQ(trace.Rows().size(), 1u);
}

TEST(DebugColumnWidths, ReadFromTheUserSettingsWithAFloorOf100) {
  test::TempFolder folder;
  // Without a file the built-in widths apply, here 823 for the first column.
  EXPECT_EQ(ReadDebugColumnWidths(folder.File("missing.ini")).m_Width[0], 823);
  EXPECT_EQ(ReadDebugColumnWidths("").m_Width[2], 2000);

  folder.Write("user.ini",
               "[Parameters]\r\n1DebugViewColWidth=50\r\n2DebugViewColWidth=1500\r\n"
               "3DebugViewColWidth=abc\r\n");
  // The keys count from 1 and the array from 0. The stored 50 is raised to 100, and abc also ends
  // at the floor of 100 rather than at the built-in 2000.
  const cDebugColumnWidths widths = ReadDebugColumnWidths(folder.File("user.ini"));
  EXPECT_EQ(widths.m_Width[0], 100);
  EXPECT_EQ(widths.m_Width[1], 1500);
  EXPECT_EQ(widths.m_Width[2], 100);
}

TEST(DebugColumnWidths, UserSettingsFileFollowsTheConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may make the pointer from getenv invalid.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(UserSettingsPath(), "/tmp/cfg/Orvane/Orvane Alarm Server 3.ini");
  // A variable that was not set is removed again, not left empty, so later tests meet the
  // environment they expect.
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace orv
