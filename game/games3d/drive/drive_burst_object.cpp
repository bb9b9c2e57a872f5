/*
 * Drops an object onto the road and turns it into what stays there. SetupForType must run first,
 * since it loads the pictures whose comparison in Update tells the phases apart. Update adds
 * gravity, moves the object and, on first contact, calls Burst, which swaps the falling box for
 * one that lies on the road. Draw scales the picture by the height of the box's bottom, so the
 * same box drives landing, collision and size.
 */
#include "game/games3d/drive/drive_burst_object.h"

#include <algorithm>

#include "game/games3d/services3d.h"
#include "game/games3d/world3d.h"
#include "game/shell/screen.h"

// The macro joins the directory to each file name as adjacent string literals, and is removed
// again after the table.
#define SPRITES "Art\\Drive\\Sprites\\"

// Indexed by type minus drive::kFirstDrop, so the order must follow the type ids.
const DriveBurstObject::TypeArt DriveBurstObject::kTypeArt[9] = {
    {SPRITES "Drive_BlueBalon_ExplodeIdle.qva", SPRITES "Drive_BlueBalon_ExplodeIdle.qva",
     SPRITES "Drive_BlueBalon_Explode_01.qva"},
    {SPRITES "Drive_GrenBalon_ExplodeIdle.qva", SPRITES "Drive_GrenBalon_ExplodeIdle.qva",
     SPRITES "Drive_GrenBalon_Explode_01.qva"},
    {SPRITES "Drive_OrngBalon_ExplodeIdle.qva", SPRITES "Drive_OrngBalon_ExplodeIdle.qva",
     SPRITES "Drive_OrngBalon_Explode_01.qva"},
    {SPRITES "Drive_PinkBalon_ExplodeIdle.qva", SPRITES "Drive_PinkBalon_ExplodeIdle.qva",
     SPRITES "Drive_PinkBalon_Explode_01.qva"},
    {SPRITES "Drive_PurpBalon_ExplodeIdle.qva", SPRITES "Drive_PurpBalon_ExplodeIdle.qva",
     SPRITES "Drive_PurpBalon_Explode_01.qva"},
    {SPRITES "Drive_YellBalon_ExplodeIdle.qva", SPRITES "Drive_YellBalon_ExplodeIdle.qva",
     SPRITES "Drive_YellBalon_Explode_01.qva"},
    {SPRITES "Drive_Oil_Explode_Idle.qva", SPRITES "Drive_Oil_Explode_Idle.qva",
     SPRITES "Drive_Oil_Explode_01.qva"},
    {SPRITES "Drive_Paint_Explode_Idle.qva", SPRITES "Drive_Paint_Explode_Idle.qva",
     SPRITES "Drive_Paint_Explode_01.qva"},
    {SPRITES "Drive_Rock_Idle_01.qva", SPRITES "Drive_Rock_Falling_01.qva", nullptr},
};

#undef SPRITES

DriveBurstObject::~DriveBurstObject() = default;

// The box reaches below the position, and its bottom decides when the object lands: an oil can
// with boxMin.y = -0.25 comes to rest at y = 0.25. A type outside the drop range gets a box but no
// pictures.
void DriveBurstObject::SetupForType(int t) {
  collisionKind = t == drive::kPaint ? kCollideHazard : kCollideDropped;
  boxMin = Vec3(-0.1875f, -0.5f, -0.125f);
  boxMax = Vec3(0.1875f, 0.03125f, 0.0f);
  if (t == drive::kOil) boxMin.y = -0.25f;
  if (t == drive::kPaint) boxMin.y = -0.3f;
  if (t == drive::kRock) boxMin.y = -0.125f;
  if (t >= drive::kFirstDrop && t <= drive::kRock) {
    // Names given twice come from the cache as one animation.
    const TypeArt& art = kTypeArt[t - drive::kFirstDrop];
    spawnAnimation = LoadPicture(art.spawn);
    fallingAnimation = LoadPicture(art.falling);
    splatAnimation = art.splat ? LoadPicture(art.splat) : SharedRef<Animation>();
  }
  SetAnimation(spawnAnimation);
}

void DriveBurstObject::Update(World3D* world) {
  DriveSprite::Update(world);
  velocity.y += world ? world->GetGravity() : World3D::kGravity;
  position += velocity;
  // The falling picture takes over from the spawn picture; where they are
  // one animation this holds its first frame all the way down.
  if (!burst && animation == spawnAnimation) SetAnimation(fallingAnimation);
  // Gravity keeps pulling after the landing, so this also holds the burst object in place every
  // update. Clearing the velocity stops the fall from building up.
  if (position.y + boxMin.y <= 0.0f) {
    position.y = -boxMin.y;
    velocity = Vec3();
    if (!burst && !(animation == splatAnimation)) {
      SetAnimation(splatAnimation);
      Burst(world);
    }
  }
}

// Each new box keeps the old boxMin.y, since Update rests the object on that value; changing it
// would move the splat off the road.
void DriveBurstObject::Burst(World3D* world) {
  burst = true;
  // The object keeps its collision kind: the car spins out on what it
  // leaves.
  if (type >= drive::kFirstDrop && type <= drive::kLastBalloon) {
    // A wide, flat puddle.
    boxMin = Vec3(-0.375f, boxMin.y, -0.375f);
    // A balloon resting at y = 0.5 has its bottom at -0.5 and its top at -0.49, a puddle 0.01
    // high.
    boxMax = Vec3(0.4375f, boxMin.y + 0.01f, 0.375f);
    games3d::PlaySound(kWaterSound);
  } else if (type == drive::kOil) {
    boxMin = Vec3(-0.5f, boxMin.y, -0.25f);
    boxMax = Vec3(0.1875f, -0.125f, 0.25f);
    games3d::PlaySound(kOilSound);
  } else if (type == drive::kPaint) {
    boxMin = Vec3(-0.15625f, boxMin.y, -0.25f);
    boxMax = Vec3(0.375f, -0.125f, 0.375f);
    games3d::PlaySound(kPaintSound);
  } else if (type == drive::kRock) {
    games3d::PlaySound(kWaterSound);
    // The rock's own position rests at y = 0.125, so the pothole takes only its x and z. Without a
    // world no pothole is left.
    const Vec3 at(position.x, 0.0f, position.z);
    if (world) world->AddGroundObject(drive::kPothole, &at);
  }
}

void DriveBurstObject::Draw(const Matrix4* viewProjection, PixelBuffer* target, const Rect* clip) {
  const float k = type == drive::kPaint ? kPaintShrinkPerUnit : kShrinkPerUnit;
  // With the bottom 0.875 above the road the factor is 0.5; paint reaches 0.5 at 1.5. The upper
  // limit keeps an object whose bottom has dipped below the road from growing.
  const float h = std::min(1.0f, 1.0f - (position.y + boxMin.y) * k);
  if (!DrawProjected(viewProjection, target, clip, h)) return;
  AfterDraw(viewProjection, target, clip);
}
