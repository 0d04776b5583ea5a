#include "store/create_queue.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace orv {

cCreateQueue::cCreateQueue(Work work) : m_Work(std::move(work)) {
  if (std::thread::hardware_concurrency() < 2) m_Threaded = false;
}

cCreateQueue::~cCreateQueue() {
  Finish();
  if (!m_Thread.joinable()) return;
  {
    std::lock_guard lock(m_Mutex);
    m_Stop = true;
  }
  m_Wake.notify_one();
  m_Thread.join();
}

bool cCreateQueue::IsListed(int32_t id) const {
  return std::find(m_WaitingIds.begin(), m_WaitingIds.end(), id) != m_WaitingIds.end();
}

void cCreateQueue::MakeAtOnce(const Job& job) {
  errno = 0;
  const int result = m_Work(job.name, job.bytes);
  m_Synchronous.push_back({job.id, result, errno});
}

void cCreateQueue::Push(int32_t id, std::string name, std::string bytes) {
  m_WaitingIds.push_back(id);
  m_Filter[FilterWord(id)] |= FilterBit(id);
  Job job{id, std::move(name), std::move(bytes)};
  if (!m_Threaded) {
    MakeAtOnce(job);
    return;
  }
  if (m_WaitingIds.size() == 1) {
    m_Held = std::move(job);
    m_Holding = true;
    return;
  }
  HandOver(std::move(job));
}

void cCreateQueue::HandOver(Job job) {
  if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
  bool wake = false;
  {
    std::lock_guard lock(m_Mutex);
    // An idle thread sleeps; a busy one takes the new jobs when it is done
    // with what it holds, without being woken.
    wake = m_Jobs.empty() && !m_Busy;
    if (m_Holding) m_Jobs.push_back(std::move(m_Held));
    m_Jobs.push_back(std::move(job));
  }
  m_Holding = false;
  if (wake) m_Wake.notify_one();
}

std::vector<cCreateQueue::Outcome> cCreateQueue::Finish() {
  // A job still held is the only one of its round: the thread has no job
  // of this round, so its outcome comes first either way.
  if (m_Holding) {
    m_Holding = false;
    MakeAtOnce(m_Held);
    m_Held = Job{};
  }
  std::vector<Outcome> outcomes = std::move(m_Synchronous);
  m_Synchronous.clear();
  if (m_Thread.joinable()) {
    std::unique_lock lock(m_Mutex);
    m_Done.wait(lock, [this] { return m_Jobs.empty() && !m_Busy; });
    outcomes.insert(outcomes.end(), m_Outcomes.begin(), m_Outcomes.end());
    m_Outcomes.clear();
  }
  m_WaitingIds.clear();
  m_Filter.fill(0);
  return outcomes;
}

void cCreateQueue::Run() {
  std::vector<Job> taken;
  std::vector<Outcome> made;
  std::unique_lock lock(m_Mutex);
  for (;;) {
    m_Wake.wait(lock, [this] { return m_Stop || !m_Jobs.empty(); });
    if (m_Jobs.empty()) return;  // stopped with nothing left
    taken.swap(m_Jobs);
    m_Busy = true;
    lock.unlock();
    made.clear();
    for (const Job& job : taken) {
      errno = 0;
      const int result = m_Work(job.name, job.bytes);
      made.push_back({job.id, result, errno});
    }
    taken.clear();
    lock.lock();
    m_Outcomes.insert(m_Outcomes.end(), made.begin(), made.end());
    m_Busy = false;
    if (m_Jobs.empty()) m_Done.notify_all();
  }
}

}  // namespace orv
