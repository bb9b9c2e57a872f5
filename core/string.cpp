/*
 * Edits NUL-terminated text in a reference-counted block that several strings may share. Assign
 * lets go of a shared block and Erase copies it, so the other strings keep their text. The stored
 * count includes the NUL: "abc" has count 4 and length 3.
 */
#include "core/string.h"

#include <cstring>
#include <string>

String::~String() = default;

String& String::operator=(const String& other) {
  chars = other.chars;
  return *this;
}

void String::Assign(const char* text) {
  const char* block = chars.Data();
  std::string saved;
  if (text && block && text >= block && text < block + chars.capacity) {
    // The text lives in our own block, which is about to be overwritten.
    const std::size_t room = static_cast<std::size_t>(block + chars.capacity - text);
    // The search ends at the block's capacity, so text with no NUL there is cut at that point
    // instead of being read beyond it.
    const void* end = std::memchr(text, '\0', room);
    saved.assign(text, end ? static_cast<const char*>(end) - text : room);
    text = saved.c_str();
  }
  if (chars.data.RefCount() > 1) {
    chars.ReleaseData();
    // With capacity 0 the size test below has to allocate, as even "" needs one byte.
    chars.count = chars.capacity = 0;
  }
  if (!text) {
    chars.SetCapacity(0, 8);
    return;
  }
  const std::size_t length = std::strlen(text) + 1;
  if (length > static_cast<std::size_t>(INT32_MAX)) array_detail::OutOfMemory();
  const int32_t l = static_cast<int32_t>(length);
  chars.count = 0;  // the old characters are erased
  if (chars.capacity < l && !chars.SetCapacity(l, 8)) array_detail::OutOfMemory();
  std::memcpy(chars.Data(), text, length);
  chars.count = l;
}

bool String::operator==(const String& other) const {
  const int32_t n = Length();
  if (n != other.Length()) return false;
  // Two empty strings are settled before memcmp, because CStr may be null for them.
  return n == 0 || std::memcmp(CStr(), other.CStr(), static_cast<std::size_t>(n)) == 0;
}

int String::Compare(const String& other) const {
  const char* a = CStr() ? CStr() : "";
  const char* b = other.CStr() ? other.CStr() : "";
  // strcmp compares as unsigned characters.
  const int r = std::strcmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void String::Erase(int32_t pos, int32_t n) {
  const int32_t length = Length();
  if (pos < 0 || pos >= length || n <= 0) return;
  if (n > length - pos) n = length - pos;
  if (chars.data.RefCount() > 1) {
    Array<char> own;
    if (!own.SetCapacity(chars.capacity, chars.growBy)) array_detail::OutOfMemory();
    std::memcpy(own.Data(), chars.Data(), static_cast<std::size_t>(chars.count));
    own.count = chars.count;
    chars = own;
  }
  char* d = chars.Data();
  // The tail moves with its NUL: Erase(1, 2) on "hello" (count 6) moves 6 - 3 = 3 bytes and leaves
  // "hlo" with count 4.
  std::memmove(d + pos, d + pos + n, static_cast<std::size_t>(chars.count - (pos + n)));
  chars.count -= n;
}
