#include "store/alarm_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "support/temp_folder.h"

namespace orv::test {
namespace {

TEST(AlarmFolder, ReadsManyFilesWhateverTheirSize) {
  TempFolder folder;
  std::vector<std::string> names;
  std::map<std::string, std::string> contents;
  // More files than one batch holds, and some larger than a batch slot.
  for (int i = 0; i < 700; ++i) {
    const std::string name = "A" + std::to_string(1000000 + i) + ".alm";
    std::string bytes(static_cast<size_t>(i % 7 == 0 ? 9000 + i : i),
                      static_cast<char>('a' + i % 26));
    folder.Write("Alarms/" + name, bytes);
    names.push_back(name);
    contents[name] = bytes;
  }
  names.push_back("A9999999.alm");  // missing
  cAlarmFolder alarms(folder.Path() + "Alarms/");
  for (bool open : {true, false}) {
    SCOPED_TRACE(open);
    if (open) {
      ASSERT_TRUE(alarms.Open());
    } else {
      alarms.Close();
    }
    std::vector<int> calls(names.size(), 0);
    alarms.ReadMany(names, [&](size_t i, bool ok, std::string_view bytes) {
      ++calls[i];
      if (i + 1 == names.size()) {
        EXPECT_FALSE(ok);
      } else {
        EXPECT_TRUE(ok) << names[i];
        EXPECT_EQ(bytes, contents[names[i]]) << names[i];
      }
    });
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(calls[i], 1) << i;
  }
}

TEST(AlarmFolder, ListsRegularFilesByPattern) {
  TempFolder folder;
  folder.Write("Alarms/A0000001.alm", "x");
  folder.Write("Alarms/a0000002.ALM", "x");
  folder.Write("Alarms/B0000003.alm", "x");
  folder.MakeFolder("Alarms/A0000004.alm");
  cAlarmFolder alarms(folder.Path() + "Alarms");
  for (bool open : {true, false}) {
    if (open) {
      ASSERT_TRUE(alarms.Open());
    }
    std::vector<std::string> names = alarms.List("A???????.Alm");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A0000001.alm", "a0000002.ALM"})) << open;
    alarms.Close();
  }
  EXPECT_EQ(alarms.Path(), folder.Path() + "Alarms/");
}

}  // namespace
}  // namespace orv::test
