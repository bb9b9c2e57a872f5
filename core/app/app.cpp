/*
 * Turns a command line into tokens, window messages into engine events, and keeps one application
 * object running through a polled message loop. RunApplication hands the arguments to g_app, calls
 * its Init and then repeats RunLoopTurn, which dispatches pending messages, runs a frame and
 * rests. The window layer is given WindowProc as its callback; this translates a message and
 * passes the event to the virtual HandleMessage of g_app. Shutdown follows the same path: a close
 * event destroys the window, and a destroy event calls Exit and posts the quit message that ends
 * the loop. An application object must exist before RunApplication, since its constructor sets
 * g_app.
 */
#include "core/app/app.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/window/window.h"

App* g_app = nullptr;
int g_trace = 0;
int g_mouse_trace = 0;

// Folds only A to Z, so other bytes must match exactly. Both pointers must be non-null. A shorter
// text differs at its terminator, so neither is read past its end.
bool EqualsNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a);
    unsigned char y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// ---- App ----

App::App() { g_app = this; }

App::~App() {
  running_ = false;
  programName_.clear();
  hasProgramName_ = false;
  // A later object may have taken over g_app, so it is cleared only while it still names this one.
  if (g_app == this) g_app = nullptr;
}

bool App::Init() {
  ParseCommandLine();
  running_ = true;
  return true;
}

bool App::Reserved() { return true; }
bool App::RunFrame() { return running_; }
void App::Exit() { running_ = false; }
bool App::ParseOption() { return false; }
bool App::ParseArgument() { return false; }
bool App::ParseProgramName() { return true; }

// Non-zero means handled. WindowProc subtracts 1 from it, so the 1 returned here reaches the
// window layer as 0.
int App::HandleMessage(int event, int, int, int, int) {
  if (event == kEventDestroy) {
    if (g_app) g_app->Exit();
    return 1;
  }
  return 0;
}

int App::GetExitCode() { return exitCode_; }
std::int64_t App::RestMicroseconds() { return 0; }
void App::SetExitCode(int code) { exitCode_ = code; }

// Copies the strings, so argv need not outlive the call. With elements of 4000 and 200 characters,
// the blank brings `used` to 4001, room is 94 and the second is cut to 94; anything after that is
// dropped.
void App::SetArguments(int argc, const char* const* argv) {
  commandLine_ = nullptr;
  arguments_.clear();
  useArguments_ = true;
  // The same overall limit as a command-line text: the elements as they
  // would stand in one line, separated by blanks, cut at kLineLimit.
  int used = 0;
  for (int i = 0; i < argc && argv && argv[i]; ++i) {
    if (i > 0) ++used;
    int room = kLineLimit - used;
    if (room <= 0) break;
    std::string arg(argv[i]);
    if (static_cast<int>(arg.size()) > room) arg.resize(static_cast<std::size_t>(room));
    used += static_cast<int>(arg.size());
    arguments_.push_back(std::move(arg));
  }
}

// Quotes are removed and may open in the middle of a token: -a"b c"d gives -ab cd. An unclosed
// quote runs to the end of the text. False means that no character was gathered.
bool App::NextToken() {
  std::memset(token_, 0, sizeof token_);
  if (!cursor_ || *cursor_ == '\0') return false;
  while (*cursor_ == ' ' || *cursor_ == '\t') ++cursor_;
  int length = 0;
  auto put = [&](char c) {
    // Characters past the limit are consumed but not stored, which keeps the last byte of token_
    // zero as the terminator.
    if (length < kTokenLimit) token_[length++] = c;
  };
  while (*cursor_ != '\0' && *cursor_ != ' ' && *cursor_ != '\t') {
    if (*cursor_ == '"') {
      ++cursor_;
      while (*cursor_ != '\0' && *cursor_ != '"') put(*cursor_++);
      if (*cursor_ == '"') ++cursor_;
    } else {
      put(*cursor_++);
    }
  }
  return length > 0;
}

// Options and "@" tokens leave argumentIndex_ alone. From -1, the text "game -win map" makes
// "game" index 0, the program name, and "map" index 1.
void App::DispatchToken() {
  switch (token_[0]) {
    case '@':
      break;
    case '/':
    case '-':
    case '+':
      ParseOption();
      break;
    default:
      ++argumentIndex_;
      if (argumentIndex_ == 0) {
        programName_ = token_;
        hasProgramName_ = true;
        ParseProgramName();
      } else {
        ParseArgument();
      }
      break;
  }
}

void App::ParseCommandLine() {
  if (useArguments_) {
    argumentIndex_ = -1;
    bool first = true;
    for (const std::string& arg : arguments_) {
      std::memset(token_, 0, sizeof token_);
      // An element may hold up to 4095 characters but token_ takes 2047, hence the min; the
      // cleared buffer supplies the terminator.
      std::memcpy(token_, arg.data(), std::min<std::size_t>(arg.size(), kTokenLimit));
      if (first) {
        // The program's own path comes first and may well start with "/".
        first = false;
        argumentIndex_ = 0;
        programName_ = token_;
        hasProgramName_ = true;
        ParseProgramName();
        continue;
      }
      // An argument the shell passed empty is skipped, not the end.
      if (arg.empty()) continue;
      DispatchToken();
    }
    std::memset(token_, 0, sizeof token_);
    return;
  }
  if (!commandLine_) return;
  std::memset(line_, 0, sizeof line_);
  // strncpy adds no terminator to a text that fills the limit; the extra zeroed byte of line_
  // does.
  std::strncpy(line_, commandLine_, kLineLimit);
  argumentIndex_ = -1;
  cursor_ = line_;
  while (NextToken()) DispatchToken();
  cursor_ = nullptr;
}

// ---- WinApp ----

WinApp::WinApp() { name_ = "WinApp"; }

WinApp::~WinApp() = default;

// The command line is parsed first, because it decides console_. False also covers an instance
// that is already running, and the caller then stops start-up.
bool WinApp::Init() {
  App::Init();
  if (!CreateMainWindow()) return false;
  if (console_) {
    // Output already reaches the terminal; keep the large, fully buffered
    // stream the console mode asks for.
    static char buffer[262144];
    // The stream goes on using this buffer after Init returns, so it has to be static.
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  }
  return true;
}

bool WinApp::ParseOption() {
  const char* word = GetOptionWord();
  if (EqualsNoCase(word, "trace")) {
    g_trace = 1;
    return true;
  }
  if (EqualsNoCase(word, "mousetrace")) {
    g_mouse_trace = 1;
    return true;
  }
  if (EqualsNoCase(word, "console")) {
    console_ = true;
    return true;
  }
  return false;
}

int WinApp::HandleMessage(int event, int a, int b, int c, int modifiers) {
  platform::WindowSystem* ws = platform::GetWindowSystem();
  if (event == kEventDestroy) {
    if (g_app) g_app->Exit();
    if (ws) ws->PostQuitMessage(0);
    return 1;
  }
  if (event == kEventClose) {
    if (ws) ws->DestroyWindow();
    return 1;
  }
  return App::HandleMessage(event, a, b, c, modifiers);
}

bool WinApp::HasMainWindow() const {
  platform::WindowSystem* ws = platform::GetWindowSystem();
  return ws && ws->HasWindow();
}

bool WinApp::CreateMainWindow() {
  platform::WindowSystem* ws = platform::GetWindowSystem();
  if (!ws) return false;
  if (ws->RaiseRunningInstance(name_)) return false;
  // The callback keeps `this`, so the object must outlive the window's use of it.
  return ws->CreateMainWindow(name_, [this](const platform::Message& m) { return WindowProc(m); });
}

// Splits the generic Shift, Control and Alt codes into left and right ones: an extended Control
// gives 163, a plain one 162. Shift is told apart by scan code because its right key carries no
// extended flag.
int WinApp::TranslateKey(int virtualKey, int scanCode, bool extended) {
  switch (virtualKey) {
    case platform::vk::kReturn:
      return extended ? 95 : virtualKey;
    case platform::vk::kShift:
      return scanCode == platform::kScanLeftShift ? 160 : 161;
    case platform::vk::kControl:
      return extended ? 163 : 162;
    case platform::vk::kMenu:
      return extended ? 165 : 164;
    default:
      return virtualKey;
  }
}

int WinApp::GetModifierKeys() {
  platform::WindowSystem* ws = platform::GetWindowSystem();
  if (!ws) return 0;
  namespace vk = platform::vk;
  int m = 0;
  if (ws->IsKeyDown(vk::kLButton)) m |= kModLeftButton;
  if (ws->IsKeyDown(vk::kRButton)) m |= kModRightButton;
  if (ws->IsKeyDown(vk::kShift)) m |= kModShift;
  if (ws->IsKeyDown(vk::kControl)) m |= kModControl;
  if (ws->IsKeyDown(vk::kMButton)) m |= kModMiddleButton;
  if (ws->IsKeyDown(vk::kMenu)) m |= kModAlt;
  if (ws->IsKeyToggled(vk::kCapital)) m |= kModCapsLock;
  return m;
}

namespace {
// Restores the sign of a 16-bit field: 65416 (0xFF88) becomes -120.
int Signed16(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }
// The low half is masked so that a negative value cannot spill into the high half. Pack(640, 480)
// gives 41943520.
int Pack(int high, int low) {
  return static_cast<int>((static_cast<std::uint32_t>(high) << 16) |
                          (static_cast<std::uint32_t>(low) & 0xFFFFu));
}
}  // namespace

WinApp::Translated WinApp::TranslateMessage(const platform::Message& m) {
  Translated t;
  t.modifiers = GetModifierKeys();
  platform::WindowSystem* ws = platform::GetWindowSystem();
  switch (m.type) {
    case platform::kMsgDestroy:
      t.event = kEventDestroy;
      break;
    case platform::kMsgPaint: {
      platform::WindowRect r;
      if (ws && ws->GetUpdateRect(r)) {
        t.event = kEventPaint;
        // The x values take the high halves and the y values the low ones;
        // GameApplication::HandleMessage unpacks them in that order.
        t.a = Pack(r.right, r.bottom);
        t.b = Pack(r.left, r.top);
      }
      break;
    }
    case platform::kMsgClose:
      t.event = kEventClose;
      break;
    case platform::kMsgQuit:
      t.event = kEventQuit;
      t.b = m.quitCode;
      break;
    case platform::kMsgSetCursor:
      t.event = kEventSetCursor;
      break;
    case platform::kMsgKeyDown:
    case platform::kMsgSysKeyDown:
      t.event = kEventKeyDown;
      t.a = m.repeat & 0xFFFF;
      t.b = TranslateKey(m.key, m.scanCode, m.extended);
      break;
    case platform::kMsgKeyUp:
    case platform::kMsgSysKeyUp:
      t.event = kEventKeyUp;
      t.a = 1;
      t.b = TranslateKey(m.key, m.scanCode, m.extended);
      break;
    case platform::kMsgChar:
    case platform::kMsgSysChar:
      t.event = kEventChar;
      t.a = m.repeat & 0xFFFF;
      t.b = m.key;
      break;
    case platform::kMsgMouseWheel:
      t.event = kEventMouseWheel;
      t.c = Signed16(m.wheelDelta);
      break;
    case platform::kMsgActivate:
      if (g_app) {
        // The results of these direct calls are dropped and the event stays kEventNone, so
        // WindowProc still gives the message to the default procedure.
        if (m.active & 3) {
          g_app->HandleMessage(kEventActivate, 0, 0, 0, t.modifiers);
          g_app->HandleMessage(kEventActivateAfter, 0, 0, 0, t.modifiers);
        } else {
          g_app->HandleMessage(kEventDeactivate, 0, 0, 0, t.modifiers);
        }
      }
      break;
    case platform::kMsgSysCommand:
      // Windows uses the low four bits of a system command itself, so they are masked off before
      // comparing.
      if ((m.command & 0xFFF0u) == platform::kSysCommandClose) t.event = kEventSystemClose;
      break;
    case platform::kMsgDeviceChange:
      if (m.command == platform::kDeviceRemoveComplete || m.command == platform::kDeviceArrival) {
        t.event = m.command == platform::kDeviceRemoveComplete ? kEventVolumeRemoved
                                                                : kEventVolumeArrived;
        t.a = static_cast<int>(m.unitMask);
        t.b = m.network ? 0 : 1;
      }
      break;
    default:
      if (m.type >= platform::kMsgMouseMove && m.type <= platform::kMsgMButtonDblClk) {
        // Mouse messages pass their own number through as the event, so the platform and engine
        // numbering must agree over this range.
        t.event = static_cast<int>(m.type);
        t.a = Signed16(m.x);
        t.b = Signed16(m.y);
      }
      break;
  }
  return t;
}

std::int64_t WinApp::WindowProc(const platform::Message& m) {
  platform::WindowSystem* ws = platform::GetWindowSystem();
  Translated t = TranslateMessage(m);
  if (t.event == kEventNone) return ws ? ws->DefaultProcedure(m) : 0;
  int r = g_app ? g_app->HandleMessage(t.event, t.a, t.b, t.c, t.modifiers) : 0;
  // A handler returns its result plus one: 1 answers the message with 0, while 0 leaves it to the
  // default procedure, except for the two kinds below.
  if (r != 0) return r - 1;
  if (t.event == kEventKeyUp || m.type == platform::kMsgSysChar) return 0;
  return ws ? ws->DefaultProcedure(m) : 0;
}

// ---- SingleWinApp ----

SingleWinApp::SingleWinApp() { name_ = "SingleWinApp"; }

SingleWinApp::~SingleWinApp() { mutex_ = nullptr; }

bool SingleWinApp::Init() { return WinApp::Init(); }

void SingleWinApp::Exit() {
  mutex_ = nullptr;
  App::Exit();
}

// ---- Entry point and message loop ----

bool RunLoopTurn(int& exitCode) {
  platform::WindowSystem* ws = platform::GetWindowSystem();
  if (ws) {
    platform::Message m;
    // The count is tested before PeekMessage, so no message is taken and then lost. The cap keeps
    // a flood of messages from starving RunFrame; the rest wait for the next turn.
    for (int taken = 0; taken < kMessagesPerTurn && ws->PeekMessage(m); ++taken) {
      if (m.type == platform::kMsgQuit) {
        exitCode = m.quitCode;
        return false;
      }
      ws->DispatchMessage(m);
    }
  }
  // A finished application does not leave the loop directly. It posts a close so that the window
  // is destroyed first and the quit message ends the loop; without a window layer there is nothing
  // to wait for.
  if (g_app && !g_app->RunFrame()) {
    if (ws) {
      platform::Message close;
      close.type = platform::kMsgClose;
      ws->PostMessage(close);
    } else {
      exitCode = 0;
      return false;
    }
  }
  // Waiting for the window layer rather than spinning: a message (a posted
  // close included) ends the wait at once.
  if (ws && g_app) {
    const std::int64_t rest = g_app->RestMicroseconds();
    if (rest > 0) ws->WaitMessage(rest);
  }
  return true;
}

int RunApplication(int argc, const char* const* argv) {
  auto* app = dynamic_cast<WinApp*>(g_app);
  if (!g_app) return 0;
  if (app) app->SetInstance(nullptr, 1);
  g_app->SetArguments(argc, argv);
  if (!g_app->Init()) {
    // Init may fail halfway, so Exit is called to release what was already made.
    g_app->Exit();
    return 0;
  }
  int code = 0;
  while (RunLoopTurn(code)) {
  }
  return code;
}
