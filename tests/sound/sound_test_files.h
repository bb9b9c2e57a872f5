// Writes test files below a folder of the current test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/wtbuild/bytes.h"

inline std::filesystem::path SoundTestDir() {
  const char* base = std::getenv("WT_TEST_TMP");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "sound" /
                              (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::create_directories(dir);
  return dir;
}

// Returns the file's absolute path.
inline std::string WriteSoundFile(const std::string& name, const wtbuild::Bytes& bytes) {
  std::filesystem::path dir = SoundTestDir();
  EXPECT_TRUE(wtbuild::WriteFile(dir, name, bytes));
  return (dir / name).string();
}
