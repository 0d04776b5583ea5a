#include "shell/qt/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace orv {

cLockFileInstance::cLockFileInstance(const std::string& programFolder) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QByteArray key =
      QCryptographicHash::hash(QByteArray::fromStdString(programFolder), QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  m_Lock =
      std::make_unique<QLockFile>(folder + "/OrvReceiver-" + QString::fromLatin1(key) + ".lock");
  m_Lock->setStaleLockTime(0);
}

bool cLockFileInstance::AnotherInstanceRunning() {
  if (m_Lock->isLocked()) return false;
  if (m_Lock->tryLock(0)) return false;
  // A lock left by a process that died is taken over.
  if (m_Lock->error() == QLockFile::LockFailedError && m_Lock->removeStaleLockFile() &&
      m_Lock->tryLock(0))
    return false;
  return true;
}

}  // namespace orv
