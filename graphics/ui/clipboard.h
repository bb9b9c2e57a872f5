#pragma once
// Text exchange with the system clipboard. Both functions keep a copy of
// their own, which paste falls back on when the clipboard cannot be used.

#include "core/shared_ref.h"

// The longest text paste takes from the system clipboard; the rest is cut.
constexpr int kClipboardPasteLimit = 65536;

// Stores the first `length` characters as the own copy (soft line breaks
// back to blanks) and puts them on the clipboard with CR LF line ends.
void ClipboardCopyText(const char* text, int length);
// The clipboard's text with CR LF turned into LF (also kept as the own
// copy), or the own copy when the clipboard cannot be used or holds no
// text; null when there is neither.
SharedRef<char[]> ClipboardPasteText();
// Drops the own copy (tests start from a clean state).
void ClipboardForgetCopy();
