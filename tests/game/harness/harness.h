// The whole-engine test harness: the real WendelApp with its real drivers on
// the headless platform forms, driven update by update from a test.
//
//   harness::Harness h;                        // fresh data root with "Data"
//   ASSERT_TRUE(h.Start([&] {                  // runs as the game-flow thread
//     GetApp()->SetMusic(1);
//     harness::WaitUpdates(2);                 // waits inside the body
//   }));
//   h.Step(3);                                 // three engine updates
//   EXPECT_EQ(h.Plays(), (std::vector<std::string>{"sounds\\music\\gen_music_wendeltheme.wav"}));
//   EXPECT_EQ(h.Picture().At(400, 300), harness::Rgb565(0, 0, 0));
//
// What runs:
// - WendelApp (a subclass that only counts updates and makes the sound
//   driver) on the headless window and display forms with what tests add to
//   them (tests/support: ScriptedWindowSystem, ScriptedDisplaySystem; modes
//   800 x 600 x 16 and 640 x 480 x 16 unless Options::modes says otherwise),
//   the game's Direct3DVideoDriver and a MilesSoundDriver on a
//   ScriptedAudioDevice whose calls are logged (LoggingMilesSoundDriver);
//   printing goes to a RecordingPrintSystem.
// - The game flow: Start(body) runs `body` as the cooperative thread in place
//   of the intro; StartWith(maker) runs what the maker makes (the real intro:
//   StartWith(&MakeIntroTask), linking wt_frontend). Rand is seeded with
//   Options::seed right after Init, so runs repeat exactly.
// - The data root is the working directory: a fresh per-test folder (with a
//   "Data" folder unless Options::dataFolder is false), or, with
//   Options::demo, a fresh folder that links to the demo tree the data
//   builder writes once per test program (with an empty "data" of its own;
//   with Options::demoCopy, a copy of the tree that the test may change).
//
// Time: a scripted clock drives the engine's timers and the movie clock.
// Each main-loop turn moves it 33,333 us. A turn that restarts the timing
// (the first one, and the first after WendelApp::RestartTiming) runs no
// update; the harness then places the next turn half a period later, so
// updates fall mid-period and every later turn runs one update and draws its
// picture. After every update 1/30 s of audio is mixed, so voices end when
// their sound does.
//   Step(n)            main-loop turns until n more updates have run
//   StepUntil(f, max)  updates until f() is true (false after max updates)
//   RunToEnd(max)      turns until the main loop ends; its exit code
//   Turn()             one main-loop turn
//
// Input is queued as window messages and taken by the next turn: Move,
// Press, Release, Click (press and release in one turn), RightClick, Wheel,
// Type (character messages), KeyDown/KeyUp (a key stays down across updates
// until KeyUp), Key (down and up), Close, Activate, Deactivate.
//
// Looking at the result: Picture() (the back buffer as 5-6-5 pixels; saved
// as PNG in the test's folder when the test has failed), SoundCalls() and
// Plays() (the driver calls carried out, with names and priorities),
// PlayingVoices() (what the mixer still plays), Printer() (the print log),
// FileBytes() (save files and anything else below the root), CurrentLayer(),
// FileOpens() (every File::Open with its result, movies included).
//
// A body should end before the test does: the harness cannot unwind a
// thread stopped in the middle of game code, so what its stack holds would
// be lost. WaitUpdates and WaitMicroseconds end the body early once the
// harness is being torn down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/wendel_app.h"
#include "platform/print/recording_print_system.h"
#include "sound/miles_sound_driver.h"
#include "support/scripted_audio_device.h"
#include "support/scripted_display_system.h"
#include "support/scripted_window_system.h"

namespace harness {

constexpr int kPeriodUs = 33333;

constexpr uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

struct Options {
  // The data root: false a fresh empty folder, true one that links to the
  // demo tree.
  bool demo = false;
  // With demo: the tree's folders are copied into the root instead of
  // linked, so the test may change or take away files of its own copy.
  bool demoCopy = false;
  // A "Data" folder in a fresh root (the demo root always has its "data").
  bool dataFolder = true;
  // "-win" on the command line (otherwise full screen, the game's default).
  bool windowed = false;
  std::vector<std::string> arguments;  // further command-line tokens
  // false: the audio output cannot open; the start-up then offers the
  // silent driver, which the scripted message box accepts.
  bool audio = true;
  int voiceLimit = 32;  // voices the headless mixer offers
  std::vector<platform::DisplayMode> modes = {{800, 600, 16}, {640, 480, 16}};
  uint32_t seed = 1;
};

struct SoundCall {
  enum class Kind { Load, Unload, Play, Stop, StopStream };
  Kind kind;
  std::string name;  // the sound's file, lower case, "\" separators, from the data root
  int priority = 0;  // Play: the priority asked for
  int volume = 0;
  int pan = 0;
  bool ok = false;   // Play: a voice took it; Load: it loaded
  int update = 0;    // the engine update it happened in (1 = the first)
};

struct FileOpen {
  std::string path;  // as the game asked
  std::string mode;
  bool opened = false;
};

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;  // 5-6-5, rows top first
  uint16_t At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? pixels[static_cast<size_t>(y) * width + x] : 0;
  }
  bool Empty() const { return pixels.empty(); }
};

class Harness;

// The game's Miles driver with a log of what it carried out. StopAll shows
// as the stop of every voice that held a sound, then one StopStream.
class LoggingMilesSoundDriver : public MilesSoundDriver {
 public:
  LoggingMilesSoundDriver(std::unique_ptr<platform::AudioDevice> device, Harness* harness);
  ~LoggingMilesSoundDriver() override;

  bool LoadSound(int id, File* source, bool loop, int priority, int volume, int pan) override;
  void UnloadSound(int id) override;
  bool PlaySound(int id, int priority, int volume, int pan) override;
  bool StopVoice(int voice) override;
  bool StopStream() override;

  // The file a loaded driver id was loaded from ("" when unknown).
  std::string NameOf(int id) const;

 private:
  Harness* harness_;
  // By driver id, while the sound is loaded: the driver hands out a new id
  // for every load, so names kept after the unload would grow for as long
  // as the program runs.
  std::map<int, std::string> names_;
};

class Harness {
 public:
  explicit Harness(Options options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // --- start-up ---
  // Init with `body` as the game-flow thread. False when Init failed (the
  // application has then run its Exit).
  bool Start(std::function<void()> body);
  bool StartWith(WendelApp::IntroTaskMaker maker);
  WendelApp& App();
  const std::filesystem::path& Root() const { return root_; }
  bool BodyDone() const { return bodyDone_; }

  // --- time ---
  // Main-loop turns until n more updates have run (or the loop ended).
  void Step(int updates = 1);
  // Updates, one at a time, until `done` holds; false when it did not within
  // maxUpdates (or the loop ended).
  bool StepUntil(const std::function<bool()>& done, int maxUpdates = 3000);
  // Turns until the main loop ends; its exit code, or -1 when it was still
  // running after maxTurns.
  int RunToEnd(int maxTurns = 3000);
  // One main-loop turn; the number of updates it ran.
  int Turn();
  int Updates() const { return updates_; }
  bool Running() const { return running_; }
  int ExitCode() const { return exitCode_; }
  int64_t NowUs() const;
  // Wall time of the last update and of the last picture drawn (for the
  // benchmarks), in microseconds.
  int64_t LastUpdateUs() const { return lastUpdateUs_; }
  int64_t LastDrawUs() const { return lastDrawUs_; }

  // --- input (taken by the next turn) ---
  void Move(int x, int y);
  void Press(int x, int y);
  void Release(int x, int y);
  void Click(int x, int y);
  void RightClick(int x, int y);
  void Wheel(int x, int y, int notches);
  void Type(std::string_view text);
  void KeyDown(int virtualKey);
  void KeyUp(int virtualKey);
  void Key(int virtualKey);
  void Close();
  void Activate();
  void Deactivate();

  // --- what came out ---
  Frame Picture();
  bool SavePng(const std::filesystem::path& path);
  const std::vector<SoundCall>& SoundCalls() const { return soundCalls_; }
  std::vector<SoundCall> SoundCalls(SoundCall::Kind kind) const;
  // Names of the plays a voice took, in order.
  std::vector<std::string> Plays() const;
  void ClearSoundCalls() { soundCalls_.clear(); }
  std::vector<std::string> PlayingVoices();
  RecordingPrintSystem& Printer() { return printer_; }
  // A file below the data root (any letter case); empty when missing.
  std::vector<uint8_t> FileBytes(const std::string& relative) const;
  bool HasFile(const std::string& relative) const;
  int CurrentLayer();
  const std::vector<FileOpen>& FileOpens() const;
  void ClearFileOpens();

  // --- the platform forms, for settings and faults ---
  test_support::ScriptedWindowSystem& Window() { return *window_; }
  test_support::ScriptedDisplaySystem& Display() { return display_; }
  test_support::ScriptedAudioDevice* Audio() { return audio_; }
  LoggingMilesSoundDriver* Sound() { return sound_; }

 private:
  friend class LoggingMilesSoundDriver;
  class TestApp;
  class Clock;

  bool Launch();
  void Post(const platform::Message& m);
  void SetKey(int virtualKey, bool down);
  void PostKey(int virtualKey, bool down);
  void PostButton(int x, int y, bool down);
  void Record(SoundCall call);

  Options options_;
  std::filesystem::path previousDir_;
  std::filesystem::path root_;
  std::unique_ptr<Clock> clock_;
  test_support::ScriptedWindowSystem* window_ = nullptr;
  test_support::ScriptedDisplaySystem display_;
  RecordingPrintSystem printer_;
  std::unique_ptr<TestApp> app_;
  test_support::ScriptedAudioDevice* audio_ = nullptr;  // owned by the sound driver
  LoggingMilesSoundDriver* sound_ = nullptr;        // owned by the application
  std::vector<SoundCall> soundCalls_;
  int updates_ = 0;
  int64_t lastUpdateUs_ = 0;
  int64_t lastDrawUs_ = 0;
  bool running_ = false;
  int exitCode_ = 0;
  bool bodyDone_ = false;
  bool restartTurn_ = false;
};

// From inside a body: waits n updates (Thread::Yield with 0, n times).
void WaitUpdates(int n = 1);
// From inside a body: one wait of `us` microseconds.
void WaitMicroseconds(int us);

}  // namespace harness
