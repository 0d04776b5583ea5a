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

bool cCreateQueue::IsWaiting(int32_t id) const {
  return std::find(m_WaitingIds.begin(), m_WaitingIds.end(), id) != m_WaitingIds.end();
}

void cCreateQueue::Push(int32_t id, std::string name, std::string bytes) {
  m_WaitingIds.push_back(id);
  if (!m_Threaded) {
    errno = 0;
    const int result = m_Work(name, bytes);
    m_Synchronous.push_back({id, result, errno});
    return;
  }
  if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
  bool wake = false;
  {
    std::lock_guard lock(m_Mutex);
    // An idle thread sleeps; a busy one takes the new job when it is done
    // with what it holds, without being woken.
    wake = m_Jobs.empty() && !m_Busy;
    m_Jobs.push_back({id, std::move(name), std::move(bytes)});
  }
  if (wake) m_Wake.notify_one();
}

std::vector<cCreateQueue::Outcome> cCreateQueue::Finish() {
  std::vector<Outcome> outcomes = std::move(m_Synchronous);
  m_Synchronous.clear();
  if (m_Thread.joinable()) {
    std::unique_lock lock(m_Mutex);
    m_Done.wait(lock, [this] { return m_Jobs.empty() && !m_Busy; });
    outcomes.insert(outcomes.end(), m_Outcomes.begin(), m_Outcomes.end());
    m_Outcomes.clear();
  }
  m_WaitingIds.clear();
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
