/*
 * Tests file opening, reading and writing, name lookup without regard to case, path resolution,
 * directory listing and the open observer against real files on disk. Each test gets its own
 * folder from the fixture, creates its files with Make, and then goes through File, Path or
 * ListDirectory. The search paths, data root, cached listings and observer are shared by the whole
 * process, so the fixture resets the first two around each test and drops the listings before it,
 * while the observer test removes its own hook.
 */
#include "core/file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/case_folding.h"
#include "core/directory.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder below the build's test area, removed afterwards; the search
// paths and data root are reset around every test.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("WT_TEST_TMP");
    fs::path top = base ? fs::path(base) : fs::temp_directory_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = top / (std::string("file_") + info->name());
    // The folder is named after the test, so a run that was cut short may have left files here
    // that would change what the lookups find.
    fs::remove_all(root);
    fs::create_directories(root);
    // canonical needs an existing folder, hence the order. It resolves symbolic links, so expected
    // strings built from root have one settled spelling.
    root = fs::canonical(root);
    File::ClearSearchPaths();
    File::SetDataRoot(nullptr);
    // Listings remembered from an earlier test could otherwise describe folders that have since
    // been removed.
    case_folding::ForgetListings();
  }
  void TearDown() override {
    File::ClearSearchPaths();
    File::SetDataRoot(nullptr);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string Make(const std::string& relative, const std::string& content = "data") {
    const fs::path p = root / relative;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test opens the file.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  std::string Dir() const { return root.string() + "/"; }

  fs::path root;
};

}  // namespace

TEST_F(FileTest, SearchPathsAreTriedInOrderAfterTheNameAsGiven) {
  fs::create_directories(root / "one");
  const std::string second = Make("two/only_here.bin", "2");
  Make("two/both.bin", "2");
  Make("three/both.bin", "3");
  ASSERT_TRUE(File::AddSearchPath((Dir() + "one/").c_str()));
  ASSERT_TRUE(File::AddSearchPath((Dir() + "two/").c_str()));
  ASSERT_TRUE(File::AddSearchPath((Dir() + "three/").c_str()));

  File f;
  ASSERT_TRUE(f.Open("only_here.bin", "rb"));
  EXPECT_STREQ(f.GetFullPath(), second.c_str());
  ASSERT_TRUE(f.Open("both.bin", "rb"));  // reopening closes first
  EXPECT_EQ(f.ReadByte(), '2');
  // A failed open does not fall back to the file opened before: both.bin was open, and f must now
  // be closed.
  EXPECT_FALSE(f.Open("missing.bin", "rb"));
  EXPECT_FALSE(f.IsOpen());

  // An absolute name opens as given.
  ASSERT_TRUE(f.Open((Dir() + "three/both.bin").c_str(), "rb"));
  EXPECT_EQ(f.ReadByte(), '3');
}

TEST_F(FileTest, SearchTableHoldsThirtyTwoEntriesAndRefusesBadOnes) {
  for (int i = 0; i < File::kMaxSearchPaths; ++i) ASSERT_TRUE(File::AddSearchPath("x/"));
  EXPECT_FALSE(File::AddSearchPath("y/"));
  EXPECT_EQ(File::GetSearchPath(File::kMaxSearchPaths), nullptr);
  File::ClearSearchPaths();
  EXPECT_FALSE(File::AddSearchPath(nullptr));
  EXPECT_FALSE(File::AddSearchPath(""));
  // The limit counts the NUL: 259 characters fit a 260-byte entry and 260 do not.
  EXPECT_FALSE(File::AddSearchPath(std::string(260, 'd').c_str()));
  EXPECT_TRUE(File::AddSearchPath(std::string(259, 'd').c_str()));
}

TEST_F(FileTest, AccessModesAndDirectionSwitch) {
  const std::string path = Make("m.bin", "0123456789");
  // Codes 1 to 6 follow read, write and append, each without and then with update. A missing b
  // does not change the code, and the plus may stand after the b, so wb+ equals w+b.
  const struct {
    const char* mode;
    int access;
  } modes[] = {{"rb", 1}, {"r+b", 2}, {"wb", 3}, {"w+b", 4}, {"ab", 5}, {"a+b", 6}, {"r", 1}, {"wb+", 4}};
  for (const auto& m : modes) {
    File f;
    ASSERT_TRUE(f.Open(path.c_str(), m.mode)) << m.mode;
    EXPECT_EQ(f.GetAccessMode(), m.access) << m.mode;
    EXPECT_EQ(f.GetDirection(), 0);
  }
  File bad;
  EXPECT_FALSE(bad.Open(path.c_str(), "x"));
  EXPECT_FALSE(bad.Open(path.c_str(), ""));
  EXPECT_FALSE(bad.Open(path.c_str(), nullptr));

  // Update stream: reads and writes alternate without an explicit seek.
  File u;
  // The C library requires a repositioning between reading and writing on an update stream, so
  // File must do it on each change of direction. Here three bytes are read, XY overwrites offsets
  // 3 and 4, and the next read yields the f at offset 5, giving abcXYf.
  ASSERT_TRUE(u.Open(path.c_str(), "w+b"));
  ASSERT_TRUE(u.Write("abcdef", 6));
  EXPECT_EQ(u.GetDirection(), -1);
  ASSERT_TRUE(u.Seek(0));
  EXPECT_EQ(u.GetDirection(), 0);
  char got[7] = {};
  ASSERT_TRUE(u.Read(got, 3, nullptr));
  EXPECT_EQ(u.GetDirection(), 1);
  ASSERT_TRUE(u.Write("XY", 2));
  ASSERT_TRUE(u.Read(got, 1, nullptr));
  EXPECT_EQ(got[0], 'f');
  ASSERT_TRUE(u.Seek(0));
  ASSERT_TRUE(u.Read(got, 6, nullptr));
  EXPECT_STREQ(got, "abcXYf");
  EXPECT_EQ(u.GetSize(), 6);
  EXPECT_TRUE(u.Close());
}

TEST_F(FileTest, ReadByteEofAndUnget) {
  const std::string path = Make("b.bin", std::string("\x01\xFF", 2));
  File f;
  ASSERT_TRUE(f.Open(path.c_str(), "rb"));
  EXPECT_EQ(f.GetSize(), 2);
  EXPECT_EQ(f.ReadByte(), 1);
  // 0xFF must come back as 255, since -1 is reserved for the end of the file and for failure.
  EXPECT_EQ(f.ReadByte(), 255);
  EXPECT_EQ(f.UngetLastByte(), 255);
  EXPECT_EQ(f.ReadByte(), 255);
  EXPECT_FALSE(f.IsEof());
  EXPECT_EQ(f.ReadByte(), -1);
  EXPECT_TRUE(f.IsEof());
  EXPECT_FALSE(f.IsError());
  ASSERT_TRUE(f.Seek(0));
  char buffer[8];
  int got = -1;
  EXPECT_FALSE(f.Read(buffer, 8, &got));  // short read
  EXPECT_EQ(got, 2);
  EXPECT_TRUE(f.Read(buffer, 0, &got));
  EXPECT_EQ(got, 0);
  ASSERT_TRUE(f.SeekFromEnd(-1));
  EXPECT_EQ(f.Tell(), 1);
  ASSERT_TRUE(f.Seek(0));
  ASSERT_TRUE(f.Skip(1));
  EXPECT_EQ(f.Tell(), 1);
}

TEST_F(FileTest, FormattedAccess) {
  const std::string path = Dir() + "text.txt";
  File f;
  ASSERT_TRUE(f.Open(path.c_str(), "w+b"));
  EXPECT_EQ(f.Printf("%d %s\n", 42, "word"), 8);
  ASSERT_TRUE(f.Seek(0));
  int n = 0;
  char word[16] = {};
  EXPECT_EQ(f.Scanf("%d %15s", &n, word), 2);
  EXPECT_EQ(n, 42);
  EXPECT_STREQ(word, "word");
  // Only the newline is left; skipping it as white space reaches the end before any conversion.
  EXPECT_EQ(f.Scanf("%d", &n), -1);  // end of file
}

TEST_F(FileTest, CloseLeavesTheFileClosed) {
  const std::string path = Make("c.bin");
  File never;
  EXPECT_FALSE(never.Close());
  {
    File f;
    ASSERT_TRUE(f.Open(path.c_str(), "rb"));
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.GetFullPath(), nullptr);
    EXPECT_FALSE(f.Close());
    // Every operation on a closed file fails quietly.
    char c;
    EXPECT_FALSE(f.Read(&c, 1, nullptr));
    EXPECT_FALSE(f.Write(&c, 1));
    EXPECT_EQ(f.ReadByte(), -1);
    EXPECT_EQ(f.UngetLastByte(), -1);
    EXPECT_EQ(f.Tell(), -1);
    EXPECT_EQ(f.GetSize(), -1);
    EXPECT_FALSE(f.Seek(0));
    EXPECT_FALSE(f.IsEof());
    EXPECT_EQ(f.Printf("x"), -1);
    f.Flush();
  }  // the destructor does not close again
}

TEST_F(FileTest, ExtensionsComeFromTheFileName) {
  // Only the last dot of the final component counts, so x.v2/data has no extension. Long ones are
  // cut to seven characters including the dot, as .abcdef shows.
  const struct {
    const char* name;
    const char* extension;
  } cases[] = {{"plain", ""}, {"a.qva", ".qva"}, {"x.abcdefghijkl", ".abcdef"},
               {"x.v2/data", ""}, {"d.e/f.wav", ".wav"}, {"two.dots.mp3", ".mp3"}};
  for (const auto& c : cases) {
    const std::string path = Make(c.name);
    File f;
    ASSERT_TRUE(f.Open(path.c_str(), "rb")) << c.name;
    EXPECT_STREQ(f.GetExtension(), c.extension) << c.name;
  }
}

TEST_F(FileTest, NamesResolveWithoutRegardToCase) {
  const std::string real = Make("Art/Menu/x.qva", "menu");
  Make("art/other.qva");  // a second spelling of the folder beside the first
  ASSERT_TRUE(File::AddSearchPath(Dir().c_str()));
  File f;
  // A folder spelled exactly art exists but has no menu inside, so the lookup cannot settle on the
  // first matching folder; it has to try Art as well.
  ASSERT_TRUE(f.Open("art\\menu\\X.QVA", "rb"));
  EXPECT_STREQ(f.GetFullPath(), real.c_str());
  EXPECT_EQ(f.ReadByte(), 'm');
  ASSERT_TRUE(f.Open("ART/MENU/x.qva", "rb"));
  EXPECT_STREQ(f.GetFullPath(), real.c_str());
  // Exact spelling wins where two folders differ only in case.
  ASSERT_TRUE(f.Open("art\\other.qva", "rb"));
  EXPECT_STREQ(f.GetFullPath(), (Dir() + "art/other.qva").c_str());

  // Writing reuses a file that matches without regard to case, else creates
  // the name as written inside the existing folder.
  ASSERT_TRUE(f.Open("ART\\MENU\\X.qva", "wb"));
  EXPECT_STREQ(f.GetFullPath(), real.c_str());
  ASSERT_TRUE(f.Open((Dir() + "art\\MENU\\New.dat").c_str(), "wb"));
  EXPECT_STREQ(f.GetFullPath(), (Dir() + "Art/Menu/New.dat").c_str());
  f.Close();
  EXPECT_TRUE(fs::exists(root / "Art/Menu/New.dat"));

  // A file created after its folder was listed is still found.
  Make("Art/Menu/Later.QVA");
  // The folder's listing may already be cached without this file, so a miss in the cache must not
  // be taken as final.
  ASSERT_TRUE(f.Open("art\\menu\\later.qva", "rb"));
  EXPECT_STREQ(f.GetFullPath(), (Dir() + "Art/Menu/Later.QVA").c_str());

  // Folders do not open as files.
  EXPECT_FALSE(f.Open("art\\menu", "rb"));
}

TEST_F(FileTest, BadNamesFailCleanly) {
  Make("ok.bin");
  ASSERT_TRUE(File::AddSearchPath(Dir().c_str()));
  File f;
  EXPECT_FALSE(f.Open(nullptr, "rb"));
  EXPECT_FALSE(f.Open("", "rb"));
  const std::string longName = std::string(256, 'a') + "/ok.bin";  // 263 characters
  EXPECT_FALSE(f.Open(longName.c_str(), "rb"));
  // A name buffer with no NUL: nothing past its 260 bytes may be read.
  std::vector<char> unterminated(260, 'a');
  EXPECT_FALSE(f.Open(unterminated.data(), "rb"));
  EXPECT_TRUE(f.Open("ok.bin", "rb"));
}

TEST_F(FileTest, ResolveStaysInsideTheDataRoot) {
  const std::string base = Make("game/a/b/base.qva");
  File::SetDataRoot((Dir() + "game").c_str());
  File f;
  ASSERT_TRUE(f.Open(base.c_str(), "rb"));
  const std::string game = Dir() + "game/";
  // Names are resolved from game/a/b, the folder of the open file. Each leading .. removes one
  // level: two reach game/ and still pass, a third would leave the root and fails. What follows
  // the climb is appended with its separators and ./ unchanged.
  const struct {
    const char* relative;
    bool ok;
    std::string want;
  } cases[] = {
      {"x.qva", true, game + "a/b/x.qva"},
      {"../x.qva", true, game + "a/x.qva"},
      {"../../x.qva", true, game + "x.qva"},
      {"..\\..\\x.qva", true, game + "x.qva"},
      {"..\\../c\\x.qva", true, game + "c\\x.qva"},
      {"./x", true, game + "a/b/./x"},
      {"../../../x.qva", false, ""},
      {"..\\..\\..\\..\\..\\..\\..\\..\\x.qva", false, ""},
      {"sub\\..\\..\\..\\..\\x.qva", false, ""},  // climbing after a plain name
      {"/etc/passwd", false, ""},
      {"\\etc\\passwd", false, ""},
      {"C:\\x.qva", false, ""},
  };
  for (const auto& c : cases) {
    char out[260] = "junk";
    // out starts with junk to prove that a refusal clears the buffer rather than leaving old text
    // in it.
    EXPECT_EQ(Path::Resolve(f, out, sizeof out, c.relative), c.ok) << c.relative;
    EXPECT_EQ(std::string(out), c.want) << c.relative;
  }

  // The output size is respected.
  char small[8] = "junk";
  EXPECT_FALSE(Path::Resolve(f, small, sizeof small, "x.qva"));
  EXPECT_STREQ(small, "");
  // A stored name without its NUL inside its field is refused.
  char field[16];
  std::memset(field, 'n', sizeof field);
  char out[260];
  EXPECT_FALSE(Path::Resolve(f, out, sizeof out, field, sizeof field));
  File closed;
  EXPECT_FALSE(Path::Resolve(closed, out, sizeof out, "x.qva"));
  EXPECT_FALSE(Path::Resolve(f, out, sizeof out, nullptr));
}

TEST_F(FileTest, ResolveOutsideEveryRootStaysInTheFilesOwnFolder) {
  const std::string base = Make("loose/dir/base.qva");
  // This root does not contain the open file, so the file's own folder becomes the limit: going
  // down into sub works, but a single .. is refused.
  File::SetDataRoot((Dir() + "elsewhere").c_str());
  File f;
  ASSERT_TRUE(f.Open(base.c_str(), "rb"));
  char out[260];
  EXPECT_TRUE(Path::Resolve(f, out, sizeof out, "sub\\y.qva"));
  EXPECT_FALSE(Path::Resolve(f, out, sizeof out, "..\\y.qva"));
  // A search directory counts as a root.
  ASSERT_TRUE(File::AddSearchPath((Dir() + "loose/").c_str()));
  EXPECT_TRUE(Path::Resolve(f, out, sizeof out, "..\\y.qva"));
  EXPECT_EQ(std::string(out), Dir() + "loose/y.qva");
}

TEST_F(FileTest, MakeRelative) {
  const std::string base = Make("game/Levels/pipe/level1.qtw");
  File f;
  ASSERT_TRUE(f.Open(base.c_str(), "rb"));
  char out[260];
  // The common part is game/, so leaving Levels/pipe takes two steps up before art. The target is
  // never created: the result comes from the names alone, and it is written with backslashes.
  ASSERT_TRUE(Path::MakeRelative(f, out, sizeof out, (Dir() + "game/art/tiles.qva").c_str()));
  EXPECT_STREQ(out, "..\\..\\art\\tiles.qva");
  ASSERT_TRUE(Path::MakeRelative(f, out, sizeof out, (Dir() + "GAME\\levels\\PIPE\\t.til").c_str()));
  EXPECT_STREQ(out, "t.til");
  ASSERT_TRUE(Path::MakeRelative(f, out, sizeof out, (Dir() + "game/Levels/pipe/deeper/o.obj").c_str()));
  EXPECT_STREQ(out, "deeper\\o.obj");
  // Components of different length never match.
  ASSERT_TRUE(Path::MakeRelative(f, out, sizeof out, (Dir() + "game/Level/x").c_str()));
  EXPECT_STREQ(out, "..\\..\\Level\\x");
  char small[6];
  EXPECT_FALSE(Path::MakeRelative(f, small, sizeof small, (Dir() + "game/art/tiles.qva").c_str()));
  EXPECT_STREQ(small, "");
}

TEST_F(FileTest, ListDirectoryFiltersByExtensionWithoutRegardToCase) {
  Make("Data/bob.dat");
  Make("Data/Alice.DAT");
  Make("Data/notes.txt");
  Make("Data/sub/deep.dat");
  std::vector<std::string> names;
  ASSERT_TRUE(ListDirectory((Dir() + "data").c_str(), ".dat", &names));
  // The comparison also fixes the order. deep.dat is absent because subfolders are not searched.
  EXPECT_EQ(names, (std::vector<std::string>{"Alice.DAT", "bob.dat"}));
  ASSERT_TRUE(ListDirectory((Dir() + "DATA\\").c_str(), nullptr, &names));
  EXPECT_EQ(names.size(), 3u);
  EXPECT_FALSE(ListDirectory((Dir() + "missing").c_str(), ".dat", &names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(ListDirectory(nullptr, ".dat", &names));
}

namespace {
struct SeenOpen {
  std::string path, mode, full;
  bool opened;
};
std::vector<SeenOpen> g_seen;
// full is null when the open failed. path and mode go straight into std::string, so the caller
// must pass non-null text for both, even for a name it refuses to hand on.
void RecordOpen(const char* path, const char* mode, const char* full) {
  g_seen.push_back({path, mode, full ? full : "", full != nullptr});
}
}  // namespace

TEST_F(FileTest, OpenObserverSeesEveryOpenWithItsResult) {
  const std::string real = Make("Art/Pic.bin");
  ASSERT_TRUE(File::AddSearchPath(Dir().c_str()));
  g_seen.clear();
  SetFileOpenObserver(&RecordOpen);
  File f;
  EXPECT_TRUE(f.Open("art\\pic.bin", "rb"));
  EXPECT_FALSE(f.Open("missing.bin", "rb"));
  std::vector<char> unterminated(300, 'a');
  EXPECT_FALSE(f.Open(unterminated.data(), "rb"));
  // A null observer switches reporting off, so the fourth open succeeds without a record and the
  // count stays at 3.
  SetFileOpenObserver(nullptr);
  EXPECT_TRUE(f.Open("art\\pic.bin", "rb"));

  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].path, "art\\pic.bin");
  EXPECT_EQ(g_seen[0].mode, "rb");
  EXPECT_TRUE(g_seen[0].opened);
  EXPECT_EQ(g_seen[0].full, real);
  EXPECT_EQ(g_seen[1].path, "missing.bin");
  EXPECT_FALSE(g_seen[1].opened);
  // A name without its NUL in reach is not handed on.
  EXPECT_EQ(g_seen[2].path, "");
  EXPECT_FALSE(g_seen[2].opened);
}
