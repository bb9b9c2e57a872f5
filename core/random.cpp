#include "core/random.h"

#include <ctime>

void RandomGenerator::Seed(uint32_t s) {
  if (s == 0) return;
  words[0] = s;
  for (int i = 1; i < kWords; ++i) words[i] = words[i - 1] * 69069u;
  index = kWords;
}

uint32_t RandomGenerator::Next() {
  constexpr uint32_t kUpper = 0x80000000u;
  constexpr uint32_t kLower = 0x7FFFFFFFu;
  constexpr uint32_t kTwist = 0x9908B0DFu;
  constexpr int kOffset = 397;
  if (index >= kWords) {
    if (index == kUnseeded) Seed(kDefaultSeed);
    for (int i = 0; i < kWords; ++i) {
      const uint32_t y = (words[i] & kUpper) | (words[(i + 1) % kWords] & kLower);
      words[i] = words[(i + kOffset) % kWords] ^ (y >> 1) ^ ((y & 1u) ? kTwist : 0u);
    }
    index = 0;
  }
  uint32_t y = words[index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

int32_t RandomGenerator::Range(uint32_t lo, uint32_t hi) {
  const uint32_t span = hi - lo + 1u;
  // The full 32-bit range has a span of 2^32, which wraps to 0.
  if (span == 0) return static_cast<int32_t>(Next());
  const uint64_t scaled = (uint64_t(Next()) * span) >> 32;
  return static_cast<int32_t>(lo + static_cast<uint32_t>(scaled));
}

RandomGenerator g_random(static_cast<uint32_t>(std::time(nullptr)));

namespace {
uint32_t g_randState = 1;
}

// A linear congruential generator with the classic constants; its sequence
// for a seed is fixed, so a seeded game replays the same way.
int Rand() {
  g_randState = g_randState * 214013u + 2531011u;
  return static_cast<int>((g_randState >> 16) & 0x7FFFu);
}

void SeedRand(uint32_t seed) { g_randState = seed; }
