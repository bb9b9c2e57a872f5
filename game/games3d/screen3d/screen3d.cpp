/*
 * Runs one attempt at a 3D game and mirrors its world in the HUD. LoadLevel builds the world and
 * passes it the score, Load adds the HUD and sounds, and each Update hands the clock's time to the
 * world, steps it, then copies health, points, speed and progress to the widgets. Wins, losses and
 * Home leave through EndGame or LeaveToHome, which unload the sounds before asking for 2D. The
 * widget pointers are borrowed from the layer, and most uses test them for null because the HUD
 * may not have been built.
 */
#include "game/games3d/screen3d/screen3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/file.h"
#include "core/random.h"
#include "game/games3d/world3d.h"
#include "game/shell/help_screen.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/movie_screen.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"
#include "graphics/ui/clock.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

namespace {

// The screen picks the frames of most HUD widgets: their animations do not
// step by themselves.
constexpr uint32_t kStyleNoStep = kStyleNoAnimationStep;
// Text placement: 4 left, 8 right, 0xC centred.
constexpr uint32_t kStyleTextLeft = 4;
constexpr uint32_t kStyleTextRight = 8;
constexpr uint32_t kStyleTextCentred = kStyleAlignHorizontalMask;
constexpr Size kPictureBox{-2, -2};

// Truncates v towards zero after holding it to lo..hi (NaN counts as lo),
// so the conversion never leaves the int range.
int TruncWithin(float v, int lo, int hi) {
  // Every comparison with NaN is false, so the negated test sends NaN out here; written as v < lo
  // it would fall through to the cast.
  if (!(v >= static_cast<float>(lo))) return lo;
  if (v > static_cast<float>(hi)) return hi;
  return static_cast<int>(v);
}

void ShowNumber(Button* text, int value) {
  if (!text) return;
  // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
  // enough.
  char s[16];
  std::snprintf(s, sizeof s, "%d", value);
  text->SetText(s, sizeof s);
}

}  // namespace

// Change kSharedSoundCount together with this list: an entry too many does not compile, and one
// too few leaves a null name at the end for the loaders to pass on.
const char* const Screen3D::kSharedSounds[kSharedSoundCount] = {
    "Sounds\\Gen\\Gen_apple_getpoints.wav",  "Sounds\\Gen\\Gen_banana_getpoints.wav",
    "Sounds\\Gen\\Gen_cherry_getpoints.wav", "Sounds\\Gen\\Gen_grapes_getpoints.wav",
    "Sounds\\Gen\\Gen_melon_getpoints.wav",  "Sounds\\Gen\\Gen_sberry_getpoints.wav",
    "Sounds\\Gen\\gen_health_increase.wav",  "Sounds\\Gen\\gen_health_decrease.wav",
    "Sounds\\Gen\\gen_health_powerup.wav",   "Sounds\\Gen\\gen_health_warning.wav",
    "Sounds\\Gen\\gen_you_lose.wav",         "Sounds\\Gen\\Gen_aff01_VO.wav",
    "Sounds\\Gen\\Gen_aff02_VO.wav",         "Sounds\\Gen\\Gen_aff03_VO.wav",
    "Sounds\\Gen\\Gen_aff04_VO.wav",         "Sounds\\Gen\\Gen_aff05_VO.wav",
    "Sounds\\Gen\\Gen_aff06_VO.wav",         "Sounds\\Gen\\Gen_aff07_VO.wav",
    "Sounds\\Gen\\Gen_aff08_VO.wav",         "Sounds\\Gen\\Gen_lose01_VO.wav",
    "Sounds\\Gen\\Gen_lose02_VO.wav",        "Sounds\\Gen\\Gen_lose03_VO.wav",
    "Sounds\\Gen\\Gen_lose04_VO.wav",        "Sounds\\Gen\\Gen_lose05_VO.wav",
    "Sounds\\Gen\\Gen_lose06_VO.wav",
};

Screen3D::Screen3D() = default;

Screen3D::~Screen3D() {
  // The derived part is already destroyed here, so a game screen's own override of Unload is not
  // reached from this destructor.
  Screen3D::Unload();
  if (WendelApp* app = GetApp()) app->RequestShowCursor();
}

// ---------------------------------------------------------------- sounds

void Screen3D::LoadSoundList(const char* const* names, int count, bool loop) {
  SoundDatabase* db = GetSoundDatabase();
  if (!db) return;
  for (int i = 0; i < count; ++i) db->Load(names[i], loop, 0, 127, 64, -1, -1, -1);
}

void Screen3D::UnloadSoundList(const char* const* names, int count) {
  SoundDatabase* db = GetSoundDatabase();
  if (!db) return;
  for (int i = 0; i < count; ++i) db->Unload(names[i]);
}

// ----------------------------------------------------------------- level

void Screen3D::LoadLevel(int level) {
  // Only three levels exist: an index from a direct caller or a bad save
  // would ask for a fourth file, a negative grid or a negative health.
  level = std::clamp(level, 0, kLevelCount - 1);
  LoadingScreen loading;
  loading.Load();
  loading.Run();
  File file;
  const bool open = file.Open(LevelFile(level), "rb");
  world = BuildWorld(open ? &file : nullptr, level);
  if (!world) return;
  // The score must be in the world before Enter and UpdatePointsText read it back, or the points
  // carried into this level would be replaced by the new world's own.
  world->SetPoints(points);
  if (WendelApp* app = GetApp()) app->SetWorld(world);
  world->Update();
  file.Close();
}

void Screen3D::DetachWorld() { world = nullptr; }

// ------------------------------------------------------------------ load

void Screen3D::Load() {
  if (WendelApp* app = GetApp()) app->RequestEnter3D();
  // The panel doubles as the mark that the HUD exists; Unload clears it, so the next Load builds
  // the widgets afresh.
  if (!bottomPanel) BuildHud();
  LoadSounds();
  IdlePrompt::Disable();
}

void Screen3D::BuildHud() {
  GraphicsManager* gm = GetGraphicsManager();
  if (!gm) return;
  const Point origin{0, 0};
  bottomPanel = new Button;
  bottomPanel->SetAnimation(LoadPicture(kPanelPicture));
  bottomPanel->SetRect(&origin, &kPictureBox, true, true);
  gm->AddToLayer(layerId, bottomPanel);
  // Children sit at the screen's origin, so each picture's own offsets
  // place it.
  const Rect& panel = bottomPanel->GetRect();
  // Children are placed relative to the panel, so the panel's corner is subtracted: for a panel at
  // (0, 300) the offset is (0, -300), which is screen point (0, 0) again.
  const Point at{-panel.left, -panel.top};
  auto place = [&](Button* b) {
    b->SetRect(&at, &kPictureBox, true, true);
    bottomPanel->AddChild(b);
  };
  auto imageButton = [&](const char* normal, const char* over, const char* down) {
    auto* b = new PushButton;
    // Sized on the highlighted picture; without it on the normal one, or
    // Home could be neither seen nor clicked.
    SharedRef<Animation> sizing = LoadPicture(over);
    b->SetAnimation(sizing ? sizing : LoadPicture(normal));
    b->SetDownAnimation(LoadPicture(down));
    b->SetRect(&at, &kPictureBox, true, true);
    // The highlighted picture was only needed for SetRect; from here on it returns as the over
    // animation alone.
    b->SetAnimation(LoadPicture(normal));
    b->SetOverAnimation(LoadPicture(over));
    SetButtonSounds(b);
    bottomPanel->AddChild(b);
    return b;
  };
  auto picture = [&](const char* name) {
    auto* b = new Button;
    b->AddStyle(kStyleNoStep);
    b->SetAnimation(LoadPicture(name));
    place(b);
    return b;
  };
  if (!homeButton) homeButton = imageButton(kHomePicture, kHomeOverPicture, kHomeDownPicture);
  if (!helpButton) helpButton = imageButton(kHelpPicture, kHelpOverPicture, kHelpDownPicture);
  if (!healthIcon) healthIcon = picture(HealthIconPicture());
  if (!healthBar) {
    healthBar = picture(kHealthBarPicture);
    // Kept now because UpdateHealthBar narrows the widget itself, and a later measurement would
    // give the shortened width.
    healthBarFullWidth = healthBar->Width();
  }
  if (!pointsPanel) pointsPanel = picture(kPointsPicture);
  if (!timerPanel) timerPanel = picture(kTimerPicture);
  if (!speedNeedle) speedNeedle = picture(kSpeedNeedlePicture);
  if (!progressNeedle) progressNeedle = picture(kProgressNeedlePicture);
  if (!pointsText) {
    pointsText = picture(kPointsTextPicture);
    pointsText->SetFont(LoadFont(kPointsFont));
    pointsText->SetText("0", 2);
    Rect client = pointsText->GetClientRect();
    client.right -= 2;
    client.top += 1;
    pointsText->SetClientRect(client);
    // The left bit has to go: 4 and 8 together make 0xC, which would centre the number.
    pointsText->RemoveStyle(kStyleTextLeft);
    pointsText->AddStyle(kStyleTextRight);
  }
  if (!timerText) {
    timerText = new Clock;
    timerText->AddStyle(kStyleNoStep);
    timerText->SetAnimation(LoadPicture(kTimerTextPicture));
    timerText->SetFont(LoadFont(kTimerFont));
    place(timerText);
    timerText->AddStyle(kStyleTextCentred);
    timerText->SetTarget(0, 0, 0);
    // Sets the three minutes without starting them; Update does that when ClockStartsNow first
    // agrees.
    timerText->SetTime(0, kClockMinutes, 0);
    clockStarted = false;
  }
  // The children take their places from their own pictures and may reach beyond the panel, so it
  // must not clip them.
  bottomPanel->RemoveStyle(kStyleClipToSelf);
}

void Screen3D::Unload() {
  Screen::Unload();
  // The base Unload has deleted the widgets with their layer, so the pointers are only cleared,
  // never deleted. Cleared pointers also let a second Unload pass.
  bottomPanel = healthIcon = healthBar = pointsPanel = pointsText = timerPanel = nullptr;
  speedNeedle = progressNeedle = nullptr;
  timerText = nullptr;
  homeButton = helpButton = nullptr;
  healthBarFullWidth = 0;
  clockStarted = false;
  IdlePrompt::Enable();
  if (WendelApp* app = GetApp()) {
    app->UnloadIntroPrompts();
    app->UnloadRolloverPrompts();
  }
}

// ------------------------------------------------------------ enter, start

void Screen3D::Enter() {
  if (world) {
    points = world->GetPoints();
    // Written without comparing: with 120 points carried in, the text still shows the 0 from
    // BuildHud, and UpdatePointsText would find 120 equal to 120 and leave it.
    ShowNumber(pointsText, points);
  }
  if (WendelApp* app = GetApp()) {
    app->SetMusic(MusicTheme());
    app->clearRequest = true;
  }
}

void Screen3D::Start() {
  if (world) world->Update();
  // The player's first game of this kind opens on its help page.
  if (ShowHelpOnFirstPlay(GameIndex(), HelpHeroIsPilot())) {
    Enter();
    if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(layerId);
  }
  WendelApp* app = GetApp();
  if (app) app->RequestHideCursor();
  // A later Start of the same screen skips the intro through firstStart, and a repeated attempt
  // skips it through retry.
  if (firstStart && !retry) {
    const int r = Rand();
    // One random bit chooses the line: 21 has bit 16 set and gives the first, 8 does not and gives
    // the second.
    const char* line = IntroLine((r & 16) != 0);
    if (SoundDatabase* db = GetSoundDatabase()) db->Load(line, false, 0, 127, 64, -1, -1, -1);
    if (app) app->Say(line, kIntroPriority);
    // The world stands still while the intro is said.
    WaitMicroseconds(kIntroWaitUs);
  }
  firstStart = false;
}

// ------------------------------------------------------------------ update

int Screen3D::HealthBarWidth(float ratio, int full) {
  // The added 0.5 rounds to the nearest pixel: 0.5 of 121 is 60.5, which becomes 61. The max keeps
  // the upper limit from falling below 0 when full is negative.
  return TruncWithin(ratio * static_cast<float>(full) + 0.5f, 0, std::max(full, 0));
}

int Screen3D::HealthBarFrame(float ratio) {
  if (ratio <= 0.25f) return 2;
  if (ratio <= 0.5f) return 1;
  return 0;
}

int Screen3D::SpeedNeedleFrame(float speed) {
  // A speed of 0.2 gives 5.14 and so frame 5; a negative speed stays on frame 0.
  return TruncWithin(speed * kSpeedNeedleFactor, 0, kSpeedNeedleFrames - 1);
}

int Screen3D::ProgressNeedleFrame(float z, float length) {
  const int last = kProgressNeedleFrames - 1;
  const float span = length - kProgressEndMargin;
  // A track too short for the margin (or no number at all) is as good as
  // over once the player is on it.
  if (!(span > 0.0f)) return z >= 0.0f ? last : 0;
  // The span is above 0 here, so the division is defined. On a track of 660 the span is 600: z 300
  // gives 5.5 and frame 5, z 600 gives frame 11.
  return TruncWithin(z * static_cast<float>(last) / span, 0, last);
}

void Screen3D::UpdateHealthBar() {
  if (!healthBar) return;
  // The world is not tested here or in UpdateNeedles; Update calls both only while there is one.
  const float ratio = world->GetHealthRatio();
  const int w = HealthBarWidth(ratio, healthBarFullWidth);
  // An unchanged width ends the work, frame included: at a full width of 100, ratios 0.502 and
  // 0.498 both give 50 and leave the frame as it is.
  if (w == healthBar->Width()) return;
  // Invalidated at the old size and again at the new one, so the strip a shrinking bar gives up is
  // repainted too.
  healthBar->InvalidateTree();
  Rect r = healthBar->GetRect();
  r.right = r.left + w;
  healthBar->SetObjectRect(r, false, false);
  healthBar->InvalidateTree();
  healthBar->SetFrame(HealthBarFrame(ratio));
}

void Screen3D::UpdatePointsText() {
  if (!world) return;
  const int p = world->GetPoints();
  if (p == points) return;
  points = p;
  ShowNumber(pointsText, points);
}

void Screen3D::UpdateNeedles() {
  if (speedNeedle) speedNeedle->SetFrame(SpeedNeedleFrame(world->GetPlayerSpeed()));
  if (progressNeedle) {
    Vec3 p;
    world->GetPlayerPosition(&p);
    progressNeedle->SetFrame(ProgressNeedleFrame(p.z, world->GetLength()));
  }
}

int Screen3D::EndGame(int result) {
  if (timerText) timerText->Stop();
  if (result > 0) UpdatePointsText();
  // The wait comes before the sounds are unloaded, so one still playing has this second to be
  // heard.
  WaitMicroseconds(kEndWaitUs);
  UnloadSounds();
  WaitMicroseconds(0);
  // Must stay last: the application deletes the world on this request, so nothing after it may
  // follow the pointer.
  if (WendelApp* app = GetApp()) app->RequestLeave3D();
  return result;
}

int Screen3D::LeaveToHome() {
  UnloadSounds();
  if (WendelApp* app = GetApp()) app->RequestLeave3D();
  return -2;
}

int Screen3D::ShowHelpPage() {
  HelpScreen help;
  help.gameId = HelpPageOfGame(GameIndex());
  help.heroIsPilot = HelpHeroIsPilot() ? 1 : 0;
  help.Load();
  // Blocks until the help page closes. The game's Update is waiting meanwhile, so the world takes
  // no steps.
  help.Run();
  return -1;
}

int Screen3D::Update() {
  WendelApp* app = GetApp();
  if (app) {
    app->PlayRolloverPrompt(homeButton, 1);
    app->PlayRolloverPrompt(helpButton, 0);
    app->UpdateCursorVisibility(helpButton, homeButton);
  }
  if (world) {
    if (timerText) world->SetClockSeconds(timerText->TotalSeconds());
    world->Update();
    UpdateHealthBar();
    UpdatePointsText();
    if (!clockStarted && ClockStartsNow()) {
      if (timerText) timerText->Start(true);
      // Set even without a timer widget, so ClockStartsNow is not asked again once it has agreed.
      clockStarted = true;
    }
    UpdateNeedles();
    // A world that reports both in one update was lost.
    if (world->IsLost()) return EndGame(-3);
    if (world->IsWon()) return EndGame(2);
  }
  // Clicks are looked at last, so a game that is won or lost in this update ends as such even if
  // Home was clicked.
  if (homeButton && homeButton->TakeNotify(kNotifyClicked)) return LeaveToHome();
  if (helpButton && helpButton->TakeNotify(kNotifyClicked)) return ShowHelpPage();
  return 0;
}

int Screen3D::GetPoints() { return points; }

// Only stores the number; LoadLevel passes it to the world, so it has to be set before that call.
void Screen3D::SetPoints(int p) { points = p; }
