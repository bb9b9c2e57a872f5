// The game application on headless parts for the screen tests: the memory
// display, the scripted window system, a recording sound driver, scripted
// engine and movie clocks. The game-flow thread runs a test's script (or
// the real intro); the test steps engine updates one at a time, posts mouse
// and key messages, and reads the picture, the sound log and the files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/app/game_doubles.h"
#include "core/thread.h"
#include "core/timer.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/ui_harness.h"
#include "graphics/video/dirty_rects.h"
#include "platform/display/headless_display.h"
#include "platform/movie/movie_fixtures.h"
#include "platform/window/window.h"
#include "sound/recording_sound_driver.h"
#include "sound/sound_database.h"
#include "test_dirs.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qvf.h"

namespace shell_harness {

constexpr int kPeriodUs = 33333;

// The game-flow thread of a test: runs the script, then notes that it
// returned.
class ScriptThread : public Thread {
 public:
  ScriptThread(std::function<void()> body, bool* done) : body_(std::move(body)), done_(done) {}
  void Run() override {
    body_();
    *done_ = true;
  }

 private:
  std::function<void()> body_;
  bool* done_;
};

class TestApp : public WendelApp {
 public:
  ~TestApp() override { Exit(); }
  void Update() override {
    ++updates;
    WendelApp::Update();
  }
  RecordingSoundDriver* Sound() const { return static_cast<RecordingSoundDriver*>(soundDriver_); }
  int updates = 0;

 protected:
  SoundDriver* MakeGameSoundDriver() override { return new (std::nothrow) RecordingSoundDriver(); }
};

class Harness {
 public:
  // `script` runs as the game-flow thread; without one the program's own
  // intro maker must be set before Start.
  explicit Harness(const char* group = "game_shell") {
    root = test_dirs::FreshDataRoot(group);
    platform::SetDisplaySystem(&display);
    auto ws = std::make_unique<platform::HeadlessWindowSystem>();
    windows = ws.get();
    platform::InstallWindowSystem(std::move(ws));
    Timer::SetClock(&clock);
    ClearDirtyRects();
  }
  ~Harness() {
    app.reset();
    platform::InstallWindowSystem(nullptr);
    platform::SetDisplaySystem(nullptr);
    Timer::SetClock(nullptr);
    ClearDirtyRects();
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Starts the application in a window of 800 x 600 with `script` as its
  // game flow. False when the start-up failed.
  bool Start(std::function<void()> script) {
    return StartWith([this, script] { return new ScriptThread(script, &scriptDone); });
  }
  bool StartWith(WendelApp::IntroTaskMaker maker) {
    app = std::make_unique<TestApp>();
    static const char* const argv[] = {"Playcourt", "win"};
    app->SetArguments(2, argv);
    app->SetIntroTaskMaker(std::move(maker));
    return app->Init();
  }

  // One engine update: the clocks move on until the main loop has run one.
  // False when the program asked to end.
  bool Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      const int before = app->updates;
      for (int turn = 0; app->updates == before; ++turn) {
        if (turn > 8 || ended) return false;
        clock.now += kPeriodUs;
        movieClock.clock.Advance(kPeriodUs);
        int code = 0;
        if (!RunLoopTurn(code)) ended = true;
      }
      if (afterUpdate) afterUpdate();
    }
    return true;
  }
  // Steps until `done` holds; the number of updates it took, or -1 after
  // `limit` updates.
  int StepUntil(const std::function<bool()>& done, int limit) {
    for (int n = 0; n <= limit; ++n) {
      if (done()) return n;
      if (!Step()) return done() ? n : -1;
    }
    return -1;
  }
  // Steps until the script returned (true) or `limit` updates passed.
  bool Finish(int limit = 20000) { return StepUntil([this] { return scriptDone; }, limit) >= 0; }

  // --- input ------------------------------------------------------------------
  void Post(platform::Message m) { windows->PostMessage(m); }
  void MoveMouse(int x, int y) {
    platform::Message m;
    m.type = platform::kMsgMouseMove;
    m.x = x;
    m.y = y;
    Post(m);
  }
  // A press and release at (x, y), after moving there.
  void Click(int x, int y) {
    MoveMouse(x, y);
    platform::Message m;
    m.x = x;
    m.y = y;
    m.type = platform::kMsgLButtonDown;
    Post(m);
    m.type = platform::kMsgLButtonUp;
    Post(m);
  }
  void ClickCentre(const Rect& r) { Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void Key(int vk) {
    platform::Message m;
    m.key = vk;
    m.type = platform::kMsgKeyDown;
    Post(m);
    m.type = platform::kMsgKeyUp;
    Post(m);
  }
  // Character messages, one a byte (Latin-1 codes).
  void Type(const std::string& text) {
    for (unsigned char c : text) {
      platform::Message m;
      m.type = platform::kMsgChar;
      m.key = c;
      Post(m);
    }
  }

  // --- what happened ------------------------------------------------------------
  GraphicsManager* Graphics() const { return GetGraphicsManager(); }
  int CurrentLayer() const { return Graphics()->GetCurrentLayerIndex(); }
  // The picture on the (memory) screen at (x, y).
  uint32_t ScreenPixel(int x, int y) const { return display.Primary() ? display.Primary()->PixelAt(x, y) : 0; }
  bool CursorShown() const { return static_cast<bool>(Graphics()->GetCursorAnimation()); }
  std::filesystem::path Path(const std::string& relative) const { return root / relative; }

  std::filesystem::path root;
  platform::HeadlessDisplaySystem display;
  platform::HeadlessWindowSystem* windows = nullptr;
  doubles::ScriptedClock clock;
  movie_test::ScopedMovieClock movieClock;
  std::unique_ptr<TestApp> app;
  bool scriptDone = false;
  bool ended = false;
  // Called after every update that Step runs.
  std::function<void()> afterUpdate;
};

// --- fixture files ----------------------------------------------------------------

// A font of the builder's block letters with the given line height.
inline void WriteFont(const std::filesystem::path& root, const std::string& name, int lineHeight = 18,
                      wtbuild::Rgb colour = {255, 255, 255}) {
  wtbuild::FontRecipe recipe;
  recipe.pixelSize = 14;
  recipe.styleColours = {colour};
  wtbuild::MadeFont made = wtbuild::MakeFont(recipe);
  made.font.charHeight = lineHeight;
  for (int32_t& h : made.font.lineHeight) h = lineHeight;
  ASSERT_TRUE(wtbuild::WriteFile(root, name, wtbuild::WriteQvf(made.font))) << name;
}

// The three menu fonts every screen loads.
inline void WriteMenuFonts(const std::filesystem::path& root) {
  WriteFont(root, "art/font/menunormal15.qvf");
  WriteFont(root, "art/font/menuhigh15.qvf", 18, {255, 255, 0});
  WriteFont(root, "art/font/menupressed15.qvf", 18, {0, 255, 255});
}

// A one-cel picture: a filled rectangle placed by its own art at `r`.
inline void WritePicture(const std::filesystem::path& root, const std::string& name, const Rect& r,
                         wtbuild::Rgba colour) {
  wtbuild::QvaAnimation a = ui_harness::SolidAnimation(r.left, r.top, r.Width(), r.Height(), {colour}, 0);
  ASSERT_TRUE(wtbuild::WriteFile(root, name, wtbuild::WriteQva(a))) << name;
}

// The three looks of an image button at `r` ("stem.qva", "stemover.qva",
// "stemdown.qva"), each in its own colour.
inline void WriteButtonArt(const std::filesystem::path& root, const std::string& stem, const Rect& r,
                           wtbuild::Rgba colour = {40, 200, 40, 255}) {
  WritePicture(root, stem + ".qva", r, colour);
  WritePicture(root, stem + "over.qva", r, {colour.r, colour.g, 255, 255});
  WritePicture(root, stem + "down.qva", r, {255, colour.g, colour.b, 255});
}

}  // namespace shell_harness
