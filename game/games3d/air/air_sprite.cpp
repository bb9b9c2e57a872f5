/*
 * Gives each sprite type its picture, size, hit box and collision kind, and plays a last animation
 * once the sprite is taken. SetupForType runs first and stores the pop animation, Deactivate later
 * swaps it in from its first frame, and Update steps it and lets it go at its end. Deactivate and
 * Update recognise the pop phase by comparing animation with popAnimation, and two empty
 * references count as equal.
 */
#include "game/games3d/air/air_sprite.h"

#include "core/random.h"
#include "game/games3d/air/air_services.h"
#include "game/shell/screen.h"

AirObject::~AirObject() = default;

// SetupForType searches this table by its type column, so the rows need no particular order. The
// six plain balloons share collision kind 18, while each fruit balloon has a kind of its own, 19
// to 24.
const AirSprite::TypeArt AirSprite::kTypeArt[] = {
    {11, "Art\\Air\\Sprites\\Air_Apple_Idle_01.qva", nullptr, 12},
    {12, "Art\\Air\\Sprites\\Air_Banana_Idle_01.qva", nullptr, 13},
    {13, "Art\\Air\\Sprites\\Air_Cherry_Idle_01.qva", nullptr, 14},
    {14, "Art\\Air\\Sprites\\Air_Grapes_Idle_01.qva", nullptr, 15},
    {15, "Art\\Air\\Sprites\\Air_Strwbry_Idle_01.qva", nullptr, 16},
    {16, "Art\\Air\\Sprites\\Air_Melon_Idle_01.qva", nullptr, 17},
    {17, "Art\\Air\\Sprites\\Air_RedFlower_Pulse_01.qva", nullptr, 9},
    {18, "Art\\Air\\Sprites\\Air_BlueFlower_Pulse_01.qva", nullptr, 10},
    {19, "Art\\Air\\Sprites\\Air_TurbBostr_Pulse_01.qva", nullptr, 11},
    {20, "Art\\Objects\\Ball_BlueBalloon_Idle.qva", "Art\\Objects\\Ball_BlueBalloon_Pop.qva", 18},
    {21, "Art\\Objects\\Ball_GreenBalloon_Idle.qva", "Art\\Objects\\Ball_GreenBalloon_Pop.qva", 18},
    {22, "Art\\Objects\\Ball_OrangeBalloon_Idle.qva", "Art\\Objects\\Ball_OrangeBalloon_Pop.qva", 18},
    {23, "Art\\Objects\\Ball_PinkBalloon_Idle.qva", "Art\\Objects\\Ball_PinkBalloon_Pop.qva", 18},
    {24, "Art\\Objects\\Ball_PurpleBalloon_Idle.qva", "Art\\Objects\\Ball_PurpleBalloon_Pop.qva", 18},
    {25, "Art\\Objects\\Ball_YellowBalloon_Idle.qva", "Art\\Objects\\Ball_YellowBalloon_Pop.qva", 18},
    {26, "Art\\Objects\\Ball_AppleBalloon_Idle.qva", "Art\\Objects\\Ball_AppleBalloon_Pop.qva", 19},
    {27, "Art\\Objects\\Ball_BananaBalloon_Idle.qva", "Art\\Objects\\Ball_BananaBalloon_Pop.qva", 20},
    {28, "Art\\Objects\\Ball_CherryBalloon_Idle.qva", "Art\\Objects\\Ball_CherryBalloon_Pop.qva", 21},
    {29, "Art\\Objects\\Ball_GrapesBalloon_Idle.qva", "Art\\Objects\\Ball_GrapesBalloon_Pop.qva", 22},
    {30, "Art\\Objects\\Ball_SberryBalloon_Idle.qva", "Art\\Objects\\Ball_SberryBalloon_Pop.qva", 23},
    {31, "Art\\Objects\\Ball_MelonBalloon_Idle.qva", "Art\\Objects\\Ball_MelonBalloon_Pop.qva", 24},
};
const int AirSprite::kTypeArtCount = static_cast<int>(sizeof kTypeArt / sizeof kTypeArt[0]);

// Indexed by type minus kTreeSet1L, so the order must follow types 6, 7 and 8.
const char* const AirSprite::kTreeFiles[3] = {
    "Art\\Air\\Sprites\\Air_Tree_Set_1L.qva",
    "Art\\Air\\Sprites\\Air_Tree_Set_1R.qva",
    "Art\\Air\\Sprites\\Air_Tree_Set2.qva",
};

AirSprite::~AirSprite() = default;

void AirSprite::Update(World3D*) {
  StepAnimation();
  // An idle animation also reaches its end, so the flag counts only while the pop animation is the
  // one showing.
  if (animation == popAnimation && (notify & kAnimEndMask) != 0) animation.Release();
}

void AirSprite::Deactivate() {
  GameObject::Deactivate();
  if (animation == popAnimation) return;
  animation = popAnimation;
  // Frame and flags still belong to the idle animation; an end flag left over from it could end
  // the pop at once.
  animState.SetFrame(0);
  notify = 0;
}

void AirSprite::SetupForType(int t) {
  boxMin = Vec3(-0.171875f, 0.0f, -0.125f);
  boxMax = Vec3(0.171875f, 0.3125f, 0.125f);
  if (t >= kTreeSet1L && t <= kTreeSet2) {
    // Trees of one type differ in size.
    const int r = Rand() % 201;
    // With r from 0 to 200, types 6 and 7 get a size between 14 x 0.85 = 11.9 and 14 x 1.05 =
    // 14.7, and type 8 one between 13.05 and 15.95.
    const double base = t == kTreeSet2 ? 14.5 : 14.0;
    const double spread = t == kTreeSet2 ? 0.9 : 0.85;
    size = static_cast<float>(base * (spread + 0.001 * r));
    SetAnimation(LoadPicture(kTreeFiles[t - kTreeSet1L]));
    collisionKind = kCollideSolid;
    return;
  }
  // A type without a row keeps the box set above and gets no picture.
  for (int i = 0; i < kTypeArtCount; ++i) {
    const TypeArt& art = kTypeArt[i];
    if (art.type != t) continue;
    size = kDefaultSize;
    SetAnimation(LoadPicture(art.animation));
    popAnimation = art.pop ? LoadPicture(art.pop) : SharedRef<Animation>();
    collisionKind = art.collisionKind;
    return;
  }
}
