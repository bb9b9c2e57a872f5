// Level files as the Drive game reads them: the bytes as a ".lvl" file read
// into a Drive world with its road images in place, then a stretch of
// driving (the car with Up and Right held in mind: fast and off to the
// side, the falcon, the pigeons, the balls and what falls move, collisions
// act) and one picture on a driver that records what it is asked to draw.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/file.h"
#include "fuzz/fuzz_folder.h"
#include "game/games3d/drive/drive_car.h"
#include "game/games3d/drive/drive_world.h"
#include "graphics/video/video_info.h"
#include "tests/graphics/video/recording_3d_driver.h"
#include "tools/wtbuild/lvl.h"

namespace {

const std::filesystem::path& Input() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path root = fuzz_folder::Make("drivelvl");
    for (const char* name : {"ground_1.qwi", "ground_2.qwi", "yellow.qwi"}) {
      wtbuild::WriteFile(root, std::string("art/drive/textures/") + name,
                         wtbuild::WriteGroundImage(wtbuild::Picture(4, 4, {80, 80, 88, 255})));
    }
    return root / "input.lvl";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_folder::WriteBytes(Input(), data, size)) return 0;
  DriveWorld w;
  File f;
  if (!f.Open(Input().c_str(), "rb")) return 0;
  // A file that breaks a rule makes the screen generate the level instead.
  if (!w.ReadLevel(&f, 2)) return 0;
  for (int i = 0; i < 12; ++i) {
    if (DriveCar* car = w.GetCar()) {
      car->speed = 0.3f;
      car->position.x += 0.2f;
      // Then far along the street, so the finish and the ground window's
      // end are reached.
      if (i == 6) car->position.z = w.GetLength() - 75.0f;
    }
    w.Update();
  }
  static test3d::Recording3DDriver driver;
  driver.calls.clear();
  driver.SetProjection(1.0f, 55.0f);
  VideoInfo info;
  w.Render(&driver, &info);
  driver.calls.clear();
  return 0;
}
