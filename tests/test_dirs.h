// Per-test folders below $WT_TEST_TMP (the build's testtmp), named after the
// running test so parallel test programs never share one.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/file.h"

namespace test_dirs {

// A new, empty folder group/<suite>.<test> of the running test.
inline std::filesystem::path FreshTestDir(const char* group) {
  const char* tmp = std::getenv("WT_TEST_TMP");
  std::filesystem::path base = tmp ? tmp : std::filesystem::temp_directory_path();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a test (a benchmark using the test helpers) the group alone.
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside_a_test";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::filesystem::path dir = base / group / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The same, made the working directory and the data root: names open
// relative to the working directory, as the game's do.
inline std::filesystem::path FreshDataRoot(const char* group) {
  std::filesystem::path root = FreshTestDir(group);
  std::filesystem::current_path(root);
  File::SetDataRoot(root.c_str());
  return root;
}

}  // namespace test_dirs
