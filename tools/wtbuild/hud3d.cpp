/*
 * Writes the art of the shared 3D HUD and the sounds that go with it below a data root. Each
 * picture is sized from a layout box and placed by that same box, so moving or resizing a box
 * changes both together. Sounds are driven by one name list, which WriteShared3DSounds walks to
 * choose speech or a tone for each name. Both writers stop writing at the first failure and return
 * false, leaving the earlier files in place.
 */
#include "tools/wtbuild/hud3d.h"

#include <cstdio>

#include "tools/wtbuild/game_art.h"
#include "tools/wtbuild/speech.h"

namespace wtbuild {

namespace {

using namespace hud3d;

constexpr Rgba kFrame{208, 216, 240, 255};
constexpr Rgba kDialFace{232, 232, 216, 255};

// A one-frame animation placed at the box's corner; the picture must have the box's size.
Bytes Still(const Picture& p, const Box& b) { return ScreenAnimation({p}, b); }

// One of the three looks of a HUD button.
Bytes ButtonLook(const Box& b, Rgba face, const char* caption) {
  return Still(CaptionedShape(b.w, b.h, Shape::Disc, face, caption, 18), b);
}

// Remembers the first failure, so WriteHud3D can list its files without testing each one. Later
// calls write nothing, though their pictures are still built as arguments. The root is held by
// reference and must outlive this object.
struct Written {
  const std::filesystem::path& root;
  bool ok = true;
  void Put(const char* gamePath, const Bytes& data) {
    if (ok && !WriteGameFile(root, gamePath, data)) {
      std::fprintf(stderr, "wtbuild: cannot write %s\n", GameFilePath(gamePath).c_str());
      ok = false;
    }
  }
};

}  // namespace

std::vector<uint8_t> HudHealthIcon(const char* name, Rgba face) {
  // Name and face are parameters while the box is fixed, so an icon made for another character
  // lands in the same place.
  return Still(CaptionedShape(kHealthIcon.w, kHealthIcon.h, Shape::Disc, face, name, 11), kHealthIcon);
}

bool WriteHud3D(const std::filesystem::path& root) {
  Written w{root};
  Picture panel(kPanel.w, kPanel.h, kPanelColour);
  BevelBox(panel, Box{0, 0, kPanel.w, kPanel.h}, 3, Brighter(kPanelColour), Darker(kPanelColour));
  w.Put("Art\\Drive\\UIBot.qva", Still(panel, kPanel));
  const Rgba home{248, 216, 96, 255}, help{120, 200, 248, 255};
  // The three looks share box and caption and differ only in face colour, so the button does not
  // shift when its look changes.
  w.Put("Art\\Drive\\UIHome.qva", ButtonLook(kHome, home, "Home"));
  w.Put("Art\\Drive\\UIHomeHigh.qva", ButtonLook(kHome, Brighter(home), "Home"));
  w.Put("Art\\Drive\\UIHomeDown.qva", ButtonLook(kHome, Darker(home), "Home"));
  w.Put("Art\\Drive\\UIhelp.qva", ButtonLook(kHelp, help, "Help"));
  w.Put("Art\\Drive\\UIhelpHigh.qva", ButtonLook(kHelp, Brighter(help), "Help"));
  w.Put("Art\\Drive\\UIhelpDown.qva", ButtonLook(kHelp, Darker(help), "Help"));
  w.Put("Art\\Drive\\UIHealth.qva", HudHealthIcon("Wendel", Rgba{248, 184, 120, 255}));
  std::vector<Picture> bar;
  // One frame a colour, in the array's order; reordering kBarColours renumbers the frames.
  for (const Rgba c : kBarColours) {
    bar.push_back(CaptionedShape(kHealthBar.w, kHealthBar.h, Shape::Box, c, "Health", 14));
  }
  w.Put("Art\\Drive\\UIHealthBar.qva", ScreenAnimation(bar, kHealthBar));
  w.Put("Art\\Drive\\UIPoints.qva",
        Still(CaptionedShape(kPoints.w, kPoints.h, Shape::Box, kFrame, "Points", 14), kPoints));
  w.Put("Art\\Drive\\UITimer.qva",
        Still(CaptionedShape(kTimer.w, kTimer.h, Shape::Box, kFrame, "Time", 14), kTimer));
  // The text boxes: the screens write the numbers into them (the fonts end
  // on their light style).
  w.Put("Art\\Drive\\UIPointsText.qva",
        Still(CaptionedShape(kPointsText.w, kPointsText.h, Shape::Box, kPanelColour, ""), kPointsText));
  w.Put("Art\\Drive\\UITimerText.qva",
        Still(CaptionedShape(kTimerText.w, kTimerText.h, Shape::Box, kPanelColour, ""), kTimerText));
  std::vector<Picture> speed, track;
  // The frame index is the needle's step, so the loop's limit and the step count passed to
  // DialPicture must stay equal. Here frame 0 points left, frame 9 right, 20 degrees apart.
  for (int i = 0; i < 10; ++i) {
    speed.push_back(DialPicture(kSpeedNeedle.w, kSpeedNeedle.h, i, 10, kDialFace, "Speed"));
  }
  // The same with 12 frames, about 16 degrees apart.
  for (int i = 0; i < 12; ++i) {
    track.push_back(DialPicture(kProgressNeedle.w, kProgressNeedle.h, i, 12, kDialFace, "Track"));
  }
  w.Put("Art\\Drive\\UINeedle2_00.qva", ScreenAnimation(speed, kSpeedNeedle));
  w.Put("Art\\Drive\\UINeedle1_00.qva", ScreenAnimation(track, kProgressNeedle));
  return w.ok;
}

const std::vector<std::string>& Shared3DSounds() {
  // Built on the first call and shared afterwards. The numbered lines are added in rising order,
  // which WriteShared3DSounds relies on to pair them with its phrases.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v = {
        "Sounds\\Gen\\Gen_apple_getpoints.wav", "Sounds\\Gen\\Gen_banana_getpoints.wav",
        "Sounds\\Gen\\Gen_cherry_getpoints.wav", "Sounds\\Gen\\Gen_grapes_getpoints.wav",
        "Sounds\\Gen\\Gen_melon_getpoints.wav", "Sounds\\Gen\\Gen_sberry_getpoints.wav",
        "Sounds\\Gen\\gen_health_increase.wav", "Sounds\\Gen\\gen_health_decrease.wav",
        "Sounds\\Gen\\gen_health_powerup.wav", "Sounds\\Gen\\gen_health_warning.wav",
        "Sounds\\Gen\\gen_you_lose.wav",
    };
    char name[64];
    // The eight names here and the six below must match the lengths of kPraise and kComfort.
    for (int i = 1; i <= 8; ++i) {
      std::snprintf(name, sizeof name, "Sounds\\Gen\\Gen_aff%02d_VO.wav", i);
      v.push_back(name);
    }
    // Two digits give "Gen_lose01_VO.wav"; WriteShared3DSounds looks for "_lose0", which fits
    // numbers up to 9.
    for (int i = 1; i <= 6; ++i) {
      std::snprintf(name, sizeof name, "Sounds\\Gen\\Gen_lose%02d_VO.wav", i);
      v.push_back(name);
    }
    return v;
  }();
  return names;
}

bool WriteShared3DSounds(const std::filesystem::path& root) {
  static const char* const kPraise[8] = {"great!",     "well done!",  "super!",  "nice one!",
                                         "fantastic!", "way to go!",  "terrific!", "awesome!"};
  static const char* const kComfort[6] = {"oh no!",        "ouch!",        "never mind!",
                                          "keep trying!", "that hurt!", "watch out!"};
  // Each counts the names of its group met so far, so Gen_aff01 says "great!" and Gen_lose01 "oh
  // no!".
  int praise = 0, comfort = 0;
  for (const std::string& name : Shared3DSounds()) {
    Bytes data;
    // The tests are case-sensitive and the zero in "_lose0" matters: it keeps gen_you_lose.wav out
    // of the spoken lines, so that it reaches the longer 0.8 second tone.
    if (name.find("_aff") != std::string::npos) {
      data = SpeechWav(kPraise[praise++]);
    } else if (name.find("_lose0") != std::string::npos) {
      data = SpeechWav(kComfort[comfort++]);
    } else if (name.find("you_lose") != std::string::npos) {
      data = EffectWav(name, 0.8);
    } else {
      // Fruit and health sounds take their pitch from the full game name, folder included, at the
      // default length.
      data = EffectWav(name);
    }
    if (!WriteGameFile(root, name, data)) {
      std::fprintf(stderr, "wtbuild: cannot write %s\n", GameFilePath(name).c_str());
      return false;
    }
  }
  return true;
}

}  // namespace wtbuild
