/*
 * Exercises path handling that works on the text of names, accepting both slash kinds: folding
 * dots, testing containment, splitting, and turning stored relative names into full ones and back.
 * The last test covers copying a name into a fixed buffer.
 */
#include "core/path_rules.h"

#include <gtest/gtest.h>

#include <string>

using namespace path_rules;

TEST(PathRulesTest, LexicalNormalAndContainment) {
  const struct {
    const char* in;
    bool ok;
    const char* out;
  } cases[] = {{"/a/b/../c/./d", true, "/a/c/d"}, {"//a///b/", true, "/a/b"}, {"/", true, "/"},
               {"/a/../..", false, "/"},         {"/../x", false, "/x"}};
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(LexicalNormal(c.in, &out), c.ok) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
  EXPECT_TRUE(IsWithin("/game/art/x", "/game"));
  EXPECT_TRUE(IsWithin("/game", "/game"));
  // A shared prefix is not enough: the match must end at a separator.
  EXPECT_FALSE(IsWithin("/gamer/x", "/game"));
  EXPECT_FALSE(IsWithin("/x", "/game"));
  EXPECT_TRUE(IsWithin("/x", "/"));
  EXPECT_EQ(MakeAbsolute("art\\menu\\..\\x.qva", "/game"), "/game/art/x.qva");
  EXPECT_EQ(MakeAbsolute("/abs/y", "/game"), "/abs/y");
}

TEST(PathRulesTest, NameShapes) {
  EXPECT_TRUE(IsAbsoluteName("/x"));
  EXPECT_TRUE(IsAbsoluteName("\\x"));
  EXPECT_TRUE(IsAbsoluteName("c:x"));
  EXPECT_FALSE(IsAbsoluteName("x/y"));
  EXPECT_FALSE(IsAbsoluteName(""));
  // The last separator of either kind is kept, so directory plus file name gives the original text
  // again.
  EXPECT_EQ(DirectoryOf("/a/b\\c.qva"), "/a/b\\");
  EXPECT_EQ(DirectoryOf("c.qva"), "");
  EXPECT_EQ(ToForwardSlashes("a\\b/c"), "a/b/c");
  std::size_t n = 99;
  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_FALSE(BoundedLength(unterminated, sizeof unterminated, &n));
  // The terminator sits at index 3, the last byte that a bound of 4 allows to be read.
  EXPECT_TRUE(BoundedLength("abc", 4, &n));
  EXPECT_EQ(n, 3u);
  EXPECT_FALSE(BoundedLength(nullptr, 4, &n));
}

TEST(PathRulesTest, ResolvedNamesMadeRelativeAgainComeBack) {
  const std::string base = "/game/levels/pipe/level1.qtw";
  for (const char* stored : {"..\\..\\art\\tiles.qva", "objects\\a.obj", "x.qva", "..\\ball\\b.til"}) {
    std::string resolved;
    ASSERT_TRUE(ResolveName(base, "/game", stored, &resolved)) << stored;
    std::string normal;
    ASSERT_TRUE(LexicalNormal(ToForwardSlashes(resolved), &normal));
    std::string relative;
    // For the first name the normal path is "/game/art/tiles.qva", two directories up from the
    // base file, which gives back both "..\\" steps.
    MakeRelativeName(base, normal, &relative);
    EXPECT_EQ(relative, stored);
  }
}

TEST(PathRulesTest, CopyOutNeverOverflows) {
  char out[4] = {'x', 'x', 'x', 'x'};
  EXPECT_TRUE(CopyOut("abc", out, sizeof out));
  EXPECT_STREQ(out, "abc");
  // Four characters need five bytes. The output becomes empty, not a shortened name.
  EXPECT_FALSE(CopyOut("abcd", out, sizeof out));
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(CopyOut("a", out, 0));
  EXPECT_FALSE(CopyOut("a", nullptr, 4));
}
