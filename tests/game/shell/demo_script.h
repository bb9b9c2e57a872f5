// Script words for the tests that drive the real program on the demo tree
// under X: points of the window, clicks on the manifest's named buttons, and
// waits until a screen shows its background's sample colour. They follow
// screenshot::LaunchScript, which leaves the window's corner in $x and $y.
//
//   out << screenshot::LaunchScript(dir, data, PLAYCOURT_PATH) << demo_script::WaitFunctions(dir)
//       << demo_script::SignIn("Kim") << demo_script::Click("mainbonus") << demo_script::WaitFor("bonus");
//
// A wait that times out writes "no <screen>" to "steps" in the run folder,
// a wait met writes "<screen> up".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/wtbuild/frontend_manifest.h"

namespace demo_script {

// A screen's background entry (its colour and sample point); an empty
// entry, and a failure, for an unknown screen.
inline const wtbuild::FrontEntry& Background(const char* screen) {
  static const wtbuild::FrontEntry none;
  const wtbuild::FrontEntry* e = wtbuild::ScreenBackground(screen);
  EXPECT_NE(e, nullptr) << screen;
  return e ? *e : none;
}

// The window's point (x, y) as the shell computes it.
inline std::string At(int x, int y) {
  return "$((x + " + std::to_string(x) + ")) $((y + " + std::to_string(y) + "))";
}

inline std::string Click(const char* button) {
  const wtbuild::FrontPoint p = wtbuild::ButtonCentre(button);
  EXPECT_TRUE(p.Valid()) << button;
  return "xdotool mousemove " + At(p.x, p.y) + " click 1\n";
}

// "X Y R G B": the screen's sample point and its background colour there.
inline std::string Sample(const char* screen) {
  const wtbuild::FrontEntry& bg = Background(screen);
  return std::to_string(bg.sample.x) + " " + std::to_string(bg.sample.y) + " " + std::to_string(int{bg.colour.r}) +
         " " + std::to_string(int{bg.colour.g}) + " " + std::to_string(int{bg.colour.b});
}

inline std::string WaitFor(const char* screen) { return std::string("wait_for ") + Sample(screen) + " " + screen + "\n"; }

// The shell functions the waits use: near X Y R G B (the window's pixel is
// about that colour) and wait_for X Y R G B NAME (up to 30 seconds, or
// $wait_tries fifths of a second). A script may set $before_wait to a
// command run before each look (one that finds the window again after a
// display change) and $after_wait to one given the name of each screen
// that came up (one that takes its screenshot).
inline std::string WaitFunctions(const std::filesystem::path& dir) {
  const std::string d = dir.string();
  return "near() { import -window root -depth 8 -crop 1x1+$((x + $1))+$((y + $2)) txt:- 2>/dev/null |"
         " awk -F'[(),]' -v r=$3 -v g=$4 -v b=$5 'NR == 2 { d = ($3 - r) ^ 2 + ($4 - g) ^ 2 + ($5 - b) ^ 2;"
         " ok = d < 600 } END { exit !ok }'; }\n"
         "wait_for() { for i in $(seq ${wait_tries:-150}); do $before_wait; near $1 $2 $3 $4 $5 && { echo \"$6 up\" >>'" +
         d + "/steps'; sleep 0.3; $after_wait $6; return 0; }; sleep 0.2; done; echo \"no $6\" >>'" + d +
         "/steps'; return 1; }\n";
}

// The opening movies skipped with space as a player would, until the login
// shows; a space that reached the name box is taken back; then `name` is
// typed and signed in, and the main menu awaited.
inline std::string SignIn(const char* name) {
  return "xdotool mousemove " + At(790, 590) + "\n" + "for i in $(seq 40); do near " + Sample("login") +
         " && break; xdotool key space; sleep 0.5; done\n" + WaitFor("login") +
         "xdotool key BackSpace BackSpace BackSpace BackSpace\n" + "xdotool type --delay 80 " + name +
         "; sleep 0.3; xdotool key Return\n" + WaitFor("main");
}

}  // namespace demo_script
