// The seven ring queues of the shared segment.
//
// The header words are shared with separately built programs and may have
// been left half-written by a process that died inside a call, so every use
// brings them back into range first: an index never leaves its array and a
// text is never read past its entry.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "include/orvane3.h"
#include "shared_segment.h"
#include "text_output.h"

namespace orv::shm {
namespace {

struct Ring {
  int32_t first;
  int32_t count;
};

Ring LoadRing(const unsigned char* view, const QueueLayout& q) {
  int32_t first = LoadWord(view + q.firstAt);
  int32_t count = LoadWord(view + q.countAt);
  first %= q.capacity;
  if (first < 0) first += q.capacity;
  if (count < 0) count = 0;
  if (count > q.capacity) count = q.capacity;
  return {first, count};
}

// The position the next set writes; a full queue drops its oldest entry.
int32_t TakeSlot(unsigned char* view, const QueueLayout& q) {
  Ring r = LoadRing(view, q);
  int32_t at = (r.first + r.count) % q.capacity;
  if (r.count < q.capacity) {
    ++r.count;
  } else {
    r.first = (r.first + 1) % q.capacity;
  }
  StoreWord(view + q.firstAt, r.first);
  StoreWord(view + q.countAt, r.count);
  return at;
}

unsigned char* Entry(unsigned char* view, const QueueLayout& q, int32_t at) {
  return view + q.entriesAt + static_cast<std::size_t>(at) * q.entrySize;
}

// Stores text in an entry: cut to the queue's longest text, and for the
// SysLog queue cut to 236 characters and "..." instead.
void StoreText(unsigned char* entry, const QueueLayout& q, const char* text, bool ellipsis) {
  char* dest = reinterpret_cast<char*>(entry + q.textInEntry);
  std::size_t n = strnlen(text, q.maxText + 1);
  if (n <= q.maxText) {
    std::memcpy(dest, text, n);
    dest[n] = '\0';
  } else if (ellipsis) {
    std::memcpy(dest, text, q.maxText - 3);
    std::memcpy(dest + q.maxText - 3, "...", 4);
  } else {
    std::memcpy(dest, text, q.maxText);
    dest[q.maxText] = '\0';
  }
}

// The entry a reader at *cursor gets next, or -1 with nothing new.
int32_t NextForReader(const unsigned char* view, const QueueLayout& q, int32_t* cursor) {
  Ring r = LoadRing(view, q);
  if (r.count <= 0) return -1;
  int32_t end = (r.first + r.count) % q.capacity;
  if (*cursor == end) return -1;
  int32_t at = (*cursor >= 0 && *cursor < q.capacity) ? *cursor : r.first;
  *cursor = (at + 1) % q.capacity;
  return at;
}

// The common body of every get. numbers receives the TreeView numbers.
int32_t GetEntry(const QueueLayout& q, int32_t* cursor, char* buffer, int32_t* length,
                 int32_t* numbers[4]) {
  if (cursor == nullptr || buffer == nullptr || length == nullptr || *length <= 0) return 0;
  SegmentAccess access(SegmentAccess::kStructure);
  unsigned char* view = access.View();
  if (view == nullptr) return 0;
  int32_t at = NextForReader(view, q, cursor);
  if (at < 0) {
    *length = 0;
    return 0;
  }
  const unsigned char* entry = Entry(view, q, at);
  const char* text = reinterpret_cast<const char*>(entry + q.textInEntry);
  std::size_t n = strnlen(text, q.maxText);
  if (n >= static_cast<std::size_t>(*length)) n = static_cast<std::size_t>(*length) - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  *length = static_cast<int32_t>(n);
  if (numbers != nullptr) {
    for (int i = 0; i < 4; ++i) *numbers[i] = LoadWord(entry + kTreeNumbersAt[i]);
  }
  return 1;
}

void ClearQueue(const QueueLayout& q) {
  SegmentAccess access(SegmentAccess::kStructure);
  unsigned char* view = access.View();
  if (view == nullptr) return;
  StoreWord(view + q.firstAt, 0);
  StoreWord(view + q.countAt, 0);
}

int32_t SetTextEntry(const QueueLayout& q, const char* text) {
  if (text == nullptr) text = "";
  SegmentAccess access(SegmentAccess::kStructure);
  unsigned char* view = access.View();
  if (view == nullptr) return 0;
  StoreText(Entry(view, q, TakeSlot(view, q)), q, text, false);
  return 1;
}

void AppendToLogFile(const char* path, const char* text, bool separator) {
  if (path == nullptr || *path == '\0') return;
  // Opened without waiting: a pipe that nobody reads fails to open rather
  // than holding the structure mutex, and every program's queue calls with
  // it, until a reader comes. The writes then block as usual.
  int fd;
  do {
    fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return;
  }
  if (separator) {
    static constexpr char kBlock[] =
        "\n--------------------------------------------------------------------\n\n";
    WriteTextMode(fd, kBlock, sizeof kBlock - 1);
  } else if (WriteTextMode(fd, text, std::strlen(text))) {
    WriteTextMode(fd, "\n", 1);
  }
  close(fd);
}

bool ValidCommandQueue(int32_t q) { return static_cast<uint32_t>(q) <= 3; }

}  // namespace
}  // namespace orv::shm

using namespace orv::shm;

extern "C" {

int32_t SetSysLogEntry(const char* path, const char* text) {
  if (text == nullptr) text = "";
  const QueueLayout& q = kQueues[kSysLog];
  SegmentAccess access(SegmentAccess::kStructure);
  unsigned char* view = access.View();
  if (view == nullptr) return 0;
  const bool separator = std::strcmp(text, "-") == 0;
  // The separator's slot holds the empty text, so that a reader never gets
  // a stale line from an older round of the ring in its place.
  StoreText(Entry(view, q, TakeSlot(view, q)), q, separator ? "" : text, true);
  // Under the structure mutex, so that lines of several processes appended
  // to one file stay whole and in queue order.
  AppendToLogFile(path, text, separator);
  return 1;
}

int32_t GetSysLogEntry(int32_t* cursor, char* buffer, int32_t* length) {
  return GetEntry(kQueues[kSysLog], cursor, buffer, length, nullptr);
}

void ClearSysLogQueue(void) { ClearQueue(kQueues[kSysLog]); }

int32_t SetTreeViewEntry(int32_t number1, int32_t number2, const char* text, int32_t number3,
                         int32_t number4) {
  if (text == nullptr) text = "";
  const QueueLayout& q = kQueues[kTreeView];
  SegmentAccess access(SegmentAccess::kStructure);
  unsigned char* view = access.View();
  if (view == nullptr) return 0;
  unsigned char* entry = Entry(view, q, TakeSlot(view, q));
  const int32_t numbers[4] = {number1, number2, number3, number4};
  for (int i = 0; i < 4; ++i) StoreWord(entry + kTreeNumbersAt[i], numbers[i]);
  StoreText(entry, q, text, false);
  return 1;
}

int32_t GetTreeViewEntry(int32_t* cursor, char* buffer, int32_t* length, int32_t* number1,
                         int32_t* number2, int32_t* number3, int32_t* number4) {
  if (number1 == nullptr || number2 == nullptr || number3 == nullptr || number4 == nullptr) {
    return 0;
  }
  int32_t* numbers[4] = {number1, number2, number3, number4};
  return GetEntry(kQueues[kTreeView], cursor, buffer, length, numbers);
}

void ClearTreeViewQueue(void) { ClearQueue(kQueues[kTreeView]); }

int32_t SetDebugEntry(const char* text) { return SetTextEntry(kQueues[kDebug], text); }

int32_t GetDebugEntry(int32_t* cursor, char* buffer, int32_t* length) {
  return GetEntry(kQueues[kDebug], cursor, buffer, length, nullptr);
}

void ClearDebugQueue(void) { ClearQueue(kQueues[kDebug]); }

int32_t SetCommandEntry(const char* text, int32_t q) {
  if (!ValidCommandQueue(q)) return 0;
  return SetTextEntry(kQueues[kCommand0 + q], text);
}

int32_t GetCommandEntry(int32_t* cursor, char* buffer, int32_t* length, int32_t q) {
  if (!ValidCommandQueue(q)) return 0;
  return GetEntry(kQueues[kCommand0 + q], cursor, buffer, length, nullptr);
}

void ClearCommandQueue(int32_t q) {
  if (!ValidCommandQueue(q)) return;
  ClearQueue(kQueues[kCommand0 + q]);
}

}  // extern "C"
