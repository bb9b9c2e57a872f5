/*
 * Loads picture fonts, measures and wraps text, and draws it glyph by glyph, using the style
 * number as the frame of each glyph's animation. ReadBody fills the metric tables and glyph slots
 * that the rest relies on. Measuring and drawing share AdvanceGlyph and NextTabStop, which keeps
 * widths in line with pen movement. StartPen sets a pen relative to the text's origin, then
 * DrawTextRun draws a character and calls AdvancePen in turn. WrapText writes its breaks into the
 * text itself, so it has to run before the measuring or drawing that should follow them.
 */
#include "graphics/resources/font.h"

#include <cstring>
#include <new>

#include "core/file.h"
#include "graphics/pixel_buffer.h"
#include "graphics/resources/resource_read.h"

namespace rr = resource_read;

namespace {

// Pen arithmetic in 64 bits, held to the int range: the metrics are file
// data and a long text of large advances must not overflow.
int Clamp(int64_t v) {
  if (v > 2147483647) return 2147483647;
  if (v < -2147483647 - 1) return -2147483647 - 1;
  return static_cast<int>(v);
}

// Going through unsigned char keeps bytes above 127 positive; as a negative value, byte 233 would
// be treated as a control code instead of glyph 201.
unsigned Byte(const char* p) { return static_cast<unsigned char>(*p); }

}  // namespace

Font::Font() = default;

Font::~Font() = default;

bool Font::Read(File* stream, File* glyphStream, File* imageStream) {
  char signature[6];
  // A short or unknown signature returns before ReadBody runs, so the font keeps its earlier
  // contents.
  if (!stream || !le::Bytes(stream, signature, 6)) return false;
  if (std::memcmp(signature, "QVF99e", 6) == 0) return ReadBody(stream, stream, stream);
  if (std::memcmp(signature, "QWF99e", 6) == 0) return ReadBody(stream, glyphStream, imageStream);
  return false;
}

// Fails only while the header and metric tables are being read, and then leaves no styles, so
// HasStyle refuses every style number. Once the tables are in, missing or broken glyphs merely
// leave empty slots and the result is true.
bool Font::ReadBody(File* stream, File* glyphStream, File* imageStream) {
  styleOffsetY_.clear();
  lineHeight_.clear();
  glyphOffsetX_.clear();
  advance_.clear();
  glyphs_.clear();
  styleCount_ = 0;
  glyphCount_ = 0;
  if (!stream) return false;
  int16_t styles = 0;
  int32_t glyphs = 0;
  if (!le::I16(stream, &styles) || !le::I16(stream, &tabWidth_) || !le::I32(stream, &charWidth_) ||
      !le::I32(stream, &charHeight_) || !le::I32(stream, &frameDuration_) ||
      !le::I32(stream, &glyphs) || !le::U32(stream, &flags_)) {
    return false;
  }
  // Counts the rest of the file cannot hold are refused before anything is
  // sized by them: four tables of 4 bytes an entry, and 2 bytes at least a
  // glyph record.
  if (styles < 0 || glyphs < 0) return false;
  const int64_t cells = static_cast<int64_t>(styles) * glyphs;
  // For 2 styles and 100 glyphs there are 200 cells, so 16 + 1600 + 200 = 1816 bytes must remain.
  // The sum is 64-bit, so large counts cannot wrap it.
  const int64_t needed = 8 * static_cast<int64_t>(styles) + 8 * cells + 2 * static_cast<int64_t>(glyphs);
  if (needed > le::Remaining(stream)) return false;

  std::vector<int32_t> offsetY(styles), lineHeight(styles), offsetX(cells), advance(cells);
  // This list order is the file order. The last two tables hold all glyphs of style 0, then all of
  // style 1, and so on.
  for (auto* table : {&offsetY, &lineHeight, &offsetX, &advance}) {
    for (int32_t& v : *table) {
      if (!le::I32(stream, &v)) return false;
    }
  }
  styleOffsetY_ = std::move(offsetY);
  lineHeight_ = std::move(lineHeight);
  glyphOffsetX_ = std::move(offsetX);
  advance_ = std::move(advance);
  // The counts are set together with the tables they describe, since the getters check indexes
  // against the counts and not against the vector sizes.
  styleCount_ = styles;
  glyphCount_ = glyphs;
  glyphs_.resize(static_cast<size_t>(glyphs));

  const bool glyphsInline = glyphStream && glyphStream->IsOpen();
  for (int32_t g = 0; g < glyphs; ++g) {
    uint16_t nameLength = 0;
    if (!le::U16(stream, &nameLength)) break;  // the rest of the glyphs stay empty
    char name[kMaxResourceName];
    rr::NameResult named = rr::Name(stream, nameLength, name, sizeof name);
    if (named == rr::NameResult::kBad) break;
    // No glyph record is read for an empty name; its slot stays empty.
    if (named == rr::NameResult::kEmpty) continue;
    SharedRef<Animation> glyph;
    glyph.Reset(new (std::nothrow) Animation());
    if (!glyph) continue;
    bool ok = false;
    if (glyphsInline) {
      // Read even under an unusable name, to stay in step with the records.
      ok = glyph->Read(glyphStream, imageStream) && named == rr::NameResult::kOk;
    } else if (named == rr::NameResult::kOk) {
      char path[kMaxResourceName];
      ok = ResolveResourcePath(*stream, path, sizeof path, name) &&
           glyph->LoadFromPath(path, glyphStream, imageStream);
    }
    if (ok) glyphs_[static_cast<size_t>(g)] = glyph;
  }
  return true;
}

SharedRef<Font> ReadFontShared(File* stream, File* glyphStream, File* imageStream) {
  SharedRef<Font> ref;
  ref.Reset(new (std::nothrow) Font());
  if (ref && !ref->Read(stream, glyphStream, imageStream)) ref.Release();
  return ref;
}

SharedRef<Font> Font::LoadFromPath(const char* path, File* stream, File* glyphStream,
                                   File* imageStream) {
  return WithOpenFile(path, "rb", stream, SharedRef<Font>(),
                      [&](File* f) { return ReadFontShared(f, glyphStream, imageStream); });
}

void Font::ConvertPixelFormat(int colourFormat) {
  for (SharedRef<Animation>& glyph : glyphs_) {
    if (glyph) glyph->ConvertPixelFormat(colourFormat);
  }
}

int32_t Font::GetLineHeight(int style) const { return HasStyle(style) ? lineHeight_[style] : 0; }

int32_t Font::GetStyleOffsetY(int style) const {
  return HasStyle(style) ? styleOffsetY_[style] : 0;
}

// Takes a glyph index, not a character code. Rows are by style: in a font of 96 glyphs, style 1
// and glyph 5 read entry 101.
int32_t Font::GetAdvance(int style, int glyph) const {
  if (!HasStyle(style) || glyph < 0 || glyph >= glyphCount_) return 0;
  return advance_[static_cast<size_t>(style) * glyphCount_ + glyph];
}

int32_t Font::GetGlyphOffsetX(int style, int glyph) const {
  if (!HasStyle(style) || glyph < 0 || glyph >= glyphCount_) return 0;
  return glyphOffsetX_[static_cast<size_t>(style) * glyphCount_ + glyph];
}

// The style is only checked here, because one animation serves all styles; the caller picks the
// frame.
Animation* Font::GetGlyph(int style, int c) const {
  if (!HasStyle(style)) return nullptr;
  int g = c - 32;
  if (g < 0 || g >= glyphCount_) return nullptr;
  return glyphs_[static_cast<size_t>(g)].Get();
}

// Glyph 0 belongs to the space character, so a character without a picture moves the pen as far as
// a space. With 96 glyphs, character 200 gives index 168, which is out of range and becomes 0.
int Font::AdvanceGlyph(int c) const {
  int g = c - 32;
  if (g >= 0 && g < glyphCount_ && glyphs_[static_cast<size_t>(g)]) return g;
  return 0;
}

int Font::NextTabStop(int x) const {
  // A width of 0 would divide by zero below. The replacement is stored, which is why the member is
  // mutable.
  if (tabWidth_ == 0) tabWidth_ = 32;
  const int64_t tw = tabWidth_;
  // From 0 or more the result lies beyond x, even when x is already on a stop: with a width of 32,
  // 0 and 31 give 32, and 32 gives 64.
  return Clamp((static_cast<int64_t>(x) + tw) / tw * tw);
}

// A tab's width depends on where the pen stands: at 40 with stops every 32 the next stop is 64, so
// the advance is 24. Other codes below 32 take no width.
int Font::CharAdvance(int style, int c, int penX) const {
  if (c >= 32) return GetAdvance(style, AdvanceGlyph(c));
  if (c == kTextTab) return Clamp(static_cast<int64_t>(NextTabStop(penX)) - penX);
  return 0;
}

// Measures the first line only, stopping at a hard or soft break. LineStartX relies on this when
// it is handed the rest of a text.
int Font::TextWidth(int style, const char* text) const {
  if (!text) return 0;
  int pen = 0;
  for (const char* p = text; *p && !IsLineBreak(Byte(p)); ++p) {
    pen = Clamp(static_cast<int64_t>(pen) + CharAdvance(style, Byte(p), pen));
  }
  return pen;
}

// Tabs move the pen but do not raise the maximum themselves, so a tab at the end of a line adds
// nothing here, whereas TextWidth counts it.
int Font::MaxLineWidth(int style, const char* text) const {
  if (!text) return 0;
  int pen = 0;
  int widest = 0;
  for (const char* p = text; *p; ++p) {
    unsigned c = Byte(p);
    if (IsLineBreak(c)) {
      pen = 0;
    } else if (c == kTextTab) {
      pen = NextTabStop(pen);
    } else if (c >= 32) {
      pen = Clamp(static_cast<int64_t>(pen) + CharAdvance(style, c, pen));
      if (pen > widest) widest = pen;
    }
  }
  return widest;
}

// One line more than there are breaks, so an empty text is one line high and a trailing break adds
// a line. With a line height of 12, two breaks give 36.
int Font::TextHeight(int style, const char* text) const {
  if (!text || !HasStyle(style)) return 0;
  int64_t lines = 1;
  for (const char* p = text; *p; ++p) {
    if (IsLineBreak(Byte(p))) ++lines;
  }
  return Clamp(lines * lineHeight_[style]);
}

// Undoes WrapText: each soft code remembers which blank it replaced. Hard breaks stay.
void Font::ClearSoftBreaks(char* text) {
  if (!text) return;
  for (char* p = text; *p; ++p) {
    if (*p == kTextSoftSpace) *p = ' ';
    else if (*p == kTextSoftTab) *p = '\t';
  }
}

// Swaps single blanks for soft breaks, so the length of the text does not change. Returns whether
// the wrapped text fits the area in both directions; the breaks are written even when it does not.
bool Font::WrapText(char* text, int style, const Rect& area) const {
  if (styleCount_ == 0 || !text) return true;
  if (!HasStyle(style)) return true;
  // Breaks from an earlier call are taken out first, so the same text can be wrapped again to
  // another width.
  ClearSoftBreaks(text);
  const int64_t width = static_cast<int64_t>(area.right) - area.left;
  const int64_t height = static_cast<int64_t>(area.bottom) - area.top;
  const int64_t lineHeight = lineHeight_[style];
  if (!*text) return lineHeight <= height;

  bool result = true;
  int64_t total = lineHeight;
  int64_t w = 0;
  bool noBlank = true;
  size_t lineStart = 0;
  for (size_t i = 0; text[i];) {
    const unsigned c = Byte(text + i);
    if (c == kTextHardBreak) {
      total += lineHeight;
      w = 0;
      noBlank = true;
      lineStart = ++i;
      continue;
    }
    // Noted before the width test, so that a blank which itself overflows the line can become the
    // break.
    if (IsBlank(static_cast<int>(c))) noBlank = false;
    if (c == kTextTab) {
      w = NextTabStop(Clamp(w));
    } else {
      w += GetAdvance(style, AdvanceGlyph(static_cast<int>(c)));
    }
    // A line exactly as wide as the area still fits.
    if (w <= width) {
      ++i;
      continue;
    }
    if (noBlank) {
      // Nowhere to break this line: it runs on.
      result = false;
      ++i;
      continue;
    }
    // Back to the nearest blank of this line, then on to the last blank of
    // the run that starts there: the next line starts with the next word.
    size_t k = i;
    while (k > lineStart && !IsBlank(Byte(text + k))) --k;
    while (IsBlank(Byte(text + k + 1))) ++k;
    // With advances of 10 and a width of 40, "aa bb" reaches 50 at the last b. The search goes
    // back to index 2, the space becomes a soft break, and measuring restarts at index 3.
    text[k] = text[k] == ' ' ? static_cast<char>(kTextSoftSpace) : static_cast<char>(kTextSoftTab);
    total += lineHeight;
    w = 0;
    noBlank = true;
    // i may move backwards: the characters after the break are measured again as part of the new
    // line. The loop still ends because each break lies beyond the previous one.
    lineStart = i = k + 1;
  }
  if (total > height) return false;
  return result;
}

int Font::LineStartX(uint32_t alignment, int style, const char* line) const {
  if (!(alignment & 8)) return 0;
  int w = TextWidth(style, line);
  if ((alignment & 12) == kAlignRight) return Clamp(-static_cast<int64_t>(w));
  return Clamp(-static_cast<int64_t>(w) / 2);
}

// Bottom alignment lifts the pen by the full text height and middle by half of it. The horizontal
// start is that of the first line; AdvancePen works out the later ones.
void Font::StartPen(uint32_t alignment, int style, int* penX, int* penY, const char* text) const {
  int y = 0;
  const uint32_t vertical = alignment & 3;
  if (vertical == kAlignBottom) y = Clamp(-static_cast<int64_t>(TextHeight(style, text)));
  else if (vertical == kAlignMiddle) y = Clamp(-static_cast<int64_t>(TextHeight(style, text)) / 2);
  *penY = y;
  *penX = LineStartX(alignment, style, text);
}

// Needs a pointer into the text itself, not to a copied character, because a line break measures
// the line that follows it to find the new start.
void Font::AdvancePen(uint32_t alignment, int style, int* penX, int* penY, const char* at) const {
  if (!at || !*at) return;
  const unsigned c = Byte(at);
  if (c >= 32) {
    *penX = Clamp(static_cast<int64_t>(*penX) + GetAdvance(style, AdvanceGlyph(static_cast<int>(c))));
  } else if (IsLineBreak(c)) {
    *penX = LineStartX(alignment, style, at + 1);
    *penY = Clamp(static_cast<int64_t>(*penY) + GetLineHeight(style));
  } else if (c == kTextTab) {
    *penX = NextTabStop(*penX);
  }
}

void Font::DrawGlyphAt(int c, int style, int x, int y, PixelBuffer* buffer, uint32_t mode,
                       const Rect* clip) const {
  Animation* glyph = GetGlyph(style, c);
  // A glyph drawn with fewer frames than the font has styles has no
  // picture for this style.
  if (!glyph || glyph->GetFrameCount() <= style) return;
  // GetGlyph has already shown that this index and the style lie inside the metric tables.
  const int g = c - 32;
  glyph->DrawFrameEx(style, Clamp(static_cast<int64_t>(x) + GetGlyphOffsetX(style, g)),
                     Clamp(static_cast<int64_t>(y) + GetStyleOffsetY(style)), buffer, mode, clip);
}

// The pen is read and updated through the pointers, so a text can be drawn in several runs.
// StartPen must have set it before the first one.
bool Font::DrawTextRun(uint32_t alignment, const char* text, int style, int originX, int originY,
                       int* penX, int* penY, PixelBuffer* buffer, uint32_t mode, const Rect* clip,
                       int maxChars) const {
  if (!HasStyle(style) || !text) return true;
  // Control codes count towards maxChars too; a limit of 0 or less draws nothing.
  for (int i = 0; i < maxChars && text[i]; ++i) {
    const unsigned c = Byte(text + i);
    if (c >= 32) {
      DrawGlyphAt(static_cast<int>(c), style, Clamp(static_cast<int64_t>(originX) + *penX),
                  Clamp(static_cast<int64_t>(originY) + *penY), buffer, mode, clip);
    }
    AdvancePen(alignment, style, penX, penY, text + i);
  }
  return true;
}

bool Font::DrawText(uint32_t alignment, const char* text, int style, int* x, int* y,
                    PixelBuffer* buffer, uint32_t mode, const Rect* clip, int maxChars) const {
  if (!HasStyle(style)) return true;
  // x and y bring in the origin and take back the final pen position relative to it: one character
  // with an advance of 10, drawn left aligned from x = 100, leaves 10 in x. An unknown style
  // leaves both untouched.
  const int originX = *x;
  const int originY = *y;
  int penX = 0;
  int penY = 0;
  if (text) StartPen(alignment, style, &penX, &penY, text);
  DrawTextRun(alignment, text, style, originX, originY, &penX, &penY, buffer, mode, clip, maxChars);
  *x = penX;
  *y = penY;
  return true;
}

bool Font::DrawChar(uint32_t alignment, int c, int style, int x, int y, PixelBuffer* buffer,
                    uint32_t mode, const Rect* clip) const {
  // A character without a picture draws nothing. Past this test c - 32 is a valid glyph index for
  // the advance.
  if (!GetGlyph(style, c)) return true;
  const int64_t advance = GetAdvance(style, c - 32);
  const int64_t lineHeight = GetLineHeight(style);
  int64_t px = x;
  int64_t py = y;
  if ((alignment & 12) == kAlignRight) px -= advance;
  else if ((alignment & 12) == kAlignCentre) px -= advance / 2;
  if ((alignment & 3) == kAlignBottom) py -= lineHeight;
  else if ((alignment & 3) == kAlignMiddle) py -= lineHeight / 2;
  DrawGlyphAt(c, style, Clamp(px), Clamp(py), buffer, mode, clip);
  return true;
}
