// The fruit both 3D games scatter and collect: what each is worth, the
// sound it makes when taken, and the generators' choice of fruit, which
// gives more fruit, and more of the valuable ones, on harder levels.
#pragma once

namespace games3d {

// In the order of their collision kinds (12-17) and of both games' type ids.
enum Fruit : int {
  kNoFruit = 0,
  kApple = 1,
  kBanana,
  kCherry,
  kGrapes,
  kStrawberry,
  kWatermelon,
};
constexpr int kFruitCount = 6;

struct FruitReward {
  const char* sound;
  int points;
};
// By fruit, apple first.
extern const FruitReward kFruitRewards[kFruitCount];

// The fruit for a draw of 0..15 at a level index 0..2; kNoFruit for none
// and for values outside those ranges.
Fruit FruitForDraw(int level, int draw);

}  // namespace games3d
