// The real program on the demo tree on a virtual X display, with no CUPS
// printer to be found: a player who won Air goes from the login to the
// certificates by synthetic X input, opens Air's certificate and presses
// print. One page file lands in "Prints", showing the certificate's paper
// and none of the cursor's colour, and the screen stays as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/shell/save_data.h"
#include "game/shell/screenshot.h"
#include "game/shell/shell_harness.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace fs = std::filesystem;

namespace {

using screenshot::Field;
using screenshot::ReadAll;
using screenshot::Shot;
using wtbuild::Rgba;

// A colour nothing on the certificate has, for the cursor.
constexpr Rgba kCursorColour{248, 0, 248, 255};

const wtbuild::FrontEntry& Background(const char* screen) {
  static const wtbuild::FrontEntry none;
  const wtbuild::FrontEntry* e = wtbuild::ScreenBackground(screen);
  EXPECT_NE(e, nullptr) << screen;
  return e ? *e : none;
}

// Script words: a point of the window, a click on a named button, and a
// wait until a screen shows its background.
std::string At(int x, int y) { return "$((x + " + std::to_string(x) + ")) $((y + " + std::to_string(y) + "))"; }
std::string Click(const char* button) {
  const wtbuild::FrontPoint p = wtbuild::ButtonCentre(button);
  EXPECT_TRUE(p.Valid()) << button;
  return "xdotool mousemove " + At(p.x, p.y) + " click 1; sleep 0.4\n";
}
std::string Sample(const char* screen) {
  const wtbuild::FrontEntry& bg = Background(screen);
  return std::to_string(bg.sample.x) + " " + std::to_string(bg.sample.y) + " " + std::to_string(int{bg.colour.r}) +
         " " + std::to_string(int{bg.colour.g}) + " " + std::to_string(int{bg.colour.b});
}
std::string WaitFor(const char* screen) { return "wait_for " + Sample(screen) + " " + screen + "\n"; }

bool Near(const unsigned char* p, Rgba c, int tolerance) {
  return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

TEST(PlaycourtCertificate, APrintWithoutAPrinterWritesOnePageOfTheCertificate) {
  for (const char* tool : {"xvfb-run", "xwininfo", "xdotool", "import", "convert"}) {
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) {
      GTEST_SKIP() << "no " << tool;
    }
  }
  const char* base = std::getenv("WT_TEST_TMP");
  const fs::path dir = fs::path(base ? base : "/tmp") / "playcourt_certificate";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all);
  const fs::path data = dir / "demo";
  ASSERT_TRUE(wtbuild::BuildDemo(data));
  shell_harness::WritePicture(data, "art/mousecur.qva", Rect{0, 0, 12, 12}, kCursorColour);
  {
    SaveData kim;
    kim.SetPlayerName("Kim");
    kim.completion[4] = 1 | 8;
    uint8_t bytes[SaveData::kProfileFileSize];
    kim.WriteProfile(bytes);
    std::ofstream out(data / "data" / "Kim.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  const fs::path prints = data / "Prints";
  fs::remove_all(prints);

  const std::string d = dir.string();
  const std::string script = d + "/run.sh";
  const wtbuild::FrontPoint print = wtbuild::ButtonCentre("CertZoomprint");
  {
    std::ofstream out(script);
    // CUPS is pointed at a server that is not there, so no printer of the
    // machine running the test is ever used.
    out << "export XDG_RUNTIME_DIR='" << d << "' SDL_AUDIODRIVER=dummy WT_NO_MESSAGE_BOXES=1 CUPS_SERVER='" << d
        << "/no-cups.sock'\n"
        << "cd '" << data.string() << "'\n"
        << "'" << PLAYCOURT_PATH << "' -win >'" << d << "/log' 2>&1 &\n"
        << "p=$!\n"
        << "for i in $(seq 200); do sleep 0.1; xwininfo -name 'Wendel Tales' >'" << d
        << "/info' 2>/dev/null && grep -q IsViewable '" << d << "/info' && break; done\n"
        << "x=$(sed -n 's/.*Absolute upper-left X: *//p' '" << d << "/info')\n"
        << "y=$(sed -n 's/.*Absolute upper-left Y: *//p' '" << d << "/info')\n"
        // near X Y R G B: the window's pixel at (X, Y) is about (R, G, B).
        << "near() { import -window root -depth 8 -crop 1x1+$((x + $1))+$((y + $2)) txt:- 2>/dev/null |"
           " awk -F'[(),]' -v r=$3 -v g=$4 -v b=$5 'NR == 2 { d = ($3 - r) ^ 2 + ($4 - g) ^ 2 + ($5 - b) ^ 2;"
           " ok = d < 600 } END { exit !ok }'; }\n"
        << "wait_for() { for i in $(seq 150); do near $1 $2 $3 $4 $5 && { echo \"$6 up\" >>'" << d
        << "/steps'; sleep 0.3; return 0; }; sleep 0.2; done; echo \"no $6\" >>'" << d << "/steps'; return 1; }\n"
        << "xdotool mousemove " << At(790, 590) << "\n"
        // The opening movies are skipped with space until the login shows;
        // a space that reached the name box is taken back.
        << "for i in $(seq 40); do near " << Sample("login") << " && break; xdotool key space; sleep 0.5; done\n"
        << WaitFor("login") << "xdotool key BackSpace BackSpace BackSpace BackSpace\n"
        << "xdotool type --delay 80 Kim; sleep 0.3; xdotool key Return\n"
        << WaitFor("main") << Click("mainbonus") << WaitFor("bonus") << Click("bonuscert") << WaitFor("cert")
        << Click("bonusnext") << Click("bonusnext") << Click("cert3") << WaitFor("certzoom-air")
        // The press, then the pointer over the certificate.
        << "xdotool mousemove " << At(print.x, print.y) << " click 1 mousemove " << At(400, 300) << "\n"
        << "for i in $(seq 100); do ls '" << prints.string() << "'/*.png >/dev/null 2>&1 && break; sleep 0.1; done\n"
        << "sleep 1.5\n"
        << "import -window root -depth 8 '" << d << "/after.ppm'\n"
        << "kill $p 2>/dev/null; sleep 0.3; kill -9 $p 2>/dev/null\n"
        << "exit 0\n";
  }
  ASSERT_EQ(std::system(("timeout 240 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script + "'").c_str()), 0);
  const std::string info = ReadAll(d + "/info");
  ASSERT_NE(info.find("IsViewable"), std::string::npos) << ReadAll(d + "/log");
  const std::string log = "files in " + d + "; steps:\n" + ReadAll(d + "/steps") + "log: " + ReadAll(d + "/log");
  EXPECT_EQ(ReadAll(d + "/steps").find("no "), std::string::npos) << log;

  // One page, and a line on stderr saying where it is.
  std::vector<fs::path> pages;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(prints, ec)) pages.push_back(e.path());
  ASSERT_EQ(pages.size(), 1u) << log;
  EXPECT_EQ(pages[0].extension(), ".png");
  EXPECT_NE(ReadAll(d + "/log").find("the page was saved as"), std::string::npos) << log;

  // The page: the certificate's paper in the middle of the sheet, no cursor
  // colour anywhere.
  const fs::path ppm = dir / "page.ppm";
  ASSERT_EQ(std::system(("convert '" + pages[0].string() + "' '" + ppm.string() + "'").c_str()), 0);
  Shot page;
  ASSERT_TRUE(page.Read(ppm)) << log;
  const Rgba paper = Background("certzoom-air").colour;
  int paperPixels = 0, cursorPixels = 0, inMiddle = 0;
  for (int y = 0; y < page.h; ++y) {
    for (int x = 0; x < page.w; ++x) {
      const unsigned char* p = page.At(x, y);
      cursorPixels += Near(p, kCursorColour, 24);
      // The middle third of the sheet lies on the certificate.
      if (x > page.w / 3 && x < 2 * page.w / 3 && y > page.h / 3 && y < 2 * page.h / 3) {
        ++inMiddle;
        paperPixels += Near(p, paper, 8);
      }
    }
  }
  EXPECT_GT(paperPixels, inMiddle / 2) << log;
  EXPECT_EQ(cursorPixels, 0) << log;

  // Nothing was said on the screen: the certificate is still up.
  Shot after;
  ASSERT_TRUE(after.Read(d + "/after.ppm")) << log;
  const int left = Field(info, "Absolute upper-left X: ");
  const int top = Field(info, "Absolute upper-left Y: ");
  const wtbuild::FrontEntry& zoom = Background("certzoom-air");
  EXPECT_TRUE(after.Near(left + zoom.sample.x, top + zoom.sample.y, zoom.colour.r, zoom.colour.g, zoom.colour.b, 12))
      << log;
  // The cursor showed on the screen meanwhile, over the certificate.
  int cursorOnScreen = 0;
  for (int y = top + 300; y < top + 312; ++y) {
    for (int x = left + 400; x < left + 412; ++x) cursorOnScreen += after.Near(x, y, 248, 0, 248, 12);
  }
  EXPECT_GT(cursorOnScreen, 50) << log;
}

}  // namespace
