// The signed-in player's profile and the score tables every player shares,
// with their two files: "Data\<name>.dat" (312 bytes) and "scores.dat"
// (9,100 bytes), both written and read field by field, least significant
// byte first, without a header.
//
// Saving never truncates a file in place: each file is written to a
// temporary name in its folder and renamed over the old one only once every
// byte is out, so a failure leaves the previous file as it was.
//
// Names read from a file are cut to 255 characters, and a profile's stored
// name is taken only when it passes the player-name check (player_name.h);
// otherwise the profile keeps the name it was opened with, so no file
// content can steer a later save outside the Data folder.
#pragma once

#include <cstddef>
#include <cstdint>

class SaveData {
 public:
  // Game index of every per-game array: 0 Drive, 1 Pipe, 2 Balloon, 3 Roof,
  // 4 Air.
  static constexpr int kGames = 5;
  static constexpr int kNameSize = 256;
  static constexpr int kTopCount = 10;
  static constexpr int kGameTopCount = 5;

  static constexpr int kScoresFileSize = 9100;
  static constexpr int kProfileFileSize = 312;
  // Offsets inside "scores.dat".
  static constexpr int kScoresTopScores = 0;
  static constexpr int kScoresGameTopScores = 40;
  static constexpr int kScoresTopNames = 140;
  static constexpr int kScoresGameTopNames = 2700;
  // Offsets inside a profile.
  static constexpr int kProfileName = 0;
  static constexpr int kProfileStoryLevel = 256;
  static constexpr int kProfileStoryStage = 260;
  static constexpr int kProfileBestOverall = 264;
  static constexpr int kProfileCompletion = 268;
  static constexpr int kProfileBestPerGame = 288;
  static constexpr int kProfileStoryScore = 308;

  static constexpr const char* kScoresFile = "scores.dat";
  static constexpr const char* kDataFolder = "Data";

  SaveData();
  virtual ~SaveData();

  // For a new player: the name and every profile field but storyScore become
  // 0; the shared tables stay.
  void ResetPlayer();
  // Writes "scores.dat", then the profile of playerName. True when the
  // profile was written completely; a score table that cannot be written is
  // skipped without effect on the result.
  bool Save();
  // Reads "scores.dat" into the tables (when it opens), then the profile of
  // `name` into the profile fields, the stored name included when it passes
  // the name check. True when the profile opened. A name that fails the
  // check reads no profile.
  bool Load(const char* name);

  char* PlayerName() { return playerName; }
  // The setters copy at most 255 characters and zero the rest of the field.
  void SetPlayerName(const char* text);
  // Indexes outside the tables give null (getters) or do nothing (setters).
  char* TopScoreName(int i);
  void SetTopScoreName(int i, const char* text);
  char* GameScoreName(int g, int i);
  void SetGameScoreName(int g, int i, const char* text);

  // The two file images, for the writers above and for tests.
  void WriteScores(uint8_t out[kScoresFileSize]) const;
  void WriteProfile(uint8_t out[kProfileFileSize]) const;
  // Reads as much of each block as `size` holds (the rest stays as it is);
  // every name field read ends in a NUL.
  void ReadScores(const uint8_t* bytes, std::size_t size);
  // Clears the profile fields first, so a short file inherits nothing; the
  // stored name replaces playerName only when it passes the name check,
  // otherwise playerName becomes `fallbackName`.
  void ReadProfile(const uint8_t* bytes, std::size_t size, const char* fallbackName);

  // Fields, in this order.
  char playerName[kNameSize];
  int32_t bestOverall;
  int32_t bestPerGame[kGames];
  int32_t storyLevel;
  int32_t storyStage;
  int32_t storyScore;
  int32_t completion[kGames];
  char topNames[kTopCount][kNameSize];
  int32_t topScores[kTopCount];
  char gameTopNames[kGames][kGameTopCount][kNameSize];
  int32_t gameTopScores[kGames][kGameTopCount];

 private:
  // The player's own fields (the name included) become 0.
  void ClearProfile(bool keepStoryScore);
};
