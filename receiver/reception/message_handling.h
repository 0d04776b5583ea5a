#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orv {

class Clock;
class cDailyLog;
class cOrvaneRecieverAlarm;
class cRepeatedLines;
class cTcpConnection;
class cTextCatalogue;
class cSenderSupervision;
class cTrafficTrace;

// Everything HandleMessage touches, owned by the receiver.
struct cMessageHandlingContext {
  const Clock& clock;
  const cTextCatalogue& texts;
  const cDailyLog& log;
  cSenderSupervision& senders;
  cTrafficTrace& trace;
  // Takes over a new received alarm: lists, files, stores and signals it.
  std::function<void(std::shared_ptr<cOrvaneRecieverAlarm>)> processNewAlarm;
  // Where the log lines of refused senders go, so that one connection's
  // repeats stay bounded; null: straight to the log.
  cRepeatedLines* refusals;
};

// Handles one complete line that arrived on connection and answers it there
// with the positive or negative reply. Empty lines and replies coming from
// the other side get no answer. When [Senders] lists at least one sender, a
// line from any other name is refused (negative reply, log line, no alarm);
// a connection's repeats of the same refusal are collapsed (see
// cRepeatedLines).
void HandleMessage(cMessageHandlingContext& context, cTcpConnection& connection,
                   const std::string& line);

// Traces text as sent to a sender when tracing is on, then sends it. A
// connection that has closed loses the text silently.
void SendToPeer(cTrafficTrace& trace, cTcpConnection& connection, const std::string& text);

}  // namespace orv
