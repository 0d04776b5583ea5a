// The printer writer: one background writer thread at most per process.
//
// A printer that blocks (offline, out of paper, a FIFO nobody reads) must not
// block the caller: SendPRN waits about 2 seconds and then leaves the writer
// to finish on its own. The writer owns its job (device path and text), so a
// caller that gave up can free its own text at once.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file_services.h"
#include "include/orvane3.h"
#include "text_output.h"

namespace orv::shm {
namespace {

// busy: claimed by SendPRN, cleared by the writer when it has finished.
// started: cleared by SendPRN, set by the writer as it begins.
std::atomic<int32_t> g_Busy{0};
std::atomic<int32_t> g_Started{0};
// The last writer's outcome: its job number times 2 plus its result, so that
// a caller never takes the result of a later caller's writer for its own.
std::atomic<uint64_t> g_Outcome{0};
std::atomic<uint64_t> g_LastJob{0};

struct PrintJob {
  uint64_t number;
  char device[512];
  std::size_t length;
  char text[1];  // length bytes follow
};

void SleepMs(long ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void* Writer(void* arg) {
  PrintJob* job = static_cast<PrintJob*>(arg);
  const uint64_t number = job->number;
  g_Started.store(1);
  int32_t result = 0;
  // Never created: a missing device is a failure, not a new file in /dev.
  int fd;
  do {
    fd = open(job->device, O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    bool written = WriteTextMode(fd, job->text, job->length);
    bool closed = close(fd) == 0;
    result = written && closed ? 1 : 0;
  }
  std::free(job);
  g_Outcome.store(number * 2 + static_cast<uint64_t>(result));
  g_Busy.store(0);
  return nullptr;
}

// "LPT<port+1>:" is /dev/lp<port>, unless ORVANE3_LPT<port+1> names a path.
void DevicePath(uint16_t port, char* out, std::size_t size) {
  char variable[32];
  std::snprintf(variable, sizeof variable, "ORVANE3_LPT%u", static_cast<unsigned>(port) + 1u);
  const char* over = std::getenv(variable);
  if (over != nullptr && *over != '\0') {
    // A path that does not fit is refused, never opened cut short.
    if (static_cast<std::size_t>(std::snprintf(out, size, "%s", over)) >= size) out[0] = '\0';
  } else {
    std::snprintf(out, size, "/dev/lp%u", static_cast<unsigned>(port));
  }
}

bool StartWriter(PrintJob* job) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  // The writer runs none of the host program's signal handlers; a reader
  // that goes away gives EPIPE instead of killing the process.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  pthread_t thread;
  bool ok = pthread_create(&thread, &attr, Writer, job) == 0;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  pthread_attr_destroy(&attr);
  return ok;
}

}  // namespace

void PrinterAfterForkChild() {
  // The child has no writer thread; a busy flag inherited from the parent
  // would never clear.
  g_Busy.store(0);
  g_Started.store(0);
}

}  // namespace orv::shm

using namespace orv::shm;

extern "C" int16_t SendPRN(const char* text, uint16_t port) {
  int32_t idle = 0;
  if (!g_Busy.compare_exchange_strong(idle, 1)) return 0;
  if (text == nullptr) text = "";
  const std::size_t length = std::strlen(text);
  PrintJob* job = static_cast<PrintJob*>(std::malloc(sizeof(PrintJob) + length));
  if (job == nullptr) {
    g_Busy.store(0);
    return 0;
  }
  DevicePath(port, job->device, sizeof job->device);
  job->length = length;
  std::memcpy(job->text, text, length + 1);
  const uint64_t number = g_LastJob.fetch_add(1) + 1;
  job->number = number;
  g_Started.store(0);
  if (!StartWriter(job)) {
    std::free(job);
    g_Busy.store(0);
    return 0;
  }
  // Wait for the writer to begin (bounded, like the wait below), then for
  // it to finish: 400 sleeps of 5 ms, about 2 seconds.
  for (int i = 0; i < 2000 && g_Started.load() == 0; ++i) SleepMs(1);
  if (g_Started.load() == 0) return 0;
  for (int i = 0; i < 400 && g_Busy.load() != 0; ++i) SleepMs(5);
  if (g_Busy.load() != 0) return 0;
  return g_Outcome.load() == number * 2 + 1 ? 1 : 0;
}
