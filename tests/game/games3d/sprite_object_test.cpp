// The sprite base: the shared draw at the projected position, scaled by
// distance, and the animation step.
#include <gtest/gtest.h>

#include <cstring>

#include "game/games3d/sprite_object.h"
#include "game/games3d/world3d.h"
#include "graphics/bitmap.h"
#include "graphics/resources/animation.h"
#include "test_dirs.h"
#include "test_world.h"
#include "tests/graphics/video/recording_3d_driver.h"

using namespace world_test;

namespace {

// Draws sprites with the software blitter into a 16-bit bitmap and measures the blue square that
// appears, so size, position and clipping are judged from pixels. SetUp writes a 100-pixel square
// animation, loads it and takes the view-projection matrix from a driver whose projection is
// already set. The drawing tests pass that matrix, the shared target and the clip to a sprite,
// then read the result back through BlueBox. The last test draws nothing and checks the animation
// step.
constexpr wtbuild::Rgba kBlue{0, 0, 255, 255};

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test_dirs::FreshDataRoot("games3d");
    ASSERT_TRUE(wtbuild::WriteFile(root, "square.qva", SquareAnimation(kBlue, 100)));
    square = LoadAnimationFile("square.qva", nullptr, nullptr);
    ASSERT_TRUE(square);
    driver.SetProjection(1.0f, 55.0f);
    vp = World3D::ViewProjection(&driver);
  }

  // Columns and rows of blue pixels: {left, top, right, bottom}, right and
  // bottom exclusive; all zero when nothing is blue.
  Rect BlueBox() const {
    // The first blue pixel replaces the zero box. Starting the minimum from zero would pin left
    // and top at 0, even for a square beginning at column 270.
    Rect r{0, 0, 0, 0};
    bool any = false;
    for (int y = 0; y < target.height; ++y) {
      for (int x = 0; x < target.width; ++x) {
        uint16_t v;
        std::memcpy(&v, target.PixelAddress(x, y), 2);
        if (v != Rgb565(kBlue)) continue;
        if (!any) r = {x, y, x + 1, y + 1};
        any = true;
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
    }
    return r;
  }

  std::filesystem::path root;
  SharedRef<Animation> square;
  test3d::Recording3DDriver driver;
  Matrix4 vp;
  Bitmap target{640, 380, kFormat565};
  const Rect clip = World3D::kViewClip;
};

// Opens DrawProjected to the tests, so a factor of their own can be passed.
class FactorSprite : public SpriteObject {
 public:
  bool DrawWith(const Matrix4* vp, PixelBuffer* target, const Rect* clip, float factor) {
    return DrawProjected(vp, target, clip, factor);
  }
};

}  // namespace

TEST_F(SpriteTest, DrawnUnscaledOnlyWithinHalfAPercent) {
  // At depth 1 a size of 1 gives 100 pixels. Sizes 0.995 and 1.005 still count as unscaled, while
  // 0.994 is scaled to 99.
  struct Case {
    float size;
    int width;
  } cases[] = {{0.995f, 100}, {1.005f, 100}, {1.0f, 100}, {0.994f, 99}, {0.5f, 50}, {1.5f, 150}};
  for (const Case& c : cases) {
    // Without clearing, BlueBox would also span the square of the case before.
    target.Clear();
    SpriteObject s;
    s.animation = square;
    s.size = c.size;
    s.position = Vec3(0, 0, 1);
    s.Draw(&vp, &target, &clip);
    const Rect box = BlueBox();
    EXPECT_EQ(box.Width(), c.width) << c.size;
    // The foot of the picture stands on the projected point (320, 190).
    EXPECT_EQ(box.bottom, 190) << c.size;
    EXPECT_NEAR((box.left + box.right) / 2.0, 320.0, 1.0) << c.size;
  }
}

TEST_F(SpriteTest, DistanceScalesTheSprite) {
  SpriteObject s;
  s.animation = square;
  s.size = 2.0f;
  s.position = Vec3(0.5f, 0, 4);
  s.Draw(&vp, &target, &clip);
  const Rect box = BlueBox();
  EXPECT_EQ(box.Width(), 50);
  // The centre is 320 + 640 * 0.5 / 4 = 400; the width is 100 * 2 / 4 = 50.
  EXPECT_NEAR((box.left + box.right) / 2.0, 320 + 640 * 0.5 / 4, 1.0);
}

TEST_F(SpriteTest, NothingIsDrawnBehindTheCameraOrWithoutAnAnimation) {
  SpriteObject behind;
  behind.animation = square;
  behind.position = Vec3(0, 0, 0.5f);
  behind.Draw(&vp, &target, &clip);
  SpriteObject bare;
  bare.position = Vec3(0, 0, 2);
  bare.Draw(&vp, &target, &clip);
  // Both draws went to the same target, so one empty box answers for both.
  EXPECT_EQ(BlueBox().Width(), 0);
}

TEST_F(SpriteTest, ProjectedDrawTakesAFactor) {
  FactorSprite s;
  s.animation = square;
  s.size = 1.0f;
  s.position = Vec3(0, 0, 1);
  EXPECT_FALSE(s.DrawWith(&vp, &target, &clip, 0.0f));
  EXPECT_FALSE(s.DrawWith(&vp, &target, &clip, -1.0f));
  EXPECT_EQ(BlueBox().Width(), 0);
  EXPECT_TRUE(s.DrawWith(&vp, &target, &clip, 0.5f));
  EXPECT_EQ(BlueBox().Width(), 50);
}

TEST_F(SpriteTest, StepAnimationCollectsEvents) {
  SpriteObject s;
  s.StepAnimation();
  EXPECT_EQ(s.notify, 0u);  // nothing to step
  s.SetAnimation(square);
  // Setting the same animation again must rewind it, so the frame is moved off 0 first.
  s.animState.SetFrame(3);
  s.SetAnimation(square);
  EXPECT_EQ(s.animState.GetFrame(), 0);
  // A one-frame animation reports its first and last frame, a wrap and
  // the finish at every step.
  s.Update(nullptr);
  EXPECT_EQ(s.notify, kAnimFirstFrame | kAnimLastFrame | kAnimWrapped | kAnimFinished);
  EXPECT_TRUE(s.AnimationEnded());
  // Cleared by hand, so a nonzero value below can come from the next step alone.
  s.notify = 0;
  s.StepAnimation();
  EXPECT_NE(s.notify, 0u);
  EXPECT_FLOAT_EQ(s.size, 2.25f);
  EXPECT_EQ(s.GetCollisionKind(), 2);
}
