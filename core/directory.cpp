/*
 * Lists the regular files of one folder by name. The folder name is bounded, turned to forward
 * slashes and resolved without regard to case; then each entry passes a type and an extension
 * filter, and the surviving names are sorted, since directory iteration gives no set order.
 */
#include "core/directory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/case_folding.h"
#include "core/path_rules.h"

namespace fs = std::filesystem;

namespace {
// Folds only ASCII letters, independent of the locale: ".DAT" equals ".dat", while bytes outside
// A-Z must match exactly.
bool SameFolded(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

bool ListDirectory(const char* folder, const char* extension, std::vector<std::string>* names) {
  names->clear();
  std::size_t length = 0;
  if (!path_rules::BoundedLength(folder, path_rules::kMaxName + 1, &length)) return false;
  std::string dir = length ? path_rules::ToForwardSlashes(std::string(folder, length)) : std::string(".");
  dir = case_folding::Resolve(dir);
  const std::string wanted = extension ? extension : "";
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return false;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    // A separate error code, so that an entry whose type cannot be read is skipped without ending
    // the loop.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (!wanted.empty() && !SameFolded(path_rules::ExtensionOf(name), wanted)) continue;
    names->push_back(name);
  }
  std::sort(names->begin(), names->end());
  return true;
}
