// Throughput of the shared-state queues: sets and gets on the SysLog and
// Command queues from one process, and from two processes at once (the
// second one forked, so both contend for the same structure mutex).
//
// Prints one line per figure: "<what>: <ops/s> ops/s".

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "orvane3.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kText[] = "12:34:56 Alarm Pump station 4 - High level - Active - confirmed by operator";

enum class Op { kSysLogSet, kSysLogGet, kCommandSet, kCommandGet, kWatchdog };

void RunOps(Op op, long n) {
  char buffer[4096];
  int32_t cursor = -1;
  for (long i = 0; i < n; ++i) {
    int32_t length = sizeof buffer;
    switch (op) {
      case Op::kSysLogSet:
        SetSysLogEntry("", kText);
        break;
      case Op::kSysLogGet:
        if (GetSysLogEntry(&cursor, buffer, &length) == 0) cursor = -1;
        break;
      case Op::kCommandSet:
        SetCommandEntry(kText, 1);
        break;
      case Op::kCommandGet:
        if (GetCommandEntry(&cursor, buffer, &length, 1) == 0) cursor = -1;
        break;
      case Op::kWatchdog:
        IncreaseWatchdog();
        break;
    }
  }
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void Fill() {
  for (int i = 0; i < 200; ++i) SetSysLogEntry("", kText);
  for (int i = 0; i < 50; ++i) SetCommandEntry(kText, 1);
}

void OneProcess(const char* what, Op op, long n) {
  Fill();
  auto t0 = Clock::now();
  RunOps(op, n);
  std::printf("%-36s %12.0f ops/s\n", what, static_cast<double>(n) / Seconds(t0));
}

// Both processes run n operations; the figure is all operations over the
// wall time of both.
void TwoProcesses(const char* what, Op mine, Op other, long n) {
  Fill();
  int go[2];
  if (pipe(go) != 0) return;
  pid_t child = fork();
  if (child == 0) {
    char c;
    close(go[1]);
    if (read(go[0], &c, 1) < 0) _exit(1);
    RunOps(other, n);
    _exit(0);
  }
  close(go[0]);
  auto t0 = Clock::now();
  if (write(go[1], "g", 1) != 1) return;
  close(go[1]);
  RunOps(mine, n);
  int status = 0;
  waitpid(child, &status, 0);
  std::printf("%-36s %12.0f ops/s\n", what, 2.0 * static_cast<double>(n) / Seconds(t0));
}

}  // namespace

int main(int argc, char** argv) {
  long n = argc > 1 ? std::atol(argv[1]) : 2000000;
  char name[64];
  if (GetShareViewName(name, sizeof name) == 0) {
    std::fprintf(stderr, "bench_sharedstate: the library did not attach\n");
    return 1;
  }

  std::printf("liborvane3 queues, %ld operations per figure, segment %s\n", n, name);
  std::fflush(stdout);
  // No export allocates: the heap must not grow over a million calls.
  struct mallinfo2 before = mallinfo2();
  OneProcess("syslog set, 1 process", Op::kSysLogSet, n);
  OneProcess("syslog get, 1 process", Op::kSysLogGet, n);
  OneProcess("command set, 1 process", Op::kCommandSet, n);
  OneProcess("command get, 1 process", Op::kCommandGet, n);
  OneProcess("watchdog increase, 1 process", Op::kWatchdog, n);
  struct mallinfo2 after = mallinfo2();
  std::printf("%-36s %12zu bytes\n", "heap growth over all of the above",
              after.uordblks - before.uordblks);

  TwoProcesses("syslog set, 2 processes", Op::kSysLogSet, Op::kSysLogSet, n / 2);
  TwoProcesses("syslog set + get, 2 processes", Op::kSysLogSet, Op::kSysLogGet, n / 2);
  TwoProcesses("command set, 2 processes", Op::kCommandSet, Op::kCommandSet, n / 2);
  TwoProcesses("command set + get, 2 processes", Op::kCommandSet, Op::kCommandGet, n / 2);

  // With the log file: every set also opens, appends to and closes it.
  char path[] = "/tmp/orvbench-XXXXXX";
  int fd = mkstemp(path);
  if (fd >= 0) {
    close(fd);
    long m = n / 20;
    auto t0 = Clock::now();
    for (long i = 0; i < m; ++i) SetSysLogEntry(path, kText);
    std::printf("%-36s %12.0f ops/s\n", "syslog set with log file, 1 process",
                static_cast<double>(m) / Seconds(t0));
    unlink(path);
  }
  return 0;
}
