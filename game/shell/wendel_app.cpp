/*
 * Runs the game's start-up, its switches between the 800 x 600 2D mode and the 640 x 480 3D mode,
 * and the composing of 3D and printed pictures. Code on cooperative threads sets request flags;
 * Update carries out the mode and cursor requests on its next pass, while Draw takes the clear and
 * print requests. Draw leaves plain 2D pictures to GameApplication and composes the others itself.
 * A world given to SetWorld stays in use until a leave request or the destructor deletes it.
 */
#include "game/shell/wendel_app.h"

#include <cstring>
#include <new>

#include "core/thread.h"
#include "game/games3d/world3d.h"
#include "game/shell/player_name.h"
#include "graphics/pixel_buffer.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/graphic_object.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/video/direct3d_video_driver.h"
#include "graphics/video/dirty_rects.h"
#include "graphics/video/video_info.h"
#include "sound/movie/bink_movie_object.h"
#include "sound/miles_sound_driver.h"
#include "sound/sound_driver.h"
#include "sound/sound_info.h"

namespace {

constexpr uint32_t kEnter3DFlags = kVideo3DSurfaces | kVideoZBuffer;       // 0x500
constexpr uint32_t kLeave3DCleared = kVideoPageFlip | kVideo3DSurfaces;    // 0x140
constexpr uint32_t kLeave3DSet = kVideoSystemMemory;                       // 0x80

}  // namespace

WendelApp* GetApp() { return dynamic_cast<WendelApp*>(g_app); }

WendelApp::WendelApp() {
  std::memset(currentSpeech, 0, sizeof currentSpeech);
  currentSpeechPriority = 0;
  std::memset(pendingSpeech, 0, sizeof pendingSpeech);
  pendingSpeechPriority = 0;
  musicTheme = 0;
  enter3DRequest = leave3DRequest = clearRequest = printRequest = false;
  std::memset(introPromptPlayed, 0, sizeof introPromptPlayed);
  cursorAnchor = Point{};
  cursorIdleFrames = 0;
  cursorHidden = false;
  hideCursorRequest = showCursorRequest = false;
  world = nullptr;

  name_ = "Wendel Tales";
  SetFrameRate(30.0f);
  // This is the 2D mode that Update goes back to after a 3D game, so the size must match the one
  // in its leave branch.
  width_ = 800;
  height_ = 600;
  depth_ = 16;
  flags_ = (flags_ & ~4u) | 2u;
  largeIcon_ = 101;
  smallIcon_ = 102;
}

WendelApp::~WendelApp() {
  // A world still held when the program ends (the window closed during a
  // 3D game) is the application's to delete.
  delete world;
  world = nullptr;
}

VideoDriver* WendelApp::MakeGameVideoDriver() { return new (std::nothrow) Direct3DVideoDriver(); }

SoundDriver* WendelApp::MakeGameSoundDriver() { return new (std::nothrow) MilesSoundDriver(); }

bool WendelApp::Init() {
  // Installed before the base Init runs; a driver that is already set is kept.
  if (!videoDriver_) videoDriver_ = MakeGameVideoDriver();
  if (!soundDriver_) soundDriver_ = MakeGameSoundDriver();
  if (!GameApplication::Init()) return false;
  // Without the folder every profile and win of the run would be lost
  // without a word.
  EnsureDataFolder();
  SelectBinkSoundSystem(soundDriver_);
  SharedRef<Animation> cursor;
  GetAnimation(cursor, kCursorFile);
  graphicsManager_->SetCursorAnimation(cursor);
  // Calling an empty std::function would throw, so a missing maker is turned into a null task,
  // which fails Init.
  Thread* task = introTaskMaker_ ? introTaskMaker_() : nullptr;
  if (!task) return false;
  if (!threadManager_->StartThread(task, 1, kIntroStackSize)) {
    // A thread that could not be started is still ours to delete.
    delete task;
    return false;
  }
  return true;
}

void WendelApp::ConfigureVideo() { flags_ &= ~2u; }

void WendelApp::ConfigureSound() {
  soundInfo_->window = MainWindowHandle();
  soundInfo_->flags = SoundInfo::kKeepRunning;
  soundInfo_->sampleRate = 22050;
  soundInfo_->bitsPerSample = 16;
  soundInfo_->voices = 12;
}

int WendelApp::HandleMessage(int event, int a, int b, int c, int modifiers) {
  return GameApplication::HandleMessage(event, a, b, c, modifiers);
}

void WendelApp::WaitFrame() {
  if (!threadManager_) return;
  // Outside a cooperative thread there is nothing to yield, so the call returns at once and a mode
  // request would still be pending.
  if (Thread* t = threadManager_->GetCurrentThread()) Thread::Yield(t, 0);
}

void WendelApp::RequestEnter3D() {
  enter3DRequest = true;
  // Draw takes this request, not Update, and only when it composes the picture itself, so it stays
  // set until there is a world or a page to print.
  clearRequest = true;
  WaitFrame();
  if (!videoDriver_) return;
  // Set after the wait, so that the viewport and projection apply to the new mode and not to the
  // one being replaced.
  Rect view = kView3D;
  videoDriver_->SetViewport(&view);
  videoDriver_->SetProjection(1.0f, 55.0f);
}

void WendelApp::RequestLeave3D() {
  leave3DRequest = true;
  // Update deletes the world during this wait, so the caller must not use a pointer to it
  // afterwards.
  WaitFrame();
}

// Replaces the pointer without deleting a world that was set before.
void WendelApp::SetWorld(World3D* w) { world = w; }

int32_t WendelApp::GetDisplayFormatCode() {
  int32_t code = 0;
  if (videoDriver_ && videoDriver_->GetFormatCode(&code)) return code;
  return -1;
}

int32_t WendelApp::GetDisplayImageFormat() {
  switch (GetDisplayFormatCode()) {
    case 7: return 1;
    case 8: return 2;
    case 6: return 3;
    case 11: return 4;
    case 12: return 5;
    default: return 0;
  }
}

void WendelApp::RestartTiming() { SetFrameNumber(-1); }

void WendelApp::HideCursor() {
  if (!graphicsManager_) return;
  graphicsManager_->ResetCursorAnimation(nullptr);
  cursorHidden = true;
  cursorIdleFrames = 0;
  // The anchor is where the pointer rested when it was hidden; UpdateCursorVisibility brings the
  // cursor back once the position differs from it.
  graphicsManager_->GetMousePos(&cursorAnchor);
}

void WendelApp::ShowCursor() {
  if (!graphicsManager_) return;
  SharedRef<Animation> cursor;
  GetAnimation(cursor, kCursorFile);
  graphicsManager_->SetCursorAnimation(cursor);
  cursorHidden = false;
  cursorIdleFrames = 0;
  graphicsManager_->GetMousePos(&cursorAnchor);
}

void WendelApp::UpdateCursorVisibility(GraphicObject* a, GraphicObject* b) {
  if (!graphicsManager_) return;
  Point mouse;
  graphicsManager_->GetMousePos(&mouse);
  const bool moved = mouse.x != cursorAnchor.x || mouse.y != cursorAnchor.y;
  // State bit value 8: the widget shows its highlighted look.
  const bool active = (a && (a->GetState() & 8u)) || (b && (b->GetState() & 8u));
  if (cursorHidden) {
    if (moved || active) ShowCursor();
    return;
  }
  if (moved || active) {
    cursorIdleFrames = 0;
    cursorAnchor = mouse;
    return;
  }
  // Still updates 1 to 90 only count; the 91st hides the cursor.
  if (++cursorIdleFrames > kCursorIdleLimit) HideCursor();
}

void WendelApp::MarkScreenDirty() { MarkWholeScreen(); }

// Tests no pointers: callers must have checked videoDriver_ and videoInfo_.
void WendelApp::ClearAllBuffers() {
  videoDriver_->ClearBack(videoInfo_);
  videoDriver_->ClearFront(videoInfo_);
  videoDriver_->ClearZ(videoInfo_);
}

bool WendelApp::SwitchMode(const VideoInfo& previous) {
  if (videoDriver_->Reset(videoInfo_)) return true;
  // The game must not go on with no picture: back to the mode that worked,
  // and when even that is gone, the start-up message and an orderly end.
  // A driver whose reset failed may have shut its display down; then only a
  // fresh start brings the old mode back.
  *videoInfo_ = previous;
  if (!videoDriver_->Reset(videoInfo_) && !videoDriver_->Init(videoInfo_)) {
    ShowMessage(std::string("Unable to initialize required video driver objects") + kInstallHint,
                "Unable to initialize required object");
    RequestQuit();
  }
  return false;
}

void WendelApp::ChangeMode(int32_t width, int32_t height, uint32_t clearFlags, uint32_t setFlags) {
  if (soundDriver_) soundDriver_->StopAll();
  // Also sets musicTheme to 0, so a later SetMusic with the same theme loads and starts it again
  // instead of returning early.
  SetMusic(0);
  if (!videoDriver_ || !videoInfo_) return;
  // Copied before the fields change, because SwitchMode writes it back when the new mode fails.
  const VideoInfo previous = *videoInfo_;
  // Clearing comes before setting: on leaving 3D, flags of 0x500 lose 0x100 and gain 0x80, giving
  // 0x480.
  videoInfo_->requestFlags = (videoInfo_->requestFlags & ~clearFlags) | setFlags;
  videoInfo_->window = MainWindowHandle();
  videoInfo_->width = width;
  videoInfo_->height = height;
  videoInfo_->bitsPerPixel = 16;
  SwitchMode(previous);
  MarkScreenDirty();
}

void WendelApp::Update() {
  if (enter3DRequest) {
    enter3DRequest = false;
    ChangeMode(640, 480, 0, kEnter3DFlags);
    if (videoDriver_ && videoInfo_) ClearAllBuffers();
    if (graphicsManager_) graphicsManager_->RefreshKeyboard();
  }
  if (leave3DRequest) {
    leave3DRequest = false;
    ChangeMode(800, 600, kLeave3DCleared, kLeave3DSet);
    // The pointer is nulled in the same update, so the next Draw does not touch the deleted world.
    // Leaving with no world set is harmless, as deleting null does nothing.
    delete world;
    world = nullptr;
    if (graphicsManager_) graphicsManager_->RefreshKeyboard();
  }
  if (hideCursorRequest) {
    hideCursorRequest = false;
    if (graphicsManager_ && videoInfo_) {
      // Centred before HideCursor records the anchor; the other way round, the jump would count as
      // movement and show the cursor again.
      graphicsManager_->SetMousePosition(videoInfo_->width / 2, videoInfo_->height / 2);
    }
    HideCursor();
  }
  if (showCursorRequest) {
    showCursorRequest = false;
    if (graphicsManager_ && videoInfo_) {
      graphicsManager_->SetMousePosition(videoInfo_->width / 2, videoInfo_->height / 2);
    }
    ShowCursor();
  }
  // Comes after the mode switches, because ChangeMode stops every sound and would cut off a line
  // started earlier in the same update.
  ServiceSpeech();
}

void WendelApp::Draw() {
  // A print request takes the long path even without a world, since the page is printed from the
  // locked buffer below.
  if (!world && !printRequest) {
    GameApplication::Draw();
    return;
  }
  if (!videoDriver_ || !videoInfo_) return;
  if (clearRequest) {
    MarkScreenDirty();
    ClearAllBuffers();
    clearRequest = false;
  }
  if (world) {
    Rect view = kView3D;
    videoDriver_->ClearZRect(videoInfo_, &view);
    world->Render(videoDriver_, videoInfo_);
    // The 2D layers redraw over the fresh 3D view.
    AddDirtyRect(&view, true, false, nullptr, 0);
  }
  // The world is rendered through the driver before the lock, the 2D layers into the locked pixels
  // after it. When the lock fails, a print request stays set and is tried again at the next
  // picture.
  if (!videoDriver_->LockBack(videoInfo_)) {
    MarkScreenDirty();
    return;
  }
  PixelBuffer buffer;
  videoDriver_->GetPixelBuffer(&buffer);
  // No background clearing: the 3D view drawn above must survive.
  if (graphicsManager_) graphicsManager_->DrawDirty(buffer, nullptr, false);
  PostDraw(buffer);
  if (printRequest) {
    // Before the overlay, so the page shows neither cursor nor dragged object.
    printRequest = false;
    buffer.Print(kPrintArea, "Wendel Tales", true);
  }
  if (graphicsManager_) graphicsManager_->DrawOverlay(buffer, nullptr);
  videoDriver_->UnlockBack(videoInfo_);
  // Presented without the vertical-blank wait: the 3D games need the time.
  if (videoDriver_->Present(videoInfo_, DirtyRectCapacity(), GetDirtyRects(), false)) {
    // The rectangles age only once the picture has been presented; after a failure the whole
    // screen is marked, so the next picture is redrawn in full.
    AgeDirtyRects();
  } else {
    MarkScreenDirty();
  }
}
