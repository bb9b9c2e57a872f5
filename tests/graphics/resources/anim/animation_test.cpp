/*
 * Writes small animation files into a fresh data root, loads them through Animation and checks
 * what comes back: cels and bounds, refusal of damaged data, drawing, pixel conversion and
 * stepping with AnimState. TwoFrames builds the animation that many tests share and
 * ExpectTwoFrames states what it must look like, so embedded pictures, separate picture files and
 * a given picture stream are held to one result. FreshRoot has to run before anything is written
 * or loaded by relative name. Drawing is checked by searching the target bitmap for a colour, or
 * by recording which blit routine was chosen.
 */
#include "graphics/resources/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/blit_dispatch.h"
#include "graphics/resources/image.h"
#include "tests/graphics/resources/anim/fixtures.h"

using namespace anim_fixtures;
using wtbuild::Bytes;
using wtbuild::QvaAnimation;
using wtbuild::QvaFrame;
using wtbuild::Rgba;

namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

// Two frames: frame 0 a 4x3 red box at (1, 2) and a mirrored 2x2 green box at
// (-3, 0); frame 1 a cel without picture and a 5x1 blue bar at (0, -4).
QvaAnimation TwoFrames(bool separateFiles) {
  QvaAnimation a;
  a.frameDuration = 50000;
  a.playMode = 3;
  a.loopStart = 0;
  a.loopEnd = 1;
  QvaFrame f0, f1;
  // Only the cel names depend on separateFiles. The picture bytes are the same either way, so a
  // test can take them from one form and store them beside the other.
  f0.cels.push_back(Cel(1, 2, 0, separateFiles ? "Red.QWI" : "red", Box(4, 3, kRed)));
  f0.cels.push_back(Cel(-3, 0, 2, separateFiles ? "..\\Shared\\Green.qwi" : "green",
                        Box(2, 2, kGreen)));
  // With neither name nor picture, this cel has a position but yields an empty image handle,
  // unlike a named cel whose file can't be found.
  f1.cels.push_back(Cel(7, 7, 0, "", {}));
  f1.cels.push_back(Cel(0, -4, 4, separateFiles ? "../SHARED/blue.qwi" : "blue", Box(5, 1, kBlue)));
  a.frames = {f0, f1};
  wtbuild::FitBounds(a);
  return a;
}

void ExpectTwoFrames(const Animation& a) {
  // The box runs from x = -3 (green) to 5 (red and blue) and from y = -4 (blue) to 5 (red), giving
  // 8 by 9. The cel without picture at (7, 7) adds nothing.
  EXPECT_EQ(a.GetWidth(), 8);
  EXPECT_EQ(a.GetHeight(), 9);
  EXPECT_EQ(a.BoundsLeft(), -3);
  EXPECT_EQ(a.BoundsTop(), -4);
  EXPECT_EQ(a.GetFrameDuration(), 50000);
  EXPECT_EQ(a.GetFrameCount(), 2);
  EXPECT_EQ(a.GetPlayMode(), 3u);
  EXPECT_EQ(a.GetLoopEnd(), 1);
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(a.GetCelCount(0), 2);
  ASSERT_EQ(a.GetCelCount(1), 2);
  int x = 0, y = 0;
  SharedRef<Image> red = a.GetCel(0, 0, &x, &y);
  ASSERT_TRUE(red);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(red->GetWidth(), 4);
  EXPECT_EQ(red->GetHeight(), 3);
  SharedRef<Image> green = a.GetCel(0, 1, &x, &y);
  ASSERT_TRUE(green);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(green->GetWidth(), 2);
  EXPECT_TRUE(green->HasCodedRows());
  EXPECT_FALSE(a.GetCel(1, 0, &x, &y));
  // The position is written even though the returned handle is empty.
  EXPECT_EQ(x, 7);
  SharedRef<Image> blue = a.GetCel(1, 1, &x, &y);
  ASSERT_TRUE(blue);
  EXPECT_EQ(blue->GetWidth(), 5);
  EXPECT_TRUE(blue->HasCodedRows());
  // A frame or cel index out of range gives an empty handle, and null is accepted for either
  // position pointer.
  EXPECT_FALSE(a.GetCel(2, 0, nullptr, nullptr));
  EXPECT_FALSE(a.GetCel(0, 2, nullptr, nullptr));
  EXPECT_FALSE(a.GetCel(-1, 0, nullptr, nullptr));
}

TEST(AnimationLoad, EmbeddedCels) {
  auto root = FreshRoot();
  Write(root, "art/two.qva", wtbuild::WriteQva(TwoFrames(false)));
  // The file was written as art/two.qva, so the lookup has to accept backslashes and ignore case.
  SharedRef<Animation> a = LoadAnimationFile("Art\\Two.QVA", nullptr, nullptr);
  ASSERT_TRUE(a);
  ExpectTwoFrames(*a);
}

TEST(AnimationLoad, CelsInSeparateFilesWithClimbingMixedCaseNames) {
  auto root = FreshRoot();
  Write(root, "art/menu/two.qva", wtbuild::WriteQwa(TwoFrames(true)));
  QvaAnimation source = TwoFrames(false);
  Write(root, "art/menu/red.qwi", source.frames[0].cels[0].image);
  // Cel names are resolved from the animation's own directory: "..\Shared\Green.qwi" seen from
  // art/menu leads to art/shared/green.qwi.
  Write(root, "art/shared/green.qwi", source.frames[0].cels[1].image);
  Write(root, "art/shared/blue.qwi", source.frames[1].cels[1].image);
  SharedRef<Animation> a = LoadAnimationFile("art\\menu\\two.qva", nullptr, nullptr);
  ASSERT_TRUE(a);
  ExpectTwoFrames(*a);
}

TEST(AnimationLoad, SeparateCelsFromAGivenImageStream) {
  auto root = FreshRoot();
  QvaAnimation source = TwoFrames(true);
  Write(root, "a.qva", wtbuild::WriteQwa(source));
  Bytes images;
  for (const auto& f : source.frames) {
    // The stream holds the pictures back to back in cel order, red, green, blue. The nameless cel
    // adds no bytes, so the loader must not read a picture for it, or blue would be lost. No
    // picture files are written here, which leaves the stream as the only source.
    for (const auto& c : f.cels) images.insert(images.end(), c.image.begin(), c.image.end());
  }
  Write(root, "images.bin", images);
  File images_file;
  ASSERT_TRUE(images_file.Open((root / "images.bin").c_str(), "rb"));
  SharedRef<Animation> a = LoadAnimationFile((root / "a.qva").c_str(), nullptr, &images_file);
  ASSERT_TRUE(a);
  ExpectTwoFrames(*a);
}

TEST(AnimationLoad, MissingAndRefusedCelFilesLeaveEmptyPictures) {
  auto root = FreshRoot();
  std::filesystem::create_directories(root / "art");
  // A file outside the data root that a crafted name could reach.
  Bytes box = Box(3, 3, kRed);
  ASSERT_TRUE(wtbuild::WriteFile(root.parent_path(), "outside.qwi", box));
  QvaAnimation a;
  QvaFrame f;
  f.cels.push_back(Cel(0, 0, 0, "missing.qwi", {}));
  // From art, two steps up leave the data root and reach the file just written, so what is tested
  // is the refusal of the name and not a missing file. The next cel names the same file by its
  // full path.
  f.cels.push_back(Cel(0, 0, 0, "..\\..\\outside.qwi", {}));
  f.cels.push_back(Cel(0, 0, 0, (root.parent_path() / "outside.qwi").string(), {}));
  f.cels.push_back(Cel(0, 0, 0, "ok.qwi", {}));
  a.frames = {f};
  Write(root, "art/a.qva", wtbuild::WriteQwa(a));
  Write(root, "art/ok.qwi", box);
  SharedRef<Animation> anim = LoadAnimationFile("art/a.qva", nullptr, nullptr);
  ASSERT_TRUE(anim);
  ASSERT_EQ(anim->GetCelCount(0), 4);
  for (int c = 0; c < 3; ++c) {
    SharedRef<Image> image = anim->GetCel(0, c, nullptr, nullptr);
    // A named cel that could not be loaded still holds an Image, one without coded rows, so
    // drawing the frame below succeeds.
    ASSERT_TRUE(image) << c;
    EXPECT_FALSE(image->HasCodedRows()) << c;
  }
  EXPECT_TRUE(anim->GetCel(0, 3, nullptr, nullptr)->HasCodedRows());
  Bitmap target(8, 8, 8);
  EXPECT_TRUE(anim->DrawFrame(0, 0, 0, &target, nullptr));
}

TEST(AnimationLoad, CompactForm) {
  auto root = FreshRoot();
  QvaAnimation a = TwoFrames(false);
  a.frames[1].cels.erase(a.frames[1].cels.begin());  // every compact cel has a picture
  Bytes bytes = wtbuild::WriteCompactAnimation(a);
  bytes.push_back(0x5A);  // what follows in the tile set
  Write(root, "set.til", bytes);
  File file;
  ASSERT_TRUE(file.Open("set.til", "rb"));
  Animation anim;
  ASSERT_TRUE(anim.ReadCompact(&file));
  // The marker byte must come next, which shows that ReadCompact took exactly its own data and
  // left the stream at what follows.
  EXPECT_EQ(file.ReadByte(), 0x5A);
  EXPECT_EQ(anim.GetFrameCount(), 2);
  EXPECT_EQ(anim.GetCelCount(1), 1);
  int x = 0, y = 0;
  // Blue is cel 0 here, since the cel before it was erased.
  SharedRef<Image> blue = anim.GetCel(1, 0, &x, &y);
  ASSERT_TRUE(blue);
  EXPECT_EQ(blue->GetWidth(), 5);
  EXPECT_EQ(y, -4);
  EXPECT_TRUE(blue->HasCodedRows());
}

TEST(AnimationLoad, WrongSignatureGivesEmptyHandle) {
  auto root = FreshRoot();
  Bytes bytes = wtbuild::WriteQva(TwoFrames(false));
  bytes[2] = 'X';
  Write(root, "bad.qva", bytes);
  EXPECT_FALSE(LoadAnimationFile("bad.qva", nullptr, nullptr));
  EXPECT_FALSE(LoadAnimationFile("nothere.qva", nullptr, nullptr));
  File file;
  ASSERT_TRUE(file.Open("bad.qva", "rb"));
  Animation anim;
  EXPECT_FALSE(anim.Read(&file, nullptr));
  // After a refused read the object still has no frames and the default duration.
  EXPECT_EQ(anim.GetFrameCount(), 0);
  EXPECT_EQ(anim.GetFrameDuration(), 33333);
}

// Patches a little-endian 32-bit or 16-bit field of a written file.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Offsets in the embedded form of an animation with one frame of cels.
constexpr size_t kFrameCountAt = 6 + 16;
constexpr size_t kCelCountAt = 6 + 24 + 4;
constexpr size_t kNameLengthAt = kCelCountAt + 8 + 16;

// Rewrites the same file in the current data root on each call, so the test must have set up a
// root before. A file that can't be opened also counts as a failed read.
bool ReadsFromBytes(const Bytes& bytes, Animation* anim) {
  auto root = std::filesystem::path(File::GetDataRoot());
  wtbuild::WriteFile(root, "case.qva", bytes);
  File file;
  if (!file.Open("case.qva", "rb")) return false;
  return anim->Read(&file, nullptr);
}

TEST(AnimationLoad, BadCountsAndNamesAreRefused) {
  FreshRoot();
  QvaAnimation a;
  QvaFrame f;
  f.cels.push_back(Cel(0, 0, 0, "one", Box(2, 2, kRed)));
  a.frames = {f};
  const Bytes good = wtbuild::WriteQva(a);
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    // Selects a 32-bit patch; otherwise only the low 16 bits of value are written. As a signed
    // 16-bit number 0xFFFB is -5.
    bool wide;
  };
  const Case cases[] = {
      {"negative frame count", kFrameCountAt, 0xFFFFFFFFu, true},
      {"huge frame count", kFrameCountAt, 0x7FFFFFFFu, true},
      {"frame count past the data", kFrameCountAt, 1000, true},
      {"negative cel count", kCelCountAt, 0x80000000u, true},
      {"huge cel count", kCelCountAt, 0x10000000u, true},
      {"negative name length", kNameLengthAt, 0xFFFB, false},
      {"name length past the data", kNameLengthAt, 0x7FFF, false},
  };
  for (const Case& c : cases) {
    // Each case starts from the good bytes and changes one field, so a refusal can be traced to
    // that field.
    Bytes bytes = good;
    if (c.wide) Put32(bytes, c.at, c.value);
    else Put16(bytes, c.at, static_cast<uint16_t>(c.value));
    Animation anim;
    EXPECT_FALSE(ReadsFromBytes(bytes, &anim)) << c.name;
    // The frame count must be 0 even when the failure comes later, at a cel count or name, so no
    // half-read animation is left behind.
    EXPECT_EQ(anim.GetFrameCount(), 0) << c.name;
  }
  // A file cut short fails, except inside the cel picture, which then reads
  // as an empty picture.
  for (size_t n = 0; n < good.size(); ++n) {
    Animation anim;
    if (ReadsFromBytes(Bytes(good.begin(), good.begin() + n), &anim)) {
      // The sum is 58 + 2 + 4 = 64, so a cut at 64 bytes or fewer must fail, while a longer piece
      // may load with an empty picture.
      EXPECT_GT(n, kNameLengthAt + 2 + 4) << n;
      ASSERT_EQ(anim.GetCelCount(0), 1);
      EXPECT_FALSE(anim.GetCel(0, 0, nullptr, nullptr)->HasCodedRows()) << n;
    }
  }
  Animation anim;
  // The untouched bytes load, which shows that the refusals above came from the changes.
  EXPECT_TRUE(ReadsFromBytes(good, &anim));
}

TEST(AnimationLoad, OverlongNamesLeaveTheCelEmptyAndKeepReading) {
  auto root = FreshRoot();
  for (bool embedded : {true, false}) {
    QvaAnimation a;
    QvaFrame f;
    // The three boxes have different sizes, 2, 3 and 4 pixels wide, so the width checked at the
    // end tells which picture the last cel received. In the embedded form the 3x3 picture behind
    // the overlong name has to be passed over for the last cel to be found. In the separate form
    // no file exists for the 259-character name, hence the first cel has rows only when embedded.
    f.cels.push_back(Cel(0, 0, 0, std::string(259, 'n'), Box(2, 2, kRed)));
    f.cels.push_back(Cel(0, 0, 0, std::string(300, 'n'), Box(3, 3, kRed)));
    f.cels.push_back(Cel(1, 1, 0, "last.qwi", Box(4, 4, kGreen)));
    a.frames = {f};
    Write(root, "last.qwi", Box(4, 4, kGreen));
    Write(root, "long.qva", embedded ? wtbuild::WriteQva(a) : wtbuild::WriteQwa(a));
    SharedRef<Animation> anim = LoadAnimationFile("long.qva", nullptr, nullptr);
    ASSERT_TRUE(anim) << embedded;
    ASSERT_EQ(anim->GetCelCount(0), 3);
    // 259 characters and the terminator still fit.
    EXPECT_EQ(anim->GetCel(0, 0, nullptr, nullptr)->HasCodedRows(), embedded);
    EXPECT_FALSE(anim->GetCel(0, 1, nullptr, nullptr)->HasCodedRows());
    SharedRef<Image> last = anim->GetCel(0, 2, nullptr, nullptr);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->GetWidth(), 4) << embedded;
  }
}

class AnimationDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshRoot();
    Write(root_, "two.qva", wtbuild::WriteQva(TwoFrames(false)));
    anim_ = LoadAnimationFile("two.qva", nullptr, nullptr);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use anim_
    // without checking it.
    ASSERT_TRUE(anim_);
  }
  std::filesystem::path root_;
  SharedRef<Animation> anim_;
};

TEST_F(AnimationDraw, FramePlacesEveryCel) {
  Bitmap b(40, 30, 8);
  EXPECT_TRUE(anim_->DrawFrame(0, 10, 10, &b, nullptr));
  Found red = FindValue(b, Rgb565(kRed));
  // Cel offsets are added to the draw position: (10, 10) + (1, 2) = (11, 12), with 4 * 3 = 12
  // pixels. Green at (-3, 0) lands on (7, 10).
  EXPECT_EQ(red.left, 11);
  EXPECT_EQ(red.top, 12);
  EXPECT_EQ(red.count, 12);
  Found green = FindValue(b, Rgb565(kGreen));
  EXPECT_EQ(green.left, 7);
  EXPECT_EQ(green.top, 10);
  EXPECT_EQ(green.count, 4);
  // Frames outside the animation draw nothing.
  Bitmap empty(40, 30, 8);
  EXPECT_TRUE(anim_->DrawFrame(2, 10, 10, &empty, nullptr));
  EXPECT_TRUE(anim_->DrawFrame(-1, 10, 10, &empty, nullptr));
  EXPECT_TRUE(anim_->DrawFrameEx(200, 10, 10, &empty, 0, nullptr));
  EXPECT_EQ(FindValue(empty, 0).count, 40 * 30);
}

TEST_F(AnimationDraw, ScaledOffsetsRoundHalvesAwayFromZero) {
  Bitmap b(40, 30, 8);
  EXPECT_TRUE(anim_->DrawFrameScaled(0, 10, 10, &b, 0.5f, nullptr));
  // (1, 2) * 0.5 = (0.5, 1) -> (1, 1); (-3, 0) * 0.5 = -1.5 -> -2.
  EXPECT_EQ(FindValue(b, Rgb565(kRed)).left, 11);
  EXPECT_EQ(FindValue(b, Rgb565(kRed)).top, 11);
  EXPECT_EQ(FindValue(b, Rgb565(kGreen)).left, 8);
  Bitmap b2(40, 30, 8);
  EXPECT_TRUE(anim_->DrawFrameScaled(0, 10, 10, &b2, 2.0f, nullptr));
  Found red = FindValue(b2, Rgb565(kRed));
  // At double size the offset becomes (2, 4) and the 4x3 box 8x6.
  EXPECT_EQ(red.left, 12);
  EXPECT_EQ(red.top, 14);
  EXPECT_EQ(red.count, 8 * 6);
  Bitmap b3(40, 30, 8);
  // Converting a NaN to an integer is undefined in C++, so such a scale must not reach the
  // rounding of offsets. The call reports success and draws nothing.
  EXPECT_TRUE(anim_->DrawFrameScaled(0, 10, 10, &b3, std::nanf(""), nullptr));
  EXPECT_EQ(FindValue(b3, 0).count, 40 * 30);
}

// The observer is passed as a plain function, which can't capture anything, so the recorded names
// live in a global that has to be cleared before each recording.
std::vector<std::string> g_exports;
void Record(const BlitExport& e) { g_exports.push_back(e.name); }

TEST_F(AnimationDraw, ModeCombinesWithCelFlags) {
  struct Case {
    int celFlags;
    uint32_t mode;
    const char* expected;
  };
  // Bit 2 mirrors, and set on both sides it cancels out. Bits 4 and 8 form a transparency in
  // quarters that adds up and stops at 75 percent: 4 with 4 gives 50, 8 with 8 would give 100 but
  // stays at 75, and cel flag 2 with mode 8 | 2 gives an unmirrored 50.
  const Case cases[] = {
      {8, 8, "Blit16BitTrans75Asm"},     {12, 12, "Blit16BitTrans75Asm"},
      {4, 4, "Blit16BitTrans50Asm"},     {0, 4, "Blit16BitTrans25Asm"},
      {2, 2, "Blit16BitAsm"},            {2, 0, "Blit16BitHFlipAsm"},
      {0, 2, "Blit16BitHFlipAsm"},       {2, 8 | 2, "Blit16BitTrans50Asm"},
  };
  for (const Case& c : cases) {
    QvaAnimation a;
    QvaFrame f;
    f.cels.push_back(Cel(0, 0, c.celFlags, "c", Box(2, 2, kRed)));
    a.frames = {f};
    Write(root_, "m.qva", wtbuild::WriteQva(a));
    SharedRef<Animation> anim = LoadAnimationFile("m.qva", nullptr, nullptr);
    ASSERT_TRUE(anim);
    Bitmap b(10, 10, 8);
    g_exports.clear();
    SetBlitObserver(&Record);
    EXPECT_TRUE(anim->DrawFrameEx(0, 3, 3, &b, c.mode, nullptr));
    // The observer is removed before the ASSERT, which leaves the test on failure and would
    // otherwise keep Record installed for later tests.
    SetBlitObserver(nullptr);
    ASSERT_EQ(g_exports.size(), 1u);
    EXPECT_EQ(g_exports[0], c.expected) << c.celFlags << " " << c.mode;
  }
  // DrawFrame leaves the cels' own flags aside.
  g_exports.clear();
  SetBlitObserver(&Record);
  Bitmap b(40, 30, 8);
  // The blue cel of frame 1 carries flag 4, which DrawFrameEx with mode 0 would turn into a 25
  // percent blit; here the plain routine is expected. The cel without picture causes no blit, so
  // one name is recorded.
  anim_->DrawFrame(1, 10, 10, &b, nullptr);
  SetBlitObserver(nullptr);
  ASSERT_EQ(g_exports.size(), 1u);
  EXPECT_EQ(g_exports[0], "Blit16BitAsm");
}

TEST(AnimationConvert, EveryCelOfEveryFrame) {
  auto root = FreshRoot();
  QvaAnimation a;
  for (int i = 0; i < 3; ++i) {
    QvaFrame f;
    f.cels.push_back(Cel(0, 0, 0, "a", Box(2, 2, kRed, wtbuild::kQwiBgra32)));
    // A cel without picture sits between two with pictures, so the conversion has to skip it and
    // still reach the one behind it.
    f.cels.push_back(Cel(0, 0, 0, "", {}));
    f.cels.push_back(Cel(0, 5, 0, "b", Box(3, 1, kBlue, wtbuild::kQwiBgra32)));
    a.frames.push_back(f);
  }
  Write(root, "c.qva", wtbuild::WriteQva(a));
  SharedRef<Animation> anim = LoadAnimationFile("c.qva", nullptr, nullptr);
  ASSERT_TRUE(anim);
  anim->ConvertPixelFormat(2);
  for (int f = 0; f < 3; ++f) {
    for (int c : {0, 2}) {
      SharedRef<Image> image = anim->GetCel(f, c, nullptr, nullptr);
      ASSERT_TRUE(image);
      EXPECT_EQ(image->ColourFormat(), 2);
      EXPECT_EQ(image->BytesPerPixel(), 2);
    }
  }
  EXPECT_EQ(anim->GetConvertedFormat(), 2);
  EXPECT_EQ(anim->GetConversionCount(), 1);
  // Asking for the format already in place does no work, so the count stays at 1.
  anim->ConvertPixelFormat(2);
  EXPECT_EQ(anim->GetConversionCount(), 1);
  Bitmap b(10, 10, 8);
  anim->DrawFrame(0, 0, 0, &b, nullptr);
  EXPECT_EQ(FindValue(b, Rgb565(kRed)).count, 4);
}

TEST(AnimationShared, ManyUsersOneAnimation) {
  auto root = FreshRoot();
  Write(root, "two.qva", wtbuild::WriteQva(TwoFrames(false)));
  SharedRef<Animation> a = LoadAnimationFile("two.qva", nullptr, nullptr);
  ASSERT_TRUE(a);
  SharedRef<Image> cel = a->GetCel(0, 0, nullptr, nullptr);
  // Gives up the test's own handle to the animation while the handle from GetCel stays alive.
  a.Release();
  // A cel picture held on its own outlives the animation.
  ASSERT_TRUE(cel);
  EXPECT_EQ(cel->GetWidth(), 4);
}

}  // namespace

namespace {

TEST(AnimationPlay, StoredLoopRangePastTheFramesStaysInside) {
  auto root = FreshRoot();
  QvaAnimation a = TwoFrames(false);
  a.frames.push_back(a.frames[0]);
  a.playMode = 3;
  a.loopStart = 1;
  a.loopEnd = 250;
  a.frameDuration = 0;
  Write(root, "range.qva", wtbuild::WriteQva(a));
  SharedRef<Animation> anim = LoadAnimationFile("range.qva", nullptr, nullptr);
  ASSERT_TRUE(anim);
  // Loading keeps the stored numbers as they are, 250 and 0 included; it is the stepping that has
  // to keep the frame within the three that exist.
  EXPECT_EQ(anim->GetLoopEnd(), 250);
  EXPECT_EQ(anim->GetFrameDuration(), 0);
  AnimState state;
  Bitmap b(40, 30, 8);
  for (int i = 0; i < 20; ++i) {
    // With a duration of 0 each call takes one step, so 20 calls go round the short range 1 to 2
    // many times.
    state.Step(33333, anim.Get(), nullptr);
    ASSERT_GE(state.GetFrame(), 0);
    ASSERT_LT(state.GetFrame(), 3);
    anim->DrawFrameEx(state.GetFrame(), 10, 10, &b, 0, nullptr);
  }
  // A null animation reports 30, that is 2 | 4 | 8 | 16, the same bits Advance gives for an
  // animation without frames.
  EXPECT_EQ(AnimState().Step(100, nullptr, nullptr), 30u);
}

}  // namespace
