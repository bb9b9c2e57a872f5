#pragma once
// The system clipboard as the engine sees it: text in the game's 8-bit code
// set (Latin-1). The SDL form converts to and from UTF-8; a process-wide
// instance is used unless a caller installs another one.

#include <optional>
#include <string>

namespace platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard's text; false when the clipboard cannot be used.
  virtual bool SetText(const std::string& latin1) = 0;
  // The clipboard's text, or nothing when it cannot be used or holds none.
  virtual std::optional<std::string> GetText() = 0;
};

// The clipboard of SDL's video subsystem. Without that subsystem (no display
// or not started) it reports that it cannot be used.
class SdlClipboard : public Clipboard {
 public:
  bool SetText(const std::string& latin1) override;
  std::optional<std::string> GetText() override;
};

// Latin-1 to UTF-8, and back; characters outside Latin-1 and broken
// sequences become '?'.
std::string Latin1ToUtf8(const std::string& latin1);
std::string Utf8ToLatin1(const std::string& utf8);

// The clipboard in use: the one installed, else a process-wide SdlClipboard.
Clipboard* GetClipboard();
// Installs a clipboard (not owned); null goes back to the SDL one.
void SetClipboard(Clipboard* clipboard);

}  // namespace platform
