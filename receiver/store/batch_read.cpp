#include "store/batch_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/files.h"

#if defined(__linux__) && __has_include(<linux/io_uring.h>)
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#define ORV_HAVE_IO_URING 1
#endif

namespace orv {

bool ReadFileAt(int dirFd, const std::string& name, std::string& bytes) {
  bytes.clear();
  // Only a regular file: a FIFO planted under an alarm's name is not waited on.
  const int fd = OpenForReading(dirFd, name);
  if (fd < 0) return false;
  // Alarm files are a few hundred bytes: one read normally takes all of it.
  char buffer[16384];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(n));
    if (static_cast<size_t>(n) < sizeof buffer) break;  // the end of a regular file
  }
  ::close(fd);
  return ok;
}

namespace {

#ifdef ORV_HAVE_IO_URING

constexpr unsigned kSlots = 256;       // files in flight per batch
constexpr unsigned kSlotBytes = 8192;  // a larger file is read the plain way
// Flags of newer kernels, which older headers lack: IORING_SETUP_NO_SQARRAY
// (Linux 6.6), IORING_SETUP_SINGLE_ISSUER (6.0), IORING_SETUP_DEFER_TASKRUN
// (6.1).
constexpr unsigned kSetupNoSqArray = 1u << 16;
constexpr unsigned kSetupSingleIssuer = 1u << 12;
constexpr unsigned kSetupDeferTaskRun = 1u << 13;

// A submission and completion ring with kSlots registered file slots.
class Ring {
 public:
  ~Ring() {
    if (m_Sqes != nullptr) ::munmap(m_Sqes, m_SqesSize);
    if (m_Cq != nullptr && m_Cq != m_Sq) ::munmap(m_Cq, m_CqSize);
    if (m_Sq != nullptr) ::munmap(m_Sq, m_SqSize);
    if (m_Fd >= 0) ::close(m_Fd);
  }

  bool Init() {
    io_uring_params p;
    // Without the index array the submissions are taken in ring order (as
    // Next() fills them anyway), and the kernel need not switch its index
    // array code on: that switch patches the running kernel's code and
    // waits for every other processor, a noticeable pause of a start-up on
    // a busy virtual machine. A ring used by one thread only also lets the
    // kernel finish completions when that thread waits for them, instead of
    // interrupting it for each. Kernels before these refuse the flags.
    constexpr unsigned kOneThread = kSetupSingleIssuer | kSetupDeferTaskRun;
    for (const unsigned flags : {kSetupNoSqArray | kOneThread, kOneThread, kSetupNoSqArray, 0u}) {
      std::memset(&p, 0, sizeof p);
      p.flags = flags;
      m_Fd = static_cast<int>(::syscall(__NR_io_uring_setup, kSlots, &p));
      if (m_Fd >= 0 || errno != EINVAL) break;
    }
    if (m_Fd < 0) return false;
    const bool sqArray = (p.flags & kSetupNoSqArray) == 0;
    m_SqSize = sqArray ? p.sq_off.array + p.sq_entries * sizeof(unsigned) : 0;
    m_CqSize = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
    if (p.features & IORING_FEAT_SINGLE_MMAP) {
      m_SqSize = m_CqSize = std::max(m_SqSize, m_CqSize);
    } else if (!sqArray) {
      return false;
    }
    m_Sq = Map(m_SqSize, IORING_OFF_SQ_RING);
    if (m_Sq == nullptr) return false;
    m_Cq = (p.features & IORING_FEAT_SINGLE_MMAP) ? m_Sq : Map(m_CqSize, IORING_OFF_CQ_RING);
    if (m_Cq == nullptr) return false;
    m_SqesSize = p.sq_entries * sizeof(io_uring_sqe);
    m_Sqes = Map(m_SqesSize, IORING_OFF_SQES);
    if (m_Sqes == nullptr) return false;
    m_SqTail = At<unsigned>(m_Sq, p.sq_off.tail);
    m_SqMask = *At<unsigned>(m_Sq, p.sq_off.ring_mask);
    m_SqArray = sqArray ? At<unsigned>(m_Sq, p.sq_off.array) : nullptr;
    m_CqHead = At<unsigned>(m_Cq, p.cq_off.head);
    m_CqTail = At<unsigned>(m_Cq, p.cq_off.tail);
    m_CqMask = *At<unsigned>(m_Cq, p.cq_off.ring_mask);
    m_Cqes = At<io_uring_cqe>(m_Cq, p.cq_off.cqes);
    // Empty slots that each open fills and each close empties again.
    int files[kSlots];
    for (int& f : files) f = -1;
    return ::syscall(__NR_io_uring_register, m_Fd, IORING_REGISTER_FILES, files, kSlots) >= 0;
  }

  // Whether this kernel opens into a registered slot as asked. A kernel from
  // before that feature ignores the slot number, hands back an ordinary
  // descriptor that would never be closed, and its slot close would close
  // descriptor 0: then the ring is not used at all.
  bool OpensIntoSlots(int dirFd) {
    io_uring_sqe* open = Next();
    open->opcode = IORING_OP_OPENAT;
    open->fd = dirFd;
    open->addr = reinterpret_cast<uint64_t>(".");
    open->open_flags = O_RDONLY | O_DIRECTORY;
    open->file_index = 1;
    int result = -1;
    if (!SubmitAndWait(1) || !Reap([&](const io_uring_cqe& cqe) { result = cqe.res; }))
      return false;
    if (result > 0) ::close(result);
    if (result != 0) return false;
    io_uring_sqe* close = Next();
    close->opcode = IORING_OP_CLOSE;
    close->file_index = 1;
    result = -1;
    return SubmitAndWait(1) && Reap([&](const io_uring_cqe& cqe) { result = cqe.res; }) &&
           result == 0;
  }

  io_uring_sqe* Next() {
    const unsigned tail = m_Tail++;
    const unsigned index = tail & m_SqMask;
    if (m_SqArray != nullptr) m_SqArray[index] = index;
    io_uring_sqe* sqe = reinterpret_cast<io_uring_sqe*>(m_Sqes) + index;
    std::memset(sqe, 0, sizeof *sqe);
    return sqe;
  }

  // Submits what Next() prepared and waits for as many completions.
  bool SubmitAndWait(unsigned count) {
    __atomic_store_n(m_SqTail, m_Tail, __ATOMIC_RELEASE);
    unsigned submitted = 0;
    while (submitted < count) {
      const long n = ::syscall(__NR_io_uring_enter, m_Fd, count - submitted, 0, 0, nullptr, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      submitted += static_cast<unsigned>(n);
    }
    return true;
  }

  // Waits for at least one completion and hands every waiting one to f.
  template <typename F>
  bool Reap(F&& f) {
    unsigned head = *m_CqHead;
    while (head == __atomic_load_n(m_CqTail, __ATOMIC_ACQUIRE)) {
      const long n = ::syscall(__NR_io_uring_enter, m_Fd, 0, 1, IORING_ENTER_GETEVENTS, nullptr, 0);
      if (n < 0 && errno != EINTR) return false;
    }
    const unsigned tail = __atomic_load_n(m_CqTail, __ATOMIC_ACQUIRE);
    for (; head != tail; ++head) f(m_Cqes[head & m_CqMask]);
    __atomic_store_n(m_CqHead, head, __ATOMIC_RELEASE);
    return true;
  }

  // Submits count prepared entries and hands each of their count
  // completions to f.
  template <typename F>
  bool Run(unsigned count, F&& f) {
    if (count == 0) return true;
    if (!SubmitAndWait(count)) return false;
    for (unsigned completed = 0; completed < count;) {
      if (!Reap([&](const io_uring_cqe& cqe) {
            ++completed;
            f(cqe);
          }))
        return false;
    }
    return true;
  }

 private:
  void* Map(size_t size, off_t offset) const {
    void* p =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_Fd, offset);
    return p == MAP_FAILED ? nullptr : p;
  }
  template <typename T>
  static T* At(void* base, unsigned offset) {
    return reinterpret_cast<T*>(static_cast<char*>(base) + offset);
  }

  int m_Fd = -1;
  void* m_Sq = nullptr;
  void* m_Cq = nullptr;
  void* m_Sqes = nullptr;
  size_t m_SqSize = 0;
  size_t m_CqSize = 0;
  size_t m_SqesSize = 0;
  unsigned* m_SqTail = nullptr;
  unsigned m_SqMask = 0;
  unsigned* m_SqArray = nullptr;
  unsigned* m_CqHead = nullptr;
  unsigned* m_CqTail = nullptr;
  unsigned m_CqMask = 0;
  io_uring_cqe* m_Cqes = nullptr;
  unsigned m_Tail = 0;
};

#endif  // ORV_HAVE_IO_URING

}  // namespace

bool ReadFilesInBatches(int dirFd, std::span<const std::string> names,
                        const std::function<void(size_t, bool, std::string_view)>& done) {
#ifdef ORV_HAVE_IO_URING
  // The buffers outlive the ring, which cancels whatever is still in flight
  // when it goes. They are not cleared first: only the bytes a read delivers
  // are looked at, and a slot's pages past a small file's bytes are then
  // never touched at all (clearing would fault in 2 MB per reading thread).
  const auto buffers =
      std::make_unique_for_overwrite<char[]>(static_cast<size_t>(kSlots) * kSlotBytes);
  Ring ring;
  if (!ring.Init() || !ring.OpensIntoSlots(dirFd)) return false;
  std::vector<int> opened(kSlots);
  std::vector<int> readResult(kSlots);
  std::string bytes;
  // Reading a file for the first time since it was written would make the
  // system write its access time back, one inode per file: about a tenth of
  // the processor time of a start-up with 100,000 new files. Only a file's
  // owner may ask for no access time; the receiver owns the folder and the
  // files it makes, and a file refused all the same is read the plain way.
  struct stat folder {};
  const bool owner =
      ::fstat(dirFd, &folder) == 0 && (folder.st_uid == ::geteuid() || ::geteuid() == 0);
  // Not blocking, as the plain way: a FIFO put under a listed name opens at
  // once and reads as empty, and the plain way then refuses it.
  const auto openFlags = static_cast<uint32_t>(O_RDONLY | O_NONBLOCK | (owner ? O_NOATIME : 0));
  const auto plainFrom = [&](size_t first) {
    for (size_t i = first; i < names.size(); ++i) {
      const bool ok = ReadFileAt(dirFd, names[i], bytes);
      done(i, ok, bytes);
    }
  };
  for (size_t base = 0; base < names.size(); base += kSlots) {
    const unsigned count = static_cast<unsigned>(std::min<size_t>(kSlots, names.size() - base));
    // A batch goes in three steps, each one submission: open every file into
    // its slot, read every opened one, close them. Steps of one kind are
    // done at once in the submitting call; a chain of open, read and close
    // per file would hand each next step to the kernel's task work instead,
    // about a tenth more processor time for the whole read.
    for (unsigned slot = 0; slot < count; ++slot) {
      opened[slot] = -ECANCELED;
      readResult[slot] = -ECANCELED;
      io_uring_sqe* open = ring.Next();
      open->opcode = IORING_OP_OPENAT;
      open->fd = dirFd;
      open->addr = reinterpret_cast<uint64_t>(names[base + slot].c_str());
      open->open_flags = openFlags;  // a registered slot is never inherited anyway
      open->file_index = slot + 1;
      open->user_data = slot;
    }
    bool ok = ring.Run(count, [&](const io_uring_cqe& cqe) {
      if (cqe.user_data < kSlots) opened[cqe.user_data] = cqe.res;
    });
    unsigned reads = 0;
    for (unsigned slot = 0; ok && slot < count; ++slot) {
      if (opened[slot] != 0) continue;
      io_uring_sqe* read = ring.Next();
      read->opcode = IORING_OP_READ;
      read->fd = static_cast<int>(slot);
      read->addr =
          reinterpret_cast<uint64_t>(buffers.get() + static_cast<size_t>(slot) * kSlotBytes);
      read->len = kSlotBytes;
      read->off = 0;
      read->flags = IOSQE_FIXED_FILE;
      read->user_data = slot;
      ++reads;
    }
    ok = ok && ring.Run(reads, [&](const io_uring_cqe& cqe) {
      if (cqe.user_data < kSlots) readResult[cqe.user_data] = cqe.res;
    });
    unsigned closes = 0;
    for (unsigned slot = 0; ok && slot < count; ++slot) {
      if (opened[slot] != 0) continue;
      io_uring_sqe* close = ring.Next();
      close->opcode = IORING_OP_CLOSE;
      close->file_index = slot + 1;
      ++closes;
    }
    // A slot that failed to close is taken over by the next open into it.
    ok = ok && ring.Run(closes, [](const io_uring_cqe&) {});
    if (!ok) {
      // The ring stopped working part way: the files of this and every later
      // batch are read the plain way.
      plainFrom(base);
      return true;
    }
    for (unsigned slot = 0; slot < count; ++slot) {
      const int n = readResult[slot];
      if (n > 0 && static_cast<unsigned>(n) < kSlotBytes) {
        done(base + slot, true,
             std::string_view(buffers.get() + static_cast<size_t>(slot) * kSlotBytes,
                              static_cast<size_t>(n)));
      } else {
        // Larger than a slot, empty (or not a regular file), or something
        // failed: the plain way decides.
        const bool read = ReadFileAt(dirFd, names[base + slot], bytes);
        done(base + slot, read, bytes);
      }
    }
  }
  return true;
#else
  (void)dirFd;
  (void)names;
  (void)done;
  return false;
#endif
}

}  // namespace orv
