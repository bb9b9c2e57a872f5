/*
 * Checks that the cache hands out one shared animation per name while fonts are loaded anew for
 * each request, and that both are converted to the colour format the display calls for. The tests
 * steer the cache through callbacks: a loader, and a format source whose answer can change between
 * requests. CountingLoader records its calls, which shows whether a request reached the loader or
 * was met from the cache. Other tests read real files that the builder writes into a fresh data
 * root.
 */
#include "graphics/resources/resource_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/resources/image.h"
#include "tests/graphics/resources/anim/fixtures.h"
#include "tools/wtbuild/qvf.h"

using namespace anim_fixtures;

namespace {

// Loader double: counts calls, remembers the names and fails on demand.
struct CountingLoader {
  std::vector<std::string> names;
  int failuresLeft = 0;
  SharedRef<Animation> operator()(const char* name) {
    // The name is recorded before the failure check, so names.size() counts attempts, failed ones
    // included.
    names.push_back(name);
    SharedRef<Animation> a;
    if (failuresLeft > 0) {
      --failuresLeft;
      return a;
    }
    a.Reset(new Animation());
    return a;
  }
};

TEST(ResourceCache, NamesDifferingInCaseLoadOnce) {
  CountingLoader loader;
  ResourceCache cache;
  // The lambda holds the loader by reference, so calls are counted in the test's own object and
  // not in a copy.
  cache.SetAnimationLoader([&](const char* n) { return loader(n); });
  const char callerText[] = "Art\\Menu\\Title.QVA";
  SharedRef<Animation> a, b, c;
  cache.GetAnimation(a, callerText);
  cache.GetAnimation(b, "art\\menu\\title.qva");
  cache.GetAnimation(c, "ART\\MENU\\TITLE.qva");
  ASSERT_TRUE(a);
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(a.Get(), c.Get());
  ASSERT_EQ(loader.names.size(), 1u);
  EXPECT_EQ(loader.names[0], "art\\menu\\title.qva");
  // The caller's text is read, never written.
  EXPECT_STREQ(callerText, "Art\\Menu\\Title.QVA");
  // FindAnimation only looks: the miss for other.qva below loads nothing, as the count of two
  // loads at the end confirms.
  EXPECT_EQ(cache.FindAnimation("ART\\menu\\Title.qva").Get(), a.Get());
  EXPECT_FALSE(cache.FindAnimation("art\\menu\\other.qva"));
  EXPECT_EQ(cache.AnimationCount(), 1);
  // Names are not otherwise normalised: another spelling of the path is
  // another entry.
  cache.GetAnimation(c, "art/menu/title.qva");
  EXPECT_NE(c.Get(), a.Get());
  EXPECT_EQ(loader.names.size(), 2u);
}

TEST(ResourceCache, FailedLoadIsRetried) {
  CountingLoader loader;
  loader.failuresLeft = 2;
  ResourceCache cache;
  cache.SetAnimationLoader([&](const char* n) { return loader(n); });
  SharedRef<Animation> a;
  cache.GetAnimation(a, "x.qva");
  EXPECT_FALSE(a);
  // Both spellings are the same entry, and a failure must not be stored under it. Attempts 1 and 2
  // fail, the third loads and the fourth request is met from the cache, which leaves 3 recorded
  // names.
  cache.GetAnimation(a, "X.qva");
  EXPECT_FALSE(a);
  cache.GetAnimation(a, "x.qva");
  EXPECT_TRUE(a);
  SharedRef<Animation> again = cache.GetOrLoadAnimation("x.QVA");
  EXPECT_EQ(again.Get(), a.Get());
  EXPECT_EQ(loader.names.size(), 3u);
  SharedRef<Animation> none;
  cache.GetAnimation(none, nullptr);
  EXPECT_FALSE(none);
}

TEST(ResourceCache, DisplayCodesToColourFormats) {
  // The index is the display code, and -1 means it has no colour format. The tests below rely on
  // two of them: 8 gives 2, and 0 gives none.
  const int expected[] = {-1, -1, -1, -1, 0, -1, 3, 1, 2, -1, -1, 4, 5, -1};
  for (int code = 0; code < 14; ++code) {
    EXPECT_EQ(ResourceCache::ColourFormatForDisplay(code), expected[code]) << code;
  }
}

// Two equal frames with a 32-bit picture that reads as colour format 4, so a test can tell a
// converted animation from an untouched one.
wtbuild::Bytes WideAnimation() {
  wtbuild::QvaAnimation a;
  wtbuild::QvaFrame f;
  f.cels.push_back(Cel(0, 0, 0, "c", Box(3, 2, {10, 20, 30, 255}, wtbuild::kQwiBgra32)));
  a.frames = {f, f};
  return wtbuild::WriteQva(a);
}

TEST(ResourceCache, LoadsFromFilesAndConvertsOnce) {
  auto root = FreshRoot();
  Write(root, "art/menu/wide.qva", WideAnimation());
  ResourceCache cache;
  int code = 8;
  int asked = 0;
  // The source reads the variable by reference, so setting code later changes the answer for the
  // next request. The cache asks more than once instead of keeping the first answer.
  cache.SetFormatSource([&] {
    ++asked;
    return code;
  });
  SharedRef<Animation> a, b;
  cache.GetAnimation(a, "Art\\Menu\\Wide.qva");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetCel(1, 0, nullptr, nullptr)->ColourFormat(), 2);
  EXPECT_EQ(a->GetConversionCount(), 1);
  cache.GetAnimation(b, "art\\menu\\wide.QVA");
  EXPECT_EQ(a.Get(), b.Get());
  // Still 1 after a hit, as the pictures already have the wanted format.
  EXPECT_EQ(a->GetConversionCount(), 1);
  EXPECT_GE(asked, 2);

  // A driver without a format leaves pictures as read.
  Write(root, "art/raw.qva", WideAnimation());
  code = 0;
  SharedRef<Animation> raw;
  cache.GetAnimation(raw, "art/raw.qva");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->GetCel(0, 0, nullptr, nullptr)->ColourFormat(), 4);
  EXPECT_EQ(raw->GetConversionCount(), 0);

  // Clearing the cache leaves handed-out animations valid; the next request
  // loads the file again.
  cache.Clear();
  EXPECT_EQ(a->GetFrameCount(), 2);
  SharedRef<Animation> c;
  code = 8;
  cache.GetAnimation(c, "art\\menu\\wide.qva");
  ASSERT_TRUE(c);
  EXPECT_NE(c.Get(), a.Get());
  EXPECT_FALSE(cache.FindAnimation("art\\missing.qva"));
  // c still holds an animation here; a failed request must empty it rather than leave the old one.
  cache.GetAnimation(c, "art\\missing.qva");
  EXPECT_FALSE(c);
}

TEST(ResourceCache, FontsLoadAnewEveryTime) {
  auto root = FreshRoot();
  wtbuild::FontRecipe recipe;
  recipe.glyphCount = 5;
  recipe.colourFormat = wtbuild::kQwiBgra32;
  Write(root, "art/font/menu.qvf", wtbuild::WriteQvf(wtbuild::MakeFont(recipe).font));
  ResourceCache cache;
  int code = 0;
  cache.SetFormatSource([&] { return code; });
  std::vector<std::string> names;
  cache.SetFontLoader([&](const char* n) {
    // Font names arrive as the caller wrote them, unlike animation names, which reach the loader
    // in lower case.
    names.push_back(n);
    return Font::LoadFromPath(n, nullptr, nullptr, nullptr);
  });
  SharedRef<Font> first, second;
  cache.GetFont(first, "Art\\Font\\Menu.qvf");
  // The code changes between the two loads, so first stays at format 4 and second becomes 2. One
  // shared font could not hold both.
  code = 8;
  cache.GetFont(second, "Art\\Font\\Menu.qvf");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first.Get(), second.Get());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "Art\\Font\\Menu.qvf");
  // Converting the second left the first alone.
  EXPECT_EQ(second->GetGlyph(0, 33)->GetCel(0, 0, nullptr, nullptr)->ColourFormat(), 2);
  EXPECT_EQ(first->GetGlyph(0, 33)->GetCel(0, 0, nullptr, nullptr)->ColourFormat(), 4);
  SharedRef<Font> none;
  cache.GetFont(none, "art\\font\\none.qvf");
  EXPECT_FALSE(none);
}

TEST(ResourceCache, DefaultLoaderFindsFonts) {
  auto root = FreshRoot();
  wtbuild::FontRecipe recipe;
  recipe.glyphCount = 3;
  Write(root, "art/font/small.qvf", wtbuild::WriteQvf(wtbuild::MakeFont(recipe).font));
  ResourceCache cache;
  SharedRef<Font> font;
  // No font loader is set, so the cache's own one has to find the lower-case file from an
  // upper-case name.
  cache.GetFont(font, "ART\\FONT\\SMALL.QVF");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetGlyphCount(), 3);
}

}  // namespace

namespace {

TEST(ResourceCache, DemoCursorAndFontsLoad) {
  auto root = FreshRoot();
  ASSERT_TRUE(wtbuild::WriteDemoCursor(root));
  ASSERT_TRUE(wtbuild::WriteDemoFonts(root));
  ResourceCache cache;
  cache.SetFormatSource([] { return 8; });
  SharedRef<Animation> cursor;
  cache.GetAnimation(cursor, "art\\mousecur.qva");
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->BoundsLeft(), 0);
  EXPECT_EQ(cursor->BoundsTop(), 0);
  EXPECT_GT(cursor->GetHeight(), 10);
  for (const char* name :
       {"Art\\Font\\MenuNormal15.qvf", "Art\\Font\\MenuHigh15.qvf", "Art\\Font\\MenuPressed15.qvf",
        "Art\\Font\\MenuBlackWhite.qvf", "Art\\Font\\MenuBlackWhite12.qvf",
        "Art\\Font\\LoginFont1.qvf", "Art\\Font\\LoginFont2.qvf", "Art\\Font\\ScoreWhite.qvf",
        "Art\\Font\\Font12.qvf", "Art\\Font\\CertFont.qvf", "Art\\Drive\\UIFont.qvf",
        "Art\\Drive\\UIFontBlue.qvf"}) {
    SharedRef<Font> font;
    cache.GetFont(font, name);
    ASSERT_TRUE(font) << name;
    // The characters 32 to 126, one glyph each.
    EXPECT_EQ(font->GetGlyphCount(), 95) << name;
    ASSERT_NE(font->GetGlyph(0, 'W'), nullptr) << name;
    EXPECT_GT(font->TextWidth(0, "Wendel Tales"), 40) << name;
    EXPECT_GT(font->GetCharHeight(), 8) << name;
  }
}

}  // namespace
