// Level files as the Air game reads them: the bytes as a ".lvl" file read
// into an Air world with its ground images in place, then a stretch of
// play (the plane, the falcon and the drops move, collisions act) and one
// picture on a driver that records what it is asked to draw.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/file.h"
#include "fuzz/fuzz_folder.h"
#include "game/games3d/air/air_plane.h"
#include "game/games3d/air/air_world.h"
#include "graphics/video/video_info.h"
#include "tests/graphics/video/recording_3d_driver.h"
#include "tools/wtbuild/lvl.h"

namespace {

const std::filesystem::path& Input() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path root = fuzz_folder::Make("airlvl");
    for (const char* name : {"ground_ul.qwi", "ground_ur.qwi", "ground_ll.qwi", "ground_lr.qwi"}) {
      wtbuild::WriteFile(root, std::string("art/air/ground/") + name,
                         wtbuild::WriteGroundImage(wtbuild::Picture(4, 4, {40, 160, 40, 255})));
    }
    return root / "input.lvl";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_folder::WriteBytes(Input(), data, size)) return 0;
  AirWorld w;
  File f;
  if (!f.Open(Input().c_str(), "rb")) return 0;
  // A file that breaks a rule makes the screen generate the level instead.
  if (!w.LoadLevel(&f, 2, true)) return 0;
  for (int i = 0; i < 12; ++i) {
    w.Update();
    // Then far along the track, so the finish and the ground window's end
    // are reached.
    if (i == 6 && w.GetPlane()) w.GetPlane()->position.z = w.GetLength() - 75.0f;
  }
  static test3d::Recording3DDriver driver;
  driver.calls.clear();
  driver.SetProjection(1.0f, 55.0f);
  VideoInfo info;
  w.Render(&driver, &info);
  driver.calls.clear();
  return 0;
}
