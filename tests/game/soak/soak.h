// The soak: the whole game (the real intro, front end and every game the
// game table makes) on the headless harness over the demo tree, driven for a
// long time by seeded random input, with the program's invariants checked
// after every update. The long form is a program in bench/; a short form
// runs as a test.
//
//   soak::Options o;
//   o.updates = 100000;
//   const soak::Report r = soak::Run(o);
//   std::fputs(soak::Describe(r).c_str(), stdout);
//   return r.failure.empty() && r.Flat() ? 0 : 1;
//
// The input, chosen afresh each update from the current layer: clicks on the
// visible, usable buttons of the layer (and on the manifest's print buttons
// where one shows), presses, holds and repeats of the keys the games and
// screens use, paging with the wheel, typed and pasted text (ordinary and
// very long names, names with "\", "/", "..", control characters, binary
// bytes), clicks outside the window, and the window losing and regaining
// the focus. Inside a game the keys dominate and its buttons are clicked
// rarely, so a game lasts a while. When the player quits, the program is
// started again on the same saves.
//
// Invariants (the run stops at the first one that fails, and says which):
// - once the game flow has shown its first layer, a layer is current after
//   every update but the few between one screen and the next;
// - every live entry of the dirty list lies within its bounds;
// - after a game's Unload no voice plays a sound the game loaded (its
//   music theme aside, which plays until the next screen picks its own);
// - "scores.dat" is exactly 9,100 bytes and each "Data\*.dat" 312 bytes, and
//   no temporary file is left behind a save;
// - every file the game opens for writing is "scores.dat"'s or a valid
//   player's profile's temporary file, and nothing else appears below the
//   data root;
// - no layer stays current for longer than a game can last (a wedged
//   screen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace harness {
class Harness;
}

namespace soak {

struct Options {
  int updates = 100000;
  uint32_t seed = 1;
  // Progress lines to stderr every so many updates (0: none).
  int progressEvery = 0;
};

struct Report {
  int updates = 0;
  double seconds = 0;
  double UpdatesPerSecond() const { return seconds > 0 ? updates / seconds : 0; }

  // Bytes of the C++ heap (the counting allocator's live total).
  std::size_t heapAtStart = 0;
  std::size_t peakHeap = 0;
  // After each return to the main menu, as MenuHeap measures it.
  std::vector<std::size_t> menuHeaps;
  // The last return to the menu no more than 1 MiB above the first (true
  // with fewer than two returns).
  bool Flat() const;

  int openFilesAtStart = 0;
  int openFilesAtEnd = 0;
  int openFilesMost = 0;

  int programStarts = 0;
  std::map<int, int> layerEntries;  // layer -> how often it became current
  std::vector<int> attempts;        // game index -> attempts started
  int saves = 0;                    // save files written
  int prints = 0;                   // pages printed
  int clicks = 0, outsideClicks = 0, keys = 0, typed = 0, pastes = 0, focusLosses = 0;
  // Voices still playing shell sounds or the game's music theme right
  // after a game's Unload (allowed: the next screen changes the music).
  int shellVoicesAfterUnload = 0;
  // The most updates in a row with no layer current (between screens).
  int longestWithoutLayer = 0;

  std::string failure;  // the first failed invariant; empty when none failed
};

Report Run(const Options& options);
// The files the game may open for writing, as it names them: the temporary
// files of "scores.dat" and of a valid player's profile in "Data".
bool AllowedWrite(const std::string& path);
// The live heap as the soak measures it at the main menu: without what the
// program keeps for the rest of its run by design, one of each (the
// animation cache, the last loading picture, the 2D mode's depth buffer).
// It empties the cache and deletes the loading screen's layer.
std::size_t MenuHeap(harness::Harness& h);
// The figures of a report as lines of text.
std::string Describe(const Report& report);

}  // namespace soak
