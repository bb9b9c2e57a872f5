/*
 * Counts updates down to the hero's next comment, with events shortening the wait. TakeDueLine
 * keeps answering with a due line until LineSaid sets a new countdown.
 */
#include "game/games3d/voice_comments.h"

#include <cstdio>

#include "core/random.h"

void VoiceComments::StartComments() {
  goodEventPending = badEventPending = false;
  commentClock = 0;
  commentCountdown = 300 + Rand() % 300;
}

void VoiceComments::NoteGoodEvent(bool force) {
  // The mask 14 ignores the lowest bit, so 0 and 1 out of 16 values pass.
  if (commentClock < 0 || badEventPending) return;
  // The chance is drawn only when the event is not forced.
  if (force || (Rand() & 14) == 0) {
    goodEventPending = true;
    commentCountdown = 15 + Rand() % 15;
  }
}

void VoiceComments::NoteBadEvent() {
  if (commentClock < 0) return;
  badEventPending = true;
  goodEventPending = false;
  commentCountdown = 0;
}

VoiceComments::Line VoiceComments::TakeDueLine() {
  ++commentClock;
  --commentCountdown;
  if (commentCountdown > 0) return kNoLine;
  if (goodEventPending) return kGoodLine;
  if (badEventPending) return kBadLine;
  return kNeutralLine;
}

void VoiceComments::LineSaid() {
  goodEventPending = badEventPending = false;
  // TakeDueLine adds one per update, so the 105th call reaches 0 and events count again.
  commentClock = -kQuietUpdates;
  commentCountdown = 300 + Rand() % 300;
}

std::string NumberedLine(const char* format, int number) {
  char path[128];
  std::snprintf(path, sizeof path, format, number);
  return path;
}
