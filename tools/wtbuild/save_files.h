// Writers and readers of the two save files: a player's profile
// ("data/<name>.dat", 312 bytes) and the shared score tables ("scores.dat",
// 9,100 bytes), field by field, least significant byte first. The readers
// serve tests as an independent check of what the game writes; the
// malformed variants are what a damaged or hostile file may hold.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"

namespace wtbuild {

constexpr size_t kProfileSize = 312;
constexpr size_t kScoresSize = 9100;
constexpr size_t kSaveNameSize = 256;

// A name field exactly as stored: 256 bytes.
using NameField = std::array<uint8_t, kSaveNameSize>;
// text, NUL, zeros (text cut to 255 bytes).
NameField NameFieldOf(const std::string& text);

struct ProfileFile {
  NameField name = {};
  int32_t storyLevel = 0;
  int32_t storyStage = 0;
  int32_t bestOverall = 0;
  int32_t completion[5] = {};
  int32_t bestPerGame[5] = {};
  int32_t storyScore = 0;
};

struct ScoresFile {
  int32_t topScores[10] = {};
  int32_t gameTopScores[5][5] = {};  // game first
  NameField topNames[10] = {};
  NameField gameTopNames[5][5] = {};
};

Bytes WriteProfileFile(const ProfileFile& p);
Bytes WriteScoresFile(const ScoresFile& s);
// Read what the bytes hold; missing bytes read as 0.
ProfileFile ReadProfileFile(const Bytes& bytes);
ScoresFile ReadScoresFile(const Bytes& bytes);
// The text of a name field up to its first NUL (all 256 bytes without one).
std::string NameText(const NameField& field);

// A profile with every field set to a distinct value, named `name`.
ProfileFile SampleProfile(const std::string& name);
// Score tables with every entry set to a distinct value and name.
ScoresFile SampleScores();

struct SaveVariant {
  std::string label;
  Bytes bytes;
};
// Damaged and hostile profiles: cut to 0, 150 and 311 bytes, one byte too
// long, a name without a NUL, stored names that are paths or formats or too
// long, and values out of their range.
std::vector<SaveVariant> MalformedProfiles();
// Score tables cut to 0, 150 and 9,099 bytes, one byte too long, and names
// without a NUL.
std::vector<SaveVariant> MalformedScores();

// Sample and malformed save files below root: "scores.dat", "data/*.dat" and
// the variants in "malformed/".
bool WriteSampleSaves(const std::filesystem::path& root);
// The seed inputs of the save-file fuzz target in folder: each is a 16-bit
// profile length, the profile bytes, then the score-table bytes.
bool WriteSaveFuzzSeeds(const std::filesystem::path& folder);

}  // namespace wtbuild
