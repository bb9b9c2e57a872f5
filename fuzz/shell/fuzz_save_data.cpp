// Feeds arbitrary profile and score-table bytes to SaveData::Load, then saves
// what it read: the name must end in a NUL, pass the name check and keep
// every write inside the data folder. An input is a 16-bit profile length
// (least significant byte first), the profile, then the score table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "fuzz/fuzz_folder.h"
#include "game/shell/player_name.h"
#include "game/shell/save_data.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Root() {
  static const fs::path root = [] {
    fs::path p = fuzz_folder::Make("save_data");
    fs::create_directories(p / "Data");
    fs::current_path(p);
    return p;
  }();
  return root;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Terminated(const char* field) { return std::memchr(field, 0, SaveData::kNameSize) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& root = Root();
  size_t profileSize = size;
  const uint8_t* profile = data;
  if (size >= 2) {
    profileSize = std::min<size_t>(static_cast<size_t>(data[0] | data[1] << 8), size - 2);
    profile = data + 2;
  }
  const uint8_t* scores = profile + profileSize;
  const size_t scoresSize = size - static_cast<size_t>(scores - data);
  std::error_code ec;
  fs::remove_all(root / "Data", ec);
  fs::create_directories(root / "Data", ec);
  Check(fuzz_folder::WriteBytes(root / "Data" / "player.dat", profile, profileSize));
  Check(fuzz_folder::WriteBytes(root / "scores.dat", scores, scoresSize));

  SaveData s;
  Check(s.Load("player"));
  Check(Terminated(s.playerName) && IsValidPlayerName(s.playerName));
  for (const auto& name : s.topNames) Check(Terminated(name));
  for (const auto& game : s.gameTopNames) {
    for (const auto& name : game) Check(Terminated(name));
  }
  Check(s.Save());
  // Nothing but the table and the profiles below the root.
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    Check(name == "Data" || name == "scores.dat" || name == "sub");
  }
  return 0;
}
