/*
 * Runs the game's application object inside the test harness and checks what it sets up, switches
 * and draws. A test starts a game flow, which runs on a thread of its own, and then moves time on
 * with Step; requests made by the flow or the test are mostly carried out by the updates that
 * follow. Results are read from the application and from the harness's records of display, sound,
 * windows and printer. Flows write into the test's local variables, so these are read once the
 * updates have run, and a waiting flow has to be released before they go away.
 */
#include "game/shell/wendel_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/thread.h"
#include "game/harness/harness.h"
#include "game/harness/stub_world.h"
#include "graphics/ui/graphic_object.h"
#include "graphics/pixel_buffer.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/video/direct3d_video_driver.h"
#include "graphics/video/video_info.h"
#include "platform/movie/movie.h"
#include "sound/sound_info.h"

namespace fs = std::filesystem;

namespace {

using harness::Harness;
using harness::Options;
using harness::SoundCall;

// A body that waits until the test lets it go.
struct Waiter {
  // Set by the test and read by the flow once per update. The body keeps a pointer to this object,
  // so the Waiter must outlive it: set release and step before the Waiter goes out of scope.
  bool release = false;
  std::function<void()> Body() {
    return [this] {
      while (!release) harness::WaitUpdates(1);
    };
  }
};

int Count(const std::vector<SoundCall>& calls, SoundCall::Kind kind) {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [kind](const SoundCall& c) { return c.kind == kind; }));
}

// The path has to match the program's own spelling, backslashes included, and an attempt that
// failed to open does not count.
bool Opened(const Harness& h, const std::string& path) {
  for (const harness::FileOpen& f : h.FileOpens()) {
    if (f.path == path && f.opened) return true;
  }
  return false;
}

TEST(WendelAppTest, ConstructionSetsTheGamesIdentityAndPictureSize) {
  Options o;
  o.windowed = true;
  Harness h(o);
  WendelApp& app = h.App();
  EXPECT_STREQ(app.GetName(), "Wendel Tales");
  EXPECT_EQ(app.GetFramePeriod(), 33333);
  EXPECT_EQ(app.GetLargeIcon(), 101);
  EXPECT_EQ(app.GetSmallIcon(), 102);
  // Full screen kept, the device search cleared, 3-D surfaces asked for.
  EXPECT_EQ(app.GetFlags(), 3u);
  EXPECT_EQ(app.musicTheme, 0);
  EXPECT_EQ(app.world, nullptr);
  EXPECT_FALSE(app.enter3DRequest || app.leave3DRequest || app.clearRequest || app.printRequest);
  EXPECT_EQ(app.currentSpeech[0], '\0');
  EXPECT_EQ(app.pendingSpeech[0], '\0');
  for (bool played : app.introPromptPlayed) EXPECT_FALSE(played);

  Waiter w;
  ASSERT_TRUE(h.Start(w.Body()));
  const VideoInfo* v = app.GetVideoInfo();
  EXPECT_EQ(v->width, 800);
  EXPECT_EQ(v->height, 600);
  EXPECT_EQ(v->bitsPerPixel, 16);
  // "win": no full screen; the 3-D surfaces asked for at construction.
  EXPECT_EQ(v->requestFlags, 0x100u);
  // Copied into the request, the bit is dropped again.
  EXPECT_EQ(app.GetFlags(), 0u);
  // Both tests that use a Waiter declare it after the harness, so it is destroyed first. The two
  // updates let the flow end while it still exists.
  w.release = true;
  h.Step(2);
}

TEST(WendelAppTest, StartUpInstallsTheGamesDriversAndStartsTheGameFlow) {
  Options o;
  o.demo = true;
  Harness h(o);
  int state = -1;
  size_t stack = 0;
  // The flow looks at its own thread from inside; state and stack keep their starting values until
  // it has run.
  ASSERT_TRUE(h.Start([&] {
    Thread* self = GetThreadManager()->GetCurrentThread();
    state = self->GetState();
    stack = self->StackBytes();
  }));
  WendelApp& app = h.App();
  EXPECT_NE(dynamic_cast<Direct3DVideoDriver*>(app.GetVideoDriver()), nullptr);
  EXPECT_NE(dynamic_cast<MilesSoundDriver*>(app.GetSoundDriverObject()), nullptr);
  EXPECT_EQ(app.GetVideoInfo()->requestFlags, 0x102u);
  // Construction set 3. The 2 has moved into the request as 0x100 and the 1, full screen, stays. A
  // windowed start ends at 0 because it loses the 1 as well.
  EXPECT_EQ(app.GetFlags(), 1u);
  const SoundInfo* s = app.GetSoundInfo();
  EXPECT_EQ(s->flags, 4u);
  EXPECT_EQ(s->sampleRate, 22050);
  EXPECT_EQ(s->bitsPerSample, 16);
  EXPECT_EQ(s->voices, 12);
  ASSERT_NE(h.Audio(), nullptr);
  EXPECT_EQ(h.Audio()->OpenRate(), 22050);
  EXPECT_EQ(h.Audio()->OpenChannels(), 1);
  // Movie sound goes to the same output.
  EXPECT_EQ(platform::GetMovieAudioOutput(), h.Audio());
  // The name is the one the game asks for, with its backslash, not the path on disk.
  EXPECT_TRUE(Opened(h, "art\\mousecur.qva"));
  EXPECT_TRUE(app.GetGraphicsManagerObject()->GetCursorAnimation());
  EXPECT_EQ(GetApp(), &app);
  h.Step(1);
  EXPECT_TRUE(h.BodyDone());
  EXPECT_EQ(state, 1);
  // At least 1,048,576 bytes of stack for the game flow.
  EXPECT_GE(stack, 1u << 20);
  // The demo tree's own "data" serves; no second folder is made.
  EXPECT_FALSE(fs::exists(h.Root() / "Data"));
}

TEST(WendelAppTest, AMissingDataFolderIsMadeAtStartUp) {
  Options o;
  o.dataFolder = false;
  Harness h(o);
  // Checked first, since a folder already there would make the check after start-up meaningless.
  EXPECT_FALSE(fs::exists(h.Root() / "Data"));
  ASSERT_TRUE(h.Start([] {}));
  EXPECT_TRUE(fs::is_directory(h.Root() / "Data"));
  h.Step(1);
}

// A missing maker and a maker that returns no thread both make start-up report failure. Each case
// has its own block, so the first harness is gone before the second is built.
TEST(WendelAppTest, WithoutAGameFlowStartUpFails) {
  {
    Harness h;
    EXPECT_FALSE(h.StartWith(nullptr));
  }
  {
    Harness h;
    EXPECT_FALSE(h.StartWith([]() -> Thread* { return nullptr; }));
  }
}

TEST(WendelAppTest, EnterThenLeave3DInTheNextFrame) {
  Harness h;
  bool deleted = false;
  ASSERT_TRUE(h.Start([&] {
    WendelApp* app = GetApp();
    app->SetMusic(1);
    app->RequestEnter3D();
    // The application takes over the world: leaving 3D deletes it, which sets the flag, and clears
    // the pointer.
    app->SetWorld(new harness::StubWorld(Colour{0, 96, 200, 255}, &deleted));
    app->RequestLeave3D();
  }));
  h.Step(4);
  ASSERT_TRUE(h.BodyDone());
  WendelApp& app = h.App();
  EXPECT_EQ(app.GetVideoInfo()->width, 800);
  EXPECT_EQ(app.GetVideoInfo()->height, 600);
  EXPECT_EQ(app.GetVideoInfo()->bitsPerPixel, 16);
  EXPECT_EQ(h.Display().currentMode.width, 800);
  EXPECT_EQ(app.world, nullptr);
  EXPECT_TRUE(deleted);
  // The flow set theme 1 before entering, so the 0 shows that the mode switches also silence the
  // music.
  EXPECT_EQ(app.musicTheme, 0);
  // StopAll ends with the stream's stop: one for each switch.
  EXPECT_EQ(Count(h.SoundCalls(), SoundCall::Kind::StopStream), 2);
  EXPECT_EQ(h.Picture().width, 800);
}

TEST(WendelAppTest, ModeSwitchRequestFlags) {
  struct Case {
    bool windowed;
    // Full screen: 0x102 | 0x500 is 0x502; clearing 0x140 gives 0x402, and adding 0x80 gives
    // 0x482. Windowed, the same steps lead from 0x100 through 0x500 and 0x400 to 0x480.
    uint32_t start, in3D, after;
  };
  // Enter ORs 0x500 and keeps the rest (full screen 0x2 among them); leave
  // clears 0x140 and sets 0x80.
  for (Case c : {Case{false, 0x102u, 0x502u, 0x482u}, Case{true, 0x100u, 0x500u, 0x480u}}) {
    SCOPED_TRACE(c.windowed ? "windowed" : "full screen");
    Options o;
    o.windowed = c.windowed;
    Harness h(o);
    VideoInfo seen3D;
    ASSERT_TRUE(h.Start([&] {
      GetApp()->RequestEnter3D();
      // A copy, because leaving 3D changes the same VideoInfo again before the test can look at
      // it.
      seen3D = *GetApp()->GetVideoInfo();
      GetApp()->RequestLeave3D();
    }));
    const VideoInfo* v = h.App().GetVideoInfo();
    // Read before the first Step, while the request to enter 3D has not yet been carried out.
    EXPECT_EQ(v->requestFlags, c.start);
    h.Step(3);
    ASSERT_TRUE(h.BodyDone());
    EXPECT_EQ(seen3D.requestFlags, c.in3D);
    EXPECT_EQ(seen3D.width, 640);
    EXPECT_EQ(seen3D.height, 480);
    EXPECT_EQ(seen3D.bitsPerPixel, 16);
    EXPECT_EQ(v->requestFlags, c.after);
    EXPECT_EQ(v->width, 800);
    EXPECT_EQ(v->height, 600);
    if (!c.windowed) {
      // One switch at start-up, one to 640x480 and one back to 800x600.
      EXPECT_EQ(h.Display().modeSwitches, 3);
    }
  }
}

TEST(WendelAppTest, RequestEnter3DResumesOneUpdateLaterWithTheView) {
  Harness h;
  int before = -1, after = -1;
  Rect viewport;
  float nearPlane = 0, farPlane = 0;
  int width = 0;
  bool requested = false;
  ASSERT_TRUE(h.Start([&] {
    before = h.Updates();
    WendelApp* app = GetApp();
    // The call holds the flow until the main loop has switched modes, so the lines after it
    // already see the new driver settings. The count of updates before and after shows the wait to
    // be exactly one.
    app->RequestEnter3D();
    requested = app->clearRequest;
    after = h.Updates();
    VideoDriver* d = app->GetVideoDriver();
    viewport = d->viewport;
    nearPlane = d->nearPlane;
    farPlane = d->farPlane;
    width = app->GetVideoInfo()->width;
  }));
  h.Step(3);
  ASSERT_TRUE(h.BodyDone());
  EXPECT_EQ(after, before + 1);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(viewport.left, 0);
  EXPECT_EQ(viewport.top, 0);
  EXPECT_EQ(viewport.right, 640);
  // The view takes the top 380 of the 480 lines and leaves the lower 100 outside it.
  EXPECT_EQ(viewport.bottom, 380);
  EXPECT_FLOAT_EQ(nearPlane, 1.0f);
  EXPECT_FLOAT_EQ(farPlane, 55.0f);
  // The clear waits for the first picture with a world.
  EXPECT_TRUE(requested);
}

// A display driver that reports one pixel-format code (or none).
class FormatDriver : public VideoDriver {
 public:
  explicit FormatDriver(int code) : code_(code) {}
  bool GetFormatCode(int32_t* out) override {
    // A negative code stands for a driver that cannot tell its format; out is then left untouched.
    if (code_ < 0) return false;
    *out = code_;
    return true;
  }

 private:
  int code_;
};

class FormatApp : public WendelApp {
 public:
  // Puts a driver straight into the protected member, so the format can be tested without starting
  // the program.
  void Use(VideoDriver* d) { videoDriver_ = d; }
};

TEST(WendelAppTest, DisplayImageFormatFollowsThePixelFormat) {
  struct Case {
    int code, image;
  };
  FormatApp app;
  // With no driver the code is -1 and the image format falls back to 0, the same answer as for a
  // driver that reports failure.
  EXPECT_EQ(app.GetDisplayFormatCode(), -1);
  EXPECT_EQ(app.GetDisplayImageFormat(), 0);
  // Codes 6, 7, 8, 11 and 12 have image formats of their own; 4, 9 and the failing -1 give 0.
  for (Case c : {Case{4, 0}, Case{6, 3}, Case{7, 1}, Case{8, 2}, Case{9, 0}, Case{11, 4}, Case{12, 5}, Case{-1, 0}}) {
    FormatDriver driver(c.code);
    app.Use(&driver);
    EXPECT_EQ(app.GetDisplayFormatCode(), c.code) << c.code;
    EXPECT_EQ(app.GetDisplayImageFormat(), c.image) << c.code;
    // The driver is local to this pass of the loop, so the application must let go of it before it
    // is destroyed.
    app.Use(nullptr);
  }
}

// The demo tree (for the cursor picture) and a game flow that waits.
class RunningDemo : public ::testing::Test {
 protected:
  static Options Demo() {
    Options o;
    o.demo = true;
    return o;
  }
  RunningDemo() : h(Demo()) {}
  void SetUp() override { ASSERT_TRUE(h.Start(w.Body())); }
  void TearDown() override {
    w.release = true;
    h.Step(2);
  }
  Harness h;
  Waiter w;
};

TEST_F(RunningDemo, CursorWatch) {
  WendelApp& app = h.App();
  GraphicsManager* gm = app.GetGraphicsManagerObject();
  h.Move(100, 100);
  h.Step(2);
  app.ShowCursor();
  // The check is called directly, without updates, so each call counts as exactly one idle frame.
  // Ninety are allowed and the next one hides the cursor.
  for (int i = 0; i < 90; ++i) app.UpdateCursorVisibility(nullptr, nullptr);
  EXPECT_FALSE(app.cursorHidden);
  EXPECT_EQ(app.cursorIdleFrames, 90);
  app.UpdateCursorVisibility(nullptr, nullptr);  // the 91st still update
  EXPECT_TRUE(app.cursorHidden);
  EXPECT_FALSE(gm->GetCursorAnimation());

  h.Move(101, 100);
  // The move has to reach the program through an update before the check can notice it.
  h.Step(1);
  app.UpdateCursorVisibility(nullptr, nullptr);
  EXPECT_FALSE(app.cursorHidden);
  EXPECT_TRUE(gm->GetCursorAnimation());
  // The anchor follows the pointer, so the next idle spell is measured from the new place.
  EXPECT_EQ(app.cursorAnchor.x, 101);

  // A widget with state bit 8 counts as activity, shown or hidden.
  GraphicObject still, busy;
  busy.AddState(8);
  // Far more calls than the 91 that hide an idle cursor, yet the busy widget holds the count at 0.
  // It is the second argument here, and the plain widget beside it does not matter.
  for (int i = 0; i < 200; ++i) app.UpdateCursorVisibility(&still, &busy);
  EXPECT_FALSE(app.cursorHidden);
  EXPECT_EQ(app.cursorIdleFrames, 0);
  for (int i = 0; i < 91; ++i) app.UpdateCursorVisibility(&still, nullptr);
  EXPECT_TRUE(app.cursorHidden);
  app.UpdateCursorVisibility(nullptr, &busy);
  EXPECT_FALSE(app.cursorHidden);
}

TEST_F(RunningDemo, CursorRequestsCentreThePointerAtTheNextUpdate) {
  WendelApp& app = h.App();
  GraphicsManager* gm = app.GetGraphicsManagerObject();
  // Well away from the centre, so finding the pointer at (400, 300) later can only come from the
  // request.
  h.Move(10, 20);
  h.Step(2);
  app.RequestHideCursor();
  // The request is only noted here; the update that follows hides the cursor and moves the
  // pointer.
  EXPECT_FALSE(app.cursorHidden);
  h.Step(1);
  EXPECT_TRUE(app.cursorHidden);
  EXPECT_FALSE(gm->GetCursorAnimation());
  Point p;
  gm->GetMousePos(&p);
  EXPECT_EQ(p.x, 400);
  EXPECT_EQ(p.y, 300);
  app.RequestShowCursor();
  h.Step(1);
  EXPECT_FALSE(app.cursorHidden);
  EXPECT_TRUE(gm->GetCursorAnimation());
}

// A screen-sized picture in one colour, as a certificate's would be.
class Backdrop : public GraphicObject {
 public:
  explicit Backdrop(Colour c) : colour_(c) {
    SetObjectRect(Rect{0, 0, 800, 600}, true, true);
    AddState(kStateVisible);
  }
  void Paint(PixelBuffer* buffer, const Rect*, const Rect* clip) override {
    // The buffer turns the colour into its own pixel value, so the same object can be painted into
    // buffers of different formats.
    buffer->FillRect(GetScreenRect(), buffer->ColorToPixel(colour_), clip);
  }

 private:
  Colour colour_;
};

TEST_F(RunningDemo, APrintRequestWithoutAWorldPrintsTheCertificateAreaOnceWithoutTheCursor) {
  // 64 and 192 are multiples of 8 and 128 is a multiple of 4, so packing the colour into 5-6-5
  // drops none of its bits.
  h.App().GetGraphicsManagerObject()->AddToLayer(0, new Backdrop(Colour{64, 128, 192, 255}));
  // Inside the area that gets printed, so a cursor left in the picture would show up on the page.
  h.Move(400, 300);
  h.Step(3);
  // The cursor is on the picture...
  EXPECT_EQ(h.Picture().At(401, 305), harness::Rgb565(255, 255, 255));
  h.App().printRequest = true;
  h.Step(3);
  EXPECT_FALSE(h.App().printRequest);
  const auto& log = h.Printer().log;
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "startdoc Wendel Tales"), 1);
  // A quarter turn of (18, 68)-(782, 581).
  EXPECT_EQ(log.w, 581 - 68);
  EXPECT_EQ(log.h, 782 - 18);
  // ...but not on the page: every pixel is the backdrop's (blue, green, red).
  ASSERT_EQ(log.bits.size(), static_cast<size_t>(log.stride) * log.h);
  int other = 0;
  for (int y = 0; y < log.h; ++y) {
    for (int x = 0; x < log.w; ++x) {
      // Rows are reached through stride, which can be longer than the 3 * 513 = 1539 bytes of
      // pixels in each.
      const uint8_t* p = &log.bits[static_cast<size_t>(y) * log.stride + 3 * x];
      other += !(p[0] == 192 && p[1] == 128 && p[2] == 64);
    }
  }
  // One check on the total, instead of up to 391,932 separate failures.
  EXPECT_EQ(other, 0);
}

TEST(WendelAppTest, TheWorldIsDrawnUnderTheLayersWithoutTheVerticalBlankWait) {
  Harness h;
  harness::StubWorld* world = nullptr;
  bool leave = false;
  ASSERT_TRUE(h.Start([&] {
    GetApp()->RequestEnter3D();
    world = new harness::StubWorld(Colour{0, 96, 200, 255});
    GetApp()->SetWorld(world);
    while (!leave) harness::WaitUpdates(1);
    GetApp()->RequestLeave3D();
  }));
  h.Step(3);
  ASSERT_NE(world, nullptr);
  const int waits = h.Display().vblankWaits;
  const int renders = world->renders;
  // Emptied so that the four entries expected below belong to the next four updates alone.
  h.Window().waits.clear();
  h.Step(4);
  EXPECT_EQ(world->renders, renders + 4);
  EXPECT_EQ(h.Display().vblankWaits, waits);
  // Each of these pictures is still followed by the main loop's rest until
  // the next update is due, so the 3D games hold no core between updates.
  ASSERT_EQ(h.Window().waits.size(), 4u);
  for (int64_t w : h.Window().waits) EXPECT_TRUE(w > 0 && w <= harness::kPeriodUs + 1) << w;
  EXPECT_FALSE(h.App().clearRequest);
  const harness::Frame f = h.Picture();
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.At(10, 10), harness::Rgb565(0, 96, 200));
  EXPECT_EQ(f.At(639, 379), harness::Rgb565(0, 96, 200));
  EXPECT_EQ(f.At(10, 400), 0);
  // Leaving 3D lets the application delete the world, so the test's own pointer must not be used
  // after this.
  leave = true;
  h.Step(3);
  EXPECT_TRUE(h.BodyDone());
  EXPECT_EQ(h.App().world, nullptr);
}

TEST(WendelAppTest, ADisplayThatRefuses640x480StaysIn800x600) {
  Options o;
  // Only one mode is on offer, so the switch to 640x480 fails and the old mode is used again.
  // RequestEnter3D still returns to the flow, and no message box appears.
  o.modes = {{800, 600, 16}};
  Harness h(o);
  ASSERT_TRUE(h.Start([] { GetApp()->RequestEnter3D(); }));
  h.Step(3);
  ASSERT_TRUE(h.BodyDone());
  EXPECT_TRUE(h.Running());
  EXPECT_EQ(h.App().GetVideoInfo()->width, 800);
  EXPECT_EQ(h.Display().currentMode.width, 800);
  EXPECT_TRUE(h.Window().boxes.empty());
  // The picture goes on.
  const harness::Frame f = h.Picture();
  EXPECT_EQ(f.width, 800);
  EXPECT_EQ(f.height, 600);
}

TEST(WendelAppTest, WhenNoModeCanBeSetTheVideoMessageEndsTheGame) {
  Harness h;
  // The start-up's mode is set; every later one fails.
  h.Display().Fail(platform::DisplayOp::kSetMode, platform::DisplayStatus::kFailed, -1, 1);
  ASSERT_TRUE(h.Start([] {
    GetApp()->RequestEnter3D();
    while (true) harness::WaitUpdates(1);
  }));
  // The flow never returns, so the program has to end by itself; its exit code is 0 even after
  // this failure.
  EXPECT_EQ(h.RunToEnd(), 0);
  ASSERT_FALSE(h.Window().boxes.empty());
  EXPECT_EQ(h.Window().boxes.back().caption, "Unable to initialize required object");
  // rfind with position 0 matches only at the very start, so the text may go on after this first
  // line.
  EXPECT_EQ(h.Window().boxes.back().text.rfind("Unable to initialize required video driver objects\n", 0), 0u);
}

TEST(WendelAppTest, ClosingTheWindowEndsTheMainLoop) {
  Harness h;
  ASSERT_TRUE(h.Start([] {
    while (true) harness::WaitUpdates(1);
  }));
  h.Step(5);
  h.Close();
  // The flow loops for ever, so this also shows that closing does not wait for it to return.
  EXPECT_EQ(h.RunToEnd(), 0);
  EXPECT_FALSE(h.Running());
}

}  // namespace
