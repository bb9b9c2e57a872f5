/*
 * Counts whole seconds from a current time to a target and draws them over the button. SetTime and
 * SetTarget stop the clock, so both belong before Start, which fixes the direction. Update then
 * gathers microseconds and takes one step a second until the target is met, and Paint draws the
 * text that Format stored.
 */
#include "graphics/ui/clock.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "graphics/resources/font.h"
#include "sound/sound_driver.h"

namespace {

constexpr uint32_t kShowHours = 1;
constexpr uint32_t kShowMinutes = 2;

// Brings a time to 0 <= m, s < 60 and 0 <= h <= kMaxHours, carrying whole
// minutes and hours upward; negative parts count as 0. Counting then
// always meets the target second by second.
void Normalise(int& h, int& m, int& s) {
  // The sum is 64-bit because large hours times 3600 would overflow an int. Example: 1 h, 75 min,
  // 90 s make 8190 seconds, which becomes 2:16:30.
  int64_t total = static_cast<int64_t>(std::max(h, 0)) * 3600 + static_cast<int64_t>(std::max(m, 0)) * 60 +
                  std::max(s, 0);
  total = std::min<int64_t>(total, static_cast<int64_t>(Clock::kMaxHours) * 3600 + 59 * 60 + 59);
  h = static_cast<int>(total / 3600);
  m = static_cast<int>(total / 60 % 60);
  s = static_cast<int>(total % 60);
}

}  // namespace

Clock::Clock() { Format(); }
Clock::~Clock() = default;

void Clock::UpdateShowFlags() {
  showFlags = 0;
  // The target counts as well, so a clock going up from 0 to 1:00:00 shows 0:00:01 at once and
  // keeps that form all the way.
  if (hours != 0 || targetHours != 0) showFlags |= kShowHours;
  if (minutes != 0 || targetMinutes != 0) showFlags |= kShowMinutes;
}

void Clock::SetTime(int h, int m, int s) {
  running = 0;
  Normalise(h, m, s);
  hours = h;
  minutes = m;
  seconds = s;
  UpdateShowFlags();
  Format();
}

void Clock::SetTarget(int h, int m, int s) {
  running = 0;
  Normalise(h, m, s);
  targetHours = h;
  targetMinutes = m;
  targetSeconds = s;
  UpdateShowFlags();
  Format();
}

void Clock::Start(bool down) {
  const int64_t target = (static_cast<int64_t>(targetHours) * 60 + targetMinutes) * 60 + targetSeconds;
  const int64_t d = target - TotalSeconds();
  MarkDirty();
  // Counting up needs a target at least one second ahead, counting down one at least a second
  // behind; otherwise the clock expires at once.
  if ((!down && d < 1) || (down && d >= 0)) {
    expired = 1;
    running = 0;
    return;
  }
  expired = 0;
  countDown = down ? 1 : 0;
  running = 1;
  UpdateShowFlags();
  // A full second is preloaded, so the first Update already counts one step.
  elapsed = 1000000.0f;
}

void Clock::CountOneSecond(SoundDriver* sound) {
  if (countDown) {
    if (--seconds == -1) {
      seconds = 59;
      if (--minutes == -1) {
        minutes = 59;
        --hours;
      }
    }
  } else {
    if (++seconds == 60) {
      seconds = 0;
      if (++minutes == 60) {
        minutes = 0;
        ++hours;
      }
    }
  }
  if (minutes == targetMinutes && hours == targetHours) {
    // Counting down to 0:00 with warningSeconds 5 ticks at 5, 4, 3, 2 and 1. At 0 the warning is
    // cleared before the tick test, so only the end sound can play.
    if (std::abs(seconds - targetSeconds) <= warningSeconds) warning = 1;
    if (seconds == targetSeconds) {
      running = 0;
      expired = 1;
      warning = 0;
      if (sound && endSound) sound->PlaySoundDefault(static_cast<int>(endSound));
    }
  }
  if (warning && sound && tickSound) sound->PlaySoundDefault(static_cast<int>(tickSound));
}

void Clock::Update(int elapsedUs, VideoDriver* video, SoundDriver* sound) {
  Button::Update(elapsedUs, video, sound);
  if (!running) return;
  elapsed += static_cast<float>(std::max(elapsedUs, 0));
  bool counted = false;
  // Once the target is reached no further second is counted.
  while (running && elapsed >= 1000000.0f) {
    // The remainder is kept for the next call: 2500000 counts two seconds and leaves 500000.
    elapsed -= 1000000.0f;
    CountOneSecond(sound);
    counted = true;
  }
  if (counted) Format();
}

void Clock::Format() {
  if (showFlags & kShowHours) std::snprintf(timeText, sizeof timeText, "%d:%02d:%02d", hours, minutes, seconds);
  else if (showFlags & kShowMinutes) std::snprintf(timeText, sizeof timeText, "%d:%02d", minutes, seconds);
  else std::snprintf(timeText, sizeof timeText, "%02d", seconds);
  MarkDirty();
}

void Clock::Paint(PixelBuffer* buffer, const Rect* area, const Rect* clip) {
  Button::Paint(buffer, area, clip);
  if (!font || !clip || clip->top > clip->bottom || clip->left > clip->right) return;
  Point origin;
  GetTextOrigin(&origin, screenClientRect);
  int x = origin.x, y = origin.y;
  font->DrawText(style & (kStyleAlignVerticalMask | kStyleAlignHorizontalMask), timeText, textState.GetFrame(), &x,
                 &y, buffer, 0, clip, INT_MAX);
}
