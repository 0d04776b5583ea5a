/*
 * Decides which alarm records pass the operator's filter and whether one filter is at least as
 * strict as another. Criteria that are set must all hold, and the text, compared without regard to
 * case, is searched last across the cells. SetText keeps an upper-case copy that both tests share.
 */
#include "store/alarm_filter.h"

#include <algorithm>

#include "foundation/text.h"

namespace orv {

void cAlarmFilter::SetText(std::string_view text) {
  m_Text = std::string(text);
  m_UpperText = UpperCase(text);
}

bool cAlarmFilter::IsEmpty() const {
  return m_Text.empty() && !m_UnacknowledgedOnly && !m_ActiveOnly && m_Category.empty() &&
         m_Sender.empty();
}

// True means that whatever passes this filter also passes wider: "FIRE" narrows "fir", and any
// text narrows an empty one.
bool cAlarmFilter::Narrows(const cAlarmFilter& wider) const {
  if (wider.m_UnacknowledgedOnly && !m_UnacknowledgedOnly) return false;
  if (wider.m_ActiveOnly && !m_ActiveOnly) return false;
  if (!wider.m_Category.empty() && !EqualsNoCase(m_Category, wider.m_Category)) return false;
  if (!wider.m_Sender.empty() && !EqualsNoCase(m_Sender, wider.m_Sender)) return false;
  // A column that holds this text holds every part of it.
  return m_UpperText.find(wider.m_UpperText) != std::string::npos;
}

bool cAlarmFilter::Matches(const cAlarmListRecord& record,
                           const std::vector<cAlarmListColumn>& columns) const {
  // A record without an alarm fails even an empty filter.
  if (!record.m_Alarm) return false;
  const cOrvaneRecieverAlarm& alarm = *record.m_Alarm;
  if (m_UnacknowledgedOnly && alarm.m_Observed != 0) return false;
  if (m_ActiveOnly && alarm.m_Alarm.m_Status != 1) return false;
  if (!m_Category.empty() && !EqualsNoCase(alarm.m_Alarm.GetCondition(2), m_Category)) {
    return false;
  }
  if (!m_Sender.empty() && !EqualsNoCase(alarm.m_Sender, m_Sender)) return false;
  if (m_UpperText.empty()) return true;
  // The shorter length keeps both indexes in range when cells and columns differ in number.
  const std::size_t count = std::min(columns.size(), record.m_Cells.size());
  for (std::size_t i = 0; i < count; ++i) {
    const cAlarmListColumn& column = columns[i];
    // Text found only in a hidden, state-icon or observed column is no match.
    if (column.m_Hidden || column.m_Kind == ColumnKind::kStateIcon ||
        column.m_Kind == ColumnKind::kObserved) {
      continue;
    }
    if (ContainsNoCase(record.m_Cells[i].DisplayText(), m_UpperText)) return true;
  }
  return false;
}

}  // namespace orv
