// The game's application: the last link of App -> WinApp -> SingleWinApp ->
// GameApplication -> WendelApp. It picks the game's drivers, starts the one
// cooperative thread that runs the whole game flow, and does the per-update
// and per-picture work the screens and games ask for: the switch into and
// out of the 3D games' display mode with their world rendered under the 2D
// layers, hiding and showing the cursor, printing a certificate, music,
// voice prompts and the speech queue. It owns the player's SaveData.
//
// Screens and games reach the one instance through GetApp. Everything here
// runs on the one operating-system thread; the services that wait for the
// next update are called from cooperative threads only.
#pragma once

#include <cstdint>
#include <functional>

#include "core/app/game_application.h"
#include "core/geometry.h"
#include "game/shell/save_data.h"

class GraphicObject;
class Thread;
class World3D;

class WendelApp : public GameApplication {
 public:
  // Makes the game-flow thread Init starts; null when it cannot be made.
  using IntroTaskMaker = std::function<Thread*()>;

  static constexpr int kSpeechSize = 512;
  static constexpr int kIntroStackSize = 0xA000;
  static constexpr const char* kCursorFile = "art\\mousecur.qva";
  // The 3D games' view at the top of the 640 x 480 picture.
  static constexpr Rect kView3D{0, 0, 640, 380};
  // The part of the picture a certificate prints.
  static constexpr Rect kPrintArea{18, 68, 782, 581};
  // Still updates after which the games' cursor hides.
  static constexpr int32_t kCursorIdleLimit = 90;

  WendelApp();
  ~WendelApp() override;

  bool Init() override;
  int HandleMessage(int event, int a, int b, int c, int modifiers) override;
  void ConfigureVideo() override;
  void ConfigureSound() override;
  void Update() override;
  void Draw() override;

  // The program sets how the game flow starts before Init (the front end's
  // intro); without one Init has no thread to start and fails.
  void SetIntroTaskMaker(IntroTaskMaker maker) { introTaskMaker_ = std::move(maker); }

  // --- display mode, world, cursor, timing ---
  // Asks for the 3D mode, waits one update (the switch happens in that
  // update's Update), then sets the 3D viewport and projection.
  void RequestEnter3D();
  // Asks for the 2D mode back and waits one update; the world is deleted.
  void RequestLeave3D();
  // The world drawn under the 2D layers in 3D mode; the application owns it.
  void SetWorld(World3D* w);
  World3D* GetWorld() const { return world; }
  // The back buffer's pixel-format code, -1 when the driver cannot tell.
  int32_t GetDisplayFormatCode();
  // The image colour format matching the display: code 7 -> 1, 8 -> 2,
  // 6 -> 3, 11 -> 4, 12 -> 5, anything else (and no answer) -> 0.
  int32_t GetDisplayImageFormat();
  // The next main-loop turn restarts the timers instead of catching up.
  void RestartTiming();
  void RequestHideCursor() { hideCursorRequest = true; }
  void RequestShowCursor() { showCursorRequest = true; }
  void HideCursor();
  void ShowCursor();
  // The games' cursor watch, once per update with two of their widgets.
  void UpdateCursorVisibility(GraphicObject* a, GraphicObject* b);

  // --- music, voice lines and prompts ---
  void SetMusic(int theme);
  // Offers a voice line (at most 511 characters) to the speech queue.
  void Say(const char* path, int priority);
  // Starts the waiting line; once per update.
  void ServiceSpeech();
  void StopSpeech();
  void PlayIntroPrompt(int kind);
  void UnloadIntroPrompts();
  void SayRollover(int index);
  void PlayRolloverPrompt(GraphicObject* object, int index);
  void UnloadRolloverPrompts();
  // Once per screen update: counts idle updates and reminds the player.
  void UpdateIdlePrompt();

  // --- fields (other parts of the game set some of them directly) ---
  SaveData saveData;
  char currentSpeech[kSpeechSize];
  int32_t currentSpeechPriority;
  char pendingSpeech[kSpeechSize];
  int32_t pendingSpeechPriority;
  int32_t musicTheme;
  bool enter3DRequest;
  bool leave3DRequest;
  bool clearRequest;
  bool printRequest;
  bool introPromptPlayed[11];
  Point cursorAnchor;
  int32_t cursorIdleFrames;
  bool cursorHidden;
  bool hideCursorRequest;
  bool showCursorRequest;
  World3D* world;

 protected:
  // The drivers Init installs. Tests make the same classes on headless
  // outputs; null leaves the engine's default.
  virtual VideoDriver* MakeGameVideoDriver();
  virtual SoundDriver* MakeGameSoundDriver();

 private:
  // Waits for the next update when called from a cooperative thread.
  void WaitFrame();
  // Resets the display into the mode of videoInfo_; when that fails, back
  // into `previous`; when that fails too, the start-up video message and a
  // quit. False when the new mode could not be set.
  bool SwitchMode(const VideoInfo& previous);
  // A mode switch: every sound and the music stop, the request flags change,
  // the display resets to width x height x 16 and the screen is redrawn.
  void ChangeMode(int32_t width, int32_t height, uint32_t clearFlags, uint32_t setFlags);
  void MarkScreenDirty();
  void ClearAllBuffers();

  IntroTaskMaker introTaskMaker_;
};

// The one application object as the game application; null when the
// application is not a WendelApp (or none exists).
WendelApp* GetApp();
