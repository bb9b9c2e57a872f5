// Shared set-up for the driver tests: a headless display system installed
// for the test's duration and an empty dirty list.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "graphics/video/dirty_rects.h"
#include "graphics/video/video_info.h"
#include "platform/display/headless_display.h"
#include "support/scripted_display_system.h"

// Base class for driver tests that installs its own scripted display system and empties the dirty
// list around each test. GoogleTest builds a new fixture object per test, so messages recorded in
// sys do not carry over.
class HeadlessVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDisplaySystem(&sys);
    ClearDirtyRects();
  }
  void TearDown() override {
    // The global pointer must be reset here, because sys is destroyed with the fixture right
    // after.
    platform::SetDisplaySystem(nullptr);
    ClearDirtyRects();
  }

  // The game's windowed request: 800 x 600 x 16.
  static VideoInfo Windowed(int w = 800, int h = 600, int bpp = 16, uint32_t flags = 0) {
    VideoInfo info;
    info.width = w;
    info.height = h;
    info.bitsPerPixel = bpp;
    info.requestFlags = flags;
    return info;
  }
  static VideoInfo FullScreen(int w = 800, int h = 600, int bpp = 16, uint32_t flags = 0) {
    return Windowed(w, h, bpp, flags | kVideoFullScreen);
  }

  // Returns the recorded box texts in order and checks each caption on the way; a wrong caption
  // fails the test but does not stop the collecting.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : sys.messages) {
      EXPECT_EQ(m.caption, "Direct Draw Error");
      out.push_back(m.text);
    }
    return out;
  }

  test_support::ScriptedDisplaySystem sys;
};

// The message texts, byte for byte.
inline const std::string kCreateBox =
    "Unable to create a Direct Draw Object.\nThis application requires Direct X to run.Please run setup and "
    "install Direct X before running this software.";
// Ends without a line break, like kCreateBox, while the texts below end with one. Being inline,
// these constants can sit in a header used by several test files.
inline const std::string kVersion4Box =
    "Unable to find a Direct Draw 4 interface.\nThis application requires Direct X 6.0 or greater to run.Please "
    "run setup or install Direct X 6.0 before running this software.";
inline const std::string kNoModeBox =
    "Unable to initialize the required display mode.\nPlease make sure you have the latest video drivers, or "
    "select another\nvideo mode and try again.\n";
// Differs from kSurfacesBox only in its first sentence.
inline const std::string kModeRefusedBox =
    "Unable to initialize the required display mode.\nPlease make make sure no other applications are running "
    "and\nthat you have the latest video drivers installed\n";
inline const std::string kSurfacesBox =
    "Unable to create the required video surfaces.\nPlease make make sure no other applications are running "
    "and\nthat you have the latest video drivers installed\n";
// Differs from kSurfacesBox only by the full stop before the last line break, so the two cannot
// share one constant.
inline const std::string kFlipBackBox =
    "Unable to create the required video surfaces.\nPlease make make sure no other applications are running "
    "and\nthat you have the latest video drivers installed.\n";
inline const std::string kInitBox =
    "Unable to properly initialize video driver.\nPlease rerun setup to install Direct X or check\nyour video "
    "drivers before running this software.The application will now exit.\n";
