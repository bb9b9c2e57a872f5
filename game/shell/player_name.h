// The one check a player's name passes wherever it becomes part of a path:
// typed, pasted, listed from the Data folder or read from a profile. Names
// are 8-bit text (Latin-1); on disk a profile's file name holds the name in
// UTF-8, so plain ASCII names look the same either way.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The longest name the login screen lets a player type.
constexpr std::size_t kMaxPlayerName = 31;

// False for null, empty or longer than 31 characters (no NUL within 32
// bytes), any of \ / : * ? " < > |, control characters (0-31, 127 and
// 128-159), and the names "." and "..".
bool IsValidPlayerName(const char* name);
// The same for text that may hold a NUL of its own (a NUL is refused).
bool IsValidPlayerName(const std::string& name);

// The name as it appears in a file name: each byte 128-255 as its two-byte
// UTF-8 form.
std::string PlayerNameToFileName(const std::string& name);
// The reverse: false when `stem` is not UTF-8, holds a character beyond
// Latin-1, or the result fails the name check.
bool PlayerNameFromFileName(const std::string& stem, std::string* name);

// "Data\<file name>.dat" for a valid name; false (and out empty) otherwise.
bool ProfilePath(const char* name, std::string* out);

// The names of the profiles in the Data folder that can be shown and opened,
// in the folder listing's order (file names sorted by byte value). False
// when the folder cannot be listed.
bool ListProfileNames(std::vector<std::string>* names);

// Creates the Data folder below the working directory unless a folder of
// that name exists in any letter case. False when it can be neither found
// nor made.
bool EnsureDataFolder();
