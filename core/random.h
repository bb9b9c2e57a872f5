// Random numbers. RandomGenerator is MT19937 with the 1998 seeding; the rest
// of the game draws from Rand, a small seedable generator of its own with
// the range 0..32767 (the C library's rand is never used).
#pragma once

#include <cstdint>

class RandomGenerator {
 public:
  static constexpr int kWords = 624;
  static constexpr int kUnseeded = 625;
  static constexpr uint32_t kDefaultSeed = 4357;

  // Unseeded: the first draw seeds with 4357.
  RandomGenerator() = default;
  explicit RandomGenerator(uint32_t seed) { Seed(seed); }

  // A seed of 0 is ignored (the state stays as it was).
  void Seed(uint32_t s);
  uint32_t Next();
  // A value from lo to hi inclusive (unsigned arithmetic modulo 2^32, so
  // negative bounds passed as int work too).
  int32_t Range(uint32_t lo, uint32_t hi);

 private:
  uint32_t words[kWords] = {};
  int32_t index = kUnseeded;
};

// Seeded with the calendar time before the program starts.
extern RandomGenerator g_random;

constexpr int kRandMax = 32767;
// The game's general-purpose random numbers: 0..kRandMax.
int Rand();
void SeedRand(uint32_t seed);
