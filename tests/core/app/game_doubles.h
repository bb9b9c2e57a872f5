/*
 * Each double writes a short line to one shared log as it is called or destroyed, then returns a
 * result the test can set, so a test can compare the order of calls and steer failures. TestGame
 * plugs the doubles in through the Make overrides of GameApplication, and its Fail value picks the
 * one step that goes wrong. EngineTest puts the scripted window system and clock in place and
 * empties the log, so it has to be set up before a game is created.
 */
#pragma once
// Recording stand-ins for the engine objects GameApplication creates, and a
// scripted clock, so that start-up, the main loop's turns and exit can be
// checked call by call.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/game_application.h"
#include "core/thread.h"
#include "core/timer.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/video/video_driver.h"
#include "graphics/video/video_info.h"
#include "sound/sound_database.h"
#include "sound/sound_driver.h"
#include "sound/sound_info.h"
#include "graphics/video/dirty_rects.h"
#include "platform/window/window.h"
#include "support/scripted_clock.h"
#include "support/scripted_window_system.h"

namespace doubles {

// The function-local static in an inline function gives every source file that includes this
// header the same log. It outlives single tests, so entries stay until someone clears them.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
inline void Note(const std::string& s) { Log().push_back(s); }

using ScriptedClock = test_support::ScriptedClock;

class RecordingVideoDriver : public VideoDriver {
 public:
  ~RecordingVideoDriver() override { Note("video.delete"); }
  bool Init(VideoInfo* info) override {
    Note("video.Init");
    // Copies the whole structure, so a test can still check the values as they stood at Init after
    // the game has changed its own.
    seenInfo = *info;
    return initResult;
  }
  bool TogglePaletteSave() override {
    Note("video.TogglePaletteSave");
    return true;
  }
  void UpdatePaletteFade(VideoInfo*) override { Note("video.UpdatePaletteFade"); }
  void Idle(VideoInfo*) override { Note("video.Idle"); }
  bool Shutdown() override {
    Note("video.Shutdown");
    return true;
  }
  bool Present(VideoInfo*, int32_t count, DirtyRect*, bool wait) override {
    // The entry carries both arguments, e.g. "video.Present 32 nowait" for a count of 32 without
    // waiting. Tests match this text, so a change of wording breaks them.
    Note("video.Present " + std::to_string(count) + (wait ? " wait" : " nowait"));
    return presentResult;
  }
  bool PresentRect(VideoInfo*, const Rect* r, bool wait) override {
    // Reads the rectangle without a null check, so callers must pass one. The entry also starts
    // with "video.Present", so a search by that prefix finds both kinds of present.
    Note("video.PresentRect " + std::to_string(r->left) + "," + std::to_string(r->top) + "," +
         std::to_string(r->right) + "," + std::to_string(r->bottom) + (wait ? " wait" : " nowait"));
    return true;
  }
  bool LockBack(VideoInfo*) override {
    Note("video.LockBack");
    return lockResult;
  }
  bool UnlockBack(VideoInfo*) override {
    Note("video.UnlockBack");
    return true;
  }
  bool ApplyPalette() override {
    Note("video.ApplyPalette");
    return true;
  }
  bool initResult = true;
  bool lockResult = true;
  bool presentResult = true;
  VideoInfo seenInfo;
};

class RecordingSoundDriver : public SoundDriver {
 public:
  ~RecordingSoundDriver() override { Note("sound.delete"); }
  bool Init(SoundInfo* info) override {
    Note("sound.Init");
    seenFlags = info->flags;
    return initResult;
  }
  void Update(SoundInfo*) override { Note("sound.Update"); }
  void Idle(SoundInfo*) override { Note("sound.Idle"); }
  void Shutdown() override { Note("sound.Shutdown"); }
  bool initResult = true;
  uint32_t seenFlags = 0;
};

class RecordingSoundDatabase : public SoundDatabase {
 public:
  ~RecordingSoundDatabase() override { Note("database.delete"); }
};

class RecordingGraphicsManager : public GraphicsManager {
 public:
  ~RecordingGraphicsManager() override { Note("graphics.delete"); }
  bool Init(void* window, VideoDriver* driver) override {
    Note("graphics.Init");
    // The base class still does its own set-up, but its result is dropped: initResult alone
    // decides what the caller sees, even when a failure is being played.
    GraphicsManager::Init(window, driver);
    return initResult;
  }
  void Shutdown() override { Note("graphics.Shutdown"); }
  void UpdateTree(int elapsed, VideoDriver*, SoundDriver*) override {
    Note("graphics.UpdateTree " + std::to_string(elapsed));
  }
  void PostUpdate(VideoDriver*, SoundDriver*) override { Note("graphics.PostUpdate"); }
  void DrawDirty(PixelBuffer&, const Rect* clip, bool clear) override {
    // Only whether a clip was given is recorded, not its bounds: a clipped, clearing draw gives
    // "graphics.DrawDirty clip clear".
    Note(std::string("graphics.DrawDirty") + (clip ? " clip" : "") + (clear ? " clear" : ""));
  }
  void DrawOverlay(PixelBuffer&, const Rect*) override { Note("graphics.DrawOverlay"); }
  bool TogglePause() override {
    Note("graphics.TogglePause");
    return GraphicsManager::TogglePause();
  }
  int HandleMessage(int event, int, int, int, int) override {
    Note("graphics.HandleMessage " + std::to_string(event));
    return 0;
  }
  bool initResult = true;
};

class RecordingThreadManager : public ThreadManager {
 public:
  ~RecordingThreadManager() override { Note("threads.delete"); }
};

class RecordingMoviePlayer : public MoviePlayer {
 public:
  ~RecordingMoviePlayer() override { Note("movie.delete"); }
  bool Init(MovieInfo* info) override {
    // " drivers" is added only when both the sound and the video driver are set; with just one of
    // them the entry ends after the quality.
    Note("movie.Init " + std::to_string(info->bufferSize) + " " + std::to_string(info->quality) +
         (info->soundDriver && info->videoDriver ? " drivers" : ""));
    return initResult;
  }
  void Shutdown() override { Note("movie.Shutdown"); }
  void Update(MovieInfo*) override { Note("movie.Update"); }
  void Idle(MovieInfo*) override { Note("movie.Idle"); }
  bool initResult = true;
};

// Which engine object the next start-up cannot make or start.
enum class Fail {
  // The Init cases still create the object but make its Init return false; most other cases make
  // the matching Make method return null.
  None, VideoInfo, VideoDriver, VideoInit, SoundInfo, SoundDriver, SoundInit, SoundDatabase,
  Graphics, GraphicsInit, Threads, FrameTimer, PauseTimer, SilentDriver,
};

class TestGame : public GameApplication {
 public:
  explicit TestGame(Fail fail = Fail::None) : fail_(fail) {
    name_ = "Wendel Tales";
    // 30 updates a second make a period of 1000000 / 30 = 33333 whole microseconds, the figure the
    // rest tests count with.
    SetFrameRate(30.0f);
  }
  // Exit runs here because the overrides of this class still apply inside its own destructor; in
  // the base destructor they would no longer be reached. Tests also call Exit themselves, so it
  // can run twice on one game.
  ~TestGame() override { Exit(); }

  void ConfigureVideo() override { Note("game.ConfigureVideo"); }
  void ConfigureSound() override { Note("game.ConfigureSound"); }
  void Update() override { Note("game.Update"); }
  void PausedUpdate() override { Note("game.PausedUpdate"); }
  void PostDraw(PixelBuffer&) override { Note("game.PostDraw"); }

  void AddMoviePlayer(bool initResult) {
    auto* m = new RecordingMoviePlayer();
    m->initResult = initResult;
    moviePlayer_ = m;
  }
  void ConfigureMovie() override { Note("game.ConfigureMovie"); }

  // The cast is unchecked: it holds only while the driver came from this class's MakeVideoDriver.
  // A subclass that makes another driver must not use it. Without a driver the result is null.
  RecordingVideoDriver* video() const { return static_cast<RecordingVideoDriver*>(videoDriver_); }
  using GameApplication::width_;
  using GameApplication::height_;

 protected:
  VideoInfo* MakeVideoInfo() override {
    return fail_ == Fail::VideoInfo ? nullptr : GameApplication::MakeVideoInfo();
  }
  VideoDriver* MakeVideoDriver() override {
    if (fail_ == Fail::VideoDriver) return nullptr;
    auto* d = new RecordingVideoDriver();
    d->initResult = fail_ != Fail::VideoInit;
    return d;
  }
  SoundInfo* MakeSoundInfo() override {
    return fail_ == Fail::SoundInfo ? nullptr : GameApplication::MakeSoundInfo();
  }
  SoundDriver* MakeSoundDriver() override {
    if (fail_ == Fail::SoundDriver) return nullptr;
    auto* d = new RecordingSoundDriver();
    // SilentDriver fails this Init too, so that case combines a sound driver that does not start
    // with a silent one that cannot be made.
    d->initResult = fail_ != Fail::SoundInit && fail_ != Fail::SilentDriver;
    return d;
  }
  SoundDriver* MakeSilentSoundDriver() override {
    // Noted before the failure check, so the attempt shows in the log even when null is returned.
    Note("silent.make");
    return fail_ == Fail::SilentDriver ? nullptr : GameApplication::MakeSilentSoundDriver();
  }
  SoundDatabase* MakeSoundDatabase() override {
    return fail_ == Fail::SoundDatabase ? nullptr : new RecordingSoundDatabase();
  }
  GraphicsManager* MakeGraphicsManager() override {
    if (fail_ == Fail::Graphics) return nullptr;
    auto* g = new RecordingGraphicsManager();
    g->initResult = fail_ != Fail::GraphicsInit;
    return g;
  }
  ThreadManager* MakeThreadManager() override {
    return fail_ == Fail::Threads ? nullptr : new RecordingThreadManager();
  }
  Timer* MakeTimer() override {
    // Timers are told apart only by the order of the calls: with PauseTimer the first call counts
    // to 1 and succeeds, the second counts to 2 and returns null. The count is never reset, so a
    // third call on the same game gets a timer again.
    ++timers_;
    if (fail_ == Fail::FrameTimer && timers_ == 1) return nullptr;
    if (fail_ == Fail::PauseTimer && timers_ == 2) return nullptr;
    return GameApplication::MakeTimer();
  }

 private:
  Fail fail_;
  int timers_ = 0;
};

// A test with the scripted window form installed and the scripted clock
// behind every Timer; the call log and the dirty list start empty.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ws = std::make_unique<test_support::ScriptedWindowSystem>();
    // The plain pointer is taken before the move empties ws; tests use it to post messages and
    // read the waits.
    windows = ws.get();
    platform::InstallWindowSystem(std::move(ws));
    // Timer is handed the address of a fixture member, so TearDown has to take it back before the
    // fixture is destroyed.
    Timer::SetClock(&clock);
    Log().clear();
    ClearDirtyRects();
  }
  void TearDown() override {
    // Games local to a test body are already destroyed here, so their Exit still ran with the
    // scripted window system and clock in place.
    platform::InstallWindowSystem(nullptr);
    Timer::SetClock(nullptr);
  }

  ScriptedClock clock;
  test_support::ScriptedWindowSystem* windows = nullptr;
};

}  // namespace doubles
