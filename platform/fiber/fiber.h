#pragma once
// A private execution context with its own guarded stack, and the switch
// between it and the one scheduler context of the process. The engine's
// cooperative threads are built on this; nothing else should need it.

#include <cstddef>
#include <cstdint>

namespace platform {

class Fiber {
 public:
  using Entry = void (*)(void* arg);

  // Reserves a stack of at least `stackBytes` (rounded up to whole pages)
  // with an inaccessible guard page below it. Returns null when the memory
  // cannot be had. The entry runs at the first SwitchIn; when it returns,
  // the fiber is finished and SwitchIn returns false.
  static Fiber* Create(std::size_t stackBytes, Entry entry, void* arg);
  ~Fiber();

  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // From the scheduler: runs the fiber until it calls SwitchOut (true) or
  // its entry returns (false). Must not be called from inside a fiber.
  bool SwitchIn();

  // From inside this fiber: back to the scheduler, whose SwitchIn returns
  // true. Returns when the scheduler resumes this fiber.
  void SwitchOut();

  bool Finished() const { return finished_; }

  // The lowest usable bytes of the stack (just above the guard page).
  void* StackLow() const { return stackLow_; }
  std::size_t StackSize() const { return stackSize_; }

  // The fiber running right now, or null on the scheduler's context.
  static Fiber* Current();

 private:
  Fiber() = default;
  static void Trampoline(unsigned lo, unsigned hi);

  struct Context;
  Context* context_ = nullptr;
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  void* stackLow_ = nullptr;
  std::size_t stackSize_ = 0;
  Entry entry_ = nullptr;
  void* arg_ = nullptr;
  bool finished_ = false;
  bool running_ = false;
};

}  // namespace platform
