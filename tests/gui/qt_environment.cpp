/*
 * Gives the GUI tests their shared ground: one QApplication that lives from before the first test
 * until after the last, a way to turn the event loop, and helpers that write texts and program
 * folders to disk. The application is registered during static initialisation, so linking this
 * code in is enough.
 */
#include "qt_environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <filesystem>

namespace orv::test {
namespace {

// One QApplication for the whole test program, offscreen unless the caller
// chose a platform.
class QtEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    // The environment has to be complete before the QApplication is constructed, which picks its
    // platform there.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
      const QString dir = QStringLiteral("/tmp/orv-runtime-%1").arg(getuid());
      QDir().mkpath(dir);
      // Qt expects the runtime directory to be open to its owner only, and mkpath follows the
      // umask.
      chmod(dir.toLocal8Bit().constData(), 0700);
      qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    m_App = new QApplication(m_Argc, m_Argv);
  }
  void TearDown() override {
    delete m_App;
    m_App = nullptr;
  }

 private:
  // QApplication keeps references to argc and argv, so they are members that outlive it.
  int m_Argc = 1;
  char m_Name[16] = "test_gui";
  char* m_Argv[2] = {m_Name, nullptr};
  QApplication* m_App = nullptr;
};

// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

void ProcessEvents() {
  // processEvents leaves deferred deletes alone when no event loop is running, so they are sent
  // explicitly, and again afterwards for those the events caused.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void LoadWindowTexts(const TempFolder& folder, cTextCatalogue& texts) {
  folder.Write("Orvane_Texts.044",
               "0=English\r\n13=Version\r\n14=Copyright (c) 2026\r\n272=Time\r\n273=Dir\r\n"
               "274=Text\r\n400=Debug\r\n401=File\r\n837=Inactive\r\n838=Active\r\n"
               "839=Acknowledged\r\n10000=Orvane Receiver\r\n10035=No alarms\r\n"
               "10037=Popup closed\r\n10038=Popup closed by the system\r\n10043=Popup opened\r\n"
               "10039=Acknowledged\r\n");
  texts.LoadFile(folder.File("Orvane_Texts.044"));
}

void LayOutProgramFolder(const TempFolder& folder, const std::string& buildDir,
                         const std::vector<std::pair<std::string, std::string>>& keys) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::copy(ORV_GUI_DIST, folder.Path(), fs::copy_options::recursive, ec);
  fs::copy_file(buildDir + "/lib/liborvane3.so", folder.File("liborvane3.so"), ec);
  std::string settings = folder.Read("Templates/OrvReceiver.oni");
  for (const auto& [key, value] : keys) {
    // The leading line feed ties the key to the start of a line, so a longer key with the same
    // ending does not match.
    const std::size_t at = settings.find("\n" + key + "=");
    if (at == std::string::npos) {
      ADD_FAILURE() << key << " is not in the settings template";
      continue;
    }
    // Replaces from after the line feed up to the carriage return: in "\nEventRestore=0\r" that is
    // 14 characters, and the line ending stays.
    settings.replace(at + 1, settings.find('\r', at) - at - 1, key + "=" + value);
  }
  folder.Write("OrvReceiver.INI", settings);
}

void RemoveSharedState(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/dev/shm", ec)) {
    // rfind from position 0 can match only at the start of the name.
    if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
  }
}

}  // namespace orv::test
