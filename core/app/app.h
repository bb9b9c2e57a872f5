#pragma once
// The application chain App -> WinApp -> SingleWinApp (-> GameApplication):
// the command line, the main window, the translation of window messages into
// engine events and the window procedure. One application object exists;
// g_app points to it for as long as it lives.

#include <cstdint>
#include <string>
#include <vector>

#include "core/events.h"

namespace platform {
struct Message;
class WindowSystem;
}  // namespace platform

class App {
 public:
  App();
  virtual ~App();

  App(const App&) = delete;
  App& operator=(const App&) = delete;

  virtual bool Init();
  virtual bool Reserved();
  virtual bool RunFrame();
  virtual void Exit();
  // The current token is an option ("/", "-" or "+" first).
  virtual bool ParseOption();
  // The current token is a plain argument after the program name.
  virtual bool ParseArgument();
  // The first plain token was stored as the program name.
  virtual bool ParseProgramName();
  // One engine event; 0 = not handled.
  virtual int HandleMessage(int event, int a, int b, int c, int modifiers);
  virtual int GetExitCode();
  virtual void SetExitCode(int code);
  // How long the message loop may wait for the next message once this turn
  // is done, in microseconds: 0 goes on at once, as a loop that never
  // sleeps does. A message ends the wait at once.
  virtual std::int64_t RestMicroseconds();

  void ParseCommandLine();
  bool NextToken();

  // The command line as one text (null: none). The text must outlive the
  // parse.
  void SetCommandLine(const char* text) { commandLine_ = text; arguments_.clear(); useArguments_ = false; }
  // The command line as the program's argument vector: each element is one
  // token, already unquoted by the shell.
  void SetArguments(int argc, const char* const* argv);

  const char* GetName() const { return name_; }
  const char* GetProgramName() const { return hasProgramName_ ? programName_.c_str() : nullptr; }
  const char* GetToken() const { return token_; }
  // The option word: the token without its first character.
  const char* GetOptionWord() const { return token_[0] ? token_ + 1 : token_; }
  int GetArgumentIndex() const { return argumentIndex_; }
  bool IsRunning() const { return running_; }

  static constexpr int kLineLimit = 4095;
  static constexpr int kTokenLimit = 2047;

 protected:
  void DispatchToken();

  const char* name_ = "App";

 private:
  std::string programName_;
  bool hasProgramName_ = false;
  const char* commandLine_ = nullptr;
  std::vector<std::string> arguments_;
  bool useArguments_ = false;
  char token_[kTokenLimit + 1] = {};
  int argumentIndex_ = 0;
  bool running_ = false;
  int exitCode_ = 0;
  char line_[kLineLimit + 1] = {};
  const char* cursor_ = nullptr;
};

class WinApp : public App {
 public:
  WinApp();
  ~WinApp() override;

  bool Init() override;
  bool ParseOption() override;
  int HandleMessage(int event, int a, int b, int c, int modifiers) override;
  virtual bool CreateMainWindow();

  // Turns a window message into an engine event (event 0: none). Activation
  // is handed to the application at once and gives no event.
  struct Translated {
    int event = kEventNone, a = 0, b = 0, c = 0, modifiers = 0;
  };
  Translated TranslateMessage(const platform::Message& m);
  static int TranslateKey(int virtualKey, int scanCode, bool extended);
  static int GetModifierKeys();
  // The main window's procedure.
  std::int64_t WindowProc(const platform::Message& m);

  void SetInstance(void* instance, int showCommand) { instance_ = instance; showCommand_ = showCommand; }
  bool HasMainWindow() const;
  bool GetConsoleFlag() const { return console_; }
  std::uint32_t GetWindowStyle() const { return style_; }
  std::uint32_t GetExtendedWindowStyle() const { return exStyle_; }
  int GetLargeIcon() const { return largeIcon_; }
  int GetSmallIcon() const { return smallIcon_; }

 protected:
  void* instance_ = nullptr;
  int showCommand_ = 0;
  bool console_ = false;
  std::uint32_t exStyle_ = 0x40200;
  std::uint32_t style_ = 0x80CA0000;
  int largeIcon_ = 0;
  int smallIcon_ = 0;
};

class SingleWinApp : public WinApp {
 public:
  SingleWinApp();
  ~SingleWinApp() override;
  bool Init() override;
  void Exit() override;

 protected:
  // An instance lock a derived class may hold; none in this system.
  void* mutex_ = nullptr;
};

extern App* g_app;
extern int g_trace;
extern int g_mouse_trace;

// Compares ASCII text without regard to case.
bool EqualsNoCase(const char* a, const char* b);

// The entry point's work: stores the instance, reads the command line,
// initialises the application and runs the message loop until a quit
// message arrives. Returns the program's exit code.
int RunApplication(int argc, const char* const* argv);

// One turn of the message loop: up to 25 pending messages, then RunFrame,
// then, when the application has nothing due, a wait for the next message
// or the next due time (RestMicroseconds). Returns false when a quit message
// was taken; `exitCode` is then its code.
bool RunLoopTurn(int& exitCode);
constexpr int kMessagesPerTurn = 25;
