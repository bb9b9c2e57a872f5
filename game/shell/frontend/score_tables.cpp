/*
 * Inserts scores into the fixed-length tables of SaveData, with one routine serving both the
 * overall table and the per-game ones. InsertScore changes memory only, so its caller must save
 * afterwards, as RecordFreePlayScore does.
 */
#include "game/shell/frontend/score_tables.h"

#include <algorithm>

#include "game/shell/save_data.h"
#include "game/shell/wendel_app.h"

int InsertScore(SaveData& save, int table, int score, const char* name) {
  const bool overall = table == kOverallScores;
  if (!overall && (table < 0 || table >= SaveData::kGames)) return -1;
  int32_t* scores = overall ? save.topScores : save.gameTopScores[table];
  const int count = overall ? SaveData::kTopCount : SaveData::kGameTopCount;
  const auto setName = [&](int i, const char* text) {
    if (overall) {
      save.SetTopScoreName(i, text);
    } else {
      save.SetGameScoreName(table, i, text);
    }
  };
  const auto nameAt = [&](int i) { return overall ? save.TopScoreName(i) : save.GameScoreName(table, i); };

  // With 50, 40, 40, 30, 10 in the table, a new 40 passes both equal entries and takes place 3; 30
  // moves to place 4 and 10 drops out.
  int place = 0;
  while (place < count && !(scores[place] < score)) ++place;
  if (place == count) return -1;
  // Works from the bottom up so that each entry is copied before it is overwritten.
  for (int j = count - 1; j > place; --j) {
    scores[j] = scores[j - 1];
    setName(j, nameAt(j - 1));
  }
  scores[place] = score;
  setName(place, name);
  return place;
}

// Levels 1, 2 and 3 give 2, 4 and 8, which leaves bit 0 to the mark that ShowHelpOnFirstPlay sets.
int32_t LevelWonBit(int level) { return level >= 1 && level <= 3 ? int32_t{1} << level : 0; }

void RecordFreePlayScore(int score, int game) {
  WendelApp* app = GetApp();
  if (!app) return;
  SaveData& save = app->saveData;
  // A game index out of range skips only this part; the overall best and top 10 still take the
  // score.
  if (game >= 0 && game < SaveData::kGames) {
    save.bestPerGame[game] = std::max(save.bestPerGame[game], score);
    InsertScore(save, game, score, save.PlayerName());
  }
  save.bestOverall = std::max(save.bestOverall, score);
  InsertScore(save, kOverallScores, score, save.PlayerName());
  save.Save();
}
