// Listing the files of a folder, for screens that offer what is on disk
// (the player profiles, for one).
#pragma once

#include <string>
#include <vector>

// The names of the regular files directly inside folder (spelled as the
// game writes it: "\" or "/", any case) whose extension equals extension
// without regard to case (".dat"; null or "" lists every file), sorted. False
// when the folder cannot be listed; names is then empty.
bool ListDirectory(const char* folder, const char* extension, std::vector<std::string>* names);
