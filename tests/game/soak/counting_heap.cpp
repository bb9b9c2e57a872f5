/*
 * Replaces the global operator new and delete with malloc-backed ones that keep a running total of
 * the bytes in use and its highest value. Each form of new ends in Place, which stores the
 * requested size just before the caller's pointer and counts it; each form of delete ends in
 * Release, which reads that size back, subtracts it and frees the block. Both sides must agree on
 * the header length, because it is the distance back to the pointer malloc returned.
 */
#include "game/soak/counting_heap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so allocations made by static initialisers elsewhere are counted too.
// Relaxed order is enough because no other data is published through the two counters.
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

// Every block carries its size in the 8 bytes before the caller's pointer;
// a block of the plain forms starts 16 bytes before it (keeping the
// alignment malloc gives), an aligned block `alignment` bytes before it.
constexpr std::size_t kPlainHeader = 16;

void Count(std::size_t size) {
  const std::size_t now = g_live.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t peak = g_peak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once this thread has stored its value or
  // another has stored one at least as high.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void* Place(void* block, std::size_t header, std::size_t size) {
  if (!block) return nullptr;
  auto* user = static_cast<unsigned char*>(block) + header;
  *reinterpret_cast<std::size_t*>(user - sizeof(std::size_t)) = size;
  Count(size);
  return user;
}

std::size_t SizeOf(void* user) { return *reinterpret_cast<std::size_t*>(static_cast<unsigned char*>(user) - sizeof(std::size_t)); }

void* AllocatePlain(std::size_t size) {
  // Without this test a size near SIZE_MAX would wrap to a tiny request, and the caller would
  // write past the block.
  if (size > SIZE_MAX - kPlainHeader) return nullptr;
  return Place(std::malloc(size + kPlainHeader), kPlainHeader, size);
}

void* AllocateAligned(std::size_t size, std::size_t alignment) {
  if (alignment < kPlainHeader) return AllocatePlain(size);
  // Keeps the rounding below from wrapping. For size 100 and alignment 64 the total is 227 / 64 *
  // 64 = 192: 64 bytes of header and 128 for the caller.
  if (size > SIZE_MAX - 2 * alignment) return nullptr;
  // aligned_alloc wants a whole number of alignments.
  const std::size_t total = (size + alignment + alignment - 1) / alignment * alignment;
  return Place(std::aligned_alloc(alignment, total), alignment, size);
}

void Release(void* user, std::size_t header) {
  if (!user) return;
  // The stored size lies inside the block, so it has to be read before the free.
  g_live.fetch_sub(SizeOf(user), std::memory_order_relaxed);
  std::free(static_cast<unsigned char*>(user) - header);
}

// Mirrors the choice in AllocateAligned: alignment 8 was served by the plain path and has a header
// of 16, while alignment 64 has one of 64.
std::size_t HeaderOf(std::align_val_t alignment) {
  const auto a = static_cast<std::size_t>(alignment);
  return a < kPlainHeader ? kPlainHeader : a;
}

void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace counting_heap {

std::size_t Live() { return g_live.load(std::memory_order_relaxed); }
std::size_t Peak() { return g_peak.load(std::memory_order_relaxed); }
// Restarts from the bytes still held rather than from zero, since those blocks remain part of the
// total.
void ResetPeak() { g_peak.store(Live(), std::memory_order_relaxed); }

}  // namespace counting_heap

void* operator new(std::size_t size) { return OrThrow(AllocatePlain(size)); }
void* operator new[](std::size_t size) { return OrThrow(AllocatePlain(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocatePlain(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocatePlain(size); }
void* operator new(std::size_t size, std::align_val_t a) {
  return OrThrow(AllocateAligned(size, static_cast<std::size_t>(a)));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return OrThrow(AllocateAligned(size, static_cast<std::size_t>(a)));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { Release(p, kPlainHeader); }
void operator delete[](void* p) noexcept { Release(p, kPlainHeader); }
void operator delete(void* p, std::size_t) noexcept { Release(p, kPlainHeader); }
void operator delete[](void* p, std::size_t) noexcept { Release(p, kPlainHeader); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p, kPlainHeader); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p, kPlainHeader); }
void operator delete(void* p, std::align_val_t a) noexcept { Release(p, HeaderOf(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { Release(p, HeaderOf(a)); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { Release(p, HeaderOf(a)); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { Release(p, HeaderOf(a)); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept { Release(p, HeaderOf(a)); }
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept { Release(p, HeaderOf(a)); }
