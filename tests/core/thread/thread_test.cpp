/*
 * Runs ThreadManager by hand, one Step per update, so scheduling can be checked without a real
 * clock. Each ScriptThread carries a lambda as its body; Step enters the threads in start order,
 * and each keeps control until it sleeps or its body returns. A returned thread is deleted by the
 * manager, a sleeping one continues after its wait has been counted down. The bodies report
 * through captured locals of the test, which the test reads between steps.
 */
#include "core/thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Microseconds per update, about 30 updates a second. Thirty of them make 999,990, just short of a
// full second.
constexpr int kPeriod = 33333;

// A thread whose body is a test-supplied function; counts live instances so
// that deletion by the manager can be observed.
class ScriptThread : public Thread {
 public:
  ScriptThread(ThreadManager* m, std::function<void(ScriptThread*)> body, int* alive = nullptr)
      : manager(m), body_(std::move(body)), alive_(alive) {
    if (alive_) ++*alive_;
  }
  ~ScriptThread() override {
    if (alive_) --*alive_;
  }
  void Run() override { body_(this); }
  // Suspends the manager's current thread, not necessarily this object, so it may be called only
  // from the body that is running; outside Step there is no current thread.
  void Sleep(int us) { Thread::Yield(manager->GetCurrentThread(), us); }

  ThreadManager* manager;

 private:
  std::function<void(ScriptThread*)> body_;
  int* alive_;
};

TEST(ThreadManager, FinishedThreadIsDeletedInTheSameStep) {
  ThreadManager m;
  ASSERT_TRUE(m.Init(0x80000, 0x80000));
  int alive = 0;
  bool ran = false;
  Thread* seen = nullptr;
  // Once StartThread succeeds the manager owns the object, so the test must not delete it.
  ASSERT_TRUE(m.StartThread(new ScriptThread(&m, [&](ScriptThread* self) {
    ran = true;
    seen = self->manager->GetCurrentThread();
  }, &alive), 1, 0xA000));
  EXPECT_EQ(alive, 1);
  m.Step(kPeriod);
  EXPECT_TRUE(ran);
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(m.GetThreadCount(), 0);
  EXPECT_EQ(m.GetCurrentThread(), nullptr);
}

TEST(ThreadManager, ThreadsRunInStartOrderEveryStep) {
  ThreadManager m;
  std::string log;
  auto looping = [&](char name) {
    // The name is captured by value because the parameter is gone by the time the body runs; the
    // log is shared by reference.
    return [&log, name](ScriptThread* self) {
      for (;;) {
        log += name;
        self->Sleep(0);
      }
    };
  };
  ASSERT_TRUE(m.StartThread(new ScriptThread(&m, looping('A')), 1, 0xA000));
  ASSERT_TRUE(m.StartThread(new ScriptThread(&m, looping('B')), 1, 0xA000));
  for (int i = 0; i < 3; ++i) m.Step(kPeriod);
  EXPECT_EQ(log, "ABABAB");
}

TEST(ThreadManager, StartedThreadRunsInTheSameStepUnlessTheStarterWasLast) {
  ThreadManager m;
  std::string log;
  auto child = [&](char name) {
    return new ScriptThread(&m, [&log, name](ScriptThread*) { log += name; });
  };
  // A is not the last thread: the thread it starts is reached in this step.
  ASSERT_TRUE(m.StartThread(new ScriptThread(&m, [&](ScriptThread* self) {
    log += 'A';
    self->manager->StartThread(child('C'), 1, 0xA000);
  }), 1, 0xA000));
  ASSERT_TRUE(m.StartThread(new ScriptThread(&m, [&](ScriptThread* self) {
    log += 'B';
    self->Sleep(-1);
  }), 1, 0xA000));
  // C is placed after B, and the step has not yet passed the end of the list, so it still gets
  // there: A, B, C.
  m.Step(kPeriod);
  EXPECT_EQ(log, "ABC");

  // The only remaining runnable thread is the last one: its child waits.
  ThreadManager single;
  std::string solo;
  ASSERT_TRUE(single.StartThread(new ScriptThread(&single, [&](ScriptThread* self) {
    solo += 'X';
    self->manager->StartThread(new ScriptThread(&single, [&](ScriptThread*) { solo += 'Y'; }), 1,
                               0xA000);
  }), 1, 0xA000));
  // X is itself the last thread when it starts Y, so Y has to wait for the next step.
  single.Step(kPeriod);
  EXPECT_EQ(solo, "X");
  single.Step(kPeriod);
  EXPECT_EQ(solo, "XY");
}

// Updates between the yield and the resumption for a wait.
int UpdatesUntilResumed(int waitUs) {
  ThreadManager m;
  int resumedAt = -1;
  int update = 0;
  m.StartThread(new ScriptThread(&m, [&](ScriptThread* self) {
    self->Sleep(waitUs);
    // The captured counter is the caller's loop variable, so this records the number of the step
    // in progress. If the thread is never resumed, the loop ends at 200 and the result stays -1.
    resumedAt = update;
    self->Sleep(-1);
  }), 1, 0xA000);
  m.Step(kPeriod);  // runs up to the yield, in update 0
  for (update = 1; update < 200 && resumedAt < 0; ++update) m.Step(kPeriod);
  return resumedAt;
}

TEST(ThreadManager, WaitsResumeAfterTheRightNumberOfUpdates) {
  struct Case {
    int wait;
    int updates;
  };
  // The count is the wait divided by 33333, rounded up, and at least 1. For 2,500,000, 75 updates
  // cover only 2,499,975, so the 76th resumes it.
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{33333, 1}, Case{33334, 2}, Case{1000000, 31},
                 Case{2500000, 76}}) {
    EXPECT_EQ(UpdatesUntilResumed(c.wait), c.updates) << "wait " << c.wait;
  }
}

TEST(ThreadManager, NegativeWaitIsNeverResumedAndDeletedWithTheManager) {
  int alive = 0;
  int resumed = 0;
  {
    // The inner scope destroys the manager while the counter it affects is still alive to be
    // checked.
    ThreadManager m;
    m.StartThread(new ScriptThread(&m, [&](ScriptThread* self) {
      self->Sleep(-5);
      ++resumed;
    }, &alive), 1, 0xA000);
    for (int i = 0; i < 500; ++i) m.Step(kPeriod);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(ThreadManager, PauseStopsThreadsAndTheirCountdown) {
  ThreadManager m;
  int resumedAt = -1;
  int update = 0;
  m.StartThread(new ScriptThread(&m, [&](ScriptThread* self) {
    self->Sleep(1000000);
    resumedAt = update;
  }), 1, 0xA000);
  m.Step(kPeriod);
  update = 1;
  for (; update <= 10; ++update) m.Step(kPeriod);
  // The return value is the new state: true when now paused.
  EXPECT_TRUE(m.TogglePause());
  for (int i = 0; i < 100; ++i) m.Step(kPeriod);
  EXPECT_EQ(resumedAt, -1);
  EXPECT_FALSE(m.TogglePause());
  for (; update <= 40 && resumedAt < 0; ++update) m.Step(kPeriod);
  // Ten updates before the pause and 21 after it make 31, as without a pause; the 100 paused steps
  // count for nothing.
  EXPECT_EQ(resumedAt, 31);
}

TEST(ThreadManager, StacksAreLargeAndMarked) {
  ThreadManager m;
  auto* t = new ScriptThread(&m, [](ScriptThread* self) { self->Sleep(-1); });
  ASSERT_TRUE(m.StartThread(t, 1, 0xA000));
  // The thread gets far more than the 0xA000 (40,960) bytes asked for.
  EXPECT_GE(t->StackBytes(), 256u * 1024u);
  EXPECT_EQ(t->GetState(), 1);
}

TEST(ThreadManager, FailedStackLeavesTheThreadWithTheCaller) {
  ThreadManager m;
  int alive = 0;
  auto* t = new ScriptThread(&m, [](ScriptThread*) {}, &alive);
  // Ownership passes only on success, so after this failure the caller still has to delete the
  // thread.
  EXPECT_FALSE(m.StartThread(t, 1, -1));
  EXPECT_EQ(m.GetThreadCount(), 0);
  EXPECT_EQ(alive, 1);
  delete t;
}

TEST(ThreadManager, DeepButFittingRecursionRuns) {
  ThreadManager m;
  int depth = 0;
  std::function<int(int)> recurse = [&](int n) -> int {
    // Volatile keeps the block in every frame, so 200 nested calls use at least 102,400 bytes.
    volatile char pad[512];
    pad[0] = static_cast<char>(n);
    return n == 0 ? pad[0] : recurse(n - 1) + 1;
  };
  std::size_t before = 0, after = 0;
  m.StartThread(new ScriptThread(&m, [&](ScriptThread* self) {
    before = self->StackHighWater();
    depth = recurse(200);
    after = self->StackHighWater();
    self->Sleep(-1);
  }), 1, 0xA000);
  m.Step(kPeriod);
  EXPECT_EQ(depth, 200);
  EXPECT_GT(before, 0u);
  EXPECT_GE(after, before + 200 * 512);
}

// Each frame keeps its own block alive across the call, so no optimiser can
// turn the recursion into a loop.
__attribute__((noinline)) int Overflow(int n) {
  volatile char pad[4096];
  pad[0] = static_cast<char>(n);
  if (n < 0) return 0;  // never: keeps the recursion unbounded without a warning
  int r = Overflow(n + 1);
  asm volatile("" : : "r"(pad) : "memory");
  return r + pad[0];
}

TEST(ThreadManagerDeathTest, StackOverflowStopsTheProgramWithAMessage) {
  // The threadsafe style runs the test program again for the child process, and the overflow ends
  // that child, not the test run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        ThreadManager m;
        m.StartThread(new ScriptThread(&m, [](ScriptThread*) { Overflow(0); }), 1, 0xA000);
        m.Step(kPeriod);
      },
      "thread stack overflow");
}

}  // namespace
