/*
 * Keeps one text buffer for the whole program and converts line ends on the way to and from the
 * system clipboard. Copy fills the buffer first and builds the CR LF text from it; paste refills
 * it and hands out a reference to it. A later text that fits is therefore written over one handed
 * out earlier.
 */
#include "graphics/ui/clipboard.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "graphics/resources/font.h"
#include "platform/window/clipboard.h"

namespace {

SharedRef<char[]> g_copy;
size_t g_copySize = 0;  // bytes of g_copy

// Makes the own copy hold `text` (grown when needed, never shrunk).
bool StoreCopy(const char* text, size_t length) {
  if (!g_copy || g_copySize < length + 1) {
    char* fresh = new (std::nothrow) char[length + 1];
    if (!fresh) return false;
    g_copy.Reset(fresh);
    g_copySize = length + 1;
  }
  // Clearing the whole buffer also supplies the ending 0. `text` must not point into g_copy, which
  // is wiped before it is read.
  std::memset(g_copy.Get(), 0, g_copySize);
  std::memcpy(g_copy.Get(), text, length);
  return true;
}

}  // namespace

void ClipboardCopyText(const char* text, int length) {
  if (!text || length < 0) length = 0;
  const size_t n = std::min(std::strlen(text ? text : ""), static_cast<size_t>(length));
  if (!StoreCopy(text ? text : "", n)) return;
  Font::ClearSoftBreaks(g_copy.Get());
  std::string out;
  out.reserve(2 * n + 1);
  for (size_t i = 0; i < n; ++i) {
    const char c = g_copy.Get()[i];
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  platform::GetClipboard()->SetText(out);
}

SharedRef<char[]> ClipboardPasteText() {
  std::optional<std::string> text = platform::GetClipboard()->GetText();
  if (text) {
    std::string& s = *text;
    if (s.size() > static_cast<size_t>(kClipboardPasteLimit)) s.resize(kClipboardPasteLimit);
    // The engine's texts end at the first 0.
    const size_t nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    std::string lf;
    lf.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      // Only a CR directly before an LF is dropped; a lone CR stays.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
      lf.push_back(s[i]);
    }
    StoreCopy(lf.c_str(), lf.size());
  }
  return g_copy;
}

void ClipboardForgetCopy() {
  g_copy.Release();
  g_copySize = 0;
}
