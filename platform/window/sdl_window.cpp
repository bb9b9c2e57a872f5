/*
 * Runs the window layer on SDL and keeps the program to one instance per user. Pump collects raise
 * requests, SDL events, stop signals and a lost display; Translate turns the events into messages
 * on queue_, which also takes posted messages and is emptied by PeekMessage. CreateMainWindow
 * starts SDL's video, and until then Pump looks only at raise requests. Pointer positions pass
 * through the display layer, which maps between window pixels and the game's picture. Once the
 * display connection is lost, most paths avoid SDL's video calls and the program is led to its
 * normal close.
 */
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/display/display.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/window.h"

namespace platform {

// SDL answers an unknown name with 0, which TranslateSdlKey turns into virtual key 0.
std::int32_t SdlKeycodeFromName(const char* name) { return SDL_GetKeyFromName(name); }

// Contiguous ranges are mapped by offset and the rest by the switch. A key with no match keeps
// virtualKey 0, and Translate drops it.
KeyInfo TranslateSdlKey(std::int32_t code) {
  KeyInfo k;
  if (code >= SDLK_a && code <= SDLK_z) {
    // SDL's letter codes are the lower-case characters and virtual keys the upper-case ones:
    // SDLK_c is two past SDLK_a and gives 'A' + 2 = 'C'.
    k.virtualKey = 'A' + (code - SDLK_a);
    return k;
  }
  if (code >= SDLK_0 && code <= SDLK_9) {
    k.virtualKey = '0' + (code - SDLK_0);
    return k;
  }
  if (code >= SDLK_F1 && code <= SDLK_F12) {
    k.virtualKey = vk::kF1 + (code - SDLK_F1);
    return k;
  }
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
    // SDL numbers the keypad 1 to 9 and then 0, so 0 is not part of this range and has its own
    // case below. Keypad 5 gives kNumpad0 + 1 + 4.
    k.virtualKey = vk::kNumpad0 + 1 + (code - SDLK_KP_1);
    return k;
  }
  // Keys that share a virtual key are told apart by the other fields: extended marks keypad Enter
  // and the right Ctrl and Alt, while the two Shift keys differ in scanCode.
  switch (code) {
    case SDLK_BACKSPACE: k.virtualKey = vk::kBack; break;
    case SDLK_TAB: k.virtualKey = vk::kTab; break;
    case SDLK_RETURN: k.virtualKey = vk::kReturn; break;
    case SDLK_KP_ENTER: k.virtualKey = vk::kReturn; k.extended = true; break;
    case SDLK_ESCAPE: k.virtualKey = vk::kEscape; break;
    case SDLK_SPACE: k.virtualKey = vk::kSpace; break;
    case SDLK_PAGEUP: k.virtualKey = vk::kPrior; k.extended = true; break;
    case SDLK_PAGEDOWN: k.virtualKey = vk::kNext; k.extended = true; break;
    case SDLK_END: k.virtualKey = vk::kEnd; k.extended = true; break;
    case SDLK_HOME: k.virtualKey = vk::kHome; k.extended = true; break;
    case SDLK_LEFT: k.virtualKey = vk::kLeft; k.extended = true; break;
    case SDLK_UP: k.virtualKey = vk::kUp; k.extended = true; break;
    case SDLK_RIGHT: k.virtualKey = vk::kRight; k.extended = true; break;
    case SDLK_DOWN: k.virtualKey = vk::kDown; k.extended = true; break;
    case SDLK_PRINTSCREEN: k.virtualKey = vk::kSnapshot; k.extended = true; break;
    case SDLK_INSERT: k.virtualKey = vk::kInsert; k.extended = true; break;
    case SDLK_DELETE: k.virtualKey = vk::kDelete; k.extended = true; break;
    case SDLK_LSHIFT: k.virtualKey = vk::kShift; k.scanCode = kScanLeftShift; break;
    case SDLK_RSHIFT: k.virtualKey = vk::kShift; k.scanCode = kScanRightShift; break;
    case SDLK_LCTRL: k.virtualKey = vk::kControl; break;
    case SDLK_RCTRL: k.virtualKey = vk::kControl; k.extended = true; break;
    case SDLK_LALT: k.virtualKey = vk::kMenu; break;
    case SDLK_RALT: k.virtualKey = vk::kMenu; k.extended = true; break;
    case SDLK_PAUSE: k.virtualKey = vk::kPause; break;
    case SDLK_CAPSLOCK: k.virtualKey = vk::kCapital; break;
    case SDLK_LGUI: k.virtualKey = vk::kLWin; k.extended = true; break;
    case SDLK_RGUI: k.virtualKey = vk::kRWin; k.extended = true; break;
    case SDLK_APPLICATION: k.virtualKey = vk::kApps; k.extended = true; break;
    case SDLK_KP_0: k.virtualKey = vk::kNumpad0; break;
    case SDLK_KP_MULTIPLY: k.virtualKey = vk::kMultiply; break;
    case SDLK_KP_PLUS: k.virtualKey = vk::kAdd; break;
    case SDLK_KP_MINUS: k.virtualKey = vk::kSubtract; break;
    case SDLK_KP_PERIOD: k.virtualKey = vk::kDecimal; break;
    case SDLK_KP_DIVIDE: k.virtualKey = vk::kDivide; k.extended = true; break;
    case SDLK_NUMLOCKCLEAR: k.virtualKey = vk::kNumLock; k.extended = true; break;
    case SDLK_SCROLLLOCK: k.virtualKey = vk::kScroll; break;
    // Punctuation is matched by the character SDL reports for the key, so the result follows the
    // keyboard layout rather than the key's position.
    case SDLK_SEMICOLON: k.virtualKey = 186; break;
    case SDLK_EQUALS: k.virtualKey = 187; break;
    case SDLK_COMMA: k.virtualKey = 188; break;
    case SDLK_MINUS: k.virtualKey = 189; break;
    case SDLK_PERIOD: k.virtualKey = 190; break;
    case SDLK_SLASH: k.virtualKey = 191; break;
    case SDLK_BACKQUOTE: k.virtualKey = 192; break;
    case SDLK_LEFTBRACKET: k.virtualKey = 219; break;
    case SDLK_BACKSLASH: k.virtualKey = 220; break;
    case SDLK_RIGHTBRACKET: k.virtualKey = 221; break;
    case SDLK_QUOTE: k.virtualKey = 222; break;
    default: break;
  }
  return k;
}

int ControlCharacterFor(int virtualKey) {
  switch (virtualKey) {
    case vk::kReturn: return 13;
    case vk::kTab: return 9;
    case vk::kBack: return 8;
    case vk::kEscape: return 27;
    default: return 0;
  }
}

std::uint32_t MouseButtonMessage(int sdlButton, bool pressed, int clicks) {
  std::uint32_t base;
  switch (sdlButton) {
    case 1: base = kMsgLButtonDown; break;
    case 2: base = kMsgMButtonDown; break;
    case 3: base = kMsgRButtonDown; break;
    default: return 0;
  }
  // Relies on the message numbers of each button running press, release, double click. A release
  // ignores the click count.
  if (!pressed) return base + 1;
  // Clicks 1, 2, 3, 4 in quick succession give press, double, press, double, so a fast series
  // reads as pairs.
  if (clicks >= 2 && clicks % 2 == 0) return base + 2;
  return base;
}

// Two steps give 240, or -240 when the system reports the axis flipped.
int WheelDelta(int steps, bool flipped) { return (flipped ? -steps : steps) * 120; }

// Decodes one code point at a time; the bytes 0xC3 0xA9 give (3 << 6) | 0x29 = 233. Unlike
// Utf8ToLatin1, it drops what it cannot represent instead of putting '?' in its place. The text
// must end in a zero byte.
std::vector<int> TextToCharacters(const char* s) {
  std::vector<int> out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    unsigned c = *p;
    std::uint32_t cp;
    int extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { ++p; continue; }
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i) {
      // The offending byte is left unread, so it is decoded on its own next. This also stops a
      // cut-off sequence at the closing zero instead of running past it.
      if ((*p & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (*p & 0x3F);
      ++p;
    }
    // Control codes are kept out because Translate posts Return, Tab, Backspace and Esc itself
    // from the key press; letting them through could deliver them twice.
    if (ok && cp >= 32 && cp <= 255 && cp != 127) out.push_back(static_cast<int>(cp));
  }
  return out;
}

namespace {

// The exit code of a program whose display went away under it.
constexpr int kExitDisplayLost = 3;

// SIGTERM and SIGINT ask the program to end: the handler only notes it, and
// the next look at the queue closes the window, so the program ends through
// its destroy path like a click on the close box. A second signal ends it
// outright.
volatile sig_atomic_t g_stop_requested = 0;

// Does no more than set a sig_atomic_t flag, since little else may be done inside a signal
// handler. Pump acts on it later.
void OnStopSignal(int) { g_stop_requested = 1; }

// Installs the handlers for as long as the object lives and puts the previous ones back
// afterwards. Copying is ruled out because each copy would restore them again.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction sa {};
    sa.sa_handler = &OnStopSignal;
    sigemptyset(&sa.sa_mask);
    // The reset is per signal: after one SIGTERM the next SIGTERM has its default effect, while a
    // first SIGINT still reaches the handler.
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &sa, &oldTerm_);
    sigaction(SIGINT, &sa, &oldInt_);
  }
  ~StopSignals() {
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGINT, &oldInt_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction oldTerm_ {};
  struct sigaction oldInt_ {};
};

class SdlWindowSystem final : public WindowSystem {
 public:
  ~SdlWindowSystem() override {
    // With the display gone every SDL video call would wait on it for good;
    // the process is ending anyway.
    if (!DisplayConnectionLost()) {
      if (window_) SDL_DestroyWindow(window_);
      if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The socket file is removed while the lock is still held. Releasing the lock first would let
    // a new instance bind its own socket at this path, only to have it deleted here. A second
    // instance has socket_ at -1 and so leaves the first one's file alone.
    if (socket_ >= 0) {
      ::close(socket_);
      ::unlink(socketPath_.c_str());
    }
    // Closing the descriptor drops the lock. The lock file itself stays: were it deleted, two
    // processes could hold locks on different files of the same name.
    if (lock_ >= 0) ::close(lock_);
  }

  // Returns true only when the lock is held elsewhere, after asking that instance to come forward.
  // Each other outcome returns false and lets this process run, if need be without listening for
  // raise requests.
  bool RaiseRunningInstance(const std::string& name) override {
    std::string dir;
    // The variable counts only when it is an absolute path to an existing directory; otherwise
    // /tmp is used.
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') {
      struct stat st {};
      if (::stat(run, &st) == 0 && S_ISDIR(st.st_mode)) dir = run;
    }
    std::string stem;
    for (char c : name) {
      // The character functions need a non-negative value, which a plain char above 127 may not
      // be. "My Game" becomes "my-game".
      unsigned char u = static_cast<unsigned char>(c);
      stem += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '-';
    }
    // /tmp is shared between users, so the user id goes into the name: "my-game" for user 1000
    // becomes "my-game-1000".
    if (dir.empty()) {
      dir = "/tmp";
      stem += '-';
      stem += std::to_string(::getuid());
    }
    std::string base = dir;
    base += '/';
    base += stem;
    const std::string lockPath = base + ".lock";
    socketPath_ = base + ".sock";

    // O_CLOEXEC matters because a flock lives as long as any copy of its descriptor, so a program
    // started from here could otherwise keep the lock after this one ends. O_NOFOLLOW makes the
    // open fail on a symbolic link.
    lock_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0) return false;  // no lock to be had: run anyway
    // LOCK_NB makes this fail at once instead of waiting for the other instance to end.
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
      ::close(lock_);
      lock_ = -1;
      AskOtherToRaise();
      return true;
    }
    // First instance: listen for the others' raise requests.
    sockaddr_un addr{};
    // The path and its closing zero must fit into sun_path. With a longer path the lock still
    // keeps the program single, but no requests are received.
    if (socketPath_.size() >= sizeof addr.sun_path) return false;
    ::unlink(socketPath_.c_str());
    // An earlier run that ended abruptly leaves its socket file behind and bind would fail on it,
    // hence the unlink above. Holding the lock shows that no running instance still uses that
    // file.
    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(socket_);
      // Back to -1 so that PollRaiseRequests and the destructor pass the socket by.
      socket_ = -1;
    }
    return false;
  }

  // The class name and the hints are set before SDL_InitSubSystem, because SDL reads them while
  // starting up. videoStarted_ limits the start to one time, so a later window reuses the running
  // subsystem.
  bool CreateMainWindow(const std::string& name, Procedure procedure) override {
    if (!videoStarted_) {
      // The window's class carries the application's name too.
      ::setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
      SDL_SetHint(SDL_HINT_APP_NAME, name.c_str());
      // The program handles its stop signals itself (StopSignals).
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Wendel Tales: cannot open the display: %s\n", SDL_GetError());
        return false;
      }
      videoStarted_ = true;
    }
    // Hidden until the display layer shows it with its first picture, at
    // the size the display gives it: mapping a window and then hiding,
    // resizing and mapping it again costs a round of waits on the window
    // manager each time.
    window_ = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640,
                               480, SDL_WINDOW_HIDDEN);
    if (!window_) {
      std::fprintf(stderr, "Wendel Tales: cannot create the window: %s\n", SDL_GetError());
      return false;
    }
    windowId_ = SDL_GetWindowID(window_);
    WatchDisplayConnection(window_);
    // The handlers go in only once a window exists, because a stop request is carried out by
    // closing one. Before that, the signals keep their earlier effect.
    if (!stopSignals_) stopSignals_ = std::make_unique<StopSignals>();
    procedure_ = std::move(procedure);
    // Makes SDL send SDL_TEXTINPUT events, the source of typed characters in Translate.
    SDL_StartTextInput();
    return true;
  }

  bool HasWindow() const override { return window_ != nullptr; }

  // The destroy message is dispatched while window_ and procedure_ are still set, so its handler
  // can still use the window. Without a window the call does nothing, so repeating it is harmless.
  void DestroyWindow() override {
    if (!window_) return;
    Message m;
    m.type = kMsgDestroy;
    DispatchMessage(m);
    if (!DisplayConnectionLost()) SDL_DestroyWindow(window_);
    window_ = nullptr;
    procedure_ = nullptr;
  }

  void* NativeWindow() const override { return window_; }

  void RaiseWindow() override {
    if (!window_ || DisplayConnectionLost()) return;
    SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
  }

  // Pumps only when the queue is empty, so waiting messages are delivered in order before new
  // input is fetched. A quit code other than 0 is kept even when the display was lost.
  bool PeekMessage(Message& out) override {
    if (queue_.empty()) Pump();
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    // The program ends in order either way, but a lost display is a failure.
    if (out.type == kMsgQuit && out.quitCode == 0 && DisplayConnectionLost()) out.quitCode = kExitDisplayLost;
    return true;
  }

  void PostMessage(const Message& m) override { queue_.push_back(m); }

  // Returns whether a message is waiting. That can be false before the timeout is up, since an SDL
  // event may translate to nothing.
  bool WaitMessage(std::int64_t timeoutUs) override {
    if (queue_.empty()) Pump();
    // Nothing to wait for when a message is there or no time is allowed, and nothing to wait on
    // without a working display.
    if (!queue_.empty() || !videoStarted_ || timeoutUs <= 0 || DisplayConnectionLost()) return !queue_.empty();
    // Whole milliseconds, rounded up: waking a little late is harmless, while
    // waking early would only run a turn with nothing to do.
    const std::int64_t ms = std::min<std::int64_t>((timeoutUs + 999) / 1000, 1000);
    SDL_Event e;
    // The wait takes the event off SDL's queue, so it must be translated here; Pump would not see
    // it again.
    if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) Translate(e);
    Pump();
    return !queue_.empty();
  }

  std::int64_t DefaultProcedure(const Message& m) override {
    // Shows the system cursor when the window procedure passes this message on to the default.
    if (m.type == kMsgSetCursor) SDL_ShowCursor(SDL_ENABLE);
    return WindowSystem::DefaultProcedure(m);
  }


  MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption,
                                  MessageBoxButtons buttons) override {
    SDL_MessageBoxButtonData data[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Cancel"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.window = nullptr;
    box.title = caption.c_str();
    box.message = text.c_str();
    // With a count of 1, SDL reads only the first entry, so Cancel is not offered.
    box.numbuttons = buttons == MessageBoxButtons::OkCancel ? 2 : 1;
    box.buttons = data;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
      // No display to show it on: say it on the terminal and take OK.
      std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
      return MessageBoxResult::Ok;
    }
    // Everything but id 2 counts as OK, including a box that ended without a button.
    return pressed == 2 ? MessageBoxResult::Cancel : MessageBoxResult::Ok;
  }

  // Reads the state SDL keeps as it processes events, so the answer is as fresh as the last Pump.
  // Shift, Ctrl and Alt without a side accept either key.
  bool IsKeyDown(int key) const override {
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod mod = SDL_GetModState();
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    auto scan = [&](SDL_Scancode s) { return keys[s] != 0; };
    switch (key) {
      case vk::kLButton: return buttons & SDL_BUTTON(SDL_BUTTON_LEFT);
      case vk::kRButton: return buttons & SDL_BUTTON(SDL_BUTTON_RIGHT);
      case vk::kMButton: return buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE);
      case vk::kShift: return mod & KMOD_SHIFT;
      case vk::kControl: return mod & KMOD_CTRL;
      case vk::kMenu: return mod & KMOD_ALT;
      case vk::kLShift: return scan(SDL_SCANCODE_LSHIFT);
      case vk::kRShift: return scan(SDL_SCANCODE_RSHIFT);
      case vk::kLControl: return scan(SDL_SCANCODE_LCTRL);
      case vk::kRControl: return scan(SDL_SCANCODE_RCTRL);
      case vk::kLMenu: return scan(SDL_SCANCODE_LALT);
      case vk::kRMenu: return scan(SDL_SCANCODE_RALT);
      default: break;
    }
    // Every other key: look for an SDL key with this virtual-key number.
    for (int s = SDL_SCANCODE_A; s < SDL_NUM_SCANCODES; ++s) {
      // Only held keys are translated. Each goes through the current layout, so asking for 'Q'
      // finds the key that types q, wherever it sits.
      if (!keys[s]) continue;
      if (TranslateSdlKey(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(s))).virtualKey == key)
        return true;
    }
    return false;
  }

  // Only Caps Lock and Num Lock are known here; other keys report false.
  bool IsKeyToggled(int key) const override {
    SDL_Keymod mod = SDL_GetModState();
    if (key == vk::kCapital) return mod & KMOD_CAPS;
    if (key == vk::kNumLock) return mod & KMOD_NUM;
    return false;
  }

  void ShowSystemCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

  bool GetCursorPos(int& x, int& y) const override {
    SDL_GetMouseState(&x, &y);
    // SDL reports window pixels, while callers work in the game's picture. SetCursorPos makes the
    // opposite conversion.
    ToClient(x, y);
    return true;
  }

  void SetCursorPos(int x, int y) override {
    if (!window_ || DisplayConnectionLost()) return;
    GetDisplaySystem().ClientToWindow(window_, &x, &y);
    SDL_WarpMouseInWindow(window_, x, y);
  }

  void ClipCursor(const WindowRect* r) override {
    if (!window_ || DisplayConnectionLost()) return;
    // Null lets the pointer leave the window again.
    if (!r) {
      SDL_SetWindowMouseRect(window_, nullptr);
      return;
    }
    // Copied because ClientToWindow changes its arguments in place and the caller's rectangle is
    // const. The two corners are converted separately, and the width and height are taken from the
    // results.
    int32_t l = r->left, t = r->top, rt = r->right, b = r->bottom;
    GetDisplaySystem().ClientToWindow(window_, &l, &t);
    GetDisplaySystem().ClientToWindow(window_, &rt, &b);
    // The corners map to pixel centres; the rectangle keeps whole pixels.
    SDL_Rect rect{l, t, std::max(rt - l, 1), std::max(b - t, 1)};
    SDL_SetWindowMouseRect(window_, &rect);
  }

 private:
  // Sends one datagram and waits for no answer. Failures are ignored, and RaiseRunningInstance
  // returns true either way.
  void AskOtherToRaise() {
    sockaddr_un addr{};
    if (socketPath_.size() >= sizeof addr.sun_path) return;
    int s = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    static const char kRaise[] = "raise";
    ::sendto(s, kRaise, sizeof kRaise - 1, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&addr),
             sizeof addr);
    ::close(s);
  }

  void PollRaiseRequests() {
    if (socket_ < 0) return;
    // The content is not looked at; any datagram that is not empty counts. The loop empties the
    // socket, so several requests raise the window once.
    char buf[16];
    bool raise = false;
    while (::recv(socket_, buf, sizeof buf, MSG_DONTWAIT) > 0) raise = true;
    if (raise) RaiseWindow();
  }

  void Post(std::uint32_t type) {
    Message m;
    m.type = type;
    queue_.push_back(m);
  }

  // A position in the window's pixels as the game's picture sees it.
  void ToClient(int& x, int& y) const {
    // Without a window there is no mapping, and the position stays as it was.
    if (!window_) return;
    int32_t cx = x, cy = y;
    GetDisplaySystem().WindowToClient(window_, &cx, &cy);
    x = cx;
    y = cy;
  }

  // Raise requests are polled even before video has started, though RaiseWindow does nothing until
  // there is a window. After the display is lost, SDL's events are no longer read.
  void Pump() {
    PollRaiseRequests();
    if (!videoStarted_) return;
    if (!DisplayConnectionLost()) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) Translate(e);
    }
    // A stop signal or a lost display closes the window, once: the destroy
    // path tears the engine down in order and posts the quit message.
    if ((g_stop_requested || DisplayConnectionLost()) && !closing_ && window_) {
      // Set before posting so that later calls do not queue a second close while the first is
      // being handled.
      closing_ = true;
      if (DisplayConnectionLost()) std::fprintf(stderr, "Wendel Tales: the display connection was lost\n");
      Post(kMsgClose);
    }
  }

  // Appends the messages for one SDL event to queue_, which may be none, one or several. Events
  // without a counterpart are dropped.
  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: {
        // Takes the same form as a click on the window's close box below.
        Message m;
        m.type = kMsgSysCommand;
        m.command = kSysCommandClose;
        queue_.push_back(m);
        break;
      }
      case SDL_WINDOWEVENT:
        // Events for other windows are ignored.
        if (e.window.windowID != windowId_) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: {
            Message m;
            m.type = kMsgSysCommand;
            m.command = kSysCommandClose;
            queue_.push_back(m);
            break;
          }
          case SDL_WINDOWEVENT_FOCUS_GAINED: {
            Message m;
            m.type = kMsgActivate;
            m.active = 1;
            queue_.push_back(m);
            // Activation is followed by a cursor message, so the cursor is chosen anew when the
            // window regains the focus.
            Post(kMsgSetCursor);
            break;
          }
          case SDL_WINDOWEVENT_FOCUS_LOST: {
            Message m;
            m.type = kMsgActivate;
            m.active = 0;
            queue_.push_back(m);
            break;
          }
          case SDL_WINDOWEVENT_ENTER:
            Post(kMsgSetCursor);
            break;
          case SDL_WINDOWEVENT_EXPOSED: {
            // The window's two corners are converted to the game's picture, so w and h end up as
            // the right and bottom edge. The area is invalidated before the paint message that is
            // to redraw it is queued.
            int l = 0, t = 0, w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            ToClient(l, t);
            ToClient(w, h);
            InvalidateRect({l, t, w, h});
            Post(kMsgPaint);
            break;
          }
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        KeyInfo k = TranslateSdlKey(e.key.keysym.sym);
        if (k.virtualKey == 0) break;
        bool down = e.type == SDL_KEYDOWN;
        // Keys pressed with alt (and alt itself) are system keys.
        bool system = (e.key.keysym.mod & KMOD_ALT) || k.virtualKey == vk::kMenu ||
                      k.virtualKey == 121 /* F10 */;
        Message m;
        // Alt with Return gives kMsgSysKeyDown and, further down, a kMsgSysChar of 13; Return
        // alone gives kMsgKeyDown and kMsgChar.
        m.type = down ? (system ? kMsgSysKeyDown : kMsgKeyDown) : (system ? kMsgSysKeyUp : kMsgKeyUp);
        m.key = k.virtualKey;
        m.scanCode = k.scanCode;
        m.extended = k.extended;
        // SDL sends a separate key-down event for every automatic repeat, so each message stands
        // for one press.
        m.repeat = 1;
        queue_.push_back(m);
        if (down) {
          // Follows its key message directly, so the two stay in order on the queue.
          if (int c = ControlCharacterFor(k.virtualKey)) {
            Message ch;
            ch.type = system ? kMsgSysChar : kMsgChar;
            ch.key = c;
            queue_.push_back(ch);
          }
        }
        break;
      }
      case SDL_TEXTINPUT:
        // One event can carry several characters, and each gets its own message.
        for (int c : TextToCharacters(e.text.text)) {
          Message m;
          m.type = (SDL_GetModState() & KMOD_ALT) ? kMsgSysChar : kMsgChar;
          m.key = c;
          queue_.push_back(m);
        }
        break;
      case SDL_MOUSEMOTION: {
        Message m;
        m.type = kMsgMouseMove;
        m.x = e.motion.x;
        m.y = e.motion.y;
        ToClient(m.x, m.y);
        queue_.push_back(m);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        std::uint32_t type =
            MouseButtonMessage(e.button.button, e.type == SDL_MOUSEBUTTONDOWN, e.button.clicks);
        // Zero means a button other than left, middle and right.
        if (!type) break;
        Message m;
        m.type = type;
        m.x = e.button.x;
        m.y = e.button.y;
        ToClient(m.x, m.y);
        queue_.push_back(m);
        break;
      }
      case SDL_MOUSEWHEEL: {
        // A purely sideways scroll has no vertical step and is dropped.
        if (e.wheel.y == 0) break;
        Message m;
        m.type = kMsgMouseWheel;
        m.wheelDelta = WheelDelta(e.wheel.y, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
        // The position comes from SDL's current mouse state, not from the event.
        SDL_GetMouseState(&m.x, &m.y);
        ToClient(m.x, m.y);
        queue_.push_back(m);
        break;
      }
      default:
        break;
    }
  }

  SDL_Window* window_ = nullptr;
  Uint32 windowId_ = 0;
  // Null until the first window is created. It is destroyed after the destructor's body has run,
  // so the handlers stay in place during the teardown there.
  std::unique_ptr<StopSignals> stopSignals_;
  bool closing_ = false;
  bool videoStarted_ = false;
  std::deque<Message> queue_;
  // For both descriptors, -1 means not open.
  int lock_ = -1;
  int socket_ = -1;
  // Set by RaiseRunningInstance for either role: the first instance binds this path, and a later
  // one sends to it.
  std::string socketPath_;
};

}  // namespace

std::unique_ptr<WindowSystem> MakeSdlWindowSystem() { return std::make_unique<SdlWindowSystem>(); }

}  // namespace platform
