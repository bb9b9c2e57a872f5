#pragma once
// The window and message layer: one main window, a message queue that the
// main loop drains a bounded number of messages at a time, message boxes,
// the single-instance rule, keyboard state and the system cursor. The real
// form runs on SDL2; the headless form (headless_window.h) has no display.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Window message numbers.
enum : std::uint32_t {
  kMsgNull = 0,
  kMsgDestroy = 2,
  kMsgActivate = 6,
  kMsgPaint = 15,
  kMsgClose = 16,
  kMsgQuit = 18,
  kMsgSetCursor = 32,
  kMsgKeyDown = 256,
  kMsgKeyUp = 257,
  kMsgChar = 258,
  kMsgSysKeyDown = 260,
  kMsgSysKeyUp = 261,
  kMsgSysChar = 262,
  kMsgSysCommand = 274,
  kMsgMouseMove = 512,
  kMsgLButtonDown = 513,
  kMsgLButtonUp = 514,
  kMsgLButtonDblClk = 515,
  kMsgRButtonDown = 516,
  kMsgRButtonUp = 517,
  kMsgRButtonDblClk = 518,
  kMsgMButtonDown = 519,
  kMsgMButtonUp = 520,
  kMsgMButtonDblClk = 521,
  kMsgMouseWheel = 522,
  kMsgDeviceChange = 537,
};

constexpr std::uint32_t kSysCommandClose = 0xF060;
constexpr std::uint32_t kDeviceArrival = 0x8000;
constexpr std::uint32_t kDeviceRemoveComplete = 0x8004;

// Virtual-key numbers the engine uses.
namespace vk {
enum : int {
  kLButton = 1, kRButton = 2, kMButton = 4, kBack = 8, kTab = 9, kReturn = 13, kShift = 16,
  kControl = 17, kMenu = 18, kPause = 19, kCapital = 20, kEscape = 27, kSpace = 32,
  kPrior = 33, kNext = 34, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39,
  kDown = 40, kSnapshot = 44, kInsert = 45, kDelete = 46, kLWin = 91, kRWin = 92, kApps = 93,
  kNumpad0 = 96, kMultiply = 106, kAdd = 107, kSubtract = 109, kDecimal = 110, kDivide = 111,
  kF1 = 112, kF12 = 123, kNumLock = 144, kScroll = 145, kLShift = 160, kRShift = 161,
  kLControl = 162, kRControl = 163, kLMenu = 164, kRMenu = 165,
};
}  // namespace vk

// Scan codes of the two shift keys.
constexpr int kScanLeftShift = 0x2A;
constexpr int kScanRightShift = 0x36;

struct Message {
  std::uint32_t type = kMsgNull;
  int x = 0, y = 0;        // mouse messages: position in client pixels (may be negative)
  int key = 0;             // key messages: virtual key; character messages: character code
  int repeat = 1;          // key and character messages
  int scanCode = 0;        // key messages
  bool extended = false;   // key messages: the extended-key bit
  int wheelDelta = 0;      // wheel: signed, 120 per notch
  int active = 0;          // activation: 0 inactive, 1 active, 2 activated by a click
  std::uint32_t command = 0;  // system command, or device-change event
  int quitCode = 0;        // quit
  std::uint32_t unitMask = 0;  // device change: volume unit mask
  bool network = false;        // device change: network volume
};

struct WindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

enum class MessageBoxButtons { Ok, OkCancel };
enum class MessageBoxResult { Ok = 1, Cancel = 2 };

class WindowSystem {
 public:
  // The main window's procedure; its result is the message's result.
  using Procedure = std::function<std::int64_t(const Message&)>;

  virtual ~WindowSystem() = default;

  // The single-instance rule: when another process already runs a window of
  // this name, asks it to come to the front and returns true.
  virtual bool RaiseRunningInstance(const std::string& name) = 0;
  // Creates and shows the one main window, titled `name`.
  virtual bool CreateMainWindow(const std::string& name, Procedure procedure) = 0;
  virtual bool HasWindow() const = 0;
  // Destroys the window; its procedure receives the destroy message before
  // this returns.
  virtual void DestroyWindow() = 0;
  // The SDL_Window of the real form (for the display layer), null headless.
  virtual void* NativeWindow() const = 0;
  virtual void RaiseWindow() = 0;

  // Takes the oldest pending message without waiting; false when none.
  virtual bool PeekMessage(Message& out) = 0;
  virtual void PostMessage(const Message& m) = 0;
  // Waits until a message is pending or timeoutUs microseconds have passed,
  // whichever comes first; true when a message is pending. Returns at once
  // when one already is (posted ones included).
  virtual bool WaitMessage(std::int64_t timeoutUs) = 0;
  void PostQuitMessage(int code);
  // Hands a message to the window procedure (0 without a window).
  std::int64_t DispatchMessage(const Message& m);
  // What the window does with a message nobody handled: close destroys the
  // window, the system close command becomes a close, paint validates.
  virtual std::int64_t DefaultProcedure(const Message& m);

  // The part of the window that needs repainting (the union of what was
  // invalidated since the last validation); false when none.
  virtual bool GetUpdateRect(WindowRect& out) const;
  virtual void InvalidateRect(const WindowRect& r);
  virtual void ValidateAll() { hasUpdate_ = false; }

  virtual MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption,
                                          MessageBoxButtons buttons) = 0;

  // Keyboard and mouse-button state (virtual-key numbers 1, 2 and 4 are the
  // mouse buttons), read at the moment of the call.
  virtual bool IsKeyDown(int virtualKey) const = 0;
  virtual bool IsKeyToggled(int virtualKey) const = 0;

  virtual void ShowSystemCursor(bool show) = 0;
  virtual bool GetCursorPos(int& x, int& y) const = 0;
  virtual void SetCursorPos(int x, int y) = 0;
  // Keeps the pointer inside `r` (client pixels); null releases it.
  virtual void ClipCursor(const WindowRect* r) = 0;

 protected:
  Procedure procedure_;

 private:
  bool hasUpdate_ = false;
  WindowRect update_;
};

// The window system the process uses. Installing replaces (and deletes) the
// previous one; null leaves none.
WindowSystem* GetWindowSystem();
void InstallWindowSystem(std::unique_ptr<WindowSystem> system);

// The SDL2 form. Creating it does not open a window yet.
std::unique_ptr<WindowSystem> MakeSdlWindowSystem();

}  // namespace platform
