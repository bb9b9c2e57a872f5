/*
 * Checks that little-endian fields decode the same way from a byte array and from an open file.
 * The file tests write their bytes through the fixture's Open and then read from the shared file_,
 * whose position moves on with each successful read, so the order of the calls is part of each
 * test.
 */
#include "core/le_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "test_dirs.h"

namespace {

// A file holding exactly `bytes`, opened for reading.
class LeFile : public ::testing::Test {
 protected:
  void Open(const std::vector<uint8_t>& bytes) {
    auto dir = test_dirs::FreshTestDir("le_fields");
    path_ = (dir / "f.bin").string();
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before it is opened for reading.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file_.Open(path_.c_str(), "rb"));
  }
  std::string path_;
  File file_;
};

TEST(LeFields, DecodesLeastSignificantByteFirst) {
  const uint8_t b[4] = {0x01, 0x80, 0xFF, 0x7F};
  EXPECT_EQ(le::GetU16(b), 0x8001u);
  // 0x8001 is 32769 unsigned, and 32769 - 65536 = -32767 as a signed value.
  EXPECT_EQ(le::GetI16(b), -32767);
  EXPECT_EQ(le::GetU32(b), 0x7FFF8001u);
  EXPECT_EQ(le::GetI32(b + 0), 0x7FFF8001);
  const uint8_t neg[4] = {0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(le::GetI32(neg), -2);
  const uint8_t one[4] = {0x00, 0x00, 0x80, 0x3F};  // 1.0f
  EXPECT_EQ(le::GetF32(one), 1.0f);
  uint8_t out[4];
  le::PutU32(out, 0x11223344u);
  EXPECT_EQ(out[0], 0x44);
  EXPECT_EQ(out[3], 0x11);
}

TEST_F(LeFile, ReadsFieldsInOrderAndStopsAtTheEnd) {
  // Split as 1, 2, 2, 4 and 4 bytes, with one left over. The float is 0xC0200000, which is -2.5.
  Open({0x2A, 0x34, 0x12, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x20, 0xC0, 0x01});
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  int16_t i16 = 0;
  uint32_t u32 = 0;
  float f = 0;
  ASSERT_TRUE(le::U8(&file_, &u8));
  ASSERT_TRUE(le::U16(&file_, &u16));
  ASSERT_TRUE(le::I16(&file_, &i16));
  ASSERT_TRUE(le::U32(&file_, &u32));
  ASSERT_TRUE(le::F32(&file_, &f));
  EXPECT_EQ(u8, 0x2A);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(i16, -1);
  EXPECT_EQ(u32, 0x12345678u);
  EXPECT_EQ(f, -2.5f);
  EXPECT_EQ(le::Remaining(&file_), 1);
  // One byte left: a 32-bit field does not come.
  int32_t i32 = 7;
  EXPECT_FALSE(le::I32(&file_, &i32));
  // A failed read leaves the caller's value as it was.
  EXPECT_EQ(i32, 7);
}

TEST_F(LeFile, SkipAndFitsRefuseWhatTheFileDoesNotHold) {
  Open(std::vector<uint8_t>(5000, 0));
  // 1250 * 4 is exactly the 5000 bytes present; one more item would need 5004.
  EXPECT_TRUE(le::Fits(&file_, 1250, 4));
  EXPECT_FALSE(le::Fits(&file_, 1251, 4));
  EXPECT_FALSE(le::Fits(&file_, -1, 4));
  EXPECT_TRUE(le::Fits(&file_, 0, 4));
  EXPECT_FALSE(le::Skip(&file_, -1));
  // A long skip past the end is refused and leaves the position alone.
  EXPECT_FALSE(le::Skip(&file_, 5001));
  EXPECT_EQ(file_.Tell(), 0);
  EXPECT_TRUE(le::Skip(&file_, 4990));
  EXPECT_EQ(le::Remaining(&file_), 10);
  // A short skip past the end is noticed too.
  EXPECT_FALSE(le::Skip(&file_, 11));
}

TEST_F(LeFile, FloatsComeInRunsLongerThanOneChunk) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 20; ++i) {
    float v = static_cast<float>(i) * 0.5f;
    uint32_t u;
    // Copying the bits and storing them with PutU32 fixes the byte order whatever the host uses.
    std::memcpy(&u, &v, 4);
    uint8_t b[4];
    le::PutU32(b, u);
    bytes.insert(bytes.end(), b, b + 4);
  }
  Open(bytes);
  float out[20] = {};
  ASSERT_TRUE(le::Floats(&file_, out, 20));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(out[i], static_cast<float>(i) * 0.5f);
}

}  // namespace
