#pragma once
// The engine application: owns every engine object, creates them in a fixed
// order at start-up (a message box for each failure), runs the main loop's
// turn with fixed updates against an absolute schedule and draw skipping,
// turns engine events into repaints, muting and pause, and tears everything
// down in a fixed order.

#include <cstdint>
#include <string>

#include "core/app/app.h"
#include "core/shared_ref.h"
#include "graphics/resources/resource_cache.h"

class VideoInfo;
class VideoDriver;
class GraphicsManager;
class SoundDriver;
struct SoundInfo;
class SoundDatabase;
class ThreadManager;
class Timer;
class PixelBuffer;

// The record handed to an optional movie player.
struct MovieInfo {
  // The setting the engine hands a movie player with its record. The value is
  // the movie library's own word: the engine passes it on and never reads it,
  // and no player of this system looks at it (the movie widgets of
  // sound/movie/ drive their own decoder), so only its place in the record is
  // kept.
  static constexpr std::int32_t kEngineQuality = 119;

  void* window = nullptr;
  SoundDriver* soundDriver = nullptr;
  VideoDriver* videoDriver = nullptr;
  std::int32_t bufferSize = 0x100000;
  std::int32_t quality = 0;
  std::int32_t reserved = 0;
};

// An engine object that plays movies beside the engine's own objects. No
// class of this system provides one; the engine handles it when present.
class MoviePlayer {
 public:
  virtual ~MoviePlayer() = default;
  virtual bool Init(MovieInfo* info) = 0;
  virtual void Shutdown() = 0;
  virtual void Update(MovieInfo* info) = 0;
  virtual void Idle(MovieInfo* info) = 0;
};

class GameApplication : public SingleWinApp {
 public:
  GameApplication();
  ~GameApplication() override;

  bool Init() override;
  bool RunFrame() override;
  void Exit() override;
  bool ParseOption() override;
  int HandleMessage(int event, int a, int b, int c, int modifiers) override;
  // The rest rule: once the picture of the last update has been drawn and
  // no update is due, the loop waits for the next message or the next due
  // update (while paused: the next paused update) instead of turning at
  // once. It holds however Draw presents, with or without the wait for the
  // vertical blank, since it looks only at what RunFrame did: a turn that
  // drew its picture and has no update due has nothing left to do.
  std::int64_t RestMicroseconds() override;

  virtual void ConfigureVideo();
  virtual void ConfigureSound();
  virtual void ConfigureMovie();
  virtual bool TogglePause();
  virtual void RequestPauseToggle();
  virtual void Update();
  virtual void Draw();
  virtual void PostDraw(PixelBuffer& buffer);
  virtual void Idle();
  virtual void PausedUpdate();

  // The resource caches: animations are loaded once per name and shared,
  // fonts are loaded on every request; both come converted to the display.
  void GetAnimation(SharedRef<Animation>& out, const char* fileName);
  void GetFont(SharedRef<Font>& out, const char* fileName);
  SharedRef<Animation> FindAnimation(const char* fileName);
  SharedRef<Animation> GetOrLoadAnimation(const char* fileName);
  void MatchAnimationFormat(SharedRef<Animation> animation);
  void MatchFontFormat(SharedRef<Font> font);
  ResourceCache& GetResourceCache() { return resourceCache_; }

  void UpdateEngine(int elapsedUs);
  void SetFrameRate(float updatesPerSecond);
  void RequestQuit() { quitRequest_ = true; }
  // The one switch of the rest rule; off, the loop turns without ever
  // waiting, as the original's did (the option "norest" turns it off too).
  void SetRestWhenIdle(bool rest) { restWhenIdle_ = rest; }
  bool GetRestWhenIdle() const { return restWhenIdle_; }

  VideoInfo* GetVideoInfo() const { return videoInfo_; }
  VideoDriver* GetVideoDriver() const { return videoDriver_; }
  GraphicsManager* GetGraphicsManagerObject() const { return graphicsManager_; }
  SoundDriver* GetSoundDriverObject() const { return soundDriver_; }
  SoundInfo* GetSoundInfo() const { return soundInfo_; }
  SoundDatabase* GetSoundDatabaseObject() const { return soundDatabase_; }
  ThreadManager* GetThreadManagerObject() const { return threadManager_; }
  Timer* GetFrameTimer() const { return frameTimer_; }
  Timer* GetPauseTimer() const { return pauseTimer_; }
  bool IsPaused() const { return paused_; }
  std::uint32_t GetFlags() const { return flags_; }
  int GetFramePeriod() const { return framePeriod_; }
  int GetFrameNumber() const { return frameNumber_; }
  void SetFrameNumber(int n) { frameNumber_ = n; }
  int GetSkippedDraws() const { return skippedDraws_; }

  // The shared tail of the start-up messages.
  static const char* const kInstallHint;
  // The sound output the engine asks for before the game's ConfigureSound
  // hook has its say: exclusive access, stereo, and the device kept running
  // while idle, the richest output a driver may offer. A game that wants
  // less (this one asks for shared mono output) writes its own flags in the
  // hook, which runs after the engine's defaults.
  static constexpr std::uint32_t kEngineSoundFlags = 7;

 protected:
  // How each engine object is made. A derived class (or a test) may make
  // its own; null means the object could not be made.
  virtual VideoInfo* MakeVideoInfo();
  virtual VideoDriver* MakeVideoDriver();
  virtual SoundInfo* MakeSoundInfo();
  virtual SoundDriver* MakeSoundDriver();
  virtual SoundDriver* MakeSilentSoundDriver();
  virtual SoundDatabase* MakeSoundDatabase();
  virtual GraphicsManager* MakeGraphicsManager();
  virtual ThreadManager* MakeThreadManager();
  virtual Timer* MakeTimer();

  // Shows a start-up message; true when the answer was OK.
  bool ShowMessage(const std::string& text, const char* caption, bool okCancel = false);
  void* MainWindowHandle() const;
  // Presents `r` at once and marks it for the next picture.
  void PresentAndMark(int left, int top, int right, int bottom);
  void MarkWholeScreen();

  VideoInfo* videoInfo_ = nullptr;
  VideoDriver* videoDriver_ = nullptr;
  GraphicsManager* graphicsManager_ = nullptr;
  SoundDriver* soundDriver_ = nullptr;
  SoundInfo* soundInfo_ = nullptr;
  MoviePlayer* moviePlayer_ = nullptr;
  MovieInfo* movieInfo_ = nullptr;
  ThreadManager* threadManager_ = nullptr;
  SoundDatabase* soundDatabase_ = nullptr;
  int width_ = 640;
  int height_ = 480;
  int depth_ = -1;
  std::uint32_t flags_ = 7;
  bool waitVBlank_ = true;
  Timer* pauseTimer_ = nullptr;
  Timer* frameTimer_ = nullptr;
  bool paused_ = false;
  bool pauseToggleRequest_ = false;
  bool quitRequest_ = false;
  int framePeriod_ = 33333;
  int frameNumber_ = 0;
  int skippedDraws_ = 0;
  int maxSkippedDraws_ = 4;
  std::int64_t lastPausedUpdate_ = 0;
  bool restWhenIdle_ = true;
  bool drawnSinceUpdate_ = false;  // the picture shows the last update
  ResourceCache resourceCache_;
};

// The engine objects of the application g_app.
GraphicsManager* GetGraphicsManager();
SoundDriver* GetSoundDriver();
SoundDatabase* GetSoundDatabase();
ThreadManager* GetThreadManager();
