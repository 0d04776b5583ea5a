#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "foundation/catalogue.h"
#include "orvsend/sender_line.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

// Runs the real receiver in a temporary program folder and talks to it.
namespace orv::e2e {

using namespace std::chrono_literals;
using Seconds = std::chrono::seconds;

// Generous: a busy machine under sanitizers is slow.
inline constexpr Seconds kDeadline = 60s;

// A TCP port nobody listens on at the moment.
int FreePort();

// A program folder with what is delivered beside the program (catalogues,
// templates, sounds), the shared-state library and a settings file.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::string& settings, bool withLibrary = true);
  const std::string& Path() const { return m_Dir.Path(); }
  const test::TempFolder& Dir() const { return m_Dir; }
  const cTextCatalogue& Texts() const { return m_Texts; }
  std::string Text(TextId id) const { return m_Texts.GetText(id); }
  // Today's log lines without their time stamps (all day files, in order).
  std::vector<std::string> LogTexts() const;
  // Names of the alarm files.
  std::vector<std::string> AlarmFiles() const;

 private:
  test::TempFolder m_Dir;
  cTextCatalogue m_Texts;
};

// The receiver's settings for a test: English, server mode on port.
std::string ServerSettings(int port, const std::string& extra = "");

class ReceiverProcess {
 public:
  // display: the X display to run on ("" keeps the offscreen platform).
  ReceiverProcess(const ProgramFolder& folder,
                  std::vector<std::string> args = {"/AllowMultipleInstances"},
                  const std::string& display = "");
  // Waits for the log line that ends start-up; false when the program ended
  // or the deadline passed.
  bool WaitStarted();
  // Exit status once ended, or -1 after the deadline (signals: 128 + n).
  int WaitExit(Seconds deadline = kDeadline);
  void Terminate();  // SIGTERM: the closing steps run
  void Kill();       // SIGKILL
  bool Running();
  pid_t Pid() const { return m_Child.Pid(); }
  std::string Stderr() const;

 private:
  const ProgramFolder& m_Folder;
  test::ChildProcess m_Child;  // killed when still running at the end
};

// Waits until the log holds a line containing text.
bool WaitForLog(const ProgramFolder& folder, const std::string& text, Seconds deadline = kDeadline);

// A sender's connection.
class Sender {
 public:
  explicit Sender(int port);
  ~Sender();
  bool Connected() const { return m_Fd >= 0; }
  bool Send(const std::string& bytes);
  // Says that nothing more will be sent (half-closes), still reading.
  void FinishSending();
  // The next reply (5 bytes), or the empty text when none came in time or
  // the connection ended.
  std::string Reply(Seconds deadline = kDeadline);
  // True when the receiver closed the connection within the deadline.
  bool WaitClosed(Seconds deadline = kDeadline);

 private:
  int m_Fd = -1;
  std::string m_Buffer;
  bool m_Closed = false;
};

inline const std::string& kPositive = orvsend::kPositiveReply;
inline const std::string& kNegative = orvsend::kNegativeReply;

// Lines as a sender builds them (orvsend's builder, independent of the
// receiver's decoder).
std::string Framed(const std::string& sender, const std::string& field1);
std::string AlarmLine(const std::string& sender, int status, const std::string& body);

// Runs a command; its standard output.
std::string RunCommand(const std::vector<std::string>& args, int* exitStatus = nullptr);

std::string ToolPath(const char* name);

// How many of lines contain part.
int CountContaining(const std::vector<std::string>& lines, const std::string& part);

// A receiver in server mode on a free port, started by the test with the
// settings it needs and asked to end (SIGTERM) after it.
class ServerReceiverTest : public ::testing::Test {
 protected:
  void Start(const std::string& extraSettings = "") {
    port = FreePort();
    folder = std::make_unique<ProgramFolder>(ServerSettings(port, extraSettings));
    receiver = std::make_unique<ReceiverProcess>(*folder);
    ASSERT_TRUE(receiver->WaitStarted()) << receiver->Stderr();
  }
  void TearDown() override {
    if (receiver) {
      receiver->Terminate();
      EXPECT_EQ(receiver->WaitExit(), 0) << receiver->Stderr();
    }
  }

  int port = 0;
  std::unique_ptr<ProgramFolder> folder;
  std::unique_ptr<ReceiverProcess> receiver;
};

}  // namespace orv::e2e
