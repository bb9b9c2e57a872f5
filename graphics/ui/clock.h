#pragma once
// Clock: a button that shows hours, minutes and seconds and, once started,
// counts them up or down by one second per second of update time until a
// target time; near the target it can tick every second, at the target it
// stops, reports that it expired and can play an end sound.

#include <cstdint>

#include "graphics/ui/button.h"

class Clock : public Button {
 public:
  // Largest hours value a clock keeps; larger ones are cut to it.
  static constexpr int kMaxHours = 99999;

  Clock();
  ~Clock() override;

  void Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) override;
  void Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) override;
  virtual void SetTime(int h, int m, int s);
  virtual void SetTarget(int h, int m, int s);
  virtual void Start(bool countDown);
  virtual void Stop() { running = 0; }
  virtual bool IsExpired() { return expired != 0; }
  virtual bool IsWarning() { return warning != 0; }
  virtual void SetTickSound(uint32_t id) { tickSound = id; }
  virtual void SetEndSound(uint32_t id) { endSound = id; }
  virtual void SetWarningSeconds(int n) { warningSeconds = n; }

  int TotalSeconds() const { return (hours * 60 + minutes) * 60 + seconds; }
  bool IsRunning() const { return running != 0; }
  const char* GetTimeText() const { return timeText; }

 private:
  void Format();
  void UpdateShowFlags();
  void CountOneSecond(SoundDriver* sound);

  uint32_t showFlags = 0;
  int32_t seconds = 0, minutes = 0, hours = 0;
  int32_t targetSeconds = 0, targetMinutes = 0, targetHours = 0;
  uint32_t countDown = 0;
  uint8_t running = 0, expired = 0, warning = 0;
  uint32_t tickSound = 0, endSound = 0;
  int32_t warningSeconds = 0;
  float elapsed = 0.0f;
  char timeText[16] = {};
};
