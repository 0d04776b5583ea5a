#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/alarm_list.h"

namespace orv {

// What the operator chose to see of the alarm list. The filter only decides
// which rows are shown: every alarm is stored, signalled and counted
// whatever it says. Texts are Windows-1252.
class cAlarmFilter {
 public:
  // Text found in any visible column's text, without regard to case; empty
  // matches every row.
  void SetText(std::string_view text);
  const std::string& Text() const { return m_Text; }
  // Only alarms not yet acknowledged.
  bool m_UnacknowledgedOnly = false;
  // Only alarms whose state is active.
  bool m_ActiveOnly = false;
  // The alarm's category (its third condition), without regard to case;
  // empty for every category.
  std::string m_Category;
  // The alarm's sender, without regard to case; empty for every sender.
  std::string m_Sender;

  // Whether every row passes.
  bool IsEmpty() const;
  // Whether the record passes; columns are the list's columns, of which the
  // hidden ones and the icon-only ones are not searched.
  bool Matches(const cAlarmListRecord& record, const std::vector<cAlarmListColumn>& columns) const;
  // Whether every record that passes this filter passes wider too (typing on
  // in the text box, ticking a toggle): the rows to match again are then
  // only those wider let through.
  bool Narrows(const cAlarmFilter& wider) const;

 private:
  std::string m_Text;
  std::string m_UpperText;
};

}  // namespace orv
