// Level file reader: the bytes as a ".lvl" file read into a world with its
// art in place, then what the game does with a world it keeps: a few
// updates, collision searches, a removal and one picture on a driver that
// records what it is asked to draw.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/file.h"
#include "fuzz/fuzz_folder.h"
#include "game/games3d/world3d.h"
#include "tests/game/games3d/test_world.h"
#include "tests/graphics/video/recording_3d_driver.h"
#include "tools/wtbuild/lvl.h"

namespace {

const std::filesystem::path& Input() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path root = fuzz_folder::Make("lvl");
    world_test::WriteTestArt(root, {{world_test::kSprite, {0, 0, 255, 255}},
                                    {world_test::kDrop, {255, 255, 0, 255}}});
    // Every cell of a missing image would look for it again; the game's
    // data has all its images, so give the fuzzer that case.
    wtbuild::WriteFile(root, "art/test/ground/missing.qwi",
                       wtbuild::WriteGroundImage(wtbuild::Picture(4, 4, {9, 9, 9, 255})));
    File::AddSearchPath((root.string() + "/").c_str());
    return root / "input.lvl";
  }();
  return path;
}

void Exercise(world_test::TestWorld& w) {
  static test3d::Recording3DDriver driver;
  driver.calls.clear();
  driver.SetProjection(1.0f, 55.0f);
  VideoInfo info;
  w.camera.SetIdentity();
  w.camera.Translate(0.0f, -1.0f, 0.0f);
  const Vec3 lo(-0.25f, 0.0f, -0.25f), hi(0.25f, 0.5f, 0.25f);
  for (int i = 0; i < 3; ++i) {
    w.Update();
    const Vec3 at(0.0f, 0.25f, static_cast<float>(i) * w.GetLength() / 3.0f);
    if (GameObject* hit = w.FindCollision(&at, &lo, &hi)) hit->Deactivate();
  }
  if (ObjectNode* first = w.spriteList.First()) w.RemoveObject(first->object);
  w.nearLimit = -2.0f;
  w.farLimit = w.GetLength();
  w.Render(&driver, &info);
  driver.calls.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_folder::WriteBytes(Input(), data, size)) return 0;
  world_test::TestWorld w;
  File f;
  if (!f.Open(Input().c_str(), "rb")) return 0;
  // A file that breaks a rule makes the game drop the world.
  if (w.ReadLevel(&f, 1)) Exercise(w);
  return 0;
}
