#include "store/create_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {
namespace {

// A writer that records what it was given, on which thread, and fails the
// names that begin with "x" with ENOSPC.
struct RecordingWork {
  std::vector<std::string> names;  // written by the queue's side only
  std::set<std::thread::id> threads;
  std::atomic<int> calls{0};
  cCreateQueue::Work Bind() {
    return [this](const std::string& name, const std::string& bytes) {
      names.push_back(name + "=" + bytes);
      threads.insert(std::this_thread::get_id());
      ++calls;
      if (!name.empty() && name[0] == 'x') {
        errno = ENOSPC;
        return 2;
      }
      return 0;
    };
  }
};

TEST(CreateQueue, OutcomesComeInPushOrderOnceAllAreMade) {
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "thread" : "at once");
    RecordingWork work;
    std::vector<cCreateQueue::Outcome> outcomes;
    {
      cCreateQueue queue(work.Bind());
      queue.SetThreaded(threaded);
      EXPECT_TRUE(queue.Finish().empty());
      for (int round = 0; round < 3; ++round) {
        const int first = round * 1000;
        for (int i = first; i < first + 300; ++i)
          queue.Push(i, (i % 7 == 3 ? "x" : "f") + std::to_string(i), std::to_string(i));
        EXPECT_EQ(queue.Waiting(), 300u);
        EXPECT_TRUE(queue.IsWaiting(first + 299));
        EXPECT_FALSE(queue.IsWaiting(first + 300));
        outcomes = queue.Finish();
        // Every file is made when Finish returns.
        EXPECT_EQ(work.calls.load(), (round + 1) * 300);
        ASSERT_EQ(outcomes.size(), 300u);
        for (int i = 0; i < 300; ++i) {
          const cCreateQueue::Outcome& o = outcomes[static_cast<size_t>(i)];
          EXPECT_EQ(o.id, first + i);
          const bool fails = (first + i) % 7 == 3;
          EXPECT_EQ(o.result, fails ? 2 : 0) << o.id;
          EXPECT_EQ(o.error, fails ? ENOSPC : 0) << o.id;
        }
        EXPECT_EQ(queue.Waiting(), 0u);
        EXPECT_FALSE(queue.IsWaiting(first));
      }
    }
    // Made in push order.
    ASSERT_EQ(work.names.size(), 900u);
    EXPECT_EQ(work.names[0], "f0=0");
    EXPECT_EQ(work.names[3], "x3=3");
    EXPECT_EQ(work.names[899], "x2299=2299");  // 2299 % 7 == 3
    ASSERT_EQ(work.threads.size(), 1u);
    const bool onCaller = *work.threads.begin() == std::this_thread::get_id();
    if (threaded && std::thread::hardware_concurrency() >= 2) {
      EXPECT_FALSE(onCaller);
    } else {
      EXPECT_TRUE(onCaller);
    }
  }
}

TEST(CreateQueue, ALoneFileIsMadeOnTheCallersThread) {
  // One file between two Finish calls is made at Finish by the caller (no
  // hand-over to wait for); two or more go to the thread, in push order.
  struct Round {
    int pushes;
    bool onCaller;
  };
  const Round rounds[] = {{1, true}, {2, false}, {1, true}, {5, false}, {1, true}};
  RecordingWork work;
  cCreateQueue queue(work.Bind());
  queue.SetThreaded(true);
  int next = 0;
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.pushes);
    work.threads.clear();
    const int first = next;
    for (int i = 0; i < round.pushes; ++i, ++next) {
      queue.Push(next, (next % 2 == 0 ? "x" : "f") + std::to_string(next), "b");
      EXPECT_TRUE(queue.IsWaiting(next));
    }
    EXPECT_EQ(queue.Waiting(), static_cast<size_t>(round.pushes));
    EXPECT_FALSE(queue.IsWaiting(next));
    const std::vector<cCreateQueue::Outcome> outcomes = queue.Finish();
    EXPECT_EQ(work.calls.load(), next);
    ASSERT_EQ(outcomes.size(), static_cast<size_t>(round.pushes));
    for (int i = 0; i < round.pushes; ++i) {
      const cCreateQueue::Outcome& o = outcomes[static_cast<size_t>(i)];
      EXPECT_EQ(o.id, first + i);
      const bool fails = o.id % 2 == 0;
      EXPECT_EQ(o.result, fails ? 2 : 0);
      EXPECT_EQ(o.error, fails ? ENOSPC : 0);
    }
    EXPECT_FALSE(queue.IsWaiting(first));
    ASSERT_EQ(work.threads.size(), 1u);
    const bool onCaller = *work.threads.begin() == std::this_thread::get_id();
    if (std::thread::hardware_concurrency() >= 2) {
      EXPECT_EQ(onCaller, round.onCaller);
    }
  }
  // Made in push order across the rounds.
  ASSERT_EQ(work.names.size(), static_cast<size_t>(next));
  for (int i = 0; i < next; ++i)
    EXPECT_EQ(work.names[static_cast<size_t>(i)],
              (i % 2 == 0 ? "x" : "f") + std::to_string(i) + "=b");
}

TEST(CreateQueue, IdsAliasedInTheFilterAreToldApart) {
  // Ids 4,096 apart share a bit of the quick filter; the list decides.
  RecordingWork work;
  cCreateQueue queue(work.Bind());
  for (const bool threaded : {false, true}) {
    queue.SetThreaded(threaded);
    queue.Push(7, "f7", "");
    queue.Push(7 + 4096 * 3, "f", "");
    EXPECT_TRUE(queue.IsWaiting(7));
    EXPECT_TRUE(queue.IsWaiting(7 + 4096 * 3));
    EXPECT_FALSE(queue.IsWaiting(7 + 4096));
    EXPECT_FALSE(queue.IsWaiting(-7));
    EXPECT_EQ(queue.Finish().size(), 2u);
    EXPECT_FALSE(queue.IsWaiting(7));
  }
}

TEST(CreateQueue, TheEndMakesWhatWaits) {
  RecordingWork work;
  {
    cCreateQueue queue(work.Bind());
    for (int i = 0; i < 50; ++i) queue.Push(i, "f" + std::to_string(i), "");
  }
  EXPECT_EQ(work.calls.load(), 50);
  {
    // Also a lone file, held back for a second push that never came.
    cCreateQueue queue(work.Bind());
    queue.SetThreaded(true);
    queue.Push(1, "lone", "");
  }
  EXPECT_EQ(work.calls.load(), 51);
  // A queue that never got work starts no thread and ends at once.
  cCreateQueue idle(work.Bind());
}

}  // namespace
}  // namespace orv::test
