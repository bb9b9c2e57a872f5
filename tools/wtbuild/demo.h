#pragma once

#include <filesystem>

namespace wtbuild {

// Writes the complete demo data tree below root. Returns false and says why
// on standard error when a file cannot be written.
bool BuildDemo(const std::filesystem::path& root);

}  // namespace wtbuild
