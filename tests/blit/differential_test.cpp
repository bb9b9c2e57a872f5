// Every drawing function against the per-pixel model, over random pictures,
// clip windows, destination pitches and alignments. The whole destination
// buffer, guard bytes and row padding included, must match the model, so a
// stray write anywhere shows up.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "blit/vandrel.h"
#include "blit/blit_model.h"

namespace {

using blit_model::Form;
using blit_model::Share;

constexpr uint32_t k565q = 0x39E7, k565h = 0x7BEF;
constexpr uint32_t k555q = 0x1CE7, k555h = 0x3DEF;
constexpr uint32_t k32q = 0x3F3F3F3F, k32h = 0x7F7F7F7F;

#define FORMS4(prefix, bytes, share, suffix, q, h)                          \
  {#prefix #suffix, prefix##suffix, bytes, false, false, share, q, h},       \
  {#prefix "Clip" #suffix, prefix##Clip##suffix, bytes, false, true, share, q, h}, \
  {#prefix "HFlip" #suffix, prefix##HFlip##suffix, bytes, true, false, share, q, h}, \
  {#prefix "HFlipClip" #suffix, prefix##HFlipClip##suffix, bytes, true, true, share, q, h}

const Form kForms[] = {
    FORMS4(Blit8Bit, 1, Share::kOpaque, Asm, 0, 0),
    FORMS4(Blit16Bit, 2, Share::kOpaque, Asm, 0, 0),
    FORMS4(Blit32Bit, 4, Share::kOpaque, Asm, 0, 0),
    FORMS4(Blit15Bit, 2, Share::k25, Trans25Asm, k555q, k555h),
    FORMS4(Blit15Bit, 2, Share::k50, Trans50Asm, k555q, k555h),
    FORMS4(Blit15Bit, 2, Share::k75, Trans75Asm, k555q, k555h),
    FORMS4(Blit16Bit, 2, Share::k25, Trans25Asm, k565q, k565h),
    FORMS4(Blit16Bit, 2, Share::k50, Trans50Asm, k565q, k565h),
    FORMS4(Blit16Bit, 2, Share::k75, Trans75Asm, k565q, k565h),
    FORMS4(Blit32Bit, 4, Share::k25, Trans25Asm, k32q, k32h),
    FORMS4(Blit32Bit, 4, Share::k50, Trans50Asm, k32q, k32h),
    FORMS4(Blit32Bit, 4, Share::k75, Trans75Asm, k32q, k32h),
};
#undef FORMS4

static_assert(sizeof(kForms) / sizeof(kForms[0]) == 48);

constexpr size_t kGuard = 64;

// One call of `form` against the model, on a fresh random background.
void CheckOnce(const Form& form, std::mt19937& rng, const std::vector<uint8_t>& coded, int width, int rows,
               int left, int visible) {
  const int b = form.bytes;
  const int padding = int(rng() % 9);      // odd pitches misalign later rows
  const int pitch = width * b + padding;
  const size_t offset = kGuard + rng() % 7;  // odd start misaligns the first
  std::vector<uint8_t> expected(offset + size_t(rows) * size_t(pitch) + kGuard);
  for (auto& byte : expected) byte = uint8_t(rng());
  std::vector<uint8_t> actual = expected;

  // Now and then the rows go upwards, as in a bottom-up buffer.
  const ptrdiff_t step = rng() % 4 == 0 ? -pitch : pitch;
  const ptrdiff_t first = ptrdiff_t(offset) + (step < 0 ? (rows - 1) * pitch : 0) + (form.mirror ? (width - 1) * b : 0);
  const ptrdiff_t incr = form.mirror ? step + width * b : step - width * b;
  const blit_model::Result want = blit_model::Draw(form, coded, rows, expected, first, incr, left, visible);

  g_blt_source = coded.data();
  g_blt_dest = actual.data() + first;
  g_blt_incr = int32_t(incr);
  g_blt_height = rows;
  g_blt_left = left;
  g_blt_width = visible;
  g_blt_top = 77;
  const uint8_t* end = form.fn();

  const std::string where = std::string(form.name) + " width " + std::to_string(width) + " rows " +
                            std::to_string(rows) + " left " + std::to_string(left) + " visible " +
                            std::to_string(visible) + " pitch " + std::to_string(step);
  ASSERT_EQ(end, coded.data() + want.source_end) << where;
  ASSERT_EQ(g_blt_height, 0) << where;
  ASSERT_EQ(reinterpret_cast<uintptr_t>(g_blt_dest),
            reinterpret_cast<uintptr_t>(actual.data()) + uintptr_t(want.dest_end))
      << where;
  ASSERT_EQ(g_blt_top, 77) << where;
  for (size_t i = 0; i < actual.size(); ++i) {
    ASSERT_EQ(int(actual[i]), int(expected[i])) << where << " at byte " << i;
  }
}

class Differential : public ::testing::TestWithParam<int> {};

TEST_P(Differential, MatchesModel) {
  const Form& form = kForms[GetParam()];
  std::mt19937 rng(1234u + unsigned(GetParam()));
  // Narrow pictures: every clip window, including ones reaching past the
  // row end.
  for (int round = 0; round < 30; ++round) {
    const int width = 1 + int(rng() % 24);
    const int rows = 1 + int(rng() % 3);
    const auto coded = blit_model::RandomPicture(rng, width, rows, form.bytes);
    if (!form.clip) {
      CheckOnce(form, rng, coded, width, rows, 0, 0);
      continue;
    }
    for (int left = 0; left <= width; ++left) {
      for (int visible = 1; visible <= width - left + 1; ++visible) {
        CheckOnce(form, rng, coded, width, rows, left, visible);
        if (HasFatalFailure()) return;
      }
    }
  }
  // Wide pictures with long runs: random clip windows.
  for (int round = 0; round < 60; ++round) {
    const int width = 1 + int(rng() % 400);
    const int rows = 1 + int(rng() % 4);
    const auto coded = blit_model::RandomPicture(rng, width, rows, form.bytes);
    const int left = form.clip ? int(rng() % unsigned(width)) : 0;
    const int visible = form.clip ? 1 + int(rng() % unsigned(width - left)) : 0;
    CheckOnce(form, rng, coded, width, rows, left, visible);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(AllForms, Differential, ::testing::Range(0, 48),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kForms[info.param].name);
                         });

// Nothing to draw: a height of 0, or a clipped call with no visible budget,
// writes nothing and still walks (or not) the rows as documented.
TEST(Differential, EmptyCallsWriteNothing) {
  std::mt19937 rng(99);
  for (const Form& form : kForms) {
    const auto coded = blit_model::RandomPicture(rng, 20, 2, form.bytes);
    std::vector<uint8_t> buf(200, 0x5A);
    const std::vector<uint8_t> before = buf;
    g_blt_source = coded.data();
    g_blt_dest = buf.data() + 60;
    g_blt_incr = 0;
    g_blt_height = 0;
    g_blt_left = 0;
    g_blt_width = 20;
    EXPECT_EQ(form.fn(), coded.data()) << form.name;
    EXPECT_EQ(g_blt_dest, buf.data() + 60) << form.name;
    EXPECT_EQ(buf, before) << form.name;
    if (!form.clip) continue;
    for (int budget : {0, -5}) {
      g_blt_height = 2;
      g_blt_dest = buf.data() + (form.mirror ? 100 : 20);
      g_blt_incr = form.mirror ? 20 * form.bytes : -20 * form.bytes;
      g_blt_width = budget;
      EXPECT_EQ(form.fn(), coded.data() + coded.size()) << form.name;
      EXPECT_EQ(g_blt_height, 0);
      EXPECT_EQ(buf, before) << form.name << " budget " << budget;
    }
  }
}

}  // namespace
