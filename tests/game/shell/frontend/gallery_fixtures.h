// Stand-in art for the bonus gallery, the still zoom, the certificate list
// and the certificate zoom: every button a filled rectangle at a known
// place, each still, thumbnail and certificate in colours of its own, so a
// test tells from one pixel what a frame shows. The certificates carry a
// pattern of cells (no two alike), so a turned or shifted print shows.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/shell/save_data.h"
#include "game/shell/shell_harness.h"
#include "tools/wtbuild/qwi.h"
#include "tools/wtbuild/wav.h"

namespace gallery_test {

inline const std::map<std::string, Rect>& GalleryButtons() {
  static const std::map<std::string, Rect> boxes = {
      {"hubhome", {20, 520, 100, 580}},        {"mainhelp", {700, 520, 780, 580}},
      {"bonusprev", {110, 520, 190, 580}},     {"bonusnext", {610, 520, 690, 580}},
      {"bonuscert", {340, 520, 460, 580}},     {"bonusframe1", {20, 40, 328, 252}},
      {"bonusframe2", {472, 40, 780, 252}},    {"bonusframe3", {246, 280, 554, 492}},
      {"zoomback", {20, 530, 120, 580}},       {"certback", {340, 520, 460, 580}},
      {"cert1", {20, 40, 320, 245}},           {"cert2", {480, 40, 780, 245}},
      {"cert3", {250, 290, 550, 495}},         {"certzoomback", {20, 8, 120, 58}},
      {"certzoomprint", {680, 8, 780, 58}},
  };
  return boxes;
}

inline Rect GalleryBox(const std::string& name) { return GalleryButtons().at(name); }

constexpr wtbuild::Rgba kButtonColour{40, 200, 40, 255};
constexpr wtbuild::Rgba kGalleryColour{104, 20, 60, 255};
constexpr wtbuild::Rgba kZoomColour{20, 60, 104, 255};
constexpr wtbuild::Rgba kCertListColour{60, 104, 20, 255};
constexpr wtbuild::Rgba kLogoColour{248, 200, 64, 255};
// The ink of the list's name font and of the certificate font.
constexpr wtbuild::Rgba kListInk{8, 8, 8, 255};
constexpr wtbuild::Rgba kCertInk{16, 16, 16, 255};
constexpr Rect kStillBox{200, 110, 600, 410};
constexpr Rect kLogoBox{320, 430, 480, 480};
// One cell of a certificate's pattern.
constexpr int kCellW = 40;
constexpr int kCellH = 30;

inline wtbuild::Rgba StillThumbColour(int i) {
  return {static_cast<uint8_t>(8 * (i + 1)), 120, static_cast<uint8_t>(248 - 8 * i), 255};
}
inline wtbuild::Rgba StillColour(int i) { return {static_cast<uint8_t>(8 * (i + 1)), 200, 40, 255}; }
inline wtbuild::Rgba CertThumbColour(int g) { return {200, static_cast<uint8_t>(40 * (g + 1)), 80, 255}; }
inline wtbuild::Rgba CertCellColour(int g, int x, int y) {
  return {static_cast<uint8_t>(8 * (x / kCellW)), static_cast<uint8_t>(8 * (y / kCellH)),
          static_cast<uint8_t>(40 * (g + 1)), 255};
}

inline const char* const kCertNames[5] = {"drive", "pipe", "ball", "roof", "air"};

// An 800 x 600 certificate of cells, one colour each.
inline void WriteCertificate(const std::filesystem::path& root, int g) {
  wtbuild::Picture picture(800, 600);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) picture.At(x, y) = CertCellColour(g, x, y);
  }
  wtbuild::QwiOptions options;
  options.colourFormat = wtbuild::kQwi565;
  options.keyTransparent = false;
  wtbuild::QvaCel cel;
  cel.name = "cel";
  cel.image = wtbuild::WriteQwi(wtbuild::MakeQwi(picture, options));
  wtbuild::QvaFrame frame;
  frame.cels.push_back(cel);
  wtbuild::QvaAnimation a;
  a.frames.push_back(frame);
  wtbuild::FitBounds(a);
  const std::string name = std::string("art/menu/certzoom") + kCertNames[g] + ".qva";
  ASSERT_TRUE(wtbuild::WriteFile(root, name, wtbuild::WriteQva(a))) << name;
}

// A profile in `dataFolder` whose completion words are `completion`, as
// SaveData writes it.
inline void WriteWinner(const std::filesystem::path& dataFolder, const std::string& name,
                        const std::array<int32_t, 5>& completion) {
  SaveData s;
  s.SetPlayerName(name.c_str());
  std::copy(completion.begin(), completion.end(), s.completion);
  uint8_t bytes[SaveData::kProfileFileSize];
  s.WriteProfile(bytes);
  std::filesystem::create_directories(dataFolder);
  std::ofstream out(dataFolder / (name + ".dat"), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  ASSERT_TRUE(out.good()) << name;
}

inline void MakeGalleryArt(const std::filesystem::path& root) {
  using shell_harness::WriteButtonArt;
  using shell_harness::WritePicture;
  const Rect screen{0, 0, 800, 600};
  WritePicture(root, "art/menu/bonus.qva", screen, kGalleryColour);
  WritePicture(root, "art/menu/zoom.qva", screen, kZoomColour);
  WritePicture(root, "art/menu/cert.qva", screen, kCertListColour);
  for (const auto& [name, box] : GalleryButtons()) WriteButtonArt(root, "art/menu/" + name, box, kButtonColour);
  WritePicture(root, "art/menu/zoomlogo.qva", kLogoBox, kLogoColour);
  for (int i = 0; i < 18; ++i) {
    char thumb[64], still[64];
    std::snprintf(thumb, sizeof thumb, "art/images/stillthumb%02d.qva", i + 1);
    std::snprintf(still, sizeof still, "art/images/still%02d.qva", i + 1);
    WritePicture(root, thumb, Rect{0, 0, 292, 196}, StillThumbColour(i));
    WritePicture(root, still, kStillBox, StillColour(i));
  }
  for (int g = 0; g < 5; ++g) {
    WritePicture(root, std::string("art/menu/certzoom") + kCertNames[g] + "thumb.qva", Rect{0, 0, 286, 193},
                 CertThumbColour(g));
    WriteCertificate(root, g);
  }
  shell_harness::WriteFont(root, "art/font/font12.qvf", 18, {kListInk.r, kListInk.g, kListInk.b});
  shell_harness::WriteFont(root, "art/font/certfont.qvf", 30, {kCertInk.r, kCertInk.g, kCertInk.b});
  // The help lines, long enough to be stopped while they play.
  for (const char* line : {"sounds/gen/bonus_helpclick_vo.wav", "sounds/gen/cert_helpclick_vo.wav"})
    ASSERT_TRUE(wtbuild::WriteFile(root, line, wtbuild::ToneWav({}, 500, 0.3, 3.0))) << line;
}

}  // namespace gallery_test
