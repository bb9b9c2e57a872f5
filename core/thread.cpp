#include "core/thread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "platform/fiber/fiber.h"

namespace {

// Stack sizes given by callers were chosen for 32-bit code; 64-bit frames,
// the C library's formatted I/O and sanitizer builds need far more. Untouched
// stack pages cost no memory, so every thread gets at least this much.
constexpr std::size_t kMinimumStack = 1024 * 1024;

[[noreturn]] void Fatal(const char* text) {
  std::fprintf(stderr, "Wendel Tales: %s\n", text);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

Thread::Thread() = default;

Thread::~Thread() = default;

void Thread::Run() {}

bool Thread::Wait(int elapsedUs) {
  if (wait_ < 0) return false;
  wait_ -= elapsedUs;
  return wait_ < 1;
}

void Thread::Prepare(int, int) {}

bool Thread::AllocateStack(int size) {
  wait_ = 0;
  if (size <= 0) return false;
  std::size_t bytes = static_cast<std::size_t>(size);
  if (bytes < kMinimumStack) bytes = kMinimumStack;
  platform::Fiber* fiber = platform::Fiber::Create(bytes, &Thread::Entry, this);
  if (!fiber) return false;
  FreeStack();
  stack_ = fiber;
  std::uint32_t mark = kStackMark;
  std::memcpy(stack_->StackLow(), &mark, sizeof mark);
  return true;
}

void Thread::FreeStack() {
  if (stack_) {
    delete stack_;
    stack_ = nullptr;
  }
}

void Thread::Reset() {
  FreeStack();
  state_ = 0;
  wait_ = 0;
}

std::size_t Thread::StackBytes() const { return stack_ ? stack_->StackSize() : 0; }

std::size_t Thread::StackHighWater() const {
  if (!stack_) return 0;
  const auto* low = static_cast<const unsigned char*>(stack_->StackLow());
  const std::size_t size = stack_->StackSize();
  std::size_t i = sizeof(std::uint32_t);  // past the mark
  while (i < size && low[i] == 0) ++i;
  return size - i;
}

void Thread::CheckStackMark() const {
  std::uint32_t mark = 0;
  std::memcpy(&mark, stack_->StackLow(), sizeof mark);
  if (mark != kStackMark) Fatal("thread stack overflow: the end of a thread's stack was overwritten.");
}

void Thread::Entry(void* self) {
  auto* t = static_cast<Thread*>(self);
  try {
    t->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Wendel Tales: uncaught exception in a thread: %s\n", e.what());
    std::abort();
  } catch (...) {
    Fatal("uncaught exception in a thread.");
  }
  // Returning leaves the private stack for the scheduler for good.
}

int Thread::SwitchTo(Thread* t) {
  if (!t || !t->stack_) Fatal("a thread without a stack was resumed.");
  if (t->stack_->Finished()) return 0;
  bool yielded = t->stack_->SwitchIn();
  t->CheckStackMark();
  return yielded ? 1 : 0;
}

int Thread::Yield(Thread* t, int waitUs) {
  if (!t || !t->stack_ || platform::Fiber::Current() != t->stack_)
    Fatal("Thread::Yield was called outside the thread it names.");
  t->wait_ = waitUs;
  t->stack_->SwitchOut();
  return 1;
}

void Thread::ExitToScheduler() {
  // Run's return is the way out: the fiber's entry switches back when the
  // body returns, so reaching here means the body was left some other way.
  Fatal("Thread::ExitToScheduler was called outside a finishing thread.");
}

ThreadManager::ThreadManager() = default;

ThreadManager::~ThreadManager() {
  // The running thread's own stack would go with it.
  if (platform::Fiber::Current() != nullptr) Fatal("the thread manager was deleted from inside a thread.");
  while (ListNode* link = threads_.PopFront()) {
    auto* node = static_cast<ThreadNode*>(link);
    Thread* t = node->thread;
    delete node;
    if (t) {
      t->Reset();
      delete t;
    }
  }
  current_ = nullptr;
}

bool ThreadManager::Init(int, int) {
  paused_ = false;
  return true;
}

bool ThreadManager::StartThread(Thread* t, int state, int stackSize) {
  if (!t) return false;
  t->Prepare(defaultSize1_, defaultSize2_);
  if (!t->AllocateStack(stackSize)) return false;
  t->SetState(state);
  auto* node = new (std::nothrow) ThreadNode();
  if (!node) {
    t->FreeStack();  // the caller keeps the thread, not its stack
    return false;
  }
  node->thread = t;
  threads_.PushBack(node);
  return true;
}

void ThreadManager::Step(int elapsedUs) {
  if (platform::Fiber::Current() != nullptr) Fatal("ThreadManager::Step was entered from a thread.");
  if (paused_) return;
  for (ListNode* link = threads_.Head(); link;) {
    // Noted first: a thread started by the last one waits for the next step.
    ListNode* next = List::Next(link);
    auto* node = static_cast<ThreadNode*>(link);
    Thread* t = node->thread;
    current_ = t;
    if (t->Wait(elapsedUs)) {
      if (Thread::SwitchTo(t) == 0) {
        current_ = nullptr;
        threads_.Remove(node);
        delete node;
        t->Reset();
        delete t;
      }
    }
    link = next;
  }
  current_ = nullptr;
}

bool ThreadManager::TogglePause() {
  paused_ = !paused_;
  return paused_;
}
