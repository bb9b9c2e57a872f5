// Printing: the printer choice, the 24-bit picture (turned or not), the
// placement on the page, refusals, and the real form's page file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/bitmap.h"
#include "graphics/print/print.h"
#include "tests/platform/print/recording_print_system.h"

namespace {

using Calls = std::vector<std::string>;

// A 5-6-5 buffer whose pixel (x, y) has red x * 8 and green y * 4 (mod 256).
class Picture {
 public:
  Picture(int w, int h) : bitmap(w, h, kFormat565) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Steps of 8 in red and 4 in green are the exact steps of 5 and 6 bits, so no colour is
        // rounded and neighbouring pixels differ. Red repeats after 32 columns and green after 64
        // rows.
        const uint32_t v = bitmap.ColorToPixel(Colour{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 4), 0, 255});
        const uint16_t p = static_cast<uint16_t>(v);
        std::memcpy(bitmap.pixels + static_cast<size_t>(bitmap.pitch) * y + 2 * x, &p, 2);
      }
  }
  Bitmap bitmap;
};

TEST(PrinterChoice, EntryThenLocalThenConnections) {
  struct Case {
    std::string entry;
    std::vector<platform::PrinterInfo> local, remote;
    std::set<std::string> opens;
    Calls expected;
  };
  // In order: an entry that opens at once; an empty entry, where local printers with "fax" in
  // their name, in either case, are passed over; an entry without a driver, which is not tried,
  // then a local printer that fails and a connection that opens; and nothing that opens, which
  // gives null.
  const std::vector<Case> cases = {
      {"Office,drv,port", {}, {}, {"Office"}, {"open drv Office"}},
      {",,,", {{"Fax One", "d1"}, {"LaserFAX", "d2"}, {"Laser", "d3"}}, {}, {"Laser"},
       {"enum local", "open d3 Laser"}},
      {"NoDriver", {{"Dead", "d1"}}, {{"Net", "d9"}}, {"Net"},
       {"enum local", "open d1 Dead", "enum connections", "open d9 Net"}},
      {"Gone,drv", {}, {}, {}, {"open drv Gone", "enum local", "enum connections"}},
  };
  for (const Case& c : cases) {
    RecordingPrintSystem fake;
    fake.entry = c.entry;
    fake.local = c.local;
    fake.remote = c.remote;
    fake.opens = c.opens;
    auto device = GetDefaultPrinterDC();
    EXPECT_EQ(device != nullptr, !c.opens.empty()) << c.entry;
    EXPECT_EQ(fake.log.calls, c.expected) << c.entry;
    // Released only after the comparison, because closing the device logs a call of its own.
    device.reset();
  }
}

TEST(PrintBitmapFill, TurnedAQuarterClockwise) {
  Picture pic(60, 40);
  PrintBitmap b;
  // The rectangle is left, top, right, bottom, so it takes 30 x 20 pixels, which turn into 20 x
  // 30. A row of 20 * 3 = 60 bytes needs no padding.
  ASSERT_TRUE(MakePrintBitmap(pic.bitmap, Rect{5, 3, 35, 23}, true, &b));
  EXPECT_EQ(b.width, 20);
  EXPECT_EQ(b.height, 30);
  EXPECT_EQ(b.stride, 60);
  for (int r = 0; r < b.height; ++r)
    for (int c = 0; c < b.width; ++c) {
      Colour want;
      // Row r of the turned picture is source column 5 + r read from the bottom up. Its top left
      // pixel, r = 0 and c = 0, comes from (5, 22), the bottom left of the source.
      pic.bitmap.GetPixelColor(5 + r, 23 - 1 - c, &want);
      // Rows are stored bottom first and pixels as blue, green, red, so row 0 of the 30 starts at
      // 29 * 60.
      const uint8_t* p = b.bits.data() + static_cast<size_t>(b.height - 1 - r) * b.stride + 3 * c;
      ASSERT_EQ(p[0], want.blue);
      ASSERT_EQ(p[1], want.green);
      ASSERT_EQ(p[2], want.red) << r << "," << c;
    }
  // Unturned, with row padding (7 * 3 = 21 -> 24 bytes).
  ASSERT_TRUE(MakePrintBitmap(pic.bitmap, Rect{0, 0, 7, 2}, false, &b));
  EXPECT_EQ(b.stride, 24);
  Colour want;
  pic.bitmap.GetPixelColor(6, 0, &want);
  // 24 skips the bottom row, 18 the six pixels before x = 6, and 2 the blue and green bytes.
  EXPECT_EQ(b.bits[24 + 18 + 2], want.red);  // top row is stored last
  // Left equals right, so there is no column to copy.
  EXPECT_FALSE(MakePrintBitmap(pic.bitmap, Rect{5, 5, 5, 9}, false, &b));
}

TEST(PagePlacing, TheNumbersOfALetterPageAt600Dpi) {
  const platform::PageMetrics page{600, 600, 5100, 6600, 75, 50};
  // A border of 600 on each side leaves 3900 x 5400. Width is the limit here: 400 * 3900 / 600 =
  // 2600 high, centred at (6600 - 2600) / 2 = 2000. The page's offsets 75 and 50 are then taken
  // off the position.
  PagePlacement p = PlaceOnPage(page, 600, 400);
  EXPECT_EQ(p.width, 3900);
  EXPECT_EQ(p.height, 2600);
  EXPECT_EQ(p.x, 600 - 75);
  EXPECT_EQ(p.y, 2000 - 50);
  // The certificate: 764 x 513 turned.
  p = PlaceOnPage(page, 513, 764);
  EXPECT_EQ(p.width, 3625);
  EXPECT_EQ(p.height, 5400);
  EXPECT_EQ(p.x, 737 - 75);
  EXPECT_EQ(p.y, 600 - 50);
  // Pixels twice as tall as wide: the picture keeps its shape and its border.
  p = PlaceOnPage(platform::PageMetrics{600, 300, 5100, 3300, 0, 0}, 600, 400);
  EXPECT_LE(p.width, 3900);
  EXPECT_LE(p.height, 2700);
  EXPECT_NEAR(static_cast<double>(p.width) / (p.height * 2), 600.0 / 400.0, 0.01);
  // A page with no room.
  p = PlaceOnPage(platform::PageMetrics{600, 600, 1000, 1000, 0, 0}, 10, 10);
  EXPECT_EQ(p.width, 0);
}

TEST(PrintPage, ThroughTheFake) {
  Picture pic(800, 600);
  RecordingPrintSystem fake;
  fake.entry = "Desk,drv,";
  fake.opens = {"Desk"};
  EXPECT_TRUE(PrintPixelBuffer(pic.bitmap, Rect{18, 68, 782, 581}, "Wendel Tales", true));
  EXPECT_EQ(fake.log.calls, (Calls{"open drv Desk", "startdoc Wendel Tales", "startpage", "stretch", "endpage",
                                   "enddoc", "close"}));
  // The 764 x 513 rectangle arrives turned, with the size and position worked out for the
  // certificate above, but with no offset taken off.
  EXPECT_EQ(fake.log.w, 513);
  EXPECT_EQ(fake.log.h, 764);
  EXPECT_EQ(fake.log.dstX, 737);
  EXPECT_EQ(fake.log.dstY, 600);
  EXPECT_EQ(fake.log.dstW, 3625);
  EXPECT_EQ(fake.log.dstH, 5400);
}

TEST(PrintPage, NoPrinterAndRefusals) {
  Picture pic(40, 40);
  {
    RecordingPrintSystem fake;
    EXPECT_FALSE(PrintPixelBuffer(pic.bitmap, Rect{0, 0, 40, 40}, "Wendel Tales", false));
    EXPECT_FALSE(pic.bitmap.Print(Rect{0, 0, 40, 40}, "Wendel Tales", false));
  }
  {
    RecordingPrintSystem fake;
    fake.entry = "P,d";
    fake.opens = {"P"};
    fake.refuseDoc = true;
    // The result says whether a printer was opened, not whether the page came out, so it is true
    // even when the document is refused.
    EXPECT_TRUE(pic.bitmap.Print(Rect{0, 0, 40, 40}, "Wendel Tales", false));
    EXPECT_EQ(fake.log.calls, (Calls{"open d P", "startdoc Wendel Tales", "close"}));
  }
  {
    RecordingPrintSystem fake;
    fake.entry = "P,d";
    fake.opens = {"P"};
    fake.refusePage = true;
    EXPECT_TRUE(PrintPixelBuffer(pic.bitmap, Rect{0, 0, 40, 40}, "Wendel Tales", false));
    // A refused page skips the drawing and endpage, but the document had been started and so still
    // has to be ended.
    EXPECT_EQ(fake.log.calls, (Calls{"open d P", "startdoc Wendel Tales", "startpage", "enddoc", "close"}));
  }
}

TEST(SystemPrinter, WritesAPngPageWithoutAPrinter) {
  const char* tmp = std::getenv("WT_TEST_TMP");
  const std::filesystem::path folder =
      std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) / "print" / "pages";
  std::filesystem::remove_all(folder);
  platform::PrintOptions options;
  options.useCups = false;
  options.outputFolder = folder.string();
  std::unique_ptr<platform::PrintSystem> real = platform::MakeSystemPrintSystem(options);
  platform::SetPrintSystem(real.get());
  Picture pic(64, 48);
  EXPECT_TRUE(PrintPixelBuffer(pic.bitmap, Rect{0, 0, 64, 48}, "Wendel Tales", true));
  // Taken out again before real is destroyed at the end of the test, so no pointer to it stays
  // behind.
  platform::SetPrintSystem(nullptr);
  const platform::PrintOutcome& outcome = platform::LastPrintOutcome();
  EXPECT_TRUE(outcome.ok) << outcome.message;
  ASSERT_FALSE(outcome.pngPath.empty());
  EXPECT_NE(outcome.message.find(outcome.pngPath), std::string::npos);
  std::ifstream in(outcome.pngPath, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The signature takes 8 bytes and the IHDR chunk 25, so the reads up to byte 23 below stay
  // inside the file.
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 12, "IHDR", 4), 0);
  // PNG stores numbers high byte first. The cast to uint8_t comes first because a negative char
  // would otherwise spread its sign over the upper bits.
  const auto be32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) | static_cast<uint8_t>(bytes[at + 3]);
  };
  // A quarter of the 5100 x 6600 Letter page on each side.
  EXPECT_EQ(be32(16), 1275u);
  EXPECT_EQ(be32(20), 1650u);
  // The closing chunk ends with its four-byte type and a four-byte checksum, so the type lies 8 to
  // 4 bytes before the end.
  EXPECT_EQ(std::string(bytes.end() - 8, bytes.end() - 4), "IEND");
}

TEST(SystemPrinter, CupsQueriesAnswer) {
  // With or without a CUPS server, asking for printers returns (the page
  // file stand-in is always listed) instead of hanging.
  std::unique_ptr<platform::PrintSystem> real = platform::MakeSystemPrintSystem();
  const auto printers = real->Enumerate(false);
  ASSERT_FALSE(printers.empty());
  EXPECT_EQ(printers.back().driverName, "wendel-page-file");
  EXPECT_TRUE(real->Enumerate(true).empty());
  EXPECT_FALSE(real->DefaultPrinterEntry().empty());
  EXPECT_EQ(real->Open("cups", ""), nullptr);
}

}  // namespace
