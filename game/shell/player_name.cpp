/*
 * Decides which texts may serve as a player's name and converts accepted names to profile paths
 * and back. Both IsValidPlayerName forms end in CheckBytes, and the path and listing functions go
 * through them, so one set of rules covers typed and listed names alike. Names stay Latin-1 in
 * memory and become UTF-8 only as file names.
 */
#include "game/shell/player_name.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/case_folding.h"
#include "core/directory.h"
#include "core/path_rules.h"
#include "platform/window/clipboard.h"

namespace {

bool IsRefusedByte(unsigned char c) {
  if (c < 32 || c == 127 || (c >= 128 && c < 160)) return true;
  // c cannot be 0 here, which matters because strchr would also match the string's own terminator.
  return std::strchr("\\/:*?\"<>|", c) != nullptr;
}

bool CheckBytes(const unsigned char* text, std::size_t length) {
  if (length == 0 || length > kMaxPlayerName) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (IsRefusedByte(text[i])) return false;
  }
  // Only the exact names "." and ".." are refused, since as path parts they mean a folder itself
  // and its parent; "a.b" passes.
  if (length == 1 && text[0] == '.') return false;
  if (length == 2 && text[0] == '.' && text[1] == '.') return false;
  return true;
}

constexpr const char* kProfileExtension = ".dat";

}  // namespace

bool IsValidPlayerName(const char* name) {
  std::size_t length = 0;
  if (!path_rules::BoundedLength(name, kMaxPlayerName + 1, &length)) return false;
  return CheckBytes(reinterpret_cast<const unsigned char*>(name), length);
}

bool IsValidPlayerName(const std::string& name) {
  // A NUL is a refused (control) byte, so the text is checked whole.
  return CheckBytes(reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

std::string PlayerNameToFileName(const std::string& name) { return platform::Latin1ToUtf8(name); }

bool PlayerNameFromFileName(const std::string& stem, std::string* name) {
  // Strict: only a stem that is exactly the UTF-8 form of Latin-1 text
  // comes back unchanged through both conversions (a broken or overlong
  // sequence, or a character beyond Latin-1, turns into '?').
  std::string out = platform::Utf8ToLatin1(stem);
  // The byte E9 is stored as C3 A9, and C3 A9 converts to E9 and back, so that stem passes. *name
  // is written only on success.
  if (platform::Latin1ToUtf8(out) != stem || !IsValidPlayerName(out)) return false;
  *name = std::move(out);
  return true;
}

bool ProfilePath(const char* name, std::string* out) {
  out->clear();
  if (!IsValidPlayerName(name)) return false;
  // At most 5 + 62 + 4 = 71 bytes: 31 characters can double in UTF-8.
  std::string path = std::string("Data\\") + PlayerNameToFileName(name) + kProfileExtension;
  if (path.size() > path_rules::kMaxName) return false;
  *out = std::move(path);
  return true;
}

bool ListProfileNames(std::vector<std::string>* names) {
  names->clear();
  std::vector<std::string> files;
  if (!ListDirectory("Data", kProfileExtension, &files)) return false;
  const std::size_t extension = std::strlen(kProfileExtension);
  for (const std::string& file : files) {
    if (file.size() <= extension) continue;
    std::string name;
    // A file whose stem is no valid name is skipped; the listing still succeeds.
    if (PlayerNameFromFileName(file.substr(0, file.size() - extension), &name)) {
      names->push_back(std::move(name));
    }
  }
  return true;
}

bool EnsureDataFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string found = case_folding::Resolve("Data");
  if (fs::is_directory(found, ec)) return true;
  // Something that is not a folder already has the name, so none can be created.
  if (fs::exists(found, ec)) return false;
  // create_directory also gives false when the folder already exists, so the second test accepts
  // one that appeared in the meantime.
  return fs::create_directory("Data", ec) || fs::is_directory("Data", ec);
}
