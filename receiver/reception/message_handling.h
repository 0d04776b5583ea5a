#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "reception/message_format.h"

namespace orv {

class Clock;
class cDailyLog;
class cOrvaneRecieverAlarm;
class cRepeatedLines;
class TcpConnection;
class cTextCatalogue;
class cSenderSupervision;
class TrafficTrace;

// Everything HandleMessage touches, owned by the receiver.
struct cMessageHandlingContext {
  const Clock& clock;
  const cTextCatalogue& texts;
  cDailyLog& log;
  cSenderSupervision& senders;
  TrafficTrace& trace;
  // Takes over a new received alarm: lists, files, stores and signals it.
  std::function<void(std::shared_ptr<cOrvaneRecieverAlarm>)> processNewAlarm;
  // Where the log lines of refused senders go, so that one connection's
  // repeats stay bounded; null: straight to the log.
  cRepeatedLines* refusals = nullptr;
  // A site's own choice: while [Senders] lists any name, lines from every
  // other name are refused (negative reply, log line, nothing created).
  // Off, an unlisted sender's alarms are taken and only marked in the log.
  bool refuseUnlistedSenders = false;
  // Scratch space of the handling, kept from line to line so that a flood
  // does not allocate its texts anew for every line.
  cDecodedMessage message = {};
  std::string logText = {};
  // The catalogue's texts of the log lines written per line, taken at the
  // first line: the catalogue is loaded once, before any line arrives.
  bool textsTaken = false;
  std::string alarmReceivedText = {};
  std::string senderNotListedText = {};
};

// Handles one complete line that arrived on connection and answers it there
// with the positive or negative reply. Empty lines and replies coming from
// the other side get no answer. A sender missing from [Senders] is marked
// in the log and otherwise handled as any other, unless the context refuses
// unlisted senders; a connection's repeats of the same refusal are collapsed
// (see cRepeatedLines).
void HandleMessage(cMessageHandlingContext& context, TcpConnection& connection,
                   const std::string& line);

// Traces text as sent to a sender when tracing is on, then sends it. A
// connection that has closed loses the text silently.
void SendToPeer(TrafficTrace& trace, TcpConnection& connection, const std::string& text);

}  // namespace orv
