/*
 * Keeps the catalogue texts in a single table of name and number pairs, from which the
 * preprocessor builds both the TextId enumeration and the array of all ids. An entry added to or
 * removed from the table therefore changes both together. Code refers to a text by its TextId, and
 * TextNumber turns that into the numeric catalogue key. Inside the table each line but the last
 * must end in a backslash, and remarks need the block form: a line comment would swallow the
 * joined lines after it. The status array picks three of the ids, indexed directly by alarm
 * status, so a status must be checked to be 0 to 2 before it is used there.
 */
#pragma once

#include <array>
#include <cstdint>

namespace orv {

// Every catalogue text the receiver asks for, by name and number. The numbers
// are the catalogues' keys (Orvane_Texts.<language>); the shipped catalogues
// hold each of them.
#define ORV_TEXT_IDS(X)                                                                  \
  X(kLanguageName, 0)           /* the language's own name, for the dialog */            \
  X(kVersion, 13)               /* about box: "Version" */                               \
  X(kCopyright, 14)             /* about box: "Copyright" */                             \
  X(kOldLogDeleted, 141)        /* log: an old day file was deleted "(file" ... ")" */   \
  X(kSharedLibraryMissing, 208) /* start-up: the shared-state library is missing */      \
  X(kDebugColumnTime, 272)      /* traffic trace columns */                              \
  X(kDebugColumnDirection, 273)                                                          \
  X(kDebugColumnData, 274)                                                               \
  X(kDebugCaption, 400) /* traffic trace window */                                       \
  X(kDebugMenuFile, 401)                                                                 \
  X(kStatusInactive, 837) /* status texts, in status order */                            \
  X(kStatusActive, 838)                                                                  \
  X(kStatusAcked, 839)                                                                   \
  X(kAppTitle, 10000) /* window and popup caption */                                     \
  X(kMenuFile, 10004)                                                                    \
  X(kMenuAckAll, 10006)                                                                  \
  X(kMenuExit, 10007)                                                                    \
  X(kMenuSimulate, 10008)                                                                \
  X(kMenuSimAlarm, 10009)                                                                \
  X(kAlreadyRunning, 10010) /* start-up: another instance runs */                        \
  X(kStartupComplete, 10011)                                                             \
  X(kNotSupervised, 10012)      /* sender supervision */                                 \
  X(kSupervisedBefore, 10013)   /* "... after" <minutes> */                              \
  X(kSupervisedAfter, 10014)    /* <minutes> "... without a message" */                  \
  X(kListenFailedBefore, 10015) /* <port> between the two halves */                      \
  X(kListenFailedAfter, 10016)                                                           \
  X(kListeningOnPort, 10017)                                                             \
  X(kServerMode, 10018)                                                                  \
  X(kMenuStopLight, 10019)                                                               \
  X(kClosedBySystem, 10020)                                                              \
  X(kClosedByOperator, 10021)                                                            \
  X(kCloseQuestion, 10022)                                                               \
  X(kTooManySenders, 10025)                                                              \
  X(kLightLibraryVersion, 10027)                                                         \
  X(kKeepAlive, 10028)                                                                   \
  X(kSenderNotListed, 10029) /* follows the sender's name without a blank */             \
  X(kAlarmReceived, 10030)                                                               \
  X(kLastHeard, 10031)                                                                   \
  X(kNeverHeard, 10032)                                                                  \
  X(kMenuStopSound, 10034)                                                               \
  X(kNoAlarms, 10035) /* the empty alarm list */                                         \
  X(kAlarmsRemoved, 10036)                                                               \
  X(kPopupClosed, 10037)                                                                 \
  X(kNotHandled, 10038) /* printing failed or popup closed by the system */              \
  X(kAcknowledged, 10039)                                                                \
  X(kStarted, 10040)                                                                     \
  X(kAlarmsLoaded, 10041)                                                                \
  X(kMessageReceived, 10042)                                                             \
  X(kPopupShown, 10043)                                                                  \
  X(kSoundStopped, 10044)                                                                \
  X(kNoLight, 10046)                                                                     \
  X(kLightFound, 10047)                                                                  \
  X(kAlarmServer1, 10048) /* client mode: the two alarm servers */                       \
  X(kAlarmServer2, 10049)                                                                \
  X(kConnected, 10050)                                                                   \
  X(kNotConnected, 10051)                                                                \
  X(kLineTooLong, 10052)                                                                 \
  X(kAlarmFilesFailing, 10053) /* log: alarm files cannot be written, with the reason */ \
  X(kAlarmFilesWritten, 10054) /* log: all alarm files are written again */              \
  X(kAlarmFilesWarning, 10055) /* status bar and tray tip while they cannot be */        \
  X(kMenuView, 20000)          /* the View menu: filter bar and sender status window */  \
  X(kMenuFilter, 20001)                                                                  \
  X(kMenuSenderStatus, 20002)                                                            \
  X(kFilterPlaceholder, 20003)                                                           \
  X(kFilterUnacknowledgedOnly, 20004)                                                    \
  X(kFilterActiveOnly, 20005)                                                            \
  X(kFilterAllCategories, 20006)                                                         \
  X(kFilterAllSenders, 20007)                                                            \
  X(kFilterShown, 20008) /* %1 rows shown, %2 alarms stored */                           \
  X(kFilterToolTip, 20009)                                                               \
  X(kSenderStatusTitle, 20010)                                                           \
  X(kSenderColumnName, 20011) /* sender status columns, in column order */               \
  X(kSenderColumnSupervised, 20012)                                                      \
  X(kSenderColumnLimit, 20013)                                                           \
  X(kSenderColumnLastHeard, 20014)                                                       \
  X(kSenderColumnState, 20015)                                                           \
  X(kSenderColumnAlarms, 20016)                                                          \
  X(kSenderColumnKeepAlives, 20017)                                                      \
  X(kSenderColumnMessages, 20018)                                                        \
  X(kSenderColumnWrongCheckDigits, 20019)                                                \
  X(kSenderColumnNegativeReplies, 20020)                                                 \
  X(kYes, 20021)                                                                         \
  X(kNo, 20022)                                                                          \
  X(kSenderNeverHeard, 20023)                                                            \
  X(kSenderAlive, 20024) /* sender states */                                             \
  X(kSenderLate, 20025)                                                                  \
  X(kSenderLost, 20026)                                                                  \
  X(kSenderNotSupervised, 20027)                                                         \
  X(kMenuJournal, 20100) /* the journal window */                                        \
  X(kJournalTitle, 20101)                                                                \
  X(kJournalFrom, 20102)                                                                 \
  X(kJournalTo, 20103)                                                                   \
  X(kJournalSearch, 20104)                                                               \
  X(kJournalNewestFirst, 20105)                                                          \
  X(kJournalExport, 20106)                                                               \
  X(kJournalLinesTab, 20107)                                                             \
  X(kJournalFiguresTab, 20108)                                                           \
  X(kJournalColumnDate, 20109) /* list columns, in column order */                       \
  X(kJournalColumnTime, 20110)                                                           \
  X(kJournalColumnText, 20111)                                                           \
  X(kJournalLineCount, 20112) /* %1 the number of lines */                               \
  X(kJournalCapped, 20113)                                                               \
  X(kJournalReading, 20114)                                                              \
  X(kJournalExportFailed, 20115)                                                         \
  X(kJournalNoFolder, 20116)                                                             \
  X(kFigureColumnName, 20120) /* figures columns */                                      \
  X(kFigureColumnValue, 20121)                                                           \
  X(kFigureAlarms, 20122)                                                                \
  X(kFigureLatest, 20123)                                                                \
  X(kFigurePeak, 20124)                                                                  \
  X(kFigureAverage, 20125)                                                               \
  X(kFigureFlood, 20126)                                                                 \
  X(kFigureTop, 20127)                                                                   \
  X(kFigureChattering, 20128)                                                            \
  X(kFigureStale, 20129)                                                                 \
  X(kFigureAckMedian, 20130)                                                             \
  X(kFigureAckP90, 20131)                                                                \
  X(kFigureAcknowledged, 20132)                                                          \
  X(kFigureNotAcknowledged, 20133)                                                       \
  X(kFigureAckUnseen, 20134)                                                             \
  X(kFigureListNow, 20135)                                                               \
  X(kFigureStillActive, 20136)                                                           \
  X(kFigurePerHour, 20137)                                                               \
  X(kFigureNone, 20138)                                                                  \
  X(kSettingsNotWritten, 20500) /* log: the settings file could not be rewritten */      \
  X(kRepeated, 20501)           /* log: "<line> ... repeated N times" */                 \
  X(kRepeatedTimes, 20502)                                                               \
  X(kRefusingWithoutSenders, 20503) /* log: RefuseUnlistedSenders with no [Senders] */

// A scoped enumeration: short names such as kYes and kNo stay behind TextId:: and do not clash
// with other names in the namespace, and an id does not turn into a number unnoticed. The fixed
// int32_t type matches the result of TextNumber, so no value is cut off. Zero is a real entry,
// kLanguageName, which means that a value-initialised TextId{} names that text and cannot serve as
// a mark for "no text".
enum class TextId : int32_t {
// Passed to the table as X, this turns X(kVersion, 13) into "kVersion = 13,". The comma belongs to
// the macro because the table puts nothing between its entries; the one left after the last entry
// is allowed in an enumeration, and likewise in the initialiser of kAllTextIds. The macro is
// undefined right after its use, as macros ignore namespaces and would otherwise reach every file
// that includes this header.
#define ORV_TEXT_ID_ENUMERATOR(name, number) name = number,
  // Each number is written out in the table, so moving an entry changes its place in kAllTextIds
  // but not its value, and gaps between the numbers do no harm. Changing a number makes the same
  // name ask for a different catalogue text. The compiler rejects a name that is used twice but
  // accepts a number used twice: both names would then be equal values, stand for the same text,
  // and put that id into kAllTextIds two times. A new entry therefore needs a number that is not
  // yet in the table.
  ORV_TEXT_IDS(ORV_TEXT_ID_ENUMERATOR)
#undef ORV_TEXT_ID_ENUMERATOR
};

// Every id above, in table order.
inline constexpr TextId kAllTextIds[] = {
#define ORV_TEXT_ID_ELEMENT(name, number) TextId::name,
    ORV_TEXT_IDS(ORV_TEXT_ID_ELEMENT)
#undef ORV_TEXT_ID_ELEMENT
};

// The texts of alarm statuses 0..2 (Inactive, Active, Acked); a message
// (status 3) has none.
inline constexpr std::array<TextId, 3> kStatusTextIds = {
    TextId::kStatusInactive, TextId::kStatusActive, TextId::kStatusAcked};

// The explicit cast is needed because a scoped enumeration does not convert by itself.
// TextNumber(TextId::kAppTitle) gives 10000, and TextNumber(kStatusTextIds[1]) gives 838, the
// number of kStatusActive. The value is passed through without a check against the table, so a
// TextId made by casting some other number comes back as that number. Being constexpr, the
// function can be used in constant expressions, and it is implicitly inline, so several source
// files can include this header without a clash at link time.
constexpr int32_t TextNumber(TextId id) { return static_cast<int32_t>(id); }

}  // namespace orv
