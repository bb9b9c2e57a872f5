// The music themes, the narrator's prompts and the idle reminders by number:
// the file each one plays. The texts are the game's own file names; the
// sound database lower-cases them before they are looked up.
#pragma once

constexpr int kMusicThemeCount = 8;        // themes 1-8; 0 is silence
constexpr int kIntroPromptKinds = 11;      // kinds 0-10; 2-10 have a file
constexpr int kRolloverPromptCount = 22;   // indices 0-21
constexpr int kIdleReminderCount = 4;

// Voice-line priorities.
constexpr int kIdleReminderPriority = 0;
constexpr int kRolloverPriority = 32;
constexpr int kIntroPriority = 64;

struct MusicTheme {
  const char* file;
  bool looped;
};

// Theme 1-8, or null for any other number.
const MusicTheme* FindMusicTheme(int theme);
// Kind 2-10, or null.
const char* IntroPromptPath(int kind);
// Whether a kind's prompt plays at every request (kinds 6, 8, 9, 10); the
// others play once in a run.
bool IntroPromptRepeats(int kind);
// Index 0-21, or null.
const char* RolloverPromptPath(int index);
// Reminder 0-3 (timeout1 ... timeout4), or null.
const char* IdleReminderPath(int index);
// The intro prompts UnloadIntroPrompts frees, in its order (kind 10 is kept).
constexpr int kUnloadedIntroKinds[] = {2, 3, 5, 4, 6, 7, 8, 9};
