// Every data file the game shell's code names is in the front-end manifest,
// so the demo tree holds it. The shell's sources are read as text: each
// string literal that names a file of the data tree (a path below "art\",
// "Sounds\" or "Movies\", a file name with a data extension, a help page's
// art name) must match a manifest entry. A literal with a format such as
// "still%02d" must match at least one; a folder or the stem of a button must
// start at least one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/wtbuild/frontend_manifest.h"

namespace {

namespace fs = std::filesystem;

struct Literal {
  std::string text;  // unescaped
  int line = 0;
};

// The string literals of C++ source text (ordinary ones; escapes undone).
std::vector<Literal> Literals(const std::string& source) {
  std::vector<Literal> out;
  int line = 1;
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '\n') ++line;
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
      while (i < source.size() && source[i] != '\n') ++i;
      ++line;
      continue;
    }
    if (c == '\'') {  // a character literal, perhaps '"'
      for (++i; i < source.size() && source[i] != '\''; ++i) {
        if (source[i] == '\\') ++i;
      }
      continue;
    }
    if (c != '"') continue;
    Literal lit;
    lit.line = line;
    for (++i; i < source.size() && source[i] != '"'; ++i) {
      if (source[i] == '\n') ++line;
      if (source[i] == '\\' && i + 1 < source.size()) {
        ++i;
        lit.text += source[i] == 'n' ? '\n' : source[i] == 't' ? '\t' : source[i];
      } else {
        lit.text += source[i];
      }
    }
    out.push_back(lit);
  }
  return out;
}

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `text` matches a name written with printf conversions ("%02d",
// "%s"), each standing for one or more letters, digits or underscores.
bool MatchesFormat(const char* format, const char* text) {
  if (*format == 0) return *text == 0;
  if (*format == '%') {
    const char* rest = format + 1;
    while (std::isdigit(static_cast<unsigned char>(*rest))) ++rest;
    if (*rest) ++rest;  // the conversion letter
    for (const char* t = text; IsWordChar(*t); ++t) {
      if (MatchesFormat(rest, t + 1)) return true;
    }
    return false;
  }
  return *format == *text && MatchesFormat(format + 1, text + 1);
}

// "help" and letters and digits: a help page's art name.
bool IsHelpArtName(const std::string& name) {
  return StartsWith(name, "help") && name.size() > 4 &&
         std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// What a literal names, and why it is not in the manifest ("" when it is, or
// when it names no data file).
std::string Mismatch(const std::string& literal) {
  const std::string name = wtbuild::WrittenPath(literal);
  const auto& entries = wtbuild::FrontEndManifest();
  auto any = [&](auto match) { return std::any_of(entries.begin(), entries.end(), match); };
  const bool dataPath = StartsWith(name, "art/") || StartsWith(name, "sounds/") || StartsWith(name, "movies/");
  const bool dataFile = EndsWith(name, ".qva") || EndsWith(name, ".qvf") || EndsWith(name, ".wav") ||
                        EndsWith(name, ".bik");
  if (name.find('%') != std::string::npos && (dataPath || dataFile)) {
    // A numbered name: the number may be any.
    return any([&](const wtbuild::FrontEntry& e) {
             return MatchesFormat(name.c_str(), (dataPath ? e.path : FileNameOf(e.path)).c_str());
           })
               ? ""
               : "no file matches";
  }
  if (dataPath) {
    if (dataFile) return wtbuild::FindFrontEntry(literal) ? "" : "not in the manifest";
    return any([&](const wtbuild::FrontEntry& e) { return StartsWith(e.path, name); }) ? "" : "starts no file";
  }
  if (dataFile && name.find('/') == std::string::npos && name.find(' ') == std::string::npos) {
    // A whole file name, or the end that code puts after a stem ("over.qva").
    return any([&](const wtbuild::FrontEntry& e) { return EndsWith(FileNameOf(e.path), name); })
               ? ""
               : "no file of that name";
  }
  if (IsHelpArtName(name)) {
    return any([&](const wtbuild::FrontEntry& e) {
             return StartsWith(e.path, "art/help/") && StartsWith(FileNameOf(e.path), name);
           })
               ? ""
               : "no help picture of that name";
  }
  return "";
}

struct Finding {
  std::string where;
  std::string literal;
  std::string why;
};

std::vector<Finding> CheckSource(const std::string& where, const std::string& source, int* names) {
  std::vector<Finding> out;
  for (const Literal& lit : Literals(source)) {
    const std::string why = Mismatch(lit.text);
    const std::string name = wtbuild::WrittenPath(lit.text);
    const bool named = StartsWith(name, "art/") || StartsWith(name, "sounds/") || StartsWith(name, "movies/");
    if (names && named) ++*names;
    if (!why.empty()) out.push_back(Finding{where + ":" + std::to_string(lit.line), lit.text, why});
  }
  return out;
}

TEST(ShellNamesTest, TheCheckFindsNamesInSourceText) {
  const std::string source = R"src(
    // "art\\Menu\\commented.qva" is not code
    const char* kBackground = "art\\Menu\\main.qva";
    const char* kFont = "Art\\Font\\LoginFont1.qvf";
    Say("Sounds\\Gen\\Quit_outro_VO.wav", 64);
    std::snprintf(name, sizeof name, "art\\Images\\still%02d.qva", index + 1);
    const char* kLooks[] = {"art\\Menu\\mainstory", "over", "down"};
    const char* kHelp[] = {"helpairTurbo", "Gen_helpturbo_VO.wav", "Over.qva", "dis.qva"};
    const char* kFolder = "art\\Help\\";
    char quote = '"';
    const char* kMissing = "art\\Menu\\nosuch.qva";
    const char* kWrongNumber = "Movies\\%s_Middle.bik";
    const char* kBadHelp = "helpairNosuch";
    const char* kBadVoice = "Gen_nosuch_VO.wav";
    const char* kText = "Certificate: %s";
  )src";
  int names = 0;
  std::vector<Finding> found = CheckSource("fixture.cpp", source, &names);
  std::vector<std::string> literals;
  for (const Finding& f : found) literals.push_back(f.literal);
  EXPECT_EQ(literals, (std::vector<std::string>{"art\\Menu\\nosuch.qva", "Movies\\%s_Middle.bik", "helpairNosuch",
                                                "Gen_nosuch_VO.wav"}));
  EXPECT_EQ(names, 8);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].where, "fixture.cpp:11");
}

TEST(ShellNamesTest, TheManifestHoldsEveryFileTheShellNames) {
  const fs::path shell = fs::path(WT_SOURCE_DIR) / "game" / "shell";
  if (!fs::is_directory(shell)) GTEST_SKIP() << "the game shell's code is not there yet";
  int names = 0;
  std::vector<Finding> found;
  for (const auto& f : fs::recursive_directory_iterator(shell)) {
    const std::string ext = f.path().extension().string();
    if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (Finding& x : CheckSource(fs::relative(f.path(), WT_SOURCE_DIR).string(), text, &names)) {
      found.push_back(std::move(x));
    }
  }
  for (const Finding& f : found) ADD_FAILURE() << f.where << ": \"" << f.literal << "\": " << f.why;
  if (names == 0) GTEST_SKIP() << "the game shell names no data files yet";
}

}  // namespace
