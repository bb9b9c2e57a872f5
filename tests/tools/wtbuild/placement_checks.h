// The placement rules the front end's art keeps, checked on boxes found by
// a look-up: the manifest's own boxes, or the bounds of the pictures read
// back from a built tree.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/wtbuild/frontend_manifest.h"

namespace placement {

using wtbuild::Box;
// The box of a picture by its game name ("art\Menu\x.qva"); nothing when it is missing.
using BoxOf = std::function<std::optional<Box>(const std::string& specPath)>;

inline std::string Show(const Box& b) {
  return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.w) + " x " +
         std::to_string(b.h) + ")";
}

inline std::string NormalLook(const std::string& button) {
  const wtbuild::FrontEntry* e = wtbuild::FindFrontButton(button);
  return e ? e->specPath : "(no button " + button + ")";
}

// Everything a screen places by its art: its buttons' normal looks and its
// pictures, by game name.
inline std::vector<std::string> ScreenItems(const wtbuild::FrontScreen& s) {
  std::vector<std::string> items;
  for (const std::string& b : s.buttons) items.push_back(NormalLook(b));
  items.insert(items.end(), s.pictures.begin(), s.pictures.end());
  return items;
}

// Every screen: its pictures inside the 800 x 600 screen, none over another
// (pictures with the same box take turns), none over the areas its widgets
// use, and none over its background's sample point.
inline void ExpectScreensKeepTheirPlaces(const BoxOf& boxOf) {
  const Box screen{0, 0, 800, 600};
  for (const wtbuild::FrontScreen& s : wtbuild::FrontEndScreens()) {
    SCOPED_TRACE(s.name);
    const wtbuild::FrontEntry* bg = wtbuild::FindFrontEntry(s.background);
    ASSERT_NE(bg, nullptr) << s.background;
    std::optional<Box> bgBox = boxOf(s.background);
    ASSERT_TRUE(bgBox) << s.background;
    EXPECT_TRUE(bgBox->Inside(screen)) << s.background << " " << Show(*bgBox);
    EXPECT_TRUE(bgBox->Contains(bg->sample.x, bg->sample.y));
    const std::vector<std::string> items = ScreenItems(s);
    for (size_t i = 0; i < items.size(); ++i) {
      std::optional<Box> a = boxOf(items[i]);
      ASSERT_TRUE(a) << items[i];
      EXPECT_TRUE(a->Inside(screen)) << items[i] << " " << Show(*a);
      EXPECT_FALSE(a->Contains(bg->sample.x, bg->sample.y)) << items[i] << " covers the sample point";
      for (const Box& clear : s.keepClear) {
        EXPECT_FALSE(a->Intersects(clear)) << items[i] << " " << Show(*a) << " covers " << Show(clear);
      }
      for (size_t j = i + 1; j < items.size(); ++j) {
        std::optional<Box> b = boxOf(items[j]);
        ASSERT_TRUE(b) << items[j];
        if (*a == *b) continue;  // two pictures taking turns in one place
        EXPECT_FALSE(a->Intersects(*b)) << items[i] << " " << Show(*a) << " overlaps " << items[j] << " " << Show(*b);
      }
    }
    for (const Box& clear : s.keepClear) {
      EXPECT_FALSE(clear.Contains(bg->sample.x, bg->sample.y)) << Show(clear) << " holds the sample point";
    }
  }
}

// Every button: its three looks share one box.
inline void ExpectButtonLooksShareBounds(const BoxOf& boxOf) {
  for (const wtbuild::FrontEntry& e : wtbuild::FrontEndManifest()) {
    if (e.look != wtbuild::ButtonLook::Normal) continue;
    std::optional<Box> normal = boxOf(e.specPath);
    ASSERT_TRUE(normal) << e.specPath;
    for (wtbuild::ButtonLook look : {wtbuild::ButtonLook::Over, wtbuild::ButtonLook::Down}) {
      const wtbuild::FrontEntry* other = wtbuild::FindFrontButton(e.button, look);
      ASSERT_NE(other, nullptr) << e.button;
      std::optional<Box> b = boxOf(other->specPath);
      ASSERT_TRUE(b) << other->specPath;
      EXPECT_EQ(*b, *normal) << other->specPath << " " << Show(*b) << " against " << Show(*normal);
    }
  }
}

inline const wtbuild::FrontScreen& Screen(const char* name) {
  static const wtbuild::FrontScreen none;
  const wtbuild::FrontScreen* s = wtbuild::FindFrontScreen(name);
  EXPECT_NE(s, nullptr) << name;
  return s ? *s : none;
}

// The geometry the screens' own widgets need of the art.
inline void ExpectFixedGeometry(const BoxOf& boxOf) {
  auto box = [&](const std::string& path) {
    std::optional<Box> b = boxOf(path);
    EXPECT_TRUE(b) << path;
    return b.value_or(Box{});
  };
  auto clearOf = [&](const wtbuild::FrontScreen& s, const Box& area) {
    for (const std::string& item : ScreenItems(s)) {
      EXPECT_FALSE(box(item).Intersects(area)) << s.name << ": " << item << " covers " << Show(area);
    }
  };
  // The login list and the high-score rows.
  clearOf(Screen("login"), Box{406, 200, 280, 198});
  clearOf(Screen("high"), Box{174, 204, 508, 296});
  // The gallery frames hold a 292 x 196 picture at (8, 8); three such frames
  // do not fit side by side, so they are staggered.
  std::vector<Box> frames;
  for (int k = 1; k <= 3; ++k) frames.push_back(box("art\\Menu\\bonusframe" + std::to_string(k) + ".qva"));
  for (const Box& f : frames) {
    EXPECT_GE(f.w, 300) << Show(f);
    EXPECT_GE(f.h, 204) << Show(f);
  }
  EXPECT_FALSE(frames[0].y == frames[1].y && frames[1].y == frames[2].y) << "the frames stand in one row";
  for (int k = 1; k <= 3; ++k) {
    const Box c = box("art\\Menu\\cert" + std::to_string(k) + ".qva");
    EXPECT_GE(c.w, 292) << Show(c);
    EXPECT_GE(c.h, 199) << Show(c);
  }
  // Thumbnails fill their holders from the holders' corner.
  for (int i = 1; i <= 18; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "art\\Images\\stillthumb%02d.qva", i);
    EXPECT_EQ(box(name), (Box{0, 0, 292, 196})) << name;
  }
  for (const char* g : {"drive", "pipe", "ball", "roof", "air"}) {
    EXPECT_EQ(box(std::string("art\\Menu\\certzoom") + g + "thumb.qva"), (Box{0, 0, 286, 193})) << g;
    EXPECT_EQ(box(std::string("art\\Menu\\certzoom") + g + ".qva"), (Box{0, 0, 800, 600})) << g;
  }
  // The certificate's buttons stay above the printed area.
  EXPECT_LE(box("art\\Menu\\CertZoomback.qva").Bottom(), 68);
  EXPECT_LE(box("art\\Menu\\CertZoomprint.qva").Bottom(), 68);
  // The win screen places the medal itself.
  const Box medal = box("art\\Menu\\Gen_MedalDiamond.qva");
  EXPECT_EQ(medal.x, 0);
  EXPECT_EQ(medal.y, 0);
}

}  // namespace placement
