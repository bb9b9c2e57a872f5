// A clipboard in memory for tests; `available` false acts like a clipboard
// that cannot be opened.
#pragma once

#include <optional>
#include <string>

#include "platform/window/clipboard.h"

class MemoryClipboard : public platform::Clipboard {
 public:
  MemoryClipboard() { platform::SetClipboard(this); }
  ~MemoryClipboard() override { platform::SetClipboard(nullptr); }
  bool SetText(const std::string& latin1) override {
    ++sets;
    if (!available) return false;
    text = latin1;
    return true;
  }
  std::optional<std::string> GetText() override {
    if (!available) return std::nullopt;
    return text;
  }
  std::optional<std::string> text;
  bool available = true;
  int sets = 0;
};
