/*
 * Keeps the table of listed senders, raises system alarms when a supervised one falls silent or
 * comes back, and counts lines per sender for a status list. LoadSenders fills the table;
 * KeepAliveTick and SenderHeard then work on the same LastHeardSteady and LostReported of an
 * entry, so that a reported silence is answered by one alarm at the sender's next line. CountLine
 * keeps a map of its own, which also holds unlisted names, and SenderStatus joins the two by
 * upper-cased name.
 */
#include "reception/sender_supervision.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "alarm/received_alarm.h"
#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/daily_log.h"
#include "foundation/inifile.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "foundation/text.h"

namespace orv {

cSenderSupervision::cSenderSupervision(const Clock& clock, cDailyLog& log,
                                       const cTextCatalogue& texts,
                                       std::function<void(AlarmPtr)> processNewAlarm,
                                       std::function<void()> dailyAgeing)
    : m_Clock(clock),
      m_Log(log),
      m_Texts(texts),
      m_ProcessNewAlarm(std::move(processNewAlarm)),
      m_DailyAgeing(std::move(dailyAgeing)) {}

void cSenderSupervision::LoadSenders(const std::string& iniPath,
                                     const std::function<void(const std::string&)>& showWarning) {
  LoadSenders(cIniFile(iniPath), showWarning);
}

void cSenderSupervision::LoadSenders(const cIniFile& ini,
                                     const std::function<void(const std::string&)>& showWarning,
                                     int32_t sectionBufferSize) {
  // Remembers that a warning was given, so that the check at the end of the method does not add
  // another.
  bool warned = false;
  auto warn = [&] {
    warned = true;
    if (showWarning) showWarning(m_Texts.GetText(TextId::kTooManySenders));
  };
  m_Senders.clear();
  // The section is read once, whole; the table takes what a read into
  // sectionBufferSize bytes keeps: the entries up to the first one that
  // would not fit with its NUL.
  std::string whole;
  const int32_t all = ini.ReadIniSection("Senders", whole, std::numeric_limits<int32_t>::max());
  std::size_t kept = 0;
  std::size_t keptEntries = 0;
  while (kept < whole.size()) {
    const std::size_t end = whole.find('\0', kept);
    // One byte is left over for the NUL that closes the whole section: with a size of 20, an entry
    // whose NUL is at offset 18 is kept (19 bytes), one whose NUL is at 19 is not.
    if (end == std::string::npos || end + 1 >= static_cast<std::size_t>(sectionBufferSize)) break;
    kept = end + 1;
    ++keptEntries;
  }
  const auto stored = static_cast<int32_t>(kept);
  // At most sectionBufferSize - 1 bytes are ever kept, so with 4096 this warns at 4094 and 4095
  // bytes.
  if (stored >= sectionBufferSize - 2) warn();

  // The entries one after the other, up to the first empty one; each is
  // looked at in place, only its name copied.
  const std::string_view entries = std::string_view(whole).substr(0, kept);
  // Room for every entry at once, rather than a move of the table at each
  // doubling.
  m_Senders.reserve(std::min(keptEntries, static_cast<std::size_t>(kMaxSenders)));
  // Every sender of the list is heard of as at the load.
  const DateTime now = m_Clock.Now();
  const double steadyNow = m_Clock.SteadySeconds();
  std::size_t start = 0;
  // After the last NUL start equals the length; that gives an empty entry, which ends the loop
  // just as an empty section does.
  for (int k = 0; k <= std::numeric_limits<int16_t>::max() && start <= entries.size(); ++k) {
    std::size_t end = entries.find('\0', start);
    if (end == std::string_view::npos) end = entries.size();
    const std::string_view line = entries.substr(start, end - start);
    start = end + 1;
    if (line.empty()) break;
    // A comment starts with ";" after any blanks.
    const std::size_t first = line.find_first_not_of(" \t");
    const bool comment = first != std::string_view::npos && line[first] == ';';
    const std::size_t eq = line.find('=');
    if (!comment && eq != std::string_view::npos) {
      cSenderEntry entry;
      entry.LastHeard = now;
      entry.LastHeardSteady = steadyNow;
      entry.LostReported = false;
      // The text before the first "=", and the number up to a second one.
      entry.Name = std::string(line.substr(0, eq));
      const std::size_t next = line.find('=', eq + 1);
      entry.TimeoutMinutes = ToInt16(line.substr(
          eq + 1, next == std::string_view::npos ? std::string_view::npos : next - eq - 1));
      entry.NeverHeard = true;
      m_Senders.push_back(std::move(entry));
      // Tested after the insert, so the warning comes as soon as the table holds kMaxSenders
      // entries, whether or not more follow.
      if (m_Senders.size() == static_cast<std::size_t>(kMaxSenders)) {
        warn();
        break;
      }
    }
  }
  // Storing stops at the first entry that does not fit, which can leave
  // the count well short of the buffer's length: the whole section tells
  // whether senders were left out unannounced.
  if (!warned && all > stored) warn();
}

bool cSenderSupervision::WarnWhenRefusingWithoutSenders(bool refuseUnlistedSenders) const {
  if (!refuseUnlistedSenders || !m_Senders.empty()) return false;
  m_Log.WriteLog(m_Texts.GetText(TextId::kRefusingWithoutSenders));
  return true;
}

void cSenderSupervision::LogSenders() const {
  for (const cSenderEntry& entry : m_Senders) {
    if (entry.TimeoutMinutes != 0) {
      m_Log.WriteLog(entry.Name + " - " + m_Texts.GetText(TextId::kSupervisedBefore) + " " +
                     std::to_string(entry.TimeoutMinutes) + " " +
                     m_Texts.GetText(TextId::kSupervisedAfter));
    } else {
      m_Log.WriteLog(entry.Name + " - " + m_Texts.GetText(TextId::kNotSupervised));
    }
  }
}

std::string cSenderSupervision::SupervisionText(const cSenderEntry& entry) const {
  // Until the first line LastHeard holds the time of loading or of a detected silence, so it must
  // not be shown as a time the sender was heard.
  if (entry.NeverHeard) return entry.Name + " - " + m_Texts.GetText(TextId::kNeverHeard);
  return entry.Name + " - " + m_Texts.GetText(TextId::kLastHeard) + " " +
         FormatDateTime(entry.LastHeard, m_Settings.DateFormat, m_Settings.Named) + " " +
         FormatDateTime(entry.LastHeard, m_Settings.TimeFormat, m_Settings.Named);
}

// The text is taken from entry as it stands at the call, so callers have to mind whether they
// change LastHeard and NeverHeard before or after it.
AlarmPtr cSenderSupervision::MakeSystemAlarm(const cSenderEntry& entry, int16_t status) const {
  const DateTime now = m_Clock.Now();
  auto alarm = std::make_shared<cOrvaneRecieverAlarm>(now);
  alarm->m_Sender = entry.Name;
  alarm->m_Alarm.m_TimeStampFromSCADA = now;
  alarm->m_Alarm.m_Status = status;
  alarm->m_Alarm.m_System = 0;
  alarm->m_Alarm.SetCondition(0, kSystemAlarmSource);
  alarm->m_Alarm.SetCondition(2, m_Settings.SystemErrorCategory);
  alarm->m_Alarm.SetCondition(4, SupervisionText(entry));
  return alarm;
}

void cSenderSupervision::KeepAliveTick() {
  for (cSenderEntry& entry : m_Senders) {
    if (entry.TimeoutMinutes <= 0) continue;
    // Measured in steady seconds: setting the clock or a daylight-saving
    // change neither hides a silent sender nor reports a live one.
    const double silent = m_Clock.SteadySeconds() - entry.LastHeardSteady;
    // The limit itself still passes: with 2 minutes, a silence of 120 s is accepted and one of
    // 120.5 s is not.
    if (!(silent > entry.TimeoutMinutes * 60.0)) continue;
    // With AutoResetKeepAliveTimer a lasting silence is reported again after each further full
    // limit; without it once, until SenderHeard clears LostReported.
    if (m_Settings.AutoResetKeepAliveTimer || !entry.LostReported) {
      // The text describes the silence before this detection.
      AlarmPtr alarm = MakeSystemAlarm(entry, kStatusActive);
      entry.LostReported = true;
      if (m_ProcessNewAlarm) m_ProcessNewAlarm(std::move(alarm));
    }
    // The silence is measured anew from here, alarm or not. Otherwise, with
    // AutoResetKeepAliveTimer on, every later tick would raise another alarm. NeverHeard stays as
    // it is, since no line came.
    entry.LastHeard = m_Clock.Now();
    entry.LastHeardSteady = m_Clock.SteadySeconds();
  }
  if (m_DailyAgeing) m_DailyAgeing();
}

// The pointer leads into m_Senders and holds only until LoadSenders fills the table again. Of
// entries with the same name the first is found, so a later duplicate is never marked as heard.
cSenderEntry* cSenderSupervision::Find(const std::string& sender) {
  for (cSenderEntry& entry : m_Senders) {
    if (EqualsNoCase(entry.Name, sender)) return &entry;
  }
  return nullptr;
}

bool cSenderSupervision::IsListed(const std::string& sender) const {
  for (const cSenderEntry& entry : m_Senders) {
    if (EqualsNoCase(entry.Name, sender)) return true;
  }
  return false;
}

bool cSenderSupervision::SenderHeard(const std::string& sender) {
  cSenderEntry* entry = Find(sender);
  if (!entry) return false;
  // Set before the alarm is made, so that the text of a return names the moment of this line and
  // not the last detection of silence.
  entry->LastHeard = m_Clock.Now();
  entry->LastHeardSteady = m_Clock.SteadySeconds();
  bool back = false;
  if (entry->LostReported) {
    AlarmPtr alarm = MakeSystemAlarm(*entry, kStatusInactive);
    // Cleared before the alarm is handed over, so that code called from there already finds the
    // sender as back.
    entry->LostReported = false;
    back = true;
    if (m_ProcessNewAlarm) m_ProcessNewAlarm(std::move(alarm));
  }
  // Cleared only after the alarm is made: a sender lost before its very first line comes back with
  // the never-heard text.
  entry->NeverHeard = false;
  return back;
}

void cSenderSupervision::CountLine(const std::string& sender, SenderLine kind, bool negativeReply) {
  const std::string key = UpperCase(sender);
  auto it = m_Activity.find(key);
  if (it == m_Activity.end()) {
    // Names already in the map are counted beyond the cap too, and a listed name still gets in, so
    // the map can outgrow kMaxCountedSenders by listed senders.
    if (m_Activity.size() >= kMaxCountedSenders && !IsListed(sender)) return;
    it = m_Activity.emplace(key, cActivity{}).first;
    it->second.Name = sender;
    // Added once, together with the map entry: SenderStatus looks these keys up with at(), which
    // throws for a key the map does not hold.
    m_ActivityOrder.push_back(key);
  }
  cActivity& activity = it->second;
  activity.Heard = true;
  activity.LastHeard = m_Clock.Now();
  cSenderCounters& counters = activity.Counters;
  switch (kind) {
    case SenderLine::kAlarm:
      ++counters.Alarms;
      break;
    case SenderLine::kKeepAlive:
      ++counters.KeepAlives;
      break;
    case SenderLine::kMessage:
      ++counters.Messages;
      break;
    case SenderLine::kWrongCheckDigits:
      ++counters.WrongCheckDigits;
      break;
    case SenderLine::kOther:
      break;
  }
  // Counted on top of the kind: a line with wrong check digits that got a negative reply raises
  // both counters.
  if (negativeReply) ++counters.NegativeReplies;
}

std::vector<cSenderStatus> cSenderSupervision::SenderStatus() const {
  std::vector<cSenderStatus> rows;
  std::unordered_map<std::string, bool> shown;
  const double steadyNow = m_Clock.SteadySeconds();
  for (const cSenderEntry& entry : m_Senders) {
    const std::string key = UpperCase(entry.Name);
    // The first entry of a name is the one supervised.
    if (!shown.emplace(key, true).second) continue;
    cSenderStatus row;
    row.Name = entry.Name;
    row.TimeoutMinutes = entry.TimeoutMinutes;
    row.Supervised = entry.TimeoutMinutes > 0;
    if (auto it = m_Activity.find(key); it != m_Activity.end()) {
      row.Heard = it->second.Heard;
      row.LastHeard = it->second.LastHeard;
      row.Counters = it->second.Counters;
    }
    if (row.Supervised) {
      const double limit = entry.TimeoutMinutes * 60.0;
      const double silent = steadyNow - entry.LastHeardSteady;
      // LostReported has to be asked as well, because KeepAliveTick restarts the silence at each
      // detection; by time alone a lost sender would look alive again. For 10 minutes the state is
      // alive up to 300 s, late up to 600 s and lost beyond.
      if (entry.LostReported || silent > limit) {
        row.State = SenderState::kLost;
      } else if (silent > limit / 2) {
        row.State = SenderState::kLate;
      } else {
        row.State = SenderState::kAlive;
      }
    }
    rows.push_back(std::move(row));
  }
  for (const std::string& key : m_ActivityOrder) {
    // Listed senders already have their row, which took over these counters.
    if (shown.count(key) != 0) continue;
    const cActivity& activity = m_Activity.at(key);
    cSenderStatus row;
    row.Name = activity.Name;
    row.Heard = activity.Heard;
    row.LastHeard = activity.LastHeard;
    row.Counters = activity.Counters;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace orv
