/*
 * Replaces the connection, listener, status bar and traffic trace with fakes that note calls in
 * public fields, and sets up a real daily log in a temporary folder. A test presets inputs such as
 * connected or listenResult, runs the code under test and then reads the fields. LoggedFolder
 * gives each listed text its own number as wording, so expected log lines do not depend on a
 * language.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/catalogue.h"
#include "foundation/daily_log.h"
#include "foundation/files.h"
#include "reception/tcp_connection.h"
#include "reception/traffic_trace.h"
#include "support/fake_clock.h"
#include "support/temp_folder.h"

namespace orv::test {

// A connection that records what the receiver did with it.
class FakeTcpConnection final : public TcpConnection {
 public:
  bool Send(std::string_view bytes) override {
    if (!connected) return false;
    sent.emplace_back(bytes);
    return true;
  }
  // The hook runs first and may send or close: replies it sends are counted in flushedAfter, and
  // if it closes the connection the old count stays.
  void Flush() override {
    if (onFlush) onFlush();
    if (connected) flushedAfter = sent.size();
    ++flushes;
  }
  void Close() override {
    ++closes;
    connected = false;
  }
  // Only counts the attempt; connected stays as it is until a test sets it.
  void Connect() override { ++connects; }
  bool IsConnected() const override { return connected; }
  void SetRemote(const std::string& h, int32_t p) override {
    host = h;
    port = p;
  }
  std::string RemoteHost() const override { return host; }
  int32_t RemotePort() const override { return port; }

  bool connected = true;
  std::string host;
  int32_t port = 0;
  int closes = 0;
  int connects = 0;
  int flushes = 0;
  size_t flushedAfter = 0;  // replies sent before the last flush
  std::vector<std::string> sent;
  std::function<void()> onFlush;  // runs as the replies leave
};

class FakeTcpListener final : public TcpListener {
 public:
  bool Listen(int32_t p) override {
    port = p;
    return listenResult;
  }
  bool AcceptPending() override {
    ++accepts;
    return true;
  }
  bool listenResult = true;
  int32_t port = -1;
  int accepts = 0;
};

class FakeStatusBar final : public StatusBar {
 public:
  void SetPanelText(int panel, const std::string& text) override { texts[panel] = text; }
  void SetPanelToolTip(int panel, const std::string& text) override { tips[panel] = text; }
  void SetVisible(bool v) override { visible = v ? 1 : 0; }
  void SetWarning(const std::string& text) override { warning = text; }
  // The panel number indexes these directly, so it must be 0 to 2.
  std::string texts[3];
  std::string warning;
  std::string tips[3];
  int visible = -1;  // -1: never set
};

class FakeTrafficTrace final : public TrafficTrace {
 public:
  bool IsTracing() const override { return tracing; }
  // Records even while tracing is false, so an entry then shows a caller that did not ask
  // IsTracing.
  void AddDebugEntry(std::string_view text, int16_t direction) override {
    entries.emplace_back(direction, std::string(text));
  }
  bool tracing = false;
  std::vector<std::pair<int16_t, std::string>> entries;
};

// How a text of LoggedFolder's catalogue reads: its number in brackets.
inline std::string Shown(TextId id) { return "[" + std::to_string(TextNumber(id)) + "]"; }

// A program folder with a catalogue whose every text is Shown(id), and
// today's log.
class LoggedFolder {
 public:
  explicit LoggedFolder(const std::vector<TextId>& ids) : log(folder.Path(), clock, texts) {
    std::string catalogue = "0=Test\r\n";
    for (TextId id : ids) catalogue += std::to_string(TextNumber(id)) + "=" + Shown(id) + "\r\n";
    folder.Write("Orvane_Texts.044", catalogue);
    folder.MakeFolder("LogFiles");
    texts.LoadFile(folder.File("Orvane_Texts.044"));
  }
  // The texts of today's log lines, without their time.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::vector<std::string> raw;
    ReadLines(folder.File("LogFiles/20240506.Log"), raw);
    // Nine characters of time are cut; a line of nine or fewer is kept whole, so it still shows up
    // in a comparison.
    for (const std::string& line : raw) lines.push_back(line.size() > 9 ? line.substr(9) : line);
    return lines;
  }

  // Declaration order matters: log is built from folder, clock and texts, so it must come after
  // them and is destroyed before them.
  TempFolder folder;
  FakeClock clock;
  cTextCatalogue texts;
  cDailyLog log;
};

}  // namespace orv::test
