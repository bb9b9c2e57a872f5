#include "platform/fiber/fiber.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WT_FIBER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define WT_FIBER_ASAN 1
#endif

#ifdef WT_FIBER_ASAN
extern "C" {
void __sanitizer_start_switch_fiber(void** fake_stack_save, const void* bottom, size_t size);
void __sanitizer_finish_switch_fiber(void* fake_stack_save, const void** bottom_old,
                                     size_t* size_old);
}
#endif

namespace platform {

struct Fiber::Context {
  ucontext_t self;
};

namespace {

// The scheduler's saved context; there is only one, so fibers never switch
// to each other, only to and from here.
ucontext_t g_scheduler;
Fiber* g_current = nullptr;

#ifdef WT_FIBER_ASAN
// The scheduler's stack as the sanitizer reported it at the first switch.
const void* g_scheduler_bottom = nullptr;
size_t g_scheduler_size = 0;
#endif

// Guard pages of live fibers, looked up from the fault handler. A fixed
// table keeps the handler free of allocation and locks.
constexpr int kMaxGuards = 256;
struct Guard {
  volatile std::uintptr_t low;
  volatile std::uintptr_t high;
};
Guard g_guards[kMaxGuards];

struct sigaction g_previous_segv;
std::once_flag g_handler_once;
char* g_alt_stack = nullptr;

void WriteAll(const char* text) {
  std::size_t n = std::strlen(text);
  while (n > 0) {
    ssize_t w = ::write(2, text, n);
    if (w <= 0) break;
    text += w;
    n -= static_cast<std::size_t>(w);
  }
}

void OnSegv(int sig, siginfo_t* info, void* ucontext) {
  auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (auto& g : g_guards) {
    if (g.high != 0 && addr >= g.low && addr < g.high) {
      WriteAll("Wendel Tales: thread stack overflow: a cooperative thread ran past "
               "the end of its stack.\n");
      ::_exit(134);
    }
  }
  // Not ours: hand it to whoever was installed before, or to the default.
  if (g_previous_segv.sa_flags & SA_SIGINFO) {
    if (g_previous_segv.sa_sigaction) {
      g_previous_segv.sa_sigaction(sig, info, ucontext);
      return;
    }
  } else if (g_previous_segv.sa_handler != SIG_DFL && g_previous_segv.sa_handler != SIG_IGN) {
    g_previous_segv.sa_handler(sig);
    return;
  }
  ::signal(SIGSEGV, SIG_DFL);
  ::raise(SIGSEGV);
}

void InstallFaultHandler() {
  // The overflowing stack cannot run the handler, so it needs a stack of its
  // own. Keep one that is already installed (a sanitizer may have one).
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    std::size_t size = 64 * 1024;
    g_alt_stack = static_cast<char*>(std::malloc(size));
    if (g_alt_stack) {
      stack_t ss{};
      ss.ss_sp = g_alt_stack;
      ss.ss_size = size;
      ss.ss_flags = 0;
      ::sigaltstack(&ss, nullptr);
    }
  }
  struct sigaction sa {};
  sa.sa_sigaction = OnSegv;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGSEGV, &sa, &g_previous_segv);
}

void AddGuard(std::uintptr_t low, std::uintptr_t high) {
  for (auto& g : g_guards) {
    if (g.high == 0) {
      g.low = low;
      g.high = high;
      return;
    }
  }
}

void RemoveGuard(std::uintptr_t low) {
  for (auto& g : g_guards) {
    if (g.high != 0 && g.low == low) {
      g.high = 0;
      g.low = 0;
      return;
    }
  }
}

std::size_t PageSize() {
  long p = ::sysconf(_SC_PAGESIZE);
  return p > 0 ? static_cast<std::size_t>(p) : 4096;
}

}  // namespace

Fiber* Fiber::Current() { return g_current; }

Fiber* Fiber::Create(std::size_t stackBytes, Entry entry, void* arg) {
  std::call_once(g_handler_once, InstallFaultHandler);
  const std::size_t page = PageSize();
  if (stackBytes == 0 || stackBytes > (std::size_t{1} << 30)) return nullptr;
  const std::size_t stack = (stackBytes + page - 1) / page * page;
  const std::size_t total = stack + page;
  void* mem = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return nullptr;
  if (::mprotect(mem, page, PROT_NONE) != 0) {
    ::munmap(mem, total);
    return nullptr;
  }
  auto* f = new (std::nothrow) Fiber();
  auto* ctx = f ? new (std::nothrow) Context() : nullptr;
  if (!ctx) {
    delete f;
    ::munmap(mem, total);
    return nullptr;
  }
  f->context_ = ctx;
  f->mapping_ = mem;
  f->mappingSize_ = total;
  f->stackLow_ = static_cast<char*>(mem) + page;
  f->stackSize_ = stack;
  f->entry_ = entry;
  f->arg_ = arg;

  ::getcontext(&ctx->self);
  ctx->self.uc_stack.ss_sp = f->stackLow_;
  ctx->self.uc_stack.ss_size = stack;
  ctx->self.uc_link = nullptr;
  // makecontext passes only int arguments, so the pointer goes in halves.
  auto bits = reinterpret_cast<std::uintptr_t>(f);
  ::makecontext(&ctx->self, reinterpret_cast<void (*)()>(&Fiber::Trampoline), 2,
                static_cast<unsigned>(bits & 0xFFFFFFFFu),
                static_cast<unsigned>(static_cast<std::uint64_t>(bits) >> 32));
  AddGuard(reinterpret_cast<std::uintptr_t>(mem), reinterpret_cast<std::uintptr_t>(f->stackLow_));
  return f;
}

Fiber::~Fiber() {
  if (mapping_) {
    RemoveGuard(reinterpret_cast<std::uintptr_t>(mapping_));
    ::munmap(mapping_, mappingSize_);
  }
  delete context_;
}

void Fiber::Trampoline(unsigned lo, unsigned hi) {
  auto bits = static_cast<std::uintptr_t>(lo) |
              static_cast<std::uintptr_t>(static_cast<std::uint64_t>(hi) << 32);
  auto* self = reinterpret_cast<Fiber*>(bits);
#ifdef WT_FIBER_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &g_scheduler_bottom, &g_scheduler_size);
#endif
  self->entry_(self->arg_);
  self->finished_ = true;
  self->running_ = false;
  g_current = nullptr;
#ifdef WT_FIBER_ASAN
  // Null save slot: this stack is left for good, its fake frames can go.
  __sanitizer_start_switch_fiber(nullptr, g_scheduler_bottom, g_scheduler_size);
#endif
  ::setcontext(&g_scheduler);
  std::abort();  // setcontext does not return
}

bool Fiber::SwitchIn() {
  if (finished_ || running_ || g_current != nullptr) {
    WriteAll("Wendel Tales: a cooperative thread was resumed from inside a thread.\n");
    std::abort();
  }
  running_ = true;
  g_current = this;
#ifdef WT_FIBER_ASAN
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, stackLow_, stackSize_);
#endif
  ::swapcontext(&g_scheduler, &context_->self);
#ifdef WT_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
  return !finished_;
}

void Fiber::SwitchOut() {
  if (g_current != this) {
    WriteAll("Wendel Tales: a cooperative thread yielded while it was not running.\n");
    std::abort();
  }
  running_ = false;
  g_current = nullptr;
#ifdef WT_FIBER_ASAN
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, g_scheduler_bottom, g_scheduler_size);
#endif
  ::swapcontext(&context_->self, &g_scheduler);
#ifdef WT_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fake, &g_scheduler_bottom, &g_scheduler_size);
#endif
}

}  // namespace platform
