// The display configuration the application asks for and the video driver
// reports back. One record lives for the whole run and goes to every driver
// operation that needs the window.
#pragma once

#include <cstdint>

#include "platform/display/display.h"

// Request flags (VideoInfo::requestFlags).
constexpr uint32_t kVideoNearestMode = 0x1;     // a nearby display mode may be taken
constexpr uint32_t kVideoFullScreen = 0x2;      // exclusive full screen; clear = windowed
constexpr uint32_t kVideoWindowMustFit = 0x4;   // windowed at a depth the desktop lacks: fail
constexpr uint32_t kVideoKeepSize = 0x8;        // do not resize the window
constexpr uint32_t kVideoKeepStyle = 0x10;      // read the window's styles instead of writing them
constexpr uint32_t kVideoNoShow = 0x20;         // do not show the window
constexpr uint32_t kVideoPageFlip = 0x40;       // page flipping (full screen, video-memory back buffer)
constexpr uint32_t kVideoSystemMemory = 0x80;   // back buffer in system memory
constexpr uint32_t kVideo3DSurfaces = 0x100;    // surfaces usable as 3-D render targets
constexpr uint32_t kVideoDeviceSearch = 0x200;  // search the display devices first
constexpr uint32_t kVideoZBuffer = 0x400;       // create a depth buffer

// Driver state word (VideoDriver::stateFlags, VideoInfo::stateFlags).
constexpr uint32_t kVideoStateNearestMode = 0x1;
constexpr uint32_t kVideoStateFullScreen = 0x2;
constexpr uint32_t kVideoStatePageFlip = 0x4;
constexpr uint32_t kVideoState3DDevice = 0x10;
constexpr uint32_t kVideoStateZBuffer = 0x80;
constexpr uint32_t kVideoStateCleared = 0x1000;
constexpr uint32_t kVideoStateSurfaces = 0x6000;
constexpr uint32_t kVideoStatePhaseMask = 0xF0000000;
constexpr uint32_t kVideoPhaseCreated = 0x10000000;  // display objects exist, set-up under way
constexpr uint32_t kVideoPhaseReady = 0x20000000;

class VideoInfo {
 public:
  platform::NativeWindow window = nullptr;
  uint32_t requestFlags = 0;
  uint32_t stateFlags = 0;     // copy of the driver's state after Init and Reset
  int32_t width = 0;           // wanted; then the width set up
  int32_t height = 0;          // wanted; then the height set up
  int32_t bitsPerPixel = 0;    // wanted (-1 = the desktop's depth); then the depth set up
  int32_t formatCode = 0;      // pixel-format code of the back buffer
  uint32_t windowStyle = 0;    // window styles for windowed mode
  uint32_t windowExStyle = 0;
  uint32_t reserved[2] = {0, 0};
};
