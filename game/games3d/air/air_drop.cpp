/*
 * Runs one dropped object from creation to its splat. SetupForType chooses the box and pictures,
 * Update adds gravity, moves the drop and stops it at the ground, and Splat is the separate ending
 * for a hit on the plane. After Splat, Update still carries the drop down to the ground, with the
 * splat picture already showing.
 */
#include "game/games3d/air/air_drop.h"

#include <algorithm>

#include "game/games3d/air/air_services.h"
#include "game/shell/screen.h"
#include "game/games3d/world3d.h"

#define DROP_DIR "Art\\Air\\Sprites\\Drop\\"

// Row t - 36 serves type t, so the cream pie, 48, is row 12. Marbles name one file twice because
// they do not change when they land.
const AirDrop::TypeArt AirDrop::kTypeArt[13] = {
    {DROP_DIR "Air_WtrBlnBlue_Explode_Idle.qva", DROP_DIR "Air_WtrBlnBlue_Explode_01.qva"},
    {DROP_DIR "Air_WtrBlnGren_Explode_Idle.qva", DROP_DIR "Air_WtrBlnGreen_Explode_01.qva"},
    {DROP_DIR "Air_WtrBlnOran_Explode_Idle.qva", DROP_DIR "Air_WtrBlnOrang_Explode_01.qva"},
    {DROP_DIR "Air_WtrBlnPink_Explode_Idle.qva", DROP_DIR "Air_WtrBlnPink_Explode_01.qva"},
    {DROP_DIR "Air_WtrBlnPurp_Explode_Idle.qva", DROP_DIR "Air_WtrBlnPurpl_Explode_01.qva"},
    {DROP_DIR "Air_WtrBlnYell_Explode_Idle.qva", DROP_DIR "Air_WtrBlnYell_Explode_01.qva"},
    {DROP_DIR "Air_Marbl1_Fal_01.qva", DROP_DIR "Air_Marbl1_Fal_01.qva"},
    {DROP_DIR "Air_Marbl2_Fal_01.qva", DROP_DIR "Air_Marbl2_Fal_01.qva"},
    {DROP_DIR "Air_Marbl3_Fal_01.qva", DROP_DIR "Air_Marbl3_Fal_01.qva"},
    {DROP_DIR "Air_Marbl4_Fal_01.qva", DROP_DIR "Air_Marbl4_Fal_01.qva"},
    {DROP_DIR "Air_Marbl5_Fal_01.qva", DROP_DIR "Air_Marbl5_Fal_01.qva"},
    {DROP_DIR "Air_Marbl6_Fal_01.qva", DROP_DIR "Air_Marbl6_Fal_01.qva"},
    {DROP_DIR "Air_CreamPie_Fal_01.qva", DROP_DIR "Air_CreamPie_Splat_01.qva"},
};

#undef DROP_DIR

AirDrop::~AirDrop() = default;

// Leaves the type field alone, though Splat picks its sound by it. A type outside 36 to 48 gets
// the box but no new pictures.
void AirDrop::SetupForType(int t) {
  collisionKind = kCollideDropped;
  size = kSize;
  boxMin = Vec3(-0.125f, -0.1875f, -0.125f);
  boxMax = Vec3(0.125f, 0.0f, 0.0f);
  if (t >= kFirstType && t <= kLastWaterBalloon) {
    boxMin.y = -0.25f;
    boxMax.y = 0.03125f;
  }
  if (t >= kFirstType && t <= kLastType) {
    const TypeArt& art = kTypeArt[t - kFirstType];
    // Spawn and falling picture are one file: the cache gives one object.
    spawnAnimation = LoadPicture(art.falling);
    fallingAnimation = LoadPicture(art.falling);
    splatAnimation = LoadPicture(art.splat);
  }
  animation = spawnAnimation;
  animState.SetFrame(0);
}

void AirDrop::Update(World3D* world) {
  AirSprite::Update(world);
  velocity.y += world ? world->GetGravity() : World3D::kGravity;
  position += velocity;
  // The falling picture takes over from the spawn picture; where they are
  // one animation this holds its first frame all the way down.
  if (animation == spawnAnimation) SetAnimation(fallingAnimation);
  // boxMin.y is negative, so a balloon comes to rest at height 0.25 and the other drops at 0.1875.
  // Gravity pulls again on each later update, and this puts the drop back.
  if (position.y + boxMin.y <= 0.0f) {
    position.y = -boxMin.y;
    velocity = Vec3();
    // The test keeps a splat that is already playing from being started again.
    if (!(animation == splatAnimation)) SetAnimation(splatAnimation);
  }
}

void AirDrop::Splat() {
  // A drop falling at 0.4 per update rebounds upwards at 0.1.
  velocity.y = -0.25f * velocity.y;
  velocity.x = 0.0f;
  velocity.z = 0.75f * velocity.z;
  collisionKind = kCollideNone;
  if (!(animation == splatAnimation)) SetAnimation(splatAnimation);
  if (type >= kFirstMarble && type <= kLastMarble) {
    air::PlaySound("Sounds\\Air\\SFX\\air_marbles_hitplane.wav");
  } else if (type == kCreamPie) {
    air::PlaySound("Sounds\\Air\\SFX\\air_pie_splat.wav");
  } else {
    air::PlaySound("Sounds\\Air\\SFX\\air_waterball_splat.wav");
  }
}

void AirDrop::Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) {
  // With its bottom 0.33 above the plane's top height a drop is drawn at about half size. Below
  // that height the formula exceeds 1, hence the cap.
  const float h = std::min(
      1.0f, 1.0f - (position.y + boxMin.y - kFullSizeHeight) * kShrinkPerUnit);
  if (!DrawProjected(viewProjection, target, clip, h)) return;
  AfterDraw(viewProjection, target, clip);
}
