/*
 * Hashes text and writes byte vectors to disk for the builder.
 */
#include "tools/wtbuild/bytes.h"

#include <cstdio>

namespace wtbuild {

uint32_t TextHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

bool WriteFile(const std::filesystem::path& root, const std::string& relative, const Bytes& data) {
  std::filesystem::path path = root / relative;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // Empty data skips fwrite and still leaves an empty file.
  bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose flushes what is buffered, so its failure counts too.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace wtbuild
