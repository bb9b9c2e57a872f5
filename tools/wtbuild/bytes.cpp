#include "tools/wtbuild/bytes.h"

#include <cstdio>

namespace wtbuild {

bool WriteFile(const std::filesystem::path& root, const std::string& relative, const Bytes& data) {
  std::filesystem::path path = root / relative;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace wtbuild
