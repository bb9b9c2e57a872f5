// What the 3D games' objects use of the application: the named sounds, the
// narrator and the arrow keys (animations come through LoadPicture). Each
// call does nothing (or answers "none") when that part of the application
// is missing, so the objects also run in a world without an application
// around them.
#pragma once

namespace games3d {

// Virtual-key codes the games ask for.
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;

void PlaySound(const char* name);
void StopSound(const char* name);
void Say(const char* name, int priority);
// The key is held.
bool IsKeyDown(int virtualKey);
// The key went down since the last question about it.
bool WasKeyPressed(int virtualKey);

}  // namespace games3d
