/*
 * Plays one wave file at a time through QSoundEffect, driven by Command. Opening reads the length
 * from the file's header and gives the effect its source; playing starts the effect and a guard
 * timer together. Whichever comes first, the effect's own stop, the guard or a stop or close
 * command, ends the play through EndPlay. The listener is told through the event loop, not from
 * inside the call.
 */
#include "shell/qt/sound_player_qt.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <fstream>

namespace orv {
namespace {

// Reads little-endian whatever the machine's own order: 44 AC 00 00 gives 0xAC44, which is 44100.
// The top byte is widened first, as shifting it as an int could reach the sign bit.
uint32_t Le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}

}  // namespace

int64_t WaveDurationMs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  char riff[12];
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0)
    return -1;
  uint32_t byteRate = 0;
  // Walk the chunks up to the sound data; "fmt " comes before "data".
  for (int chunks = 0; chunks < 64; ++chunks) {
    char header[8];
    if (!in.read(header, 8)) return -1;
    const uint32_t size = Le32(header + 4);
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (size < 16) return -1;
      char fmt[16];
      if (!in.read(fmt, 16)) return -1;
      byteRate = Le32(fmt + 8);
      // 16 bytes of the chunk are already read, and an odd chunk is padded to an even length: size
      // 18 skips 2 more, size 16 none.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (byteRate == 0) return -1;
      // 176400 bytes at 88200 bytes a second give 2000 ms. The 64-bit product holds any 32-bit
      // size times 1000.
      return static_cast<int64_t>(size) * 1000 / byteRate;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
    if (!in) return -1;
  }
  return -1;
}

int64_t cQtSoundPlayer::EndGuardMs(int64_t durationMs, bool audioOutput) {
  constexpr int64_t kDay = 24 * 3600 * 1000;
  const int64_t allowance = audioOutput ? kStalledOutputMs : kEndMarginMs;
  // A 2000 ms sound is given 12000 ms with an output and 2500 without. The cap of a day keeps the
  // result within the int that Play passes to the timer.
  return std::min(std::max<int64_t>(durationMs, 0) + allowance, kDay);
}

cQtSoundPlayer::cQtSoundPlayer(QObject* parent) : QObject(parent) {
  m_EndGuard.setSingleShot(true);
  connect(&m_EndGuard, &QTimer::timeout, this, [this] {
    // Stopping can report the change at once and end the play through OnEffectPlayingChanged, so
    // m_Playing is looked at afterwards.
    if (m_Effect) m_Effect->stop();
    if (m_Playing) EndPlay(true);
  });
}

cQtSoundPlayer::~cQtSoundPlayer() { m_Listener = nullptr; }

bool cQtSoundPlayer::IsLoading() const {
  return m_Effect && m_Effect->status() == QSoundEffect::Loading;
}

int32_t cQtSoundPlayer::Mode() const {
  return m_Playing ? kSoundModePlaying : kSoundModePlaying - 1;  // 525: stopped
}

bool cQtSoundPlayer::Command(SoundCommand command) {
  // Notify and Wait hold for one command only.
  const bool notify = m_Notify;
  m_Notify = false;
  m_Wait = true;
  bool done = false;
  switch (command) {
    case SoundCommand::kOpen:
      done = Open();
      break;
    case SoundCommand::kClose:
      Close();
      done = true;
      break;
    case SoundCommand::kPrev:
    case SoundCommand::kStop:
      if (m_Playing) {
        m_Effect->stop();
        EndPlay(true);
      }
      done = m_Effect != nullptr;
      break;
    case SoundCommand::kPlay:
      // A play that cannot start reports nothing: the caller finds the
      // player not playing at its next look.
      return Play(notify);
  }
  if (done && notify) PostEndNotification();
  return done;
}

bool cQtSoundPlayer::Open() {
  Close();
  m_DurationMs = WaveDurationMs(m_FileName);
  if (m_DurationMs < 0) return false;
  m_Effect = new QSoundEffect(this);
  connect(m_Effect, &QSoundEffect::playingChanged, this, &cQtSoundPlayer::OnEffectPlayingChanged);
  m_Effect->setSource(QUrl::fromLocalFile(QString::fromStdString(m_FileName)));
  return true;
}

void cQtSoundPlayer::Close() {
  if (m_Playing) EndPlay(true);
  if (m_Effect) {
    // Disconnected first, so that stopping the effect cannot call back into this player.
    m_Effect->disconnect(this);
    m_Effect->stop();
    m_Effect->deleteLater();
    m_Effect = nullptr;
  }
  m_DurationMs = -1;
}

bool cQtSoundPlayer::Play(bool notify) {
  if (!m_Effect || m_DurationMs < 0 || m_Effect->status() == QSoundEffect::Error) return false;
  if (m_Playing) {
    // Already playing: the earlier play's report is replaced by this one's.
    m_PlayNotify = m_PlayNotify || notify;
    return true;
  }
  m_Playing = true;
  m_PlayNotify = notify;
  m_Effect->play();
  const bool output =
      m_AssumedOutput >= 0 ? m_AssumedOutput == 1 : !QMediaDevices::defaultAudioOutput().isNull();
  m_EndGuard.start(static_cast<int>(EndGuardMs(m_DurationMs, output)));
  return true;
}

void cQtSoundPlayer::OnEffectPlayingChanged() {
  // While the file loads, the effect is not playing yet; that is not taken as an end.
  if (m_Playing && m_Effect && !m_Effect->isPlaying() &&
      m_Effect->status() != QSoundEffect::Loading)
    EndPlay(true);
}

void cQtSoundPlayer::EndPlay(bool notify) {
  m_Playing = false;
  m_EndGuard.stop();
  if (notify && m_PlayNotify) PostEndNotification();
  m_PlayNotify = false;
}

// The listener is looked up when the event is delivered, so one cleared in the meantime is not
// called.
void cQtSoundPlayer::PostEndNotification() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (m_Listener) m_Listener->OnEndNotification();
      },
      Qt::QueuedConnection);
}

void cQtSoundPlayer::Beep() { QApplication::beep(); }

}  // namespace orv
