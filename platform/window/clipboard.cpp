/*
 * Passes text between the engine's Latin-1 and SDL's UTF-8 clipboard. SetText and GetText first
 * check that SDL's video subsystem is up, then convert with the two free functions. GetClipboard
 * picks the installed clipboard over the built-in one.
 */
#include "platform/window/clipboard.h"

#include <SDL.h>

#include <cstdint>

namespace platform {

namespace {
Clipboard* g_installed = nullptr;
}

std::string Latin1ToUtf8(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size() * 2);
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // Two bytes are enough up to 0xFF: 0xE9 becomes 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string Utf8ToLatin1(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    int extra;
    uint32_t cp;
    if (c < 0x80) {
      extra = 0;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      // A stray continuation byte or an invalid lead byte costs one '?' and one step.
      out.push_back('?');
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra) && i + j < n; ++j) {
      const unsigned char d = static_cast<unsigned char>(utf8[i + j]);
      if ((d & 0xC0) != 0x80) break;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The byte that broke the sequence is not skipped; the next turn decodes it afresh.
    if (j != static_cast<size_t>(extra) + 1) {
      out.push_back('?');  // cut short: skip what was read
      i += j;
      continue;
    }
    // Over-long forms are refused like anything outside the code set.
    const bool overlong = (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    out.push_back(!overlong && cp <= 0xFF ? static_cast<char>(cp) : '?');
    i += j;
  }
  return out;
}

bool SdlClipboard::SetText(const std::string& latin1) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(Latin1ToUtf8(latin1).c_str()) == 0;
}

// An empty optional means no usable text.
std::optional<std::string> SdlClipboard::GetText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::string out = Utf8ToLatin1(text);
  // SDL allocated this buffer, so it must be released with SDL_free once converted.
  SDL_free(text);
  return out;
}

Clipboard* GetClipboard() {
  static SdlClipboard sdl;
  return g_installed ? g_installed : &sdl;
}

// The caller must keep the clipboard alive while it is installed.
void SetClipboard(Clipboard* clipboard) { g_installed = clipboard; }

}  // namespace platform
