// OrvReceiver: the alarm receiver workstation. Wires the Qt platform to the
// receiver and runs its one event loop.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/clock.h"
#include "shell/program_folder.h"
#include "shell/qt/artwork.h"
#include "shell/qt/main_window.h"
#include "shell/qt/qt_platform.h"

namespace {

int g_SignalPipe[2] = {-1, -1};

void OnTerminate(int) {
  const char c = 1;
  // Only async-signal-safe work here: the event loop does the rest.
  [[maybe_unused]] const ssize_t n = write(g_SignalPipe[1], &c, 1);
}

// Exit codes of the ends of start-up, for scripts and tests.
int ExitCode(orv::cReceiver::LoadResult result) {
  switch (result) {
    case orv::cReceiver::LoadResult::kRunning:
      return 0;
    case orv::cReceiver::LoadResult::kNoCatalogue:
      return 2;
    case orv::cReceiver::LoadResult::kSecondInstance:
      return 3;
    case orv::cReceiver::LoadResult::kNoOrvane3:
      return 4;
    case orv::cReceiver::LoadResult::kListenFailed:
      return 5;
  }
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // Every window, message boxes included, carries the program's icon. Qt
  // hands a window this icon when it makes it, even one with an icon of its
  // own (sent right after): every popup would carry all sizes (about 100 KB
  // the window system copies and its manager reads and scales) once more.
  // The small sizes serve windows without their own; the main windows set
  // every size themselves.
  QApplication::setWindowIcon(orv::art::SmallProgramIcon());

  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  const std::string programFolder =
      orv::MakeProgramFolder(QCoreApplication::applicationDirPath().toStdString(),
                             std::getenv(orv::kProgramFolderVariable));

  orv::cSystemClock clock;
  orv::cQtPlatform platform(programFolder, commandLine, clock);
  orv::cMainWindow& window = platform.Window();
  if (platform.Unattended()) {
    std::fprintf(stderr,
                 "OrvReceiver: no display, running on the offscreen platform in %s "
                 "(receiving, storing, logging and answering; end with Ctrl+C or SIGTERM)\n",
                 programFolder.c_str());
  }

  // SIGTERM and SIGINT close the receiver as a system shutdown does: without
  // the question, with the closing steps.
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_SignalPipe) == 0) {
    auto* notifier = new QSocketNotifier(g_SignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
      char c = 0;
      [[maybe_unused]] const ssize_t n = read(g_SignalPipe[0], &c, 1);
      window.CloseForShutdown();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
  }
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                   [&window](QSessionManager&) { window.CloseForShutdown(); });

  const orv::cReceiver::LoadResult result = platform.Load();
  if (result != orv::cReceiver::LoadResult::kRunning) return ExitCode(result);
  return QApplication::exec();
}
