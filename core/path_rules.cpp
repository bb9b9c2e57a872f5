/*
 * Works on path text through views and strings. DirectoryOf and Components do the splitting,
 * LexicalNormal rebuilds a "/" path from the components, and IsWithin compares such normal paths.
 * ResolveName and MakeAbsolute lead from relative names to full paths, and MakeRelativeName leads
 * back. Views returned by the helpers point into their argument, so that text must outlive them.
 */
#include "core/path_rules.h"

#include <cstring>
#include <vector>

namespace path_rules {
namespace {

unsigned char Fold(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Running one step past the last character flushes the final component; empty runs are dropped,
  // so "/a//b" gives "a" and "b".
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool StartsWithParent(std::string_view s) {
  return s.size() >= 3 && s[0] == '.' && s[1] == '.' && IsSeparator(s[2]);
}

}  // namespace

bool BoundedLength(const char* text, std::size_t max, std::size_t* length) {
  if (!text) return false;
  const void* end = std::memchr(text, '\0', max);
  // On failure length is not written, so callers must test the result before using it.
  if (!end) return false;
  *length = static_cast<std::size_t>(static_cast<const char*>(end) - text);
  return true;
}

std::string ToForwardSlashes(std::string_view name) {
  std::string s(name);
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

bool IsAbsoluteName(std::string_view name) {
  if (name.empty()) return false;
  if (IsSeparator(name[0])) return true;
  return name.size() >= 2 && name[1] == ':';
}

std::string_view DirectoryOf(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return path.substr(0, i);
  }
  return {};
}

std::string ExtensionOf(std::string_view path) {
  // Searching behind the directory keeps a dot in a folder name from counting: "a.b/c" has no
  // extension.
  const std::string_view name = path.substr(DirectoryOf(path).size());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return std::string(name.substr(dot, 7));
}

bool LexicalNormal(std::string_view absolute, std::string* out) {
  std::vector<std::string_view> kept;
  bool ok = true;
  for (std::string_view part : Components(absolute)) {
    if (part == ".") continue;
    if (part == "..") {
      if (kept.empty()) {
        // The surplus ".." is dropped and the walk goes on, so out is filled even on failure:
        // "/a/../../b" gives "/b". MakeAbsolute relies on this.
        ok = false;
      } else {
        kept.pop_back();
      }
      continue;
    }
    kept.push_back(part);
  }
  std::string s;
  for (std::string_view part : kept) {
    s += '/';
    s += part;
  }
  *out = s.empty() ? std::string("/") : s;
  return ok;
}

bool IsWithin(std::string_view path, std::string_view root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  if (path.size() < root.size() || path.substr(0, root.size()) != root) return false;
  // The character after the prefix must be a separator, or "/data2" would count as inside "/data".
  return path.size() == root.size() || path[root.size()] == '/';
}

std::string MakeAbsolute(std::string_view name, std::string_view dir) {
  std::string joined;
  // A drive form such as "C:x" has no leading separator, so it is joined to dir like a relative
  // name.
  if (IsSeparator(name.empty() ? '\0' : name[0])) {
    joined = ToForwardSlashes(name);
  } else {
    joined = ToForwardSlashes(dir);
    joined += '/';
    joined += ToForwardSlashes(name);
  }
  std::string normal;
  LexicalNormal(joined, &normal);
  return normal;
}

bool ResolveName(std::string_view baseFullPath, std::string_view root, std::string_view relative,
                 std::string* out) {
  out->clear();
  if (IsAbsoluteName(relative)) return false;
  std::string dir(DirectoryOf(baseFullPath));
  // Climbs one directory per leading "..": "/a/b/" becomes "/a/", then "/", where another step
  // fails.
  while (StartsWithParent(relative)) {
    relative.remove_prefix(3);
    // Cut just behind the separator that precedes the last directory name.
    const std::string_view parent =
        dir.size() > 1 ? DirectoryOf(std::string_view(dir).substr(0, dir.size() - 1)) : std::string_view();
    if (parent.empty()) return false;  // nothing left to climb to
    dir.resize(parent.size());
  }
  // result keeps the spelling it was given and is what out receives; the normalised copy serves
  // the checks, which also catch a ".." further inside relative.
  std::string result = dir + std::string(relative);
  std::string normal;
  if (!LexicalNormal(ToForwardSlashes(result), &normal)) return false;
  if (!IsWithin(normal, root)) return false;
  *out = std::move(result);
  return true;
}

void MakeRelativeName(std::string_view baseFullPath, std::string_view targetAbsolute,
                      std::string* out) {
  const std::vector<std::string_view> base = Components(DirectoryOf(baseFullPath));
  const std::string_view targetDir = DirectoryOf(targetAbsolute);
  const std::vector<std::string_view> target = Components(targetDir);
  const std::string_view fileName = targetAbsolute.substr(targetDir.size());
  std::size_t common = 0;
  // With base "/a/b/x.txt" and target "/A/c/y.txt" one component matches, which leaves
  // "..\c\y.txt".
  while (common < base.size() && common < target.size() && SameFolded(base[common], target[common])) {
    ++common;
  }
  out->clear();
  for (std::size_t i = common; i < base.size(); ++i) *out += "..\\";
  for (std::size_t i = common; i < target.size(); ++i) {
    *out += target[i];
    *out += '\\';
  }
  *out += fileName;
}

bool CopyOut(const std::string& text, char* out, std::size_t outSize) {
  if (!out || outSize == 0) return false;
  // Equal sizes fail too, because the terminator needs a byte of its own.
  if (text.size() >= outSize) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace path_rules
