/*
 * Runs acknowledgement against a store that keeps its alarms as files in a test folder, from
 * several ways in: a double click, F9, a direct call and the command that also closes the popups.
 * Alarms come in through Receive. The tests then look at m_Observed, the row's pictures, the log
 * lines, the file and the number of times the sound was stopped. Log lines are compared as a whole
 * list, so they also show the order in which the alarms were taken.
 */
#include "store/acknowledgement.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace orv::test {
namespace {

class AcknowledgementTest : public StoreTest {
 protected:
  void SetUp() override {
    Start({"[General]", "Columns=StateIcon,t0,Observed", "[CategorySpecificSetting_FIRE]",
           "Icon_Active=5,6"});
  }
  std::string FileOf(const cOrvaneRecieverAlarm& alarm) const {
    return folder.Read("Alarms/" + cAlarmStore::FileName(alarm.m_FileId));
  }
};

TEST_F(AcknowledgementTest, DoubleClickAcknowledgesOnce) {
  AlarmPtr alarm = Receive(1);
  const std::string before = FileOf(*alarm);
  // Cleared first, so that a flag found set afterwards comes from the double click and not from
  // the alarm's arrival.
  list.ClearListChanged();
  events->RowDoubleClicked(0);
  EXPECT_EQ(alarm->m_Observed, -1);
  EXPECT_EQ(LogLines(),
            std::vector<std::string>{"Acknowledged Active - Pump 3 fault (B12-North/FIRE//)"});
  // Of the two numbers in Icon_Active=5,6 from SetUp, the second is the one shown once the alarm
  // is acknowledged.
  EXPECT_EQ(alarm->m_Record->m_Cells[0].m_Picture, 6);
  EXPECT_EQ(alarm->m_Record->m_Cells[2].m_Picture, kPictureObserved);
  const std::string after = FileOf(*alarm);
  EXPECT_NE(after, before);
  EXPECT_TRUE(list.ListChanged());
  EXPECT_EQ(signals.stops, 1);

  list.ClearListChanged();
  events->RowDoubleClicked(0);
  EXPECT_EQ(LogLines().size(), 1u);  // no second line
  EXPECT_EQ(FileOf(*alarm), after);
  EXPECT_TRUE(list.ListChanged());  // still set
  EXPECT_EQ(signals.stops, 2);      // and the sound rule still applied
}

TEST_F(AcknowledgementTest, NothingToAcknowledge) {
  ack->AcknowledgeAlarm(nullptr, nullptr);
  events->RowDoubleClicked(3);  // no such row
  cAlarmListRecord orphan;      // a row without an alarm
  ack->AcknowledgeAlarm(&orphan, nullptr);
  EXPECT_EQ(signals.stops, 0);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(AcknowledgementTest, AcknowledgeAllInRowOrder) {
  std::vector<AlarmPtr> alarms;
  for (const char* text : {"a", "b", "c", "d", "e"}) {
    alarms.push_back(Receive(1, "FIRE", text));
    clock.AdvanceSeconds(1);
  }
  // b and d are taken first, out of row order. F9 then has only a, c and e left, and a second line
  // for b or d would break the comparison below.
  ack->AcknowledgeAlarm(nullptr, alarms[1].get());
  ack->AcknowledgeAlarm(nullptr, alarms[3].get());
  events->KeyPressed(cAlarmListEvents::kKeyF9, 0);
  const std::vector<std::string> expected = {
      "Acknowledged Active - b (B12-North/FIRE//)", "Acknowledged Active - d (B12-North/FIRE//)",
      "Acknowledged Active - a (B12-North/FIRE//)", "Acknowledged Active - c (B12-North/FIRE//)",
      "Acknowledged Active - e (B12-North/FIRE//)"};
  EXPECT_EQ(LogLines(), expected);
  EXPECT_EQ(store->CountUnobserved(), 0);
  // Every file was rewritten (in one flush) and no temporary is left.
  for (const AlarmPtr& alarm : alarms) {
    // Decoded from the file's bytes and not taken from memory, so this also shows that the files
    // were written by the time KeyPressed returned.
    cOrvaneRecieverAlarm back;
    const std::string bytes = FileOf(*alarm);
    cByteReader in(bytes);
    back.ReadFromDisk(in);
    EXPECT_EQ(back.m_Observed, -1) << alarm->m_FileId;
  }
  EXPECT_EQ(ListFiles(folder.Path() + "Alarms/", "*.tmp").size(), 0u);
}

TEST_F(AcknowledgementTest, AcknowledgeAllFollowsTheOperatorsSort) {
  // The arrival order b, c, a is neither c, b, a nor its reverse, so the expected lines can only
  // come from the sort on the text.
  for (const char* text : {"b", "c", "a"}) {
    Receive(1, "FIRE", text);
    clock.AdvanceSeconds(1);
  }
  list.SetUserSort(1, true);  // t0, descending
  events->KeyPressed(cAlarmListEvents::kKeyF9, 0);
  const std::vector<std::string> expected = {"Acknowledged Active - c (B12-North/FIRE//)",
                                             "Acknowledged Active - b (B12-North/FIRE//)",
                                             "Acknowledged Active - a (B12-North/FIRE//)"};
  EXPECT_EQ(LogLines(), expected);
}

TEST_F(AcknowledgementTest, SoundRule) {
  struct Case {
    bool untilNoMorePopups;
    int32_t popups;
    bool stops;
  };
  // The sound goes on in one case only: the setting is on and a popup is still open. The alarm
  // itself is acknowledged in all four.
  const Case cases[] = {{false, 0, true}, {false, 1, true}, {true, 0, true}, {true, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.untilNoMorePopups << " " << c.popups);
    ack->SetSignalUntilNoMorePopupForms(c.untilNoMorePopups);
    signals.popups = c.popups;
    signals.stops = 0;
    AlarmPtr alarm = Receive(1);
    ack->AcknowledgeAlarm(nullptr, alarm.get());
    EXPECT_EQ(signals.stops, c.stops ? 1 : 0);
    EXPECT_EQ(alarm->m_Observed, -1);
  }
}

TEST_F(AcknowledgementTest, AcknowledgeAllAndCloseAllPopups) {
  // With this setting on and two popups open, acknowledging alone does not stop the sound, so the
  // single stop counted below belongs to the closing of the popups.
  ack->SetSignalUntilNoMorePopupForms(true);
  signals.popups = 2;
  EXPECT_TRUE(ack->CanCloseAllPopups());
  Receive(1);
  Receive(0);
  ack->AcknowledgeAllAndCloseAllPopups();
  EXPECT_EQ(store->CountUnobserved(), 0);
  EXPECT_EQ(signals.closeAllCalls, 1);
  EXPECT_EQ(signals.stops, 1);  // silenced once the popups are gone
  EXPECT_FALSE(ack->CanCloseAllPopups());
}

TEST_F(AcknowledgementTest, AnAlarmThatLeftTheStoreGetsNoFileAgain) {
  // A limit of one alarm makes the second Receive drop the first, while the AlarmPtr held here
  // keeps the object usable.
  store->SetLimits(1, 30);
  AlarmPtr first = Receive(1);
  clock.AdvanceSeconds(1);
  Receive(1);  // pushes the first out
  ASSERT_FALSE(AlarmFileExists(first->m_FileId));
  ack->AcknowledgeAlarm(nullptr, first.get());  // e.g. from its popup
  EXPECT_EQ(first->m_Observed, -1);
  EXPECT_FALSE(AlarmFileExists(first->m_FileId));
}

}  // namespace
}  // namespace orv::test
