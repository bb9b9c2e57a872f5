// Finds files whose names differ in case from the name asked for. Game code
// and data spell one folder several ways ("Art\", "art\Menu\"); on a
// case-sensitive file system every component is matched exactly first, then
// without regard to ASCII case against a cached listing of its directory.
#pragma once

#include <string>

namespace case_folding {

// path uses "/" separators. Returns the path of an existing file or folder
// that matches it component by component; where a component has no match,
// it and the rest are kept as given (so a file to be created gets the name
// as written, in the folder that exists). Relative paths are resolved
// against the working directory and come back absolute.
std::string Resolve(const std::string& path);

// Drops every cached directory listing.
void ForgetListings();

}  // namespace case_folding
