// When the hero of a 3D game comments the play: events ask for a line of
// praise or of commiseration; a neutral line comes after 300 to 599 updates
// without one; after each line the clock refuses new requests for 105
// updates. The player that owns the schedule chooses and says the lines.
#pragma once

#include <cstdint>
#include <string>

class VoiceComments {
 public:
  enum Line : int32_t { kNoLine = 0, kGoodLine, kBadLine, kNeutralLine };
  static constexpr int32_t kQuietUpdates = 105;

  // A new level: clock 0, nothing pending, the neutral line 300 to 599
  // updates away.
  void StartComments();
  // A good event: taken only while the clock runs and no bad event is
  // pending; unless forced, one chance in 8. The line comes 15 to 29
  // updates later.
  void NoteGoodEvent(bool force);
  // A bad event while the clock runs: it replaces a pending good one and
  // its line comes at the next update.
  void NoteBadEvent();
  // Once per update: the line that is due now, or kNoLine. After a line
  // the owner says it and calls LineSaid.
  Line TakeDueLine();
  // Nothing pending, the clock held back for 105 updates, the next neutral
  // line 300 to 599 updates away.
  void LineSaid();

  int32_t commentCountdown = 0;
  // Counts up every update; events are ignored while it is negative.
  int32_t commentClock = 0;
  bool goodEventPending = false;
  bool badEventPending = false;
};

// A numbered line's file: the format with one %02d for the number.
std::string NumberedLine(const char* format, int number);
