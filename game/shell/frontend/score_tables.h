// The score tables of the save data as the game flows fill them: the
// overall top 10 and each game's top 5, best first, every entry a score
// with the name of the player who made it.
//
// A new score goes to the first place whose score is strictly smaller, so
// it lands below every equal score; the entries from there down move one
// place with their names, and the last one drops out. A score that beats no
// entry changes nothing.
#pragma once

#include <cstdint>

class SaveData;

// The overall top 10, as the `table` argument of InsertScore; 0-4 name a
// game's top 5 by its save-data index.
constexpr int kOverallScores = -1;

// Enters `score` with `name` (copied, at most 255 characters) into the
// table. The place it took, or -1 when it beat no entry or `table` names no
// table.
int InsertScore(SaveData& save, int table, int score, const char* name);

// The completion bit of a won level: 1 << level for the levels 1-3, 0 for
// anything else (a shift by a damaged level must not be undefined).
int32_t LevelWonBit(int level);

// A won free-play game of the signed-in player: bestPerGame[game] raised,
// the game's top 5, bestOverall raised, the overall top 10, then the save
// files written (whether or not a table changed).
void RecordFreePlayScore(int score, int game);
