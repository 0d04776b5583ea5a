#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/datetime.h"

namespace orv {

class cIniFile;

class Clock;
class cDailyLog;
class cOrvaneRecieverAlarm;
class cTextCatalogue;
using AlarmPtr = std::shared_ptr<cOrvaneRecieverAlarm>;

// One listed sender.
struct cSenderEntry {
  std::string Name;            // the text before the first "=", untrimmed
  DateTime LastHeard = 0;      // last line, loading, or last silence detection
  double LastHeardSteady = 0;  // the same moment on the clock's steady seconds
  int16_t TimeoutMinutes = 0;  // 0 or less: not supervised
  bool NeverHeard = true;
  bool LostReported = false;
};

// What kind of line a sender sent, for its counters.
enum class SenderLine : int8_t {
  kAlarm,             // an alarm taken (status 0 to 2)
  kKeepAlive,         // a line without text
  kMessage,           // a message (status 3)
  kWrongCheckDigits,  // a known status code whose check digits are wrong
  kOther,             // anything else (unknown status code, refused line)
};

// How a sender stands: supervised ones are alive, late (silent for more
// than half their limit) or lost (silent for longer than their limit).
enum class SenderState : int8_t { kAlive, kLate, kLost, kNotSupervised };

// Counts since start, per sender.
struct cSenderCounters {
  int64_t Alarms = 0;
  int64_t KeepAlives = 0;
  int64_t Messages = 0;
  int64_t WrongCheckDigits = 0;
  int64_t NegativeReplies = 0;
};

// One sender as the sender status window shows it.
struct cSenderStatus {
  std::string Name;
  bool Supervised = false;
  int16_t TimeoutMinutes = 0;
  bool Heard = false;      // a line came from it since start
  DateTime LastHeard = 0;  // of its last line; valid when Heard
  SenderState State = SenderState::kNotSupervised;
  cSenderCounters Counters;
};

// Settings of [General] that the supervision uses.
struct cSupervisionSettings {
  bool AutoResetKeepAliveTimer = true;
  std::string SystemErrorCategory = "Orvane";
  std::string DateFormat = "Short Date";
  std::string TimeFormat = "Long Time";
  cNamedFormats Named;
};

// The sender table and its supervision: senders listed in [Senders] as
// name=minutes; a supervised sender that stays silent longer than its
// minutes raises a system alarm of the receiver's own, and another one when
// it is heard again. The keep-alive timer (every 10 s) checks the senders
// and then runs the store's daily ageing.
class cSenderSupervision {
 public:
  static constexpr int32_t kSectionBufferSize = 4096;
  static constexpr int16_t kMaxSenders = 100;
  static constexpr const char* kSystemAlarmSource = "OrvaneAlarmReceiver";

  // processNewAlarm takes over the system alarms; dailyAgeing runs after the
  // sender checks of every keep-alive tick (may be empty).
  cSenderSupervision(const Clock& clock, cDailyLog& log, const cTextCatalogue& texts,
                     std::function<void(AlarmPtr)> processNewAlarm,
                     std::function<void()> dailyAgeing);

  void SetSettings(const cSupervisionSettings& settings) { m_Settings = settings; }

  // Fills the table from [Senders] of the settings file at iniPath. The
  // warning text TextId::kTooManySenders goes to showWarning when the section does not fit
  // its buffer and when the table is full.
  void LoadSenders(const std::string& iniPath,
                   const std::function<void(const std::string&)>& showWarning);
  // The same from settings in memory. The section is read into
  // sectionBufferSize bytes: kSectionBufferSize but where a check of the
  // cut wants it reached by a short section.
  void LoadSenders(const cIniFile& ini, const std::function<void(const std::string&)>& showWarning,
                   int32_t sectionBufferSize = kSectionBufferSize);

  // At start-up, after LoadSenders: refusing unlisted senders with no
  // sender listed refuses every line, almost always a damaged or misspelt
  // [Senders]; the log says so. True when it warned.
  bool WarnWhenRefusingWithoutSenders(bool refuseUnlistedSenders) const;

  // One log line per sender with its keep-alive period.
  void LogSenders() const;

  // The keep-alive tick: silence checks, then the daily ageing.
  void KeepAliveTick();

  // A line came from sender. The first entry of that name (any case) is
  // updated; a sender reported lost raises the "back" system alarm (true
  // then). False too when the name is not listed.
  bool SenderHeard(const std::string& sender);

  int32_t SenderCount() const { return static_cast<int32_t>(m_Senders.size()); }
  // Whether an entry has this name, in any letter case.
  bool IsListed(const std::string& sender) const;
  const std::vector<cSenderEntry>& Senders() const { return m_Senders; }

  // Counts a framed line from sender (listed or not) and the reply it got.
  // At most kMaxCountedSenders names are counted; lines of further unlisted
  // names are left out, so that a peer inventing names cannot fill memory.
  static constexpr std::size_t kMaxCountedSenders = 1000;
  void CountLine(const std::string& sender, SenderLine kind, bool negativeReply);

  // One row per listed sender (in the order of [Senders]), then one per
  // unlisted sender heard since start (in the order first heard).
  std::vector<cSenderStatus> SenderStatus() const;

  // The text of both system alarms about entry.
  std::string SupervisionText(const cSenderEntry& entry) const;
  // A system alarm about entry: status 1 (lost) or 0 (back).
  AlarmPtr MakeSystemAlarm(const cSenderEntry& entry, int16_t status) const;

 private:
  cSenderEntry* Find(const std::string& sender);

  struct cActivity {
    std::string Name;  // as first heard
    bool Heard = false;
    DateTime LastHeard = 0;
    cSenderCounters Counters;
  };

  const Clock& m_Clock;
  cDailyLog& m_Log;
  const cTextCatalogue& m_Texts;
  std::function<void(AlarmPtr)> m_ProcessNewAlarm;
  std::function<void()> m_DailyAgeing;
  cSupervisionSettings m_Settings;
  std::vector<cSenderEntry> m_Senders;
  // Keyed by the upper-cased name; m_ActivityOrder keeps the order of first
  // lines.
  std::unordered_map<std::string, cActivity> m_Activity;
  std::vector<std::string> m_ActivityOrder;
};

}  // namespace orv
