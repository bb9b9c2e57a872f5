/*
 * Turns profile and score-table structs into fixed byte layouts and back, and builds sample and
 * deliberately malformed files from them. The writers append fields in order without padding,
 * while the readers fetch each field by absolute offset, so a change of order or size on one side
 * must be matched on the other. The samples are the base of the malformed variants, and both feed
 * the last two functions, which store them as save files and as fuzz seeds.
 */
#include "tools/wtbuild/save_files.h"

#include <algorithm>
#include <cstdio>

namespace wtbuild {

namespace {

// Bytes past the end count as 0, so a short file is never read out of bounds. A value cut by the
// end keeps its low bytes: the sample storyScore 4321 is stored as E1 10 00 00 and still reads as
// 4321 from the 311-byte cut.
int32_t GetI32(const Bytes& b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (at + i < b.size()) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  }
  return static_cast<int32_t>(v);
}

NameField GetName(const Bytes& b, size_t at) {
  NameField f = {};
  for (size_t i = 0; i < kSaveNameSize; ++i) {
    if (at + i < b.size()) f[i] = b[at + i];
  }
  return f;
}

// prefix and a number, built in steps (GCC 12 warns wrongly about overlap on
// a literal + to_string chain).
std::string Numbered(const char* prefix, int n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// Takes its own copy, so one whole file can serve several cuts. Growth is filled with 0x5A rather
// than 0, which keeps an added byte distinct from the zero padding of names.
Bytes Resized(Bytes b, size_t size) {
  b.resize(size, 0x5A);
  return b;
}

}  // namespace

NameField NameFieldOf(const std::string& text) {
  NameField f = {};
  // Holds back one byte for the terminator: a text of 300 bytes is cut to 255, and the last byte
  // keeps its initial 0.
  const size_t n = std::min(text.size(), kSaveNameSize - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), f.begin());
  return f;
}

std::string NameText(const NameField& field) {
  const auto end = std::find(field.begin(), field.end(), 0);
  return std::string(field.begin(), end);
}

Bytes WriteProfileFile(const ProfileFile& p) {
  ByteWriter w;
  w.Raw(p.name.data(), p.name.size());
  w.I32(p.storyLevel);
  w.I32(p.storyStage);
  w.I32(p.bestOverall);
  for (int32_t v : p.completion) w.I32(v);
  for (int32_t v : p.bestPerGame) w.I32(v);
  w.I32(p.storyScore);
  return w.Take();
}

Bytes WriteScoresFile(const ScoresFile& s) {
  ByteWriter w;
  for (int32_t v : s.topScores) w.I32(v);
  for (const auto& game : s.gameTopScores) {
    for (int32_t v : game) w.I32(v);
  }
  for (const NameField& n : s.topNames) w.Raw(n.data(), n.size());
  for (const auto& game : s.gameTopNames) {
    for (const NameField& n : game) w.Raw(n.data(), n.size());
  }
  return w.Take();
}

ProfileFile ReadProfileFile(const Bytes& b) {
  ProfileFile p;
  p.name = GetName(b, 0);
  // These offsets follow from the write order: after the name come three values at 256, 260 and
  // 264, then completion in 268 to 287, bestPerGame in 288 to 307 and storyScore in 308 to 311.
  p.storyLevel = GetI32(b, 256);
  p.storyStage = GetI32(b, 260);
  p.bestOverall = GetI32(b, 264);
  for (size_t g = 0; g < 5; ++g) p.completion[g] = GetI32(b, 268 + 4 * g);
  for (size_t g = 0; g < 5; ++g) p.bestPerGame[g] = GetI32(b, 288 + 4 * g);
  p.storyScore = GetI32(b, 308);
  return p;
}

ScoresFile ReadScoresFile(const Bytes& b) {
  ScoresFile s;
  for (size_t i = 0; i < 10; ++i) s.topScores[i] = GetI32(b, 4 * i);
  for (size_t g = 0; g < 5; ++g) {
    // The game index varies slowest, as in the writer: game 1, entry 2 lies at 40 + 4 * 7 = 68.
    for (size_t i = 0; i < 5; ++i) s.gameTopScores[g][i] = GetI32(b, 40 + 4 * (5 * g + i));
  }
  // Names start behind the 35 scores, at 40 + 100 = 140; ten of them end at 2700, and the 25
  // per-game names end at 9100.
  for (size_t i = 0; i < 10; ++i) s.topNames[i] = GetName(b, 140 + kSaveNameSize * i);
  for (size_t g = 0; g < 5; ++g) {
    for (size_t i = 0; i < 5; ++i) s.gameTopNames[g][i] = GetName(b, 2700 + kSaveNameSize * (5 * g + i));
  }
  return s;
}

ProfileFile SampleProfile(const std::string& name) {
  ProfileFile p;
  p.name = NameFieldOf(name);
  p.storyLevel = 2;
  p.storyStage = 3;
  p.bestOverall = 12345;
  for (int g = 0; g < 5; ++g) {
    // % binds tighter than <<, so the shift is by g % 3 and the five games get 3, 5, 9, 3 and 5.
    p.completion[g] = 1 | (2 << g % 3);
    p.bestPerGame[g] = 1000 * (g + 1) + 7;
  }
  p.storyScore = 4321;
  return p;
}

ScoresFile SampleScores() {
  ScoresFile s;
  for (int i = 0; i < 10; ++i) {
    s.topScores[i] = 10000 - 100 * i;
    s.topNames[i] = NameFieldOf(Numbered("Top", i));
  }
  for (int g = 0; g < 5; ++g) {
    for (int i = 0; i < 5; ++i) {
      // Games are 1000 apart and entries 10 apart, so the ranges of two games never overlap (5000
      // to 4960, then 4000 to 3960) and a swapped index shows up. Scores fall with the index, as
      // in a sorted table.
      s.gameTopScores[g][i] = 5000 - 1000 * g - 10 * i;
      s.gameTopNames[g][i] = NameFieldOf(Numbered("G", g) + Numbered("P", i));
    }
  }
  return s;
}

std::vector<SaveVariant> MalformedProfiles() {
  const Bytes whole = WriteProfileFile(SampleProfile("Mira"));
  std::vector<SaveVariant> out;
  out.push_back({"empty", {}});
  // This cut falls inside the name field, so every number behind it is gone, while the name "Mira"
  // survives.
  out.push_back({"cut150", Resized(whole, 150)});
  out.push_back({"cut311", Resized(whole, 311)});
  out.push_back({"long313", Resized(whole, 313)});
  ProfileFile p = SampleProfile("Mira");
  p.name.fill('n');  // no NUL anywhere in the field
  out.push_back({"name-without-nul", WriteProfileFile(p)});
  // The last literal is split because "\x01b" would be read as the single hex escape 0x1B.
  for (const char* hostile : {"..\\..\\x", "a/b", "%s", "..", ".", "c:x", "a\x01" "b"}) {
    p = SampleProfile(hostile);
    out.push_back({std::string("name ") + hostile, WriteProfileFile(p)});
  }
  p = SampleProfile(std::string(251, 'w'));
  out.push_back({"name-251", WriteProfileFile(p)});
  p = SampleProfile("Mira");
  p.storyStage = 7;
  p.storyLevel = 40;
  // Flips all bits, so the result is negative for any value from 0 up: 3 becomes -4.
  for (int32_t& c : p.completion) c = -1 - c;
  p.bestOverall = INT32_MIN;
  out.push_back({"out-of-range", WriteProfileFile(p)});
  return out;
}

std::vector<SaveVariant> MalformedScores() {
  const Bytes whole = WriteScoresFile(SampleScores());
  std::vector<SaveVariant> out;
  out.push_back({"empty", {}});
  // In this file 150 bytes hold all 35 scores and the first 10 bytes of the first name.
  out.push_back({"cut150", Resized(whole, 150)});
  out.push_back({"cut9099", Resized(whole, 9099)});
  out.push_back({"long9101", Resized(whole, 9101)});
  ScoresFile s = SampleScores();
  for (NameField& n : s.topNames) n.fill('t');
  for (auto& game : s.gameTopNames) {
    for (NameField& n : game) n.fill('g');
  }
  out.push_back({"names-without-nul", WriteScoresFile(s)});
  return out;
}

bool WriteSampleSaves(const std::filesystem::path& root) {
  bool ok = WriteFile(root, "scores.dat", WriteScoresFile(SampleScores())) &&
            WriteFile(root, "data/mira.dat", WriteProfileFile(SampleProfile("Mira")));
  // Files are numbered in the order of the variant lists, so a variant inserted in the middle
  // renames those after it. Once a write has failed, && skips the remaining ones.
  int i = 0;
  for (const SaveVariant& v : MalformedProfiles()) {
    ok = ok && WriteFile(root, "malformed/profile" + std::to_string(i++) + ".dat", v.bytes);
  }
  i = 0;
  for (const SaveVariant& v : MalformedScores()) {
    ok = ok && WriteFile(root, "malformed/scores" + std::to_string(i++) + ".dat", v.bytes);
  }
  if (!ok) std::fprintf(stderr, "wtbuild: cannot write the save files below %s\n", root.c_str());
  return ok;
}

bool WriteSaveFuzzSeeds(const std::filesystem::path& folder) {
  // The length prefix tells where the profile ends and the scores begin. It has 16 bits, which is
  // ample for the longest profile here, 313 bytes.
  auto seed = [](const Bytes& profile, const Bytes& scores) {
    ByteWriter w;
    w.U16(static_cast<uint32_t>(profile.size()));
    w.Append(profile);
    w.Append(scores);
    return w.Take();
  };
  std::vector<Bytes> seeds;
  const Bytes scores = WriteScoresFile(SampleScores());
  seeds.push_back(seed(WriteProfileFile(SampleProfile("Mira")), scores));
  // Each malformed half travels with an empty partner, so a seed exercises one reader's damage at
  // a time; a score-only seed starts with length 0.
  for (const SaveVariant& v : MalformedProfiles()) seeds.push_back(seed(v.bytes, {}));
  for (const SaveVariant& v : MalformedScores()) seeds.push_back(seed({}, v.bytes));
  bool ok = true;
  for (size_t i = 0; i < seeds.size(); ++i) {
    ok = ok && WriteFile(folder, "seed" + std::to_string(i) + ".bin", seeds[i]);
  }
  if (!ok) std::fprintf(stderr, "wtbuild: cannot write the fuzz seeds below %s\n", folder.c_str());
  return ok;
}

}  // namespace wtbuild
