// Picture fonts: every glyph is an Animation whose frames are the font's
// styles. Read from "QVF99e" (glyph animations inline) or "QWF99e" (glyph
// animations in files of their own) files. Glyph i stands for the character
// 32 + i; text is zero-terminated 8-bit text, read as unsigned bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "graphics/resources/animation.h"

class File;
class PixelBuffer;

// Control codes inside text.
constexpr unsigned char kTextHardBreak = 10;
constexpr unsigned char kTextSoftSpace = 1;  // a line break standing for a space
constexpr unsigned char kTextSoftTab = 2;    // a line break standing for a tab
constexpr unsigned char kTextTab = 9;

// Alignment word: bits 0-1 vertical, bits 2-3 horizontal.
constexpr uint32_t kAlignBottom = 2;
constexpr uint32_t kAlignMiddle = 3;
constexpr uint32_t kAlignRight = 8;
constexpr uint32_t kAlignCentre = 12;

class Font {
 public:
  Font();
  virtual ~Font();

  virtual bool ReadBody(File* stream, File* glyphStream, File* imageStream);
  bool Read(File* stream, File* glyphStream, File* imageStream);
  static SharedRef<Font> LoadFromPath(const char* path, File* stream, File* glyphStream,
                                      File* imageStream);

  void ConvertPixelFormat(int colourFormat);

  int GetStyleCount() const { return styleCount_; }
  int GetGlyphCount() const { return glyphCount_; }
  int GetTabWidth() const { return tabWidth_; }
  int32_t GetCharWidth() const { return charWidth_; }
  int32_t GetCharHeight() const { return charHeight_; }
  int32_t GetFrameDuration() const { return frameDuration_; }
  uint32_t GetFlags() const { return flags_; }
  uint32_t GetPlayMode() const { return (flags_ >> 10) & 255; }
  // Metrics of a style (0 for a style the font does not have).
  int32_t GetLineHeight(int style) const;
  int32_t GetStyleOffsetY(int style) const;
  // Metrics of a glyph of a style (0 outside the tables).
  int32_t GetAdvance(int style, int glyph) const;
  int32_t GetGlyphOffsetX(int style, int glyph) const;

  // The glyph of character c; null when c - 32 is negative or at least the
  // glyph count, the glyph is empty, or the style is not one of the font's.
  Animation* GetGlyph(int style, int c) const;

  int NextTabStop(int x) const;
  int CharAdvance(int style, int c, int penX) const;
  int TextWidth(int style, const char* text) const;
  int MaxLineWidth(int style, const char* text) const;
  int TextHeight(int style, const char* text) const;
  bool WrapText(char* text, int style, const Rect& area) const;

  bool DrawText(uint32_t alignment, const char* text, int style, int* x, int* y,
                PixelBuffer* buffer, uint32_t mode, const Rect* clip, int maxChars) const;
  bool DrawTextRun(uint32_t alignment, const char* text, int style, int originX, int originY,
                   int* penX, int* penY, PixelBuffer* buffer, uint32_t mode, const Rect* clip,
                   int maxChars) const;
  bool DrawChar(uint32_t alignment, int c, int style, int x, int y, PixelBuffer* buffer,
                uint32_t mode, const Rect* clip) const;

  void StartPen(uint32_t alignment, int style, int* penX, int* penY, const char* text) const;
  int LineStartX(uint32_t alignment, int style, const char* line) const;
  void AdvancePen(uint32_t alignment, int style, int* penX, int* penY, const char* at) const;

  static bool IsLineBreak(int c) { return c == 10 || c == 1 || c == 2; }
  static bool IsBlank(int c) { return c == ' ' || c == 9; }
  static void ClearSoftBreaks(char* text);

 private:
  bool HasStyle(int style) const { return style >= 0 && style < styleCount_; }
  // The glyph index whose advance a character >= 32 takes: its own when it
  // has a picture, else glyph 0's.
  int AdvanceGlyph(int c) const;
  // Draws character c at the pen (no movement).
  void DrawGlyphAt(int c, int style, int x, int y, PixelBuffer* buffer, uint32_t mode,
                   const Rect* clip) const;

  int16_t styleCount_ = 0;
  // A 0 read from a file becomes 32 at its first use.
  mutable int16_t tabWidth_ = 32;
  int32_t charWidth_ = 1;
  int32_t charHeight_ = 1;
  int32_t frameDuration_ = kDefaultFrameDuration;
  int32_t glyphCount_ = 0;
  uint32_t flags_ = 0x201;
  std::vector<int32_t> styleOffsetY_;
  std::vector<int32_t> lineHeight_;
  std::vector<int32_t> glyphOffsetX_;
  std::vector<int32_t> advance_;
  std::vector<SharedRef<Animation>> glyphs_;
};

// A new font read from stream; empty when it does not read.
SharedRef<Font> ReadFontShared(File* stream, File* glyphStream, File* imageStream);
