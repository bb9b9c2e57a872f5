#pragma once
// Cooperative threads: straight-line game code that runs in slices between
// yields, all on the one operating-system thread, resumed once per update by
// the ThreadManager in the order the threads were started.

#include <cstddef>
#include <cstdint>

#include "core/list.h"

namespace platform {
class Fiber;
}

class Thread {
 public:
  Thread();
  // Does not free the stack; the manager resets the thread first.
  virtual ~Thread();

  // The thread's body, entered on the private stack at the first switch.
  virtual void Run();
  // Counts the wait down by `elapsedUs`; true when the thread is due.
  // A negative wait means suspended for good.
  virtual bool Wait(int elapsedUs);
  // Called before the stack is made, with the manager's two default sizes.
  virtual void Prepare(int defaultSize1, int defaultSize2);
  virtual bool AllocateStack(int size);
  virtual void FreeStack();

  void Reset();

  // From the scheduler: runs `t` until it yields (1) or its Run returns (0).
  static int SwitchTo(Thread* t);
  // From code running in `t`: gives control back with a wait in
  // microseconds (0 = the next update). Returns 1 when resumed.
  static int Yield(Thread* t, int waitUs);
  // Where a finished Run goes: back to the scheduler for good. Called only
  // from inside the running thread `t`.
  static void ExitToScheduler();

  int GetState() const { return state_; }
  void SetState(int state) { state_ = state; }
  int GetWaitTime() const { return wait_; }
  bool HasStack() const { return stack_ != nullptr; }
  // Usable bytes of the private stack (0 without one).
  std::size_t StackBytes() const;
  // The deepest the thread's stack has reached so far, in bytes: fresh stack
  // memory is zero, so this is where the untouched part ends. For measuring
  // how much stack the game's screens really need.
  std::size_t StackHighWater() const;

  // Written into the lowest word of every private stack; checked after each
  // switch so that a thread that ran past its stack is caught.
  static constexpr std::uint32_t kStackMark = 0x12345678u;

 private:
  static void Entry(void* self);
  void CheckStackMark() const;

  int state_ = 0;
  platform::Fiber* stack_ = nullptr;  // the stack and the saved context
  int wait_ = 0;
};

struct ThreadNode : ListNode {
  Thread* thread = nullptr;
};

class ThreadManager {
 public:
  ThreadManager();
  // Deletes every thread, whatever point it had reached.
  virtual ~ThreadManager();

  ThreadManager(const ThreadManager&) = delete;
  ThreadManager& operator=(const ThreadManager&) = delete;

  bool Init(int size1, int size2);
  // On success the manager owns `t`; on failure the caller keeps it.
  bool StartThread(Thread* t, int state, int stackSize);
  // Resumes every due thread once, in start order. Never from a thread.
  void Step(int elapsedUs);
  bool TogglePause();
  bool IsPaused() const { return paused_; }
  Thread* GetCurrentThread() const { return current_; }
  int GetThreadCount() const { return threads_.Count(); }

 private:
  int defaultSize1_ = 0x40000;
  int defaultSize2_ = 0x40000;
  bool paused_ = false;
  Thread* current_ = nullptr;
  List threads_;  // of ThreadNode, in start order
};
