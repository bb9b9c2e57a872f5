#include "game/shell/player_name.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/case_folding.h"
#include "core/directory.h"
#include "core/path_rules.h"

namespace {

bool IsRefusedByte(unsigned char c) {
  if (c < 32 || c == 127 || (c >= 128 && c < 160)) return true;
  return std::strchr("\\/:*?\"<>|", c) != nullptr;
}

bool CheckBytes(const unsigned char* text, std::size_t length) {
  if (length == 0 || length > kMaxPlayerName) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (IsRefusedByte(text[i])) return false;
  }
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

std::string PlayerNameToFileName(const std::string& name) {
  std::string out;
  out.reserve(name.size() * 2);
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool PlayerNameFromFileName(const std::string& stem, std::string* name) {
  std::string out;
  for (std::size_t i = 0; i < stem.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(stem[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Latin-1 needs only the two-byte forms of U+0080..U+00FF (lead bytes
    // 0xC2 and 0xC3); longer or overlong forms are not names of ours.
    if ((c != 0xC2 && c != 0xC3) || i + 1 >= stem.size()) return false;
    const unsigned char next = static_cast<unsigned char>(stem[i + 1]);
    if ((next & 0xC0) != 0x80) return false;
    out.push_back(static_cast<char>(((c & 0x03) << 6) | (next & 0x3F)));
    ++i;
  }
  if (!IsValidPlayerName(out)) return false;
  *name = std::move(out);
  return true;
}

bool ProfilePath(const char* name, std::string* out) {
  out->clear();
  if (!IsValidPlayerName(name)) return false;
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
  if (fs::exists(found, ec)) return false;
  return fs::create_directory("Data", ec) || fs::is_directory("Data", ec);
}
