/*
 * Runs the real application one main-loop turn at a time under a scripted clock and gathers what
 * it draws, plays and opens for a test to check. The Harness constructor prepares a data root and
 * installs process-wide hooks (window, display, clocks, file observer) before it builds the
 * application; the destructor destroys the application before it takes them out, so two harnesses
 * must not overlap. Turn does nothing until Launch has succeeded; it then moves the clock, runs
 * the loop and mixes the audio due. Meanwhile TestApp and LoggingMilesSoundDriver report into the
 * Harness from inside the engine.
 */
#include "game/harness/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "core/case_folding.h"
#include "core/file.h"
#include "core/path_rules.h"
#include "core/random.h"
#include "core/thread.h"
#include "core/timer.h"
#include "game/shell/idle_prompt.h"
#include "graphics/pixel_buffer.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/video/dirty_rects.h"
#include "graphics/video/video_driver.h"
#include "graphics/video/video_info.h"
#include "platform/audio/audio_device.h"
#include "platform/movie/movie.h"
#include "platform/print/print_system.h"
#include "sound/sound_driver.h"
#include "test_dirs.h"
#include "tools/wtbuild/demo.h"

namespace fs = std::filesystem;

namespace harness {

namespace {

// Set while a harness tears down: the body's waits then end it.
bool g_stopping = false;

// Thrown by WaitMicroseconds to unwind a body during teardown and caught in BodyThread::Run. It
// has no base class, so a body's own catch of std::exception lets it through.
struct BodyStopped {};

// Shared by the whole program because the observer is a plain function with no harness to write
// to; each new Harness empties it.
std::vector<FileOpen>& OpenLog() {
  static std::vector<FileOpen> log;
  return log;
}

// A null fullPath marks an open that failed; it is logged all the same, with opened false.
void RecordOpen(const char* path, const char* mode, const char* fullPath) {
  OpenLog().push_back({path, mode, fullPath != nullptr});
}

// Wraps a test body as an engine thread. `done` points into the Harness, which must therefore
// outlive the thread. An exception other than BodyStopped leaves Run without setting it.
class BodyThread : public Thread {
 public:
  BodyThread(std::function<void()> body, bool* done) : body_(std::move(body)), done_(done) {}
  void Run() override {
    try {
      body_();
    } catch (const BodyStopped&) {
    }
    *done_ = true;
  }

 private:
  std::function<void()> body_;
  bool* done_;
};

// Changes ASCII letters only, whatever the locale, so other bytes of a file name stay as they are.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The demo tree, written once per test program and removed when it ends.
class DemoTree {
 public:
  // A name no other test program running beside this one uses.
  static const std::string& Stamp() {
    static const std::string stamp =
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "." +
        std::to_string(std::random_device{}());
    return stamp;
  }
  // Built on the first call, so a program whose tests never ask for the demo does not write it.
  static const fs::path& Get() {
    static DemoTree tree;
    return tree.path_;
  }
  ~DemoTree() {
    std::error_code ec;
    // The path is empty when canonical() failed in the constructor; there is then nothing to
    // remove.
    if (!path_.empty()) fs::remove_all(path_, ec);
  }

 private:
  DemoTree() {
    const char* tmp = std::getenv("WT_TEST_TMP");
    fs::path base = tmp ? fs::path(tmp) : fs::temp_directory_path();
    path_ = base / "harness" / ("demo." + Stamp());
    std::error_code ec;
    fs::remove_all(path_, ec);
    fs::create_directories(path_, ec);
    // Must be absolute: the harness uses it as the target of symbolic links, and a relative target
    // would be looked up from the link's own folder.
    path_ = fs::canonical(path_, ec);
    if (!wtbuild::BuildDemo(path_)) ADD_FAILURE() << "the demo tree could not be built in " << path_;
  }
  fs::path path_;
};

// The working directory of a harness: the running test's own folder, or,
// outside a test (benchmarks, soak runs), a fresh one of the program's.
fs::path FreshRoot() {
  if (::testing::UnitTest::GetInstance()->current_test_info()) return test_dirs::FreshDataRoot("harness");
  static int runs = 0;
  const char* tmp = std::getenv("WT_TEST_TMP");
  fs::path base = tmp ? fs::path(tmp) : fs::temp_directory_path();
  // The counter keeps the folders of one program apart: the first run gets a name ending in
  // ".run1", the next ".run2".
  const fs::path root = base / "harness" / (DemoTree::Stamp() + ".run" + std::to_string(++runs));
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root, ec);
  fs::current_path(root, ec);
  File::SetDataRoot(root.c_str());
  return root;
}

}  // namespace

// One counter in microseconds serves the engine timers and the movies, so the two cannot drift
// apart. It moves only when Turn adds to it.
class Harness::Clock : public TimerClock, public platform::MovieClock {
 public:
  bool ReadCounter(int64_t* counts) override {
    *counts = now;
    return true;
  }
  // Counts per second: one count is one microsecond. A `now` of 1033333 reads as 1033
  // milliseconds.
  int64_t Frequency() override { return 1000000; }
  int64_t ReadMilliseconds() override { return now / 1000; }
  int64_t NowMicroseconds() override { return now; }
  int64_t now = 1000000;
};

namespace {
// Wall time, not the scripted clock, which stands still while an update or a draw runs.
int64_t MicrosecondsSince(std::chrono::steady_clock::time_point begun) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun).count();
}
}  // namespace

class Harness::TestApp : public WendelApp {
 public:
  explicit TestApp(Harness* h) : h_(h) {}
  ~TestApp() override {
    // Done here rather than left to the base destructor, while the overrides of this class still
    // apply.
    if (IsRunning()) Exit();
  }
  void Update() override {
    // Counted before the update runs, so sounds recorded during the first update carry the number
    // 1.
    ++h_->updates_;
    const auto begun = std::chrono::steady_clock::now();
    WendelApp::Update();
    h_->lastUpdateUs_ = MicrosecondsSince(begun);
  }
  void PausedUpdate() override {
    // Paused updates count too; otherwise Step would find no progress while the game is paused and
    // report a stall.
    ++h_->updates_;
    const auto begun = std::chrono::steady_clock::now();
    WendelApp::PausedUpdate();
    h_->lastUpdateUs_ = MicrosecondsSince(begun);
  }
  void Draw() override {
    const auto begun = std::chrono::steady_clock::now();
    WendelApp::Draw();
    h_->lastDrawUs_ = MicrosecondsSince(begun);
  }

 protected:
  SoundDriver* MakeGameSoundDriver() override {
    auto device = std::make_unique<test_support::ScriptedAudioDevice>();
    device->SetFailOpen(!h_->options_.audio);
    device->SetVoiceLimit(h_->options_.voiceLimit);
    // Kept as a plain pointer before the driver takes ownership; the driver's destructor clears it
    // again.
    h_->audio_ = device.get();
    auto* driver = new LoggingMilesSoundDriver(std::move(device), h_);
    h_->sound_ = driver;
    return driver;
  }

 private:
  Harness* h_;
};

// --- LoggingMilesSoundDriver ---

LoggingMilesSoundDriver::LoggingMilesSoundDriver(std::unique_ptr<platform::AudioDevice> device,
                                                 Harness* harness)
    : MilesSoundDriver(std::move(device)), harness_(harness) {}

LoggingMilesSoundDriver::~LoggingMilesSoundDriver() {
  // Clears the harness's pointers only if they still belong to this driver, so the end of an old
  // driver does not wipe those of a newer one.
  if (harness_->sound_ == this) {
    harness_->sound_ = nullptr;
    harness_->audio_ = nullptr;
  }
}

std::string LoggingMilesSoundDriver::NameOf(int id) const {
  const auto it = names_.find(id);
  return it != names_.end() ? it->second : std::string();
}

bool LoggingMilesSoundDriver::LoadSound(int id, File* source, bool loop, int priority, int volume, int pan) {
  const bool ok = MilesSoundDriver::LoadSound(id, source, loop, priority, volume, pan);
  std::string name;
  if (source && source->GetFullPath()) {
    const std::string full = source->GetFullPath();
    const std::string root = harness_->root_.string() + "/";
    // Cuts the data root off the front: with root "/t/r/", "/t/r/Sounds/A.wav" becomes
    // "sounds\a.wav". A file outside the root keeps its full path, with the same change of case
    // and separators.
    name = full.rfind(root, 0) == 0 ? full.substr(root.size()) : full;
    std::replace(name.begin(), name.end(), '/', '\\');
    name = Lower(name);
  }
  // Only a successful load gets a name, but the call is logged either way, with ok telling them
  // apart.
  if (ok && id >= 0) names_[id] = name;
  harness_->Record({SoundCall::Kind::Load, name, priority, volume, pan, ok, 0});
  return ok;
}

void LoggingMilesSoundDriver::UnloadSound(int id) {
  // Logged before the name is erased, or the entry would have an empty name.
  harness_->Record({SoundCall::Kind::Unload, NameOf(id), 0, 0, 0, true, 0});
  MilesSoundDriver::UnloadSound(id);
  names_.erase(id);
}

bool LoggingMilesSoundDriver::PlaySound(int id, int priority, int volume, int pan) {
  const bool ok = MilesSoundDriver::PlaySound(id, priority, volume, pan);
  harness_->Record({SoundCall::Kind::Play, NameOf(id), priority, volume, pan, ok, 0});
  return ok;
}

bool LoggingMilesSoundDriver::StopVoice(int voice) {
  // Read before the stop, after which the voice may no longer hold its sound. An id of 0 means an
  // empty voice, and stopping one is not logged.
  const int id = GetVoiceSound(voice);
  const bool ok = MilesSoundDriver::StopVoice(voice);
  if (id != 0) harness_->Record({SoundCall::Kind::Stop, NameOf(id), 0, 0, 0, ok, 0});
  return ok;
}

bool LoggingMilesSoundDriver::StopStream() {
  harness_->Record({SoundCall::Kind::StopStream, "", 0, 0, 0, true, 0});
  return MilesSoundDriver::StopStream();
}

// --- Harness ---

Harness::Harness(Options options) : options_(std::move(options)), clock_(std::make_unique<Clock>()) {
  std::error_code ec;
  // Has to be read before FreshRoot, which can change the working directory; the destructor goes
  // back to it.
  previousDir_ = fs::current_path(ec);
  g_stopping = false;
  root_ = FreshRoot();
  if (options_.demo) {
    const fs::path& demo = DemoTree::Get();
    // The demo's folders are shared read-only; the saves get a folder of
    // the test's own.
    for (const auto& entry : fs::directory_iterator(demo, ec)) {
      const std::string name = entry.path().filename().string();
      // Skipped in any letter case, because saves written through a link would end up in the tree
      // that other tests share.
      if (Lower(name) == "data") continue;
      if (options_.demoCopy) {
        fs::copy(entry.path(), root_ / name, fs::copy_options::recursive, ec);
      } else {
        fs::create_directory_symlink(entry.path(), root_ / name, ec);
      }
    }
    fs::create_directory(root_ / "data", ec);
  } else if (options_.dataFolder) {
    fs::create_directory(root_ / "Data", ec);
  }
  // The resolved form is what LoadSound compares file paths with when it shortens a name.
  root_ = fs::canonical(root_, ec);
  File::SetDataRoot(root_.c_str());
  case_folding::ForgetListings();
  OpenLog().clear();
  // Installed after the demo tree is in place, so files opened while building it do not show up in
  // the log.
  SetFileOpenObserver(&RecordOpen);

  auto window = std::make_unique<test_support::ScriptedWindowSystem>();
  // The platform owns the window system from the next line on; this pointer is only for scripting
  // it.
  window_ = window.get();
  platform::InstallWindowSystem(std::move(window));
  display_.modes = options_.modes;
  // The display, like the clock below, stays owned by the harness, so the destructor must
  // unregister both before its members go.
  platform::SetDisplaySystem(&display_);
  Timer::SetClock(clock_.get());
  platform::SetMovieClock(clock_.get());
  printer_.entry = "Test Printer,test,lp0";
  printer_.opens.insert("Test Printer");
  ClearDirtyRects();
  IdlePrompt::Disable();
  app_ = std::make_unique<TestApp>(this);
}

Harness::~Harness() {
  // Comes first in the teardown because the picture is read from the video driver, which goes away
  // with the application.
  if (::testing::Test::HasFailure() && app_ && app_->GetVideoDriver()) {
    const fs::path png = root_ / "failure.png";
    if (SavePng(png)) std::fprintf(stderr, "harness: the last picture is in %s\n", png.c_str());
  }
  // A body that waits through the harness ends here, so its stack unwinds.
  if (running_ && !bodyDone_) {
    // From now on a wait that wakes up throws. Eight turns, about 267 ms of scripted time, bound
    // the loop so that a body that does not end cannot hang the teardown.
    g_stopping = true;
    for (int i = 0; i < 8 && running_ && !bodyDone_; ++i) Turn();
  }
  // Reset by hand while the hooks and the sound log still exist, since the application may use
  // them as it shuts down.
  app_.reset();
  g_stopping = false;
  SetFileOpenObserver(nullptr);
  platform::SetMovieAudioOutput(nullptr);
  platform::SetMovieClock(nullptr);
  Timer::SetClock(nullptr);
  platform::SetDisplaySystem(nullptr);
  platform::InstallWindowSystem(nullptr);
  IdlePrompt::Disable();
  ClearDirtyRects();
  File::SetDataRoot(nullptr);
  case_folding::ForgetListings();
  std::error_code ec;
  fs::current_path(previousDir_, ec);
  // Outside a test nobody looks at the folder afterwards.
  if (!::testing::UnitTest::GetInstance()->current_test_info()) fs::remove_all(root_, ec);
}

bool Harness::Launch() {
  std::vector<std::string> args = {"Playcourt"};
  if (options_.windowed) args.push_back("-win");
  args.insert(args.end(), options_.arguments.begin(), options_.arguments.end());
  std::vector<const char*> argv;
  // Taken only once args is complete, because adding to it could move the strings these pointers
  // refer to.
  for (const std::string& a : args) argv.push_back(a.c_str());
  app_->SetInstance(nullptr, 1);
  app_->SetArguments(static_cast<int>(argv.size()), argv.data());
  if (!app_->Init()) {
    // running_ stays false, so a later Turn or Step returns at once.
    app_->Exit();
    return false;
  }
  // A driver that failed its start was replaced by the silent one.
  if (app_->GetSoundDriverObject() != sound_) {
    // With no driver to watch, Turn mixes no audio and PlayingVoices returns an empty list.
    sound_ = nullptr;
    audio_ = nullptr;
  }
  SeedRand(options_.seed);
  running_ = true;
  return true;
}

bool Harness::Start(std::function<void()> body) {
  bodyDone_ = false;
  // The maker keeps its own copy of the body and copies it into each thread it makes.
  app_->SetIntroTaskMaker([this, body = std::move(body)]() -> Thread* {
    return new BodyThread(body, &bodyDone_);
  });
  return Launch();
}

bool Harness::StartWith(WendelApp::IntroTaskMaker maker) {
  // Only BodyThread sets this flag, so BodyDone() stays false for a thread from another maker,
  // even after it ends.
  bodyDone_ = false;
  app_->SetIntroTaskMaker(std::move(maker));
  return Launch();
}

int64_t Harness::NowUs() const { return clock_->now; }

WendelApp& Harness::App() { return *app_; }

int Harness::Turn() {
  if (!running_) return 0;
  // This turn restarts the timing when the frame number says so; the turn
  // after such a turn comes half a period late, so updates land mid-period.
  const bool restarts = app_->GetFrameNumber() <= 0;
  // From 1000000 the first turn, which restarts the timing, reaches 1033333. The second adds 33333
  // + 16666 and reaches 1083332, and the third adds 33333 again, staying half a period off the
  // boundary.
  clock_->now += kPeriodUs + (restartTurn_ ? kPeriodUs / 2 : 0);
  restartTurn_ = restarts;
  const int before = updates_;
  int code = 0;
  if (!RunLoopTurn(code)) {
    running_ = false;
    exitCode_ = code;
  }
  const int ran = updates_ - before;
  if (ran > 0 && audio_ && audio_->IsOpen()) {
    // One update's share of sound: a device opened at 44100 Hz renders 1470 frames.
    const int frames = audio_->OpenRate() / 30;
    for (int i = 0; i < ran; ++i) audio_->Render(frames);
  }
  return ran;
}

// Can overshoot when a single turn runs several updates. Turns without an update are tolerated up
// to 16 in a row, which covers timing restarts; the 17th fails the test instead of looping
// forever.
void Harness::Step(int updates) {
  const int target = updates_ + updates;
  int idle = 0;
  while (running_ && updates_ < target) {
    if (Turn() > 0) {
      idle = 0;
    } else if (++idle > 16) {
      ADD_FAILURE() << "harness: the main loop runs no updates";
      return;
    }
  }
}

// Tests the condition before each update, so one that already holds costs no time, and once more
// after the last.
bool Harness::StepUntil(const std::function<bool()>& done, int maxUpdates) {
  for (int i = 0; i < maxUpdates; ++i) {
    if (done()) return true;
    if (!running_) return done();
    Step(1);
  }
  return done();
}

int Harness::RunToEnd(int maxTurns) {
  for (int i = 0; i < maxTurns && running_; ++i) Turn();
  return running_ ? -1 : exitCode_;
}

// --- input ---

void Harness::Post(const platform::Message& m) {
  if (window_) window_->PostMessage(m);
}

// Erasing first keeps each key in the list at most once, however often it is pressed. The state
// changes at once, while the message waits for the next turn.
void Harness::SetKey(int virtualKey, bool down) {
  auto& keys = window_->keysDown;
  keys.erase(std::remove(keys.begin(), keys.end(), virtualKey), keys.end());
  if (down) keys.push_back(virtualKey);
}

void Harness::Move(int x, int y) {
  window_->cursorX = x;
  window_->cursorY = y;
  platform::Message m;
  m.type = platform::kMsgMouseMove;
  m.x = x;
  m.y = y;
  Post(m);
}

// Sets the cursor and button state as well as the message, so code that polls and code that reads
// messages see the same thing. After a Click the polled button is already up when the turn runs.
void Harness::PostButton(int x, int y, bool down) {
  window_->cursorX = x;
  window_->cursorY = y;
  SetKey(platform::vk::kLButton, down);
  platform::Message m;
  m.type = down ? platform::kMsgLButtonDown : platform::kMsgLButtonUp;
  m.x = x;
  m.y = y;
  Post(m);
}

void Harness::Press(int x, int y) {
  Move(x, y);
  PostButton(x, y, true);
}

void Harness::Release(int x, int y) { PostButton(x, y, false); }

void Harness::Click(int x, int y) {
  Press(x, y);
  Release(x, y);
}

// Sends messages only; the polled key list does not show the right button.
void Harness::RightClick(int x, int y) {
  Move(x, y);
  platform::Message m;
  m.x = x;
  m.y = y;
  m.type = platform::kMsgRButtonDown;
  Post(m);
  m.type = platform::kMsgRButtonUp;
  Post(m);
}

void Harness::Wheel(int x, int y, int notches) {
  platform::Message m;
  m.type = platform::kMsgMouseWheel;
  m.x = x;
  m.y = y;
  // Windows reports 120 per wheel notch, so 2 gives 240 and -1 gives -120.
  m.wheelDelta = 120 * notches;
  Post(m);
}

void Harness::Type(std::string_view text) {
  for (char c : text) {
    platform::Message m;
    m.type = platform::kMsgChar;
    // Through unsigned char, so a byte such as 0xE4 arrives as 228 and not as a negative number.
    m.key = static_cast<unsigned char>(c);
    Post(m);
  }
}

void Harness::PostKey(int virtualKey, bool down) {
  SetKey(virtualKey, down);
  platform::Message m;
  m.type = down ? platform::kMsgKeyDown : platform::kMsgKeyUp;
  m.key = virtualKey;
  Post(m);
}

void Harness::KeyDown(int virtualKey) { PostKey(virtualKey, true); }

void Harness::KeyUp(int virtualKey) { PostKey(virtualKey, false); }

void Harness::Key(int virtualKey) {
  KeyDown(virtualKey);
  KeyUp(virtualKey);
}

void Harness::Close() {
  platform::Message m;
  m.type = platform::kMsgClose;
  Post(m);
}

void Harness::Activate() {
  platform::Message m;
  m.type = platform::kMsgActivate;
  m.active = 1;
  Post(m);
}

void Harness::Deactivate() {
  platform::Message m;
  m.type = platform::kMsgActivate;
  m.active = 0;
  Post(m);
}

// --- output ---

Frame Harness::Picture() {
  Frame frame;
  VideoDriver* video = app_ ? app_->GetVideoDriver() : nullptr;
  VideoInfo* info = app_ ? app_->GetVideoInfo() : nullptr;
  // An empty Frame means there was nothing to lock. Past this point each path must reach
  // UnlockBack, so add no early return in between.
  if (!video || !info || !video->LockBack(info)) return frame;
  PixelBuffer buffer;
  if (video->GetPixelBuffer(&buffer) && buffer.pixels) {
    frame.width = buffer.width;
    frame.height = buffer.height;
    frame.pixels.resize(static_cast<size_t>(buffer.width) * buffer.height);
    for (int y = 0; y < buffer.height; ++y) {
      for (int x = 0; x < buffer.width; ++x) {
        uint16_t v;
        if (buffer.formatCode == kFormat565) {
          const uint8_t* p = buffer.PixelAddress(x, y);
          // Low byte first: the bytes 1F F8 give 0xF81F. Other formats go through Rgb565, which
          // drops the low bits of each channel.
          v = static_cast<uint16_t>(p[0] | p[1] << 8);
        } else {
          Colour c;
          buffer.GetPixelColor(x, y, &c);
          v = Rgb565(c.red, c.green, c.blue);
        }
        frame.pixels[static_cast<size_t>(y) * buffer.width + x] = v;
      }
    }
  }
  video->UnlockBack(info);
  return frame;
}

bool Harness::SavePng(const fs::path& path) {
  const Frame frame = Picture();
  if (frame.Empty()) return false;
  std::vector<uint8_t> rgb(frame.pixels.size() * 3);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint16_t v = frame.pixels[i];
    // Scales so that full intensity stays full: 31 becomes 255 and 16 becomes 131, where a plain
    // shift by 3 would stop at 248.
    rgb[3 * i] = static_cast<uint8_t>(((v >> 11) & 31) * 255 / 31);
    rgb[3 * i + 1] = static_cast<uint8_t>(((v >> 5) & 63) * 255 / 63);
    rgb[3 * i + 2] = static_cast<uint8_t>((v & 31) * 255 / 31);
  }
  return platform::WritePng(path.string(), rgb.data(), frame.width, frame.height);
}

void Harness::Record(SoundCall call) {
  // Callers pass 0 here; calls made before the first update keep it.
  call.update = updates_;
  soundCalls_.push_back(std::move(call));
}

std::vector<SoundCall> Harness::SoundCalls(SoundCall::Kind kind) const {
  std::vector<SoundCall> out;
  std::copy_if(soundCalls_.begin(), soundCalls_.end(), std::back_inserter(out),
               [kind](const SoundCall& c) { return c.kind == kind; });
  return out;
}

std::vector<std::string> Harness::Plays() const {
  std::vector<std::string> out;
  for (const SoundCall& c : soundCalls_) {
    if (c.kind == SoundCall::Kind::Play && c.ok) out.push_back(c.name);
  }
  return out;
}

std::vector<std::string> Harness::PlayingVoices() {
  std::vector<std::string> out;
  if (!sound_) return out;
  for (int v = 0; v < sound_->GetVoiceCount(); ++v) {
    // A voice may still hold a sound that has ended, so both tests are needed. A sound on two
    // voices is listed twice.
    if (sound_->GetVoiceSound(v) != 0 && sound_->IsVoicePlaying(v)) out.push_back(sound_->NameOf(sound_->GetVoiceSound(v)));
  }
  return out;
}

std::vector<uint8_t> Harness::FileBytes(const std::string& relative) const {
  const std::string path = case_folding::Resolve(root_.string() + "/" + path_rules::ToForwardSlashes(relative));
  std::ifstream in(path, std::ios::binary);
  // An empty file gives the same result as a missing one; HasFile tells them apart.
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Harness::HasFile(const std::string& relative) const {
  std::error_code ec;
  const std::string path = case_folding::Resolve(root_.string() + "/" + path_rules::ToForwardSlashes(relative));
  // False for a folder, even if the name exists.
  return fs::is_regular_file(path, ec);
}

int Harness::CurrentLayer() {
  GraphicsManager* gm = app_ ? app_->GetGraphicsManagerObject() : nullptr;
  return gm ? gm->GetCurrentLayerIndex() : -1;
}

const std::vector<FileOpen>& Harness::FileOpens() const { return OpenLog(); }

void Harness::ClearFileOpens() { OpenLog().clear(); }

// --- waits inside a body ---

void WaitUpdates(int n) {
  for (int i = 0; i < n; ++i) WaitMicroseconds(0);
}

// Hands control back to the main loop until the wait is over. Called from anywhere but a running
// engine thread, it fails the test and returns without waiting.
void WaitMicroseconds(int us) {
  ThreadManager* threads = GetThreadManager();
  Thread* self = threads ? threads->GetCurrentThread() : nullptr;
  if (!self) {
    ADD_FAILURE() << "harness: a wait outside the game-flow thread";
    return;
  }
  // Catches a body that reaches a new wait during teardown; the check after Yield catches one that
  // was already waiting when it began.
  if (g_stopping) throw BodyStopped{};
  Thread::Yield(self, us);
  if (g_stopping) throw BodyStopped{};
}

}  // namespace harness
