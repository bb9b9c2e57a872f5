// The clipboard layer: code-set conversion, the SDL clipboard under a
// display, and the copy/paste functions' line ends and fall-backs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/ui/clipboard.h"
#include "platform/window/clipboard.h"
#include "tests/platform/clipboard/memory_clipboard.h"

namespace {

TEST(ClipboardConversion, Latin1AndUtf8) {
  EXPECT_EQ(platform::Latin1ToUtf8("caf\xE9 \xFF"), "caf\xC3\xA9 \xC3\xBF");
  struct Case {
    const char* utf8;
    const char* latin1;
  };
  for (const Case& c : {Case{"caf\xC3\xA9", "caf\xE9"},
                        Case{"\xE2\x82\xAC", "?"},             // euro sign: not Latin-1
                        Case{"\xF0\x9F\x98\x80!", "?!"},       // emoji
                        Case{"a\xC3", "a?"},                   // cut short
                        Case{"\xC3(", "?("},                   // broken continuation
                        Case{"\xC0\x80x", "?x"},               // over-long form
                        Case{"\xFF", "?"}}) {
    EXPECT_EQ(platform::Utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
  }
}

TEST(ClipboardText, LineEndsAndOwnCopy) {
  MemoryClipboard board;
  ClipboardForgetCopy();
  EXPECT_FALSE(ClipboardPasteText());  // nothing anywhere yet
  ClipboardCopyText("one\ntwo\x01three", 13);  // soft break back to a blank
  ASSERT_TRUE(board.text);
  EXPECT_EQ(*board.text, "one\r\ntwo three");
  board.text = std::string("a\r\nb\rc");
  EXPECT_STREQ(ClipboardPasteText().Get(), "a\nb\rc");
  // A clipboard that cannot be opened: copy keeps the own copy, paste
  // returns it.
  board.available = false;
  ClipboardCopyText("kept", 4);
  EXPECT_STREQ(ClipboardPasteText().Get(), "kept");
  // A huge clipboard is cut.
  board.available = true;
  board.text = std::string(5 << 20, 'x');
  EXPECT_EQ(std::string(ClipboardPasteText().Get()).size(), static_cast<size_t>(kClipboardPasteLimit));
  ClipboardForgetCopy();
  board.text.reset();
  EXPECT_FALSE(ClipboardPasteText());
}

TEST(SdlClipboard, UnusableWithoutVideo) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP();
  platform::SdlClipboard sdl;
  EXPECT_FALSE(sdl.SetText("x"));
  EXPECT_FALSE(sdl.GetText());
}

TEST(SdlClipboard, RoundTripUnderADisplay) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    platform::SdlClipboard sdl;
    ASSERT_TRUE(sdl.SetText("caf\xE9\r\nna\xEFve"));
    char* raw = SDL_GetClipboardText();
    ASSERT_NE(raw, nullptr);
    EXPECT_STREQ(raw, "caf\xC3\xA9\r\nna\xC3\xAFve");
    SDL_free(raw);
    auto back = sdl.GetText();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, "caf\xE9\r\nna\xEFve");
    ASSERT_EQ(SDL_SetClipboardText("\xE2\x82\xAC 5"), 0);
    EXPECT_EQ(*sdl.GetText(), "? 5");
    // Through the engine's functions with the process-wide clipboard.
    platform::SetClipboard(nullptr);
    ClipboardCopyText("x\ny", 3);
    EXPECT_STREQ(ClipboardPasteText().Get(), "x\ny");
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
