/*
 * Turns a sprite type into its picture, collision box, size and collision kind by looking it up in
 * one table. Setup first lays down the common box, then lets the matching row change parts of it.
 * Actors derived from DriveSprite have their own setup and need no row here.
 */
#include "game/games3d/drive/drive_sprite.h"

#include "game/shell/screen.h"

DriveObject::~DriveObject() = default;

// Adjacent string literals join at compile time, so every path in the table is one constant
// string.
#define SPRITES "Art\\Drive\\Sprites\\"

// Boxes with 0, 0, 0 keep the common x and height; minZ is 0 but for the
// cone, whose box starts a little ahead of its foot.
const DriveSprite::TypeArt DriveSprite::kTypeArt[] = {
    {36, SPRITES "Drive_Takeout1.qva", -0.21875f, 0.21875f, 0.75f, 0.0f, 2.25f, kCollideSolid},
    {37, SPRITES "Drive_Box2.qva", -0.2875f, 0.484375f, 1.25f, 0.0f, 2.25f, kCollideSolid},
    {38, SPRITES "Drive_Cone.qva", -0.3125f, 0.3125f, 0.9375f, 0.0625f, 2.25f, kCollideSolid},
    {39, SPRITES "Drive_Coffee.qva", -0.171875f, 0.171875f, 0.5625f, 0.0f, 2.25f, kCollideSolid},
    {40, SPRITES "Drive_Light_l.qva", 0, 0, 0, 0.0f, 5.0f, kCollideSolid},
    {41, SPRITES "Drive_Light_r.qva", 0, 0, 0, 0.0f, 5.0f, kCollideSolid},
    {42, SPRITES "Drive_Trash.qva", 0, 0, 0, 0.0f, 5.0f, kCollideSolid},
    {43, SPRITES "Drive_Mail_l.qva", 0, 0, 0, 0.0f, 5.0f, kCollideSolid},
    {44, SPRITES "Drive_Mail_r.qva", 0, 0, 0, 0.0f, 5.0f, kCollideSolid},
    {45, SPRITES "Drive_Tree1.qva", 0, 0, 0, 0.0f, 18.0f, kCollideSolid},
    {46, SPRITES "Drive_Tree2.qva", 0, 0, 0, 0.0f, 18.0f, kCollideSolid},
    {47, SPRITES "Drive_Tree3.qva", 0, 0, 0, 0.0f, 18.0f, kCollideSolid},
    {48, SPRITES "Drive_RedFlower_Pulse_01.qva", -0.171875f, 0.171875f, 0.3125f, 0.0f, 2.25f,
     kCollideFullHealth},
    {49, SPRITES "Drive_BlueFlower_Pulse_01.qva", -0.171875f, 0.171875f, 0.3125f, 0.0f, 2.25f,
     kCollideHealthBonus},
    {50, SPRITES "Drive_TurbBostr_Pulse_01.qva", -0.125f, 0.25f, 0.3125f, 0.0f, 2.25f, kCollideTurbo},
    {51, SPRITES "Drive_Apple_Idle_01.qva", -0.171875f, 0.171875f, 0.3125f, 0.0f, 2.25f, 12},
    {52, SPRITES "Drive_Banana_Idle_01.qva", -0.171875f, 0.171875f, 0.3125f, 0.0f, 2.25f, 13},
    {53, SPRITES "Drive_Cherry_Idle_01.qva", -0.171875f, 0.171875f, 0.3125f, 0.0f, 2.25f, 14},
    {54, SPRITES "Drive_Grapes_Idle_01.qva", -0.171875f, 0.171875f, 0.3125f, 0.0f, 2.25f, 15},
    {55, SPRITES "Drive_Strwbry_Idle_01.qva", -0.171875f, 0.171875f, 0.3125f, 0.0f, 2.25f, 16},
    {56, SPRITES "Drive_Melon_Idle_01.qva", -0.171875f, 0.171875f, 0.3125f, 0.0f, 2.25f, 17},
};
// Taken from the table itself, so a new row is counted without further change; types 36 to 56 give
// 21.
const int DriveSprite::kTypeArtCount = static_cast<int>(sizeof kTypeArt / sizeof kTypeArt[0]);

#undef SPRITES

DriveSprite::~DriveSprite() = default;

// A type without a row leaves with just the common box; its animation, size and collision kind are
// not touched here.
void DriveSprite::SetupForType(int t) {
  boxMin = Vec3(-0.125f, 0.0f, 0.0f);
  boxMax = Vec3(0.125f, 0.5f, 0.25f);
  for (int i = 0; i < kTypeArtCount; ++i) {
    const TypeArt& art = kTypeArt[i];
    if (art.type != t) continue;
    SetAnimation(LoadPicture(art.animation));
    // A zero height marks a row that keeps the common width and height. Light pole 40 stays at x
    // -0.125 to 0.125 and 0.5 high, while takeout 36 becomes -0.21875 to 0.21875 and 0.75 high.
    if (art.maxY != 0.0f) {
      boxMin.x = art.minX;
      boxMax.x = art.maxX;
      boxMax.y = art.maxY;
    }
    // Applied to both sorts of row. The far side stays at 0.25, so minZ must stay below that; the
    // cone's box runs from 0.0625 to 0.25.
    boxMin.z = art.minZ;
    size = art.size;
    collisionKind = art.collisionKind;
    return;
  }
}
