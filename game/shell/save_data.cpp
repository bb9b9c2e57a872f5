#include "game/shell/save_data.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/case_folding.h"
#include "core/file.h"
#include "core/path_rules.h"
#include "game/shell/player_name.h"

namespace {

void PutInt(uint8_t* out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  out[0] = static_cast<uint8_t>(u);
  out[1] = static_cast<uint8_t>(u >> 8);
  out[2] = static_cast<uint8_t>(u >> 16);
  out[3] = static_cast<uint8_t>(u >> 24);
}

// Reads the blocks of a file image in file order; each one takes what is
// left of the image, so a short image fills a block partly and leaves the
// rest of it, and every later block, as it was.
class BlockReader {
 public:
  BlockReader(const uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  void Ints(int32_t* out, int count) {
    for (int i = 0; i < count; ++i) {
      uint8_t raw[4];
      const std::size_t got = Take(raw, 4);
      if (got < 4) {
        // The bytes that came replace the low end of the value.
        uint8_t old[4];
        PutInt(old, out[i]);
        std::memcpy(old, raw, got);
        out[i] = Get(old);
        return;
      }
      out[i] = Get(raw);
    }
  }
  void Names(char* out, int count) {
    for (int i = 0; i < count; ++i) {
      char* field = out + static_cast<std::size_t>(i) * SaveData::kNameSize;
      Take(reinterpret_cast<uint8_t*>(field), SaveData::kNameSize);
      // Only text up to the first NUL counts; a field without one must not
      // run into the next.
      field[SaveData::kNameSize - 1] = '\0';
    }
  }

 private:
  static int32_t Get(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
  std::size_t Take(uint8_t* out, std::size_t n) {
    const std::size_t got = pos_ < size_ ? std::min(n, size_ - pos_) : 0;
    if (got) std::memcpy(out, bytes_ + pos_, got);
    pos_ += n;
    return got;
  }

  const uint8_t* bytes_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void CopyName(char* field, const char* text) {
  std::size_t length = 0;
  if (text) {
    while (length < SaveData::kNameSize - 1 && text[length]) ++length;
    std::memmove(field, text, length);
  }
  // Zero the rest, so an earlier, longer name never reaches another file.
  std::memset(field + length, 0, SaveData::kNameSize - length);
}

// Reads up to `capacity` bytes of a file; false when it does not open.
bool ReadWhole(const char* path, uint8_t* out, int capacity, int* got) {
  return WithOpenFile(path, "rb", nullptr, false, [&](File* f) {
    f->Read(out, capacity, got);
    return true;
  });
}

// Writes the image to a temporary file beside `path` and renames it over
// the old file only when every byte was written and the file closed cleanly.
bool WriteReplacing(const std::string& path, const uint8_t* bytes, int size) {
  namespace fs = std::filesystem;
  File f;
  if (!f.Open((path + ".tmp").c_str(), "wb")) return false;
  const std::string temp = f.GetFullPath();
  bool ok = f.Write(bytes, size);
  f.Flush();
  ok = !f.IsError() && ok;
  ok = f.Close() && ok;
  std::error_code ec;
  if (ok) {
    // The old file may be spelled in another case; replace that one.
    const std::string dir(path_rules::DirectoryOf(temp));
    const std::string name = path_rules::ToForwardSlashes(path).substr(
        path_rules::DirectoryOf(path_rules::ToForwardSlashes(path)).size());
    const std::string target = case_folding::Resolve(dir + name);
    fs::rename(temp, target, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}

}  // namespace

SaveData::SaveData() {
  ClearProfile(false);
  std::memset(topNames, 0, sizeof topNames);
  std::memset(topScores, 0, sizeof topScores);
  std::memset(gameTopNames, 0, sizeof gameTopNames);
  std::memset(gameTopScores, 0, sizeof gameTopScores);
}

SaveData::~SaveData() = default;

void SaveData::ClearProfile(bool keepStoryScore) {
  std::memset(playerName, 0, sizeof playerName);
  bestOverall = 0;
  std::memset(bestPerGame, 0, sizeof bestPerGame);
  storyLevel = 0;
  storyStage = 0;
  if (!keepStoryScore) storyScore = 0;
  std::memset(completion, 0, sizeof completion);
}

// The next story overwrites the score; until then it stays.
void SaveData::ResetPlayer() { ClearProfile(true); }

void SaveData::SetPlayerName(const char* text) { CopyName(playerName, text); }

char* SaveData::TopScoreName(int i) {
  return i >= 0 && i < kTopCount ? topNames[i] : nullptr;
}

void SaveData::SetTopScoreName(int i, const char* text) {
  if (char* field = TopScoreName(i)) CopyName(field, text);
}

char* SaveData::GameScoreName(int g, int i) {
  return g >= 0 && g < kGames && i >= 0 && i < kGameTopCount ? gameTopNames[g][i] : nullptr;
}

void SaveData::SetGameScoreName(int g, int i, const char* text) {
  if (char* field = GameScoreName(g, i)) CopyName(field, text);
}

void SaveData::WriteScores(uint8_t out[kScoresFileSize]) const {
  for (int i = 0; i < kTopCount; ++i) PutInt(out + kScoresTopScores + 4 * i, topScores[i]);
  for (int g = 0; g < kGames; ++g) {
    for (int i = 0; i < kGameTopCount; ++i) {
      PutInt(out + kScoresGameTopScores + 4 * (kGameTopCount * g + i), gameTopScores[g][i]);
    }
  }
  std::memcpy(out + kScoresTopNames, topNames, sizeof topNames);
  std::memcpy(out + kScoresGameTopNames, gameTopNames, sizeof gameTopNames);
}

void SaveData::WriteProfile(uint8_t out[kProfileFileSize]) const {
  std::memcpy(out + kProfileName, playerName, kNameSize);
  PutInt(out + kProfileStoryLevel, storyLevel);
  PutInt(out + kProfileStoryStage, storyStage);
  PutInt(out + kProfileBestOverall, bestOverall);
  for (int g = 0; g < kGames; ++g) PutInt(out + kProfileCompletion + 4 * g, completion[g]);
  for (int g = 0; g < kGames; ++g) PutInt(out + kProfileBestPerGame + 4 * g, bestPerGame[g]);
  PutInt(out + kProfileStoryScore, storyScore);
}

void SaveData::ReadScores(const uint8_t* bytes, std::size_t size) {
  BlockReader in(bytes, size);
  in.Ints(topScores, kTopCount);
  in.Ints(&gameTopScores[0][0], kGames * kGameTopCount);
  in.Names(&topNames[0][0], kTopCount);
  in.Names(&gameTopNames[0][0][0], kGames * kGameTopCount);
}

void SaveData::ReadProfile(const uint8_t* bytes, std::size_t size, const char* fallbackName) {
  ClearProfile(false);
  BlockReader in(bytes, size);
  in.Names(playerName, 1);
  in.Ints(&storyLevel, 1);
  in.Ints(&storyStage, 1);
  in.Ints(&bestOverall, 1);
  in.Ints(completion, kGames);
  in.Ints(bestPerGame, kGames);
  in.Ints(&storyScore, 1);
  // The stored name becomes the next save's file name, so it must pass the
  // same check as a typed one.
  if (!IsValidPlayerName(playerName)) SetPlayerName(fallbackName);
}

bool SaveData::Save() {
  uint8_t scores[kScoresFileSize];
  WriteScores(scores);
  WriteReplacing(kScoresFile, scores, kScoresFileSize);
  std::string path;
  if (!ProfilePath(playerName, &path)) return false;
  uint8_t profile[kProfileFileSize];
  WriteProfile(profile);
  return WriteReplacing(path, profile, kProfileFileSize);
}

bool SaveData::Load(const char* name) {
  uint8_t scores[kScoresFileSize];
  int got = 0;
  if (ReadWhole(kScoresFile, scores, kScoresFileSize, &got)) ReadScores(scores, static_cast<std::size_t>(got));
  std::string path;
  if (!ProfilePath(name, &path)) return false;
  // The name may point into playerName itself; keep a copy for the fallback.
  const std::string asked(name);
  uint8_t profile[kProfileFileSize];
  got = 0;
  if (!ReadWhole(path.c_str(), profile, kProfileFileSize, &got)) return false;
  ReadProfile(profile, static_cast<std::size_t>(got), asked.c_str());
  return true;
}
