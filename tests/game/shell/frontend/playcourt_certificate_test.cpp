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

#include "game/shell/demo_script.h"
#include "game/shell/save_data.h"
#include "game/shell/screenshot.h"
#include "gallery_fixtures.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace fs = std::filesystem;

namespace {

using screenshot::Field;
using screenshot::ReadAll;
using screenshot::Shot;
using demo_script::At;
using demo_script::Background;
using demo_script::Click;
using demo_script::SignIn;
using demo_script::WaitFor;
using demo_script::WaitFunctions;
using wtbuild::Rgba;

// A colour nothing on the certificate has, for the cursor.
constexpr Rgba kCursorColour{248, 0, 248, 255};

bool Near(const unsigned char* p, Rgba c, int tolerance) {
  return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

TEST(PlaycourtCertificate, APrintWithoutAPrinterWritesOnePageOfTheCertificate) {
  if (const std::string tool = screenshot::MissingXTool(); !tool.empty()) GTEST_SKIP() << "no " << tool;
  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no convert";
  const fs::path dir = screenshot::FreshRunFolder("playcourt_certificate");
  const fs::path data = dir / "demo";
  ASSERT_TRUE(wtbuild::BuildDemo(data));
  shell_harness::WritePicture(data, "art/mousecur.qva", Rect{0, 0, 12, 12}, kCursorColour);
  gallery_test::WriteWinner(data / "data", "Kim", {0, 0, 0, 0, 1 | 8});
  const fs::path prints = data / "Prints";
  fs::remove_all(prints);

  const std::string d = dir.string();
  const std::string script = d + "/run.sh";
  const wtbuild::FrontPoint print = wtbuild::ButtonCentre("CertZoomprint");
  {
    std::ofstream out(script);
    // CUPS is pointed at a server that is not there, so no printer of the
    // machine running the test is ever used.
    out << "export CUPS_SERVER='" << d << "/no-cups.sock'\n"
        << screenshot::LaunchScript(dir, data, PLAYCOURT_PATH) << WaitFunctions(dir) << SignIn("Kim")
        << Click("mainbonus") << WaitFor("bonus") << Click("bonuscert") << WaitFor("cert") << Click("bonusnext")
        << "sleep 0.4\n"
        << Click("bonusnext") << "sleep 0.4\n"
        << Click("cert3") << WaitFor("certzoom-air")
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
