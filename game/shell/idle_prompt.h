// The idle reminder: while enabled, every screen update without the left
// mouse button held counts, and past 450 of them (15 seconds) the narrator
// reminds the player (WendelApp::UpdateIdlePrompt). Global state of its own,
// not part of the application: the intro enables it, screens set its kind,
// movies and the games disable it.
#pragma once

#include <cstdint>

struct IdlePrompt {
  static bool enabled;
  static int32_t idleFrames;
  // The intro prompt kind of the screen (0: a plain reminder).
  static int32_t kind;

  // On (the count restarts only when it was off); kind 0.
  static void Enable();
  // Enable, then the kind.
  static void EnableFor(int kind);
  // Off (the count restarts when it was on); kind 0.
  static void Disable();

  // Updates after which a reminder is offered.
  static constexpr int32_t kIdleLimit = 450;
};
