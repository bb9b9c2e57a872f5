// Text rules for file names, with no file-system access: separators, the
// directory of a path, lexical normalisation, and the two conversions of
// names relative to a file's directory. Game code and data write "\"; the
// file system uses "/".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace path_rules {

// Names, paths and search entries hold at most this many characters.
constexpr std::size_t kMaxName = 259;

// The length of text when its NUL lies within the first max bytes; false
// when text is null or no NUL is found there (nothing past max is read).
bool BoundedLength(const char* text, std::size_t max, std::size_t* length);

std::string ToForwardSlashes(std::string_view name);
inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }
// "/x", "\x" and drive forms such as "C:x" are absolute.
bool IsAbsoluteName(std::string_view name);
// The path up to and including its last separator ("" when it has none).
std::string_view DirectoryOf(std::string_view path);
// The file-name component's extension with its dot, at most 7 characters
// ("" when the file name has no dot).
std::string ExtensionOf(std::string_view path);

// Collapses "", "." and ".." components of an absolute "/" path. False when
// ".." would climb above "/".
bool LexicalNormal(std::string_view absolute, std::string* out);
// Both arguments lexically normal and absolute.
bool IsWithin(std::string_view path, std::string_view root);
// name made absolute against dir (itself absolute), separators converted,
// lexically normalised; ".." stops at "/".
std::string MakeAbsolute(std::string_view name, std::string_view dir);

// The directory of baseFullPath with relative appended, leading "../" or
// "..\" each removing one directory. False when relative is absolute or the
// result leaves root (an absolute, lexically normal directory).
bool ResolveName(std::string_view baseFullPath, std::string_view root, std::string_view relative,
                 std::string* out);
// The path of targetAbsolute relative to the directory of baseFullPath,
// written with "\" separators: one "..\" per base directory left after the
// common leading components (compared without regard to case), then the
// rest of the target.
void MakeRelativeName(std::string_view baseFullPath, std::string_view targetAbsolute,
                      std::string* out);

// Copies text into a buffer of outSize bytes. False (and "" in the buffer
// when it has room) when it does not fit.
bool CopyOut(const std::string& text, char* out, std::size_t outSize);

}  // namespace path_rules
