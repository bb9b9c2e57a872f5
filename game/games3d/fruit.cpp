/*
 * Fixed tables of fruit rewards and of fruit chances by level, with a bounds-checked lookup for
 * the latter.
 */
#include "game/games3d/fruit.h"

namespace games3d {

// Rows start at apple, which is 1, so a fruit's row is its value minus one and kNoFruit has none.
const FruitReward kFruitRewards[kFruitCount] = {
    {"Sounds\\Gen\\Gen_apple_getpoints.wav", 10}, {"Sounds\\Gen\\Gen_banana_getpoints.wav", 50},
    {"Sounds\\Gen\\Gen_cherry_getpoints.wav", 100}, {"Sounds\\Gen\\Gen_grapes_getpoints.wav", 5},
    {"Sounds\\Gen\\Gen_sberry_getpoints.wav", 25}, {"Sounds\\Gen\\Gen_melon_getpoints.wav", 75},
};

namespace {

constexpr Fruit kNone = kNoFruit;
// Each entry is one chance in 16: from level 0 to 2 the empty draws go 5, 4, 3 and the cherries 1,
// 2, 4.
constexpr Fruit kByDraw[3][16] = {
    {kNone, kNone, kNone, kNone, kNone, kGrapes, kGrapes, kGrapes, kApple, kApple, kStrawberry,
     kStrawberry, kBanana, kBanana, kWatermelon, kCherry},
    {kNone, kNone, kNone, kNone, kGrapes, kApple, kStrawberry, kStrawberry, kBanana, kBanana,
     kBanana, kWatermelon, kWatermelon, kWatermelon, kCherry, kCherry},
    {kNone, kNone, kNone, kApple, kStrawberry, kStrawberry, kBanana, kBanana, kBanana,
     kWatermelon, kWatermelon, kWatermelon, kCherry, kCherry, kCherry, kCherry},
};

}  // namespace

Fruit FruitForDraw(int level, int draw) {
  if (level < 0 || level > 2 || draw < 0 || draw > 15) return kNoFruit;
  return kByDraw[level][draw];
}

}  // namespace games3d
