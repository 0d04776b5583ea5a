#include "shell/qt/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <cerrno>

namespace orv {

namespace {

int OpenLockFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int Flock(int fd, int operation) {
  int r;
  do {
    r = ::flock(fd, operation);
  } while (r != 0 && errno == EINTR);
  return r;
}

// Held while a copy looks at the mark and takes it. The check of a copy
// that must run alone takes the mark exclusively and then turns it into a
// shared lock; flock does not turn a lock over atomically, and the gate
// keeps every other copy out of that moment.
class cGate {
 public:
  explicit cGate(const std::string& path) : m_Fd(OpenLockFile(path)) {
    if (m_Fd >= 0) Flock(m_Fd, LOCK_EX);
  }
  ~cGate() {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  cGate(const cGate&) = delete;
  cGate& operator=(const cGate&) = delete;

 private:
  int m_Fd;
};

}  // namespace

cLockFileSingleInstance::cLockFileSingleInstance(const std::string& programFolder) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QByteArray key =
      QCryptographicHash::hash(QByteArray::fromStdString(programFolder), QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  m_Path = (folder + "/OrvReceiver-" + QString::fromLatin1(key) + ".lock").toStdString();
}

cLockFileSingleInstance::~cLockFileSingleInstance() {
  if (m_Fd >= 0) ::close(m_Fd);
}

bool cLockFileSingleInstance::OpenMark() {
  if (m_Fd < 0) m_Fd = OpenLockFile(m_Path);
  return m_Fd >= 0;
}

bool cLockFileSingleInstance::AnotherInstanceRunning() {
  if (m_Held) return false;
  // A mark that cannot be made tells nothing; the copy runs.
  if (!OpenMark()) return false;
  const cGate gate(m_Path + ".gate");
  if (Flock(m_Fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  m_Held = Flock(m_Fd, LOCK_SH) == 0;
  return false;
}

void cLockFileSingleInstance::RunBesideOthers() {
  if (m_Held || !OpenMark()) return;
  const cGate gate(m_Path + ".gate");
  m_Held = Flock(m_Fd, LOCK_SH) == 0;
}

}  // namespace orv
