#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv {

// New files made on a thread of their own while the caller goes on: the
// system's work of making a file (most of the cost of an arriving alarm)
// runs beside the caller's own work instead of after it. Push hands a file
// on; Finish waits until every file handed on is made and returns the
// outcomes in the order of the pushes. Between Push and Finish the caller
// must not touch a pushed name in any other way.
//
// Without a thread (SetThreaded(false), or a machine with one processor)
// Push makes the file at once; the outcomes are the same.
//
// A lone file between two Finish calls (an alarm that arrived on its own)
// is made on the caller's thread at Finish: handing it over would gain
// nothing, and the caller would wait for the other thread to be woken and
// scheduled, which on a busy machine takes milliseconds. The first push of
// a round is therefore held back, and handed over with the second.
class cCreateQueue {
 public:
  // What making one file gave: Create's result (the caller's enumeration,
  // as an int) and errno after it.
  struct Outcome {
    int32_t id = 0;
    int result = 0;
    int error = 0;
  };
  // Makes name with bytes; returns the result, errno is read after it.
  // Runs on the queue's thread: it may touch only what no other thread
  // changes meanwhile.
  using Work = std::function<int(const std::string& name, const std::string& bytes)>;

  explicit cCreateQueue(Work work);
  // Finishes what waits and ends the thread.
  ~cCreateQueue();
  cCreateQueue(const cCreateQueue&) = delete;
  cCreateQueue& operator=(const cCreateQueue&) = delete;

  // Set before the first push: outcomes of pushes made at once come before
  // those of the thread.
  void SetThreaded(bool on) { m_Threaded = on; }

  void Push(int32_t id, std::string name, std::string bytes);
  // Outcomes of every push since the last Finish, in push order, once all
  // are made.
  // Between two Finish calls the caller must not touch the queue from
  // another thread.
  std::vector<Outcome> Finish();
  // Pushes since the last Finish.
  size_t Waiting() const { return m_WaitingIds.size(); }
  // Whether id was pushed since the last Finish.
  bool IsWaiting(int32_t id) const {
    // Most ids asked about were never pushed: a bit per id modulo the
    // filter's size answers them without a walk of the list.
    if ((m_Filter[FilterWord(id)] & FilterBit(id)) == 0) return false;
    return IsListed(id);
  }

 private:
  struct Job {
    int32_t id = 0;
    std::string name;
    std::string bytes;
  };
  void Run();
  bool IsListed(int32_t id) const;
  // Makes job on the caller's thread; its outcome goes to m_Synchronous.
  void MakeAtOnce(const Job& job);
  // Hands the held job (when there is one) and job over to the thread,
  // starting the thread the first time.
  void HandOver(Job job);

  static constexpr size_t kFilterWords = 64;
  static size_t FilterWord(int32_t id) { return static_cast<uint32_t>(id) / 64 % kFilterWords; }
  static uint64_t FilterBit(int32_t id) { return uint64_t{1} << (static_cast<uint32_t>(id) % 64); }

  Work m_Work;
  bool m_Threaded = true;
  std::vector<int32_t> m_WaitingIds;              // the caller's own list of pushed ids
  std::array<uint64_t, kFilterWords> m_Filter{};  // bits of the waiting ids
  bool m_Holding = false;                         // m_Held waits for a second push
  Job m_Held;                                     // the round's first job, held back
  std::vector<Outcome> m_Synchronous;             // outcomes made at once, without a thread

  std::mutex m_Mutex;
  std::condition_variable m_Wake;   // work has come, or the end
  std::condition_variable m_Done;   // a job is done
  std::vector<Job> m_Jobs;          // waiting for the thread
  std::vector<Outcome> m_Outcomes;  // made by the thread
  bool m_Busy = false;              // the thread holds taken jobs
  bool m_Stop = false;
  std::thread m_Thread;  // started at the first threaded push
};

}  // namespace orv
