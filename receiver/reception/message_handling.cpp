/*
 * Decodes one line, creates an alarm or a log entry from it, updates the supervision of its sender
 * and sends one reply. The reply starts out negative and turns positive for an accepted line or a
 * listed sender's keep-alive, unless the sender is refused. A line without its framing skips all
 * of this and gets just the negative reply. The message and log text buffers in the context are
 * reused, so each call overwrites what the last one left.
 */
#include "reception/message_handling.h"

#include "alarm/received_alarm.h"
#include "foundation/catalogue.h"
#include "foundation/clock.h"
#include "foundation/daily_log.h"
#include "foundation/strings.h"
#include "foundation/text.h"
#include "reception/message_format.h"
#include "reception/repeated_lines.h"
#include "reception/sender_supervision.h"
#include "reception/tcp_connection.h"
#include "reception/traffic_trace.h"

namespace orv {

void SendToPeer(TrafficTrace& trace, TcpConnection& connection, const std::string& text) {
  if (trace.IsTracing()) trace.AddDebugEntry(text, kTraceToSender);
  connection.Send(text);
}

void HandleMessage(cMessageHandlingContext& context, TcpConnection& connection,
                   const std::string& line) {
  if (line.empty() || IsReplyLine(line)) return;

  const cTextCatalogue& texts = context.texts;
  if (!context.textsTaken) {
    context.alarmReceivedText = texts.GetText(TextId::kAlarmReceived);
    context.senderNotListedText = texts.GetText(TextId::kSenderNotListed);
    context.textsTaken = true;
  }
  const DateTime now = context.clock.Now();
  bool positive = false;
  SenderLine kind = SenderLine::kOther;
  cDecodedMessage& message = context.message;
  DecodeMessage(line, message);
  if (message.framed) {
    const std::string& sender = message.sender;
    // [Senders] names the senders to supervise; other senders' alarms are
    // taken too, unless the site chose to refuse every name not listed.
    const bool refused = context.refuseUnlistedSenders && context.senders.SenderCount() > 0 &&
                         !context.senders.IsListed(sender);
    // A line that was not accepted has no decoded text, so its raw field stands in. If that is
    // empty too, the line counts as a keep-alive below, even without a status code.
    const std::string& text = message.accepted ? message.text : message.field1;
    if (message.accepted) {
      if (!refused && !text.empty()) {
        if (message.status >= 0 && message.status <= 2) {
          auto alarm = std::make_shared<cOrvaneRecieverAlarm>(now);
          alarm->m_Sender = sender;
          FillAlarmFromMessage(message, now, alarm->m_Alarm);
          std::string& logText = context.logText;
          logText.assign(sender);
          logText += ' ';
          logText += context.alarmReceivedText;
          logText += ' ';
          // The log text is completed before the alarm is moved away in the next step; afterwards
          // the pointer here is empty.
          alarm->AppendSysLogText(logText);
          context.processNewAlarm(std::move(alarm));
          context.log.WriteLog(logText);
          kind = SenderLine::kAlarm;
        } else if (message.status == 3) {
          kind = SenderLine::kMessage;
          context.log.WriteLog(sender + " " + texts.GetText(TextId::kMessageReceived) + " -> " +
                               BodyField(text, 2));
        }
      }
      // Acceptance alone decides here, so an accepted line with an empty body is answered
      // positively even from an unlisted sender.
      positive = !refused;
    } else if (message.status != -1) {
      kind = SenderLine::kWrongCheckDigits;
    }

    if (refused || !context.senders.IsListed(sender)) {
      std::string& logText = context.logText;
      logText.assign(sender);
      logText += context.senderNotListedText;
      if (refused && context.refusals != nullptr)
        context.refusals->Write(&connection, logText);
      else
        context.log.WriteLog(logText);
      if (refused) positive = false;
    } else {
      // A keep-alive line of a listed sender is answered positively, also
      // when it brings back a sender that was reported lost (the "back"
      // alarm then takes the place of the keep-alive log line).
      const bool keepAlive = text.empty();
      // Runs for every framed line of a listed sender, also one with wrong check digits: any sign
      // of life counts.
      const bool reportedBack = context.senders.SenderHeard(sender);
      if (keepAlive) {
        if (!reportedBack) context.log.WriteLog(sender + " " + texts.GetText(TextId::kKeepAlive));
        positive = true;
      }
    }
    // Wrong check digits keep their own kind, since only a line still marked kOther can become a
    // keep-alive.
    if (kind == SenderLine::kOther && !refused && text.empty()) kind = SenderLine::kKeepAlive;
    context.senders.CountLine(sender, kind, !positive);
  }
  SendToPeer(context.trace, connection, std::string(positive ? kPositiveReply : kNegativeReply));
}

}  // namespace orv
