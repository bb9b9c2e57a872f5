#include "core/case_folding.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace case_folding {
namespace {

std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') c = static_cast<char>(u - 'A' + 'a');
  }
  return out;
}

// Folded name -> real names, per directory, in name order.
using Listing = std::map<std::string, std::vector<std::string>>;

std::unordered_map<std::string, Listing>& Cache() {
  static std::unordered_map<std::string, Listing> cache;
  return cache;
}

const Listing& Scan(const std::string& dir) {
  Listing listing;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    listing[Fold(name)].push_back(name);
  }
  for (auto& [folded, names] : listing) std::sort(names.begin(), names.end());
  return Cache()[dir] = std::move(listing);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// The real names in dir that fold like name (other than name itself).
std::vector<std::string> FindFolded(const std::string& dir, const std::string& name) {
  const std::string folded = Fold(name);
  auto cached = Cache().find(dir);
  if (cached != Cache().end()) {
    auto hit = cached->second.find(folded);
    if (hit != cached->second.end()) {
      bool stale = false;
      for (const std::string& real : hit->second) stale = stale || !Exists(dir + "/" + real);
      if (!stale) return hit->second;
    }
  }
  // Not cached, or the folder changed since it was listed.
  const Listing& fresh = Scan(dir);
  auto hit = fresh.find(folded);
  return hit == fresh.end() ? std::vector<std::string>() : hit->second;
}

std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Matches parts[i..] below current. Where several folders differ only in
// case, each is tried in turn (exact spelling first), so the one that holds
// the rest of the path wins. On a full match out is the real path; otherwise
// out keeps the deepest match found, followed by the rest as given.
bool Match(const std::string& current, const std::vector<std::string>& parts, std::size_t i,
           std::string* out, std::size_t* bestDepth) {
  if (i == parts.size()) {
    *out = current;
    return true;
  }
  if (i > *bestDepth || out->empty()) {
    *bestDepth = i;
    std::string rest = current;
    for (std::size_t k = i; k < parts.size(); ++k) rest += "/" + parts[k];
    *out = rest;
  }
  const std::string& part = parts[i];
  const std::string exact = current + "/" + part;
  if (part == "." || part == "..") return Match(exact, parts, i + 1, out, bestDepth);
  if (Exists(exact) && Match(exact, parts, i + 1, out, bestDepth)) return true;
  for (const std::string& real : FindFolded(current.empty() ? std::string("/") : current, part)) {
    if (real == part) continue;
    if (Match(current + "/" + real, parts, i + 1, out, bestDepth)) return true;
  }
  return false;
}

}  // namespace

std::string Resolve(const std::string& path) {
  if (path.empty()) return path;
  std::string current;
  if (path[0] != '/') {
    std::error_code ec;
    current = fs::current_path(ec).string();
    if (ec) return path;
    if (current == "/") current.clear();
  }
  if (Exists(path)) return path[0] == '/' ? path : current + "/" + path;
  std::string out;
  std::size_t bestDepth = 0;
  Match(current, Split(path), 0, &out, &bestDepth);
  if (out.empty()) out.push_back('/');
  if (path.back() == '/' && out.back() != '/') out += '/';
  return out;
}

void ForgetListings() { Cache().clear(); }

}  // namespace case_folding
