/*
 * Builds the game's subsystems in a fixed order, runs them on a fixed-step clock and releases them
 * again. Init stops at the first failure and leaves the release to Exit, which copes with parts
 * that were not reached. RunFrame chooses between a paused update, a game update and idling, then
 * draws unless it is behind; RestMicroseconds works from the same timers and counters to tell the
 * message loop how long it may sleep. HandleMessage repaints, mutes or pauses on window events and
 * forwards most of them to the graphics manager. Drawing and repainting meet in the shared list of
 * dirty rectangles.
 */
#include "core/app/game_application.h"

#include <cstdio>
#include <new>

#include "core/random.h"
#include "core/thread.h"
#include "core/timer.h"
#include "graphics/pixel_buffer.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/win32_graphics_manager.h"
#include "graphics/video/direct_draw4_video_driver.h"
#include "graphics/video/dirty_rects.h"
#include "graphics/video/video_driver.h"
#include "graphics/video/video_info.h"
#include "platform/window/window.h"
#include "sound/direct_sound_driver.h"
#include "sound/sound_database.h"
#include "sound/sound_driver.h"
#include "sound/sound_info.h"

// Checked at compile time, so a change to one of these flags stops the build instead of altering
// what ConfigureSound requests.
static_assert(GameApplication::kEngineSoundFlags ==
                  (SoundInfo::kExclusive | SoundInfo::kStereo | SoundInfo::kKeepRunning),
              "the engine asks for every output feature a driver may offer");

const char* const GameApplication::kInstallHint =
    "\nPlease make sure DirectX and the game are properly installed,\n"
    "and that you have at least 16 MB RAM and 32MB free hard disk space,\n";

namespace {

const char* const kCreateCaption = "Unable to create required object";
const char* const kInitCaption = "Unable to initialize required object";

std::string WithHint(const char* text) { return std::string(text) + GameApplication::kInstallHint; }

// Gives null when there is no application or it is of another kind; the global accessors below
// then return null too.
GameApplication* Game() { return dynamic_cast<GameApplication*>(g_app); }

}  // namespace

GraphicsManager* GetGraphicsManager() {
  GameApplication* g = Game();
  return g ? g->GetGraphicsManagerObject() : nullptr;
}

SoundDriver* GetSoundDriver() {
  GameApplication* g = Game();
  return g ? g->GetSoundDriverObject() : nullptr;
}

SoundDatabase* GetSoundDatabase() {
  GameApplication* g = Game();
  return g ? g->GetSoundDatabaseObject() : nullptr;
}

ThreadManager* GetThreadManager() {
  GameApplication* g = Game();
  return g ? g->GetThreadManagerObject() : nullptr;
}

GameApplication::GameApplication() {
  name_ = "Game Application";
  // Pictures are converted to the display's format as it is at the time of
  // the request; without a driver (or a code) they stay as read.
  resourceCache_.SetFormatSource([this]() -> int {
    // The driver is looked up at each request, not when the source is set, since it does not exist
    // yet while the constructor runs.
    std::int32_t code = 0;
    if (videoDriver_ && videoDriver_->GetFormatCode(&code)) return code;
    return 0;
  });
}

GameApplication::~GameApplication() { resourceCache_.Clear(); }

void GameApplication::GetAnimation(SharedRef<Animation>& out, const char* fileName) {
  resourceCache_.GetAnimation(out, fileName);
}

void GameApplication::GetFont(SharedRef<Font>& out, const char* fileName) {
  resourceCache_.GetFont(out, fileName);
}

SharedRef<Animation> GameApplication::FindAnimation(const char* fileName) {
  return resourceCache_.FindAnimation(fileName);
}

SharedRef<Animation> GameApplication::GetOrLoadAnimation(const char* fileName) {
  return resourceCache_.GetOrLoadAnimation(fileName);
}

void GameApplication::MatchAnimationFormat(SharedRef<Animation> animation) {
  resourceCache_.MatchAnimationFormat(std::move(animation));
}

void GameApplication::MatchFontFormat(SharedRef<Font> font) {
  resourceCache_.MatchFontFormat(std::move(font));
}

// The factories from here to MakeTimer return null when memory for the object runs out, which is
// what Init tests for. Ownership passes to this class, and Exit deletes the objects.
VideoInfo* GameApplication::MakeVideoInfo() { return new (std::nothrow) VideoInfo(); }
VideoDriver* GameApplication::MakeVideoDriver() { return new (std::nothrow) DirectDraw4VideoDriver(); }
SoundInfo* GameApplication::MakeSoundInfo() { return new (std::nothrow) SoundInfo(); }
SoundDriver* GameApplication::MakeSoundDriver() { return new (std::nothrow) DirectSoundDriver(); }
// The base SoundDriver serves as the silent one, so the rest of the engine can keep calling a
// driver when the real one fails.
SoundDriver* GameApplication::MakeSilentSoundDriver() { return new (std::nothrow) SoundDriver(); }
SoundDatabase* GameApplication::MakeSoundDatabase() { return new (std::nothrow) SoundDatabase(); }
GraphicsManager* GameApplication::MakeGraphicsManager() {
  return new (std::nothrow) Win32GraphicsManager();
}
ThreadManager* GameApplication::MakeThreadManager() { return new (std::nothrow) ThreadManager(); }
Timer* GameApplication::MakeTimer() { return new (std::nothrow) Timer(); }

// True means OK. Without a window layer the text goes to stderr and the answer is always true, so
// the question about missing sound is then taken as "continue".
bool GameApplication::ShowMessage(const std::string& text, const char* caption, bool okCancel) {
  platform::WindowSystem* ws = platform::GetWindowSystem();
  if (!ws) {
    std::fprintf(stderr, "[%s]\n%s\n", caption, text.c_str());
    return true;
  }
  return ws->ShowMessageBox(text, caption,
                            okCancel ? platform::MessageBoxButtons::OkCancel
                                     : platform::MessageBoxButtons::Ok) ==
         platform::MessageBoxResult::Ok;
}

void* GameApplication::MainWindowHandle() const {
  platform::WindowSystem* ws = platform::GetWindowSystem();
  return ws ? ws->NativeWindow() : nullptr;
}

// Bit 0 of flags_ holds the choice between "win" and "full", and the later option wins. Parsing
// happens inside SingleWinApp::Init, before ConfigureVideo reads the flags. Other words go to
// WinApp.
bool GameApplication::ParseOption() {
  const char* word = GetOptionWord();
  if (EqualsNoCase(word, "win")) {
    flags_ &= ~1u;
    return true;
  }
  if (EqualsNoCase(word, "full")) {
    flags_ |= 1u;
    return true;
  }
  if (EqualsNoCase(word, "norest")) {
    restWhenIdle_ = false;
    return true;
  }
  return WinApp::ParseOption();
}

void GameApplication::ConfigureVideo() {
  videoInfo_->window = MainWindowHandle();
  videoInfo_->width = width_;
  videoInfo_->height = height_;
  videoInfo_->bitsPerPixel = depth_;
  videoInfo_->windowStyle = style_;
  videoInfo_->windowExStyle = exStyle_;
  // Translates the application's own bits into the driver's request bits: flags_ of 5 (bits 0 and
  // 2) gives 0x202.
  std::uint32_t request = 0;
  if (flags_ & 1u) request |= 0x2;
  if (flags_ & 2u) request |= 0x100;
  if (flags_ & 4u) request |= 0x200;
  videoInfo_->requestFlags = request;
}

void GameApplication::ConfigureSound() {
  soundInfo_->window = MainWindowHandle();
  soundInfo_->flags = kEngineSoundFlags;
}

// The drivers are only lent to the movie player, so this must run after both exist, and Exit
// removes the player before them.
void GameApplication::ConfigureMovie() {
  movieInfo_->window = MainWindowHandle();
  movieInfo_->soundDriver = soundDriver_;
  movieInfo_->videoDriver = videoDriver_;
  movieInfo_->quality = MovieInfo::kEngineQuality;
  movieInfo_->reserved = 0;
}

// The rate must be above zero. The period is rounded to whole microseconds: 60 gives 16667, 30
// gives 33333. Setting frameNumber_ to 0 makes the next RunFrame restart its timeline, so the old
// count is not measured against the new period.
void GameApplication::SetFrameRate(float updatesPerSecond) {
  framePeriod_ = static_cast<int>(1000000.0f / updatesPerSecond + 0.5f);
  frameNumber_ = 0;
  if (frameTimer_) frameTimer_->SetElapsedMicroseconds(framePeriod_ / 2);
}

// Returns false at the first failure without undoing earlier steps; RunApplication then calls
// Exit. Where a member is tested before it is made, an object set beforehand is kept and only
// initialised.
bool GameApplication::Init() {
  // 1. Command line, main window, console. A second instance ends here.
  if (!SingleWinApp::Init()) return false;

  // 2. The game's random numbers start from the moment of start-up.
  {
    Timer seed;
    SeedRand(static_cast<std::uint32_t>(seed.GetStartCount() & 0xFFFFFFFFu));
  }

  // 3-6. Video.
  videoInfo_ = MakeVideoInfo();
  if (!videoInfo_) {
    ShowMessage(WithHint("Unable to create required video information object"), kCreateCaption);
    return false;
  }
  if (!videoDriver_) {
    videoDriver_ = MakeVideoDriver();
    if (!videoDriver_) {
      ShowMessage(WithHint("Unable to create required video driver object"), kCreateCaption);
      return false;
    }
  }
  // The qualified call fills in the defaults; the plain one after it lets an override change them
  // before the driver reads the result. Sound and movies follow the same pattern.
  GameApplication::ConfigureVideo();
  ConfigureVideo();
  if (!videoDriver_->Init(videoInfo_)) {
    ShowMessage(WithHint("Unable to initialize required video driver objects"), kInitCaption);
    return false;
  }

  // 7-10. Sound.
  soundInfo_ = MakeSoundInfo();
  if (!soundInfo_) {
    ShowMessage(WithHint("Unable to create required sound information object"), kCreateCaption);
    return false;
  }
  if (!soundDriver_) {
    soundDriver_ = MakeSoundDriver();
    if (!soundDriver_) {
      ShowMessage(WithHint("Unable to create required sound driver object"), kCreateCaption);
      return false;
    }
  }
  soundInfo_->window = MainWindowHandle();
  soundInfo_->flags = kEngineSoundFlags;
  ConfigureSound();
  if (!soundDriver_->Init(soundInfo_)) {
    bool goOn = ShowMessage(
        "Unable to initialize sound driver.\n"
        "Please make sure DirectX is installed, that no otherapplication is using the sound "
        "card, the sound card\n"
        "is properly installed, and the latest drivers are being used.\n"
        "Press OK to continue without sound, CANCEL to exit.\n",
        "Unable to initialize sound", true);
    // The failed driver is deleted before the answer is looked at, so on Cancel the pointer is
    // null and Exit does not shut down a driver that never started.
    delete soundDriver_;
    soundDriver_ = nullptr;
    if (!goOn) return false;
    soundDriver_ = MakeSilentSoundDriver();
    if (!soundDriver_) {
      std::fprintf(stderr, "Wendel Tales: the silent sound driver could not be made.\n");
      return false;
    }
    soundDriver_->Init(soundInfo_);
  }

  // 11. The named sounds.
  if (!soundDatabase_) {
    soundDatabase_ = MakeSoundDatabase();
    if (!soundDatabase_) {
      ShowMessage(WithHint("Unable to initialize sound database"),
                  "Unable to initialize sound database");
      return false;
    }
  }
  if (!soundDatabase_->Init(500, 100, 13, 13)) {
    ShowMessage(WithHint("Unable to initialize required sound database"), kInitCaption);
    return false;
  }

  // 12. Graphics.
  if (!graphicsManager_) {
    graphicsManager_ = MakeGraphicsManager();
    if (!graphicsManager_) {
      ShowMessage(WithHint("Unable to create required graphics manager object"), kCreateCaption);
      return false;
    }
  }
  // Must come after the video step, since the manager is given the video driver.
  if (!graphicsManager_->Init(MainWindowHandle(), videoDriver_)) {
    ShowMessage(WithHint("Unable to initialize required graphics manager objects"), kInitCaption);
    return false;
  }

  // 13. Resource caches (2^14 and 2^9 buckets).
  resourceCache_.Clear();
  resourceCache_.Init();

  // 14. An optional movie player.
  if (moviePlayer_) {
    movieInfo_ = new (std::nothrow) MovieInfo();
    if (!movieInfo_) {
      ShowMessage(WithHint("Unable to create required movie information object"), kCreateCaption);
      return false;
    }
    GameApplication::ConfigureMovie();
    ConfigureMovie();
    if (!moviePlayer_->Init(movieInfo_)) {
      ShowMessage(
          "Unable to initialize movie player\n"
          "Please make sure DirectX and the game are properly installed.\n",
          "Unable to initialize movie player");
      return false;
    }
  }

  // 15. Cooperative threads.
  if (!threadManager_) {
    threadManager_ = MakeThreadManager();
    if (!threadManager_) {
      ShowMessage(WithHint("Unable to create required thread objects"), kCreateCaption);
      return false;
    }
  }
  if (!threadManager_->Init(0x80000, 0x80000)) {
    ShowMessage(WithHint("Unable to initialize required thread objects"), kInitCaption);
    return false;
  }

  // 16-17. Timers.
  frameTimer_ = MakeTimer();
  if (!frameTimer_) {
    ShowMessage(WithHint("Unable to create required timer object"), kCreateCaption);
    return false;
  }
  pauseTimer_ = MakeTimer();
  if (!pauseTimer_) {
    ShowMessage(WithHint("Unable to create required pause timer object"), kCreateCaption);
    return false;
  }
  return true;
}

// False asks the message loop to close the window; true carries on, whether or not anything was
// updated or drawn.
bool GameApplication::RunFrame() {
  if (!IsRunning()) return false;
  if (quitRequest_) {
    // Cleared as it is taken, so one request gives one close message and frames go on until the
    // window is destroyed.
    quitRequest_ = false;
    return false;
  }
  if (!frameTimer_ || !pauseTimer_) return true;
  if (frameNumber_ <= 0) {
    // Counting starts at 1, so the first update falls due one full period after the timers are
    // reset.
    frameNumber_ = 1;
    frameTimer_->SetElapsedMicroseconds(0);
    pauseTimer_->SetElapsedMicroseconds(0);
    lastPausedUpdate_ = 0;
  }
  if (pauseToggleRequest_) {
    // A request made during an update waits until here, so the update finishes in the state it
    // began in.
    TogglePause();
    pauseToggleRequest_ = false;
  }
  const std::int64_t period = framePeriod_;
  if (paused_) {
    // The next paused update is timed from the end of the last one, so a late one moves the
    // schedule and is not caught up. Nothing is drawn on this path.
    if (pauseTimer_->ElapsedMicroseconds() > lastPausedUpdate_ + period) {
      UpdateEngine(framePeriod_);
      PausedUpdate();
      lastPausedUpdate_ = pauseTimer_->ElapsedMicroseconds();
    }
    return true;
  }
  lastPausedUpdate_ = pauseTimer_->ElapsedMicroseconds();
  // 64-bit: the product passes the 32-bit range after about 36 minutes.
  const std::int64_t due = period * static_cast<std::int64_t>(frameNumber_);
  // The due time comes from the frame count, not from the last update, so lateness does not add up
  // and missed updates are caught up one per turn. With a period of 33333, frame 10 is due at
  // 333330 and runs from 333331 on.
  if (frameTimer_->ElapsedMicroseconds() > due) {
    UpdateEngine(framePeriod_);
    Update();
    ++frameNumber_;
    drawnSinceUpdate_ = false;
  } else {
    Idle();
  }
  // `due` still belongs to the frame handled above, so due + period is when the next one falls
  // due. In the example, drawing is skipped from 366663 on, to let updates catch up, but at most
  // maxSkippedDraws_ times in a row so that the picture still moves.
  if (frameTimer_->ElapsedMicroseconds() >= due + period && skippedDraws_ < maxSkippedDraws_) {
    ++skippedDraws_;
    return true;
  }
  Draw();
  skippedDraws_ = 0;
  drawnSinceUpdate_ = true;
  return true;
}

// Returns 0 whenever the next RunFrame has something to do at once, such as a pending request or
// the first frame.
std::int64_t GameApplication::RestMicroseconds() {
  if (!restWhenIdle_ || !IsRunning() || quitRequest_ || pauseToggleRequest_ || !frameTimer_ || !pauseTimer_ ||
      frameNumber_ <= 0) {
    return 0;
  }
  const std::int64_t period = framePeriod_;
  // An update runs once its timer has passed the due time, hence the one
  // microsecond more.
  if (paused_) {
    // With the last update at 100000, a period of 33333 and the timer at 120000, the wait is
    // 13334.
    const std::int64_t wait = lastPausedUpdate_ + period - pauseTimer_->ElapsedMicroseconds() + 1;
    return wait > 0 ? wait : 0;
  }
  // After an update whose drawing was skipped, the loop must not sleep, or the new state would
  // stay unseen until the next update.
  if (!drawnSinceUpdate_) return 0;
  const std::int64_t due = period * static_cast<std::int64_t>(frameNumber_);
  const std::int64_t wait = due - frameTimer_->ElapsedMicroseconds() + 1;
  return wait > 0 ? wait : 0;
}

// Runs before Update and also before PausedUpdate, so game code finds the engine already advanced.
// The elapsed time passed in is the nominal period, not a measured one, which keeps each step the
// same size on a slow machine.
void GameApplication::UpdateEngine(int elapsedUs) {
  if (soundDriver_) soundDriver_->Update(soundInfo_);
  if (videoDriver_) videoDriver_->UpdatePaletteFade(videoInfo_);
  if (moviePlayer_) moviePlayer_->Update(movieInfo_);
  if (graphicsManager_) graphicsManager_->UpdateTree(elapsedUs, videoDriver_, soundDriver_);
  if (threadManager_) threadManager_->Step(elapsedUs);
}

// Takes the place of an update in unpaused turns when none is due yet, and advances no time.
void GameApplication::Idle() {
  if (soundDriver_) soundDriver_->Idle(soundInfo_);
  if (videoDriver_) videoDriver_->Idle(videoInfo_);
  if (moviePlayer_) moviePlayer_->Idle(movieInfo_);
  if (graphicsManager_) graphicsManager_->PostUpdate(videoDriver_, soundDriver_);
}

void GameApplication::Update() {}
void GameApplication::PostDraw(PixelBuffer&) {}
void GameApplication::PausedUpdate() {}
void GameApplication::RequestPauseToggle() { pauseToggleRequest_ = true; }

// Used when a frame could not be drawn or shown, so that the next Draw repaints everything instead
// of only the latest changes.
void GameApplication::MarkWholeScreen() {
  if (!videoInfo_) return;
  Rect r{0, 0, videoInfo_->width, videoInfo_->height};
  AddDirtyRect(&r, true, false, nullptr, 0);
}

void GameApplication::Draw() {
  if (!videoDriver_ || !videoInfo_) return;
  if (!videoDriver_->LockBack(videoInfo_)) {
    MarkWholeScreen();
    return;
  }
  PixelBuffer buffer;
  // The buffer is fetched after the lock and used only before UnlockBack, so no early return may
  // be added between the two.
  videoDriver_->GetPixelBuffer(&buffer);
  if (graphicsManager_) graphicsManager_->DrawDirty(buffer, nullptr, true);
  // This order sets the layers: the dirty parts of the scene, then what the game adds, then the
  // overlay on top.
  PostDraw(buffer);
  if (graphicsManager_) graphicsManager_->DrawOverlay(buffer, nullptr);
  videoDriver_->UnlockBack(videoInfo_);
  // The dirty list is aged only once the frame has reached the screen; ageing it after a failure
  // would lose areas that were never shown.
  if (videoDriver_->Present(videoInfo_, DirtyRectCapacity(), GetDirtyRects(), waitVBlank_)) {
    AgeDirtyRects();
  } else {
    MarkWholeScreen();
  }
}

// Each part flips its own state, so they must all be toggled together or they drift apart.
// pauseTimer_ is left running because it paces the paused updates. Returns the new state.
bool GameApplication::TogglePause() {
  if (frameTimer_) frameTimer_->TogglePause();
  if (videoDriver_) videoDriver_->TogglePaletteSave();
  if (graphicsManager_) graphicsManager_->TogglePause();
  if (soundDriver_) soundDriver_->TogglePause();
  if (threadManager_) threadManager_->TogglePause();
  paused_ = !paused_;
  lastPausedUpdate_ = pauseTimer_ ? pauseTimer_->ElapsedMicroseconds() : 0;
  return paused_;
}

void GameApplication::PresentAndMark(int left, int top, int right, int bottom) {
  Rect r{left, top, right, bottom};
  if (videoDriver_) {
    videoDriver_->PresentRect(videoInfo_, &r, false);
    // The area is also marked dirty, so the next Draw renders it afresh after this immediate copy.
    AddDirtyRect(&r, true, false, nullptr, 0);
  }
}

// A case that returns 1 ends the handling here, while one that breaks goes on to the graphics
// manager and then to WinApp.
int GameApplication::HandleMessage(int event, int a, int b, int c, int modifiers) {
  switch (event) {
    case kEventPaint: {
      // Undoes Pack and keeps the sign: 0xFFFF0010 gives -1 for the high half and 16 for the low
      // one.
      auto high = [](int v) { return static_cast<int>(static_cast<std::int16_t>((static_cast<std::uint32_t>(v) >> 16) & 0xFFFF)); };
      auto low = [](int v) { return static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint32_t>(v) & 0xFFFF)); };
      PresentAndMark(high(b), low(b), high(a), low(a));
      // Painting stays unhandled on purpose of the result: WinApp returns 0 for it, and WindowProc
      // then calls the default procedure, which on Windows clears the update region.
      break;
    }
    case kEventSetCursor: {
      if (platform::WindowSystem* ws = platform::GetWindowSystem()) ws->ShowSystemCursor(false);
      // Reporting this as handled keeps the default procedure from bringing the system cursor
      // back.
      return 1;
    }
    case kEventActivate:
      // The window exists before the video objects do, so an activation may arrive while either is
      // still null.
      if (videoInfo_ && videoDriver_) {
        videoDriver_->ApplyPalette();
        PresentAndMark(0, 0, videoInfo_->width, videoInfo_->height);
      }
      return 1;
    case kEventDeactivate:
      if (soundDriver_) soundDriver_->Mute();
      break;
    case kEventActivateAfter:
      if (soundDriver_) soundDriver_->Unmute();
      break;
    case kEventTogglePause:
      TogglePause();
      return 1;
    default:
      break;
  }
  // Must come before the call to WinApp: a destroy event leads there to Exit, which deletes the
  // graphics manager.
  if (graphicsManager_) graphicsManager_->HandleMessage(event, a, b, c, modifiers);
  return WinApp::HandleMessage(event, a, b, c, modifiers);
}

// Releases users before what they use, roughly the reverse of Init. Pointers are set to null as
// they go and null ones are skipped, so it may run after a partial Init or a second time.
void GameApplication::Exit() {
  delete frameTimer_;
  frameTimer_ = nullptr;
  delete pauseTimer_;
  pauseTimer_ = nullptr;
  delete threadManager_;
  threadManager_ = nullptr;
  if (moviePlayer_) {
    moviePlayer_->Shutdown();
    delete moviePlayer_;
    moviePlayer_ = nullptr;
  }
  delete movieInfo_;
  movieInfo_ = nullptr;
  // The cache is emptied while the video driver still exists, as its format source reads that
  // driver.
  resourceCache_.Clear();
  if (graphicsManager_) {
    graphicsManager_->Shutdown();
    delete graphicsManager_;
    graphicsManager_ = nullptr;
  }
  if (soundDatabase_) {
    soundDatabase_->Shutdown();
    delete soundDatabase_;
    soundDatabase_ = nullptr;
  }
  if (soundDriver_) {
    soundDriver_->Shutdown();
    delete soundDriver_;
    soundDriver_ = nullptr;
  }
  // The information block goes after its driver, which was given the pointer in Init; video below
  // does the same.
  delete soundInfo_;
  soundInfo_ = nullptr;
  if (videoDriver_) {
    videoDriver_->Shutdown();
    delete videoDriver_;
    videoDriver_ = nullptr;
  }
  delete videoInfo_;
  videoInfo_ = nullptr;
  // Comes last and clears the running flag, so later RunFrame calls return false before touching a
  // timer.
  SingleWinApp::Exit();
}
