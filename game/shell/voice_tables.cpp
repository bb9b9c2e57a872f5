/*
 * Turns the numbers that stand for music themes, narrator prompts and idle reminders into sound
 * file paths. The tables are private here, and each path or theme lookup checks its number against
 * the table's size and gives null outside it. SetMusic relies on that null: theme 0 finds no
 * entry, so the old music stops and nothing new starts.
 */
#include "game/shell/voice_tables.h"

namespace {

// A row's position is the theme number less one, so a row inserted in the middle renumbers the
// themes after it.
const MusicTheme kThemes[kMusicThemeCount] = {
    {"Sounds\\Music\\gen_music_wendeltheme.wav", true},
    // The success and failure themes are short stings that end by themselves.
    {"Sounds\\Music\\try_music_success.wav", false},
    {"Sounds\\Music\\try_music_fail.wav", false},
    {"Sounds\\Music\\air_music_theme.wav", true},
    {"Sounds\\Music\\ball_music_theme.wav", true},
    {"Sounds\\Music\\pipe_music_theme.wav", true},
    {"Sounds\\Music\\drive_music_theme.wav", true},
    {"Sounds\\Music\\roof_music_theme.wav", true},
};

// Kinds 0 and 1 have no prompt of their own.
const char* const kIntroPrompts[kIntroPromptKinds] = {
    nullptr,
    nullptr,
    "Sounds\\Gen\\high_intro_VO.wav",
    "Sounds\\Gen\\Bonus_intro_VO.wav",
    "Sounds\\Gen\\Cert_intro_VO.wav",
    "Sounds\\Gen\\Cert_intro_no_VO.wav",
    "Sounds\\Gen\\Gen_levintro_VO.wav",
    "Sounds\\Gen\\Login_WenHi_VO.wav",
    "Sounds\\Gen\\Quit_intro_VO.wav",
    "Sounds\\Gen\\Try_intro_VO.wav",
    "Sounds\\Air\\Voice\\air_popintro_VO.wav",
};

// UnloadRolloverPrompts hands every entry to Unload without a null test, so the table must have no
// gaps.
const char* const kRolloverPrompts[kRolloverPromptCount] = {
    "Sounds\\Gen\\Gen_helpRoll_VO.wav",
    "Sounds\\Gen\\Gen_homeRoll_VO.wav",
    "Sounds\\Gen\\Certfull_printroll_VO.wav",
    "Sounds\\Gen\\Free_airroll_VO.wav",
    "Sounds\\Gen\\Free_ballroll_VO.wav",
    "Sounds\\Gen\\Free_driveroll_VO.wav",
    "Sounds\\Gen\\Free_piperoll_VO.wav",
    "Sounds\\Gen\\Free_roofroll_VO.wav",
    "Sounds\\Gen\\Gen_leveasyroll_VO.wav",
    "Sounds\\Gen\\Gen_levmedroll_VO.wav",
    "Sounds\\Gen\\Gen_levhardroll_VO.wav",
    "Sounds\\Gen\\Home_bonusgalleryroll_VO.wav",
    "Sounds\\Gen\\Home_freeplayroll_VO.wav",
    "Sounds\\Gen\\Home_highscoresroll_VO.wav",
    "Sounds\\Gen\\Home_storymoderoll_VO.wav",
    "Sounds\\Gen\\Quit_noroll_VO.wav",
    "Sounds\\Gen\\Quit_yesroll_VO.wav",
    "Sounds\\Gen\\Try_noroll_VO.wav",
    "Sounds\\Gen\\Try_yesroll_VO.wav",
    "Sounds\\Help\\Gen_helpplayroll_VO.wav",
    "Sounds\\Air\\Voice\\air_popwendel_VO.wav",
    "Sounds\\Air\\Voice\\air_popvire_VO.wav",
};

const char* const kIdleReminders[kIdleReminderCount] = {
    "Sounds\\Gen\\Gen_timeout1_VO.wav",
    "Sounds\\Gen\\Gen_timeout2_VO.wav",
    "Sounds\\Gen\\Gen_timeout3_VO.wav",
    "Sounds\\Gen\\Gen_timeout4_VO.wav",
};

}  // namespace

const MusicTheme* FindMusicTheme(int theme) {
  // Themes count from 1: theme 8 reads kThemes[7], while 0 and 9 give null.
  return theme >= 1 && theme <= kMusicThemeCount ? &kThemes[theme - 1] : nullptr;
}

const char* IntroPromptPath(int kind) {
  // Kinds 0 and 1 pass the range check but still give null, so a caller that may pass them must
  // test the result.
  return kind >= 0 && kind < kIntroPromptKinds ? kIntroPrompts[kind] : nullptr;
}

// PlayIntroPrompt clears the played mark again for these kinds, so their next request is not
// turned away.
bool IntroPromptRepeats(int kind) { return kind == 6 || kind == 8 || kind == 9 || kind == 10; }

const char* RolloverPromptPath(int index) {
  return index >= 0 && index < kRolloverPromptCount ? kRolloverPrompts[index] : nullptr;
}

const char* IdleReminderPath(int index) {
  return index >= 0 && index < kIdleReminderCount ? kIdleReminders[index] : nullptr;
}
