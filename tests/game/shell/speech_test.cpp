// Music, the speech queue, the prompts and the idle reminder, on the sound
// calls the real driver carries out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/harness/harness.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/voice_tables.h"
#include "game/shell/wendel_app.h"
#include "graphics/ui/graphic_object.h"
#include "tools/wtbuild/wav.h"

namespace {

using harness::Harness;
using harness::SoundCall;

// Only the ASCII letters A to Z change; other bytes pass through whatever the locale. The tests
// compare names with pendingSpeech and the call log byte for byte, so both sides have to be folded
// alike.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// The sound database's name of a game path.
std::string Name(const char* path) { return Lower(path); }

// Every voice and theme file, as tones: themes 2 s, intro lines 1 s,
// roll-over lines 0.5 s, reminders 0.3 s.
void WriteVoices(const std::filesystem::path& root) {
  const wtbuild::WavFormat mono;
  // ASSERT_TRUE inside this lambda leaves only the lambda, so a failed write is reported with its
  // path and the remaining files are still written.
  auto write = [&](const char* path, double seconds) {
    // The file on disk gets forward slashes, while Name keeps the backslashes for comparing with
    // the sound calls. "Sounds\Gen\A.wav" is written as "sounds/gen/a.wav" but looked for in the
    // log as "sounds\gen\a.wav".
    std::string rel = Lower(path);
    std::replace(rel.begin(), rel.end(), '\\', '/');
    ASSERT_TRUE(wtbuild::WriteFile(root, rel, wtbuild::ToneWav(mono, 440, 0.3, seconds))) << rel;
  };
  // Themes are numbered from 1 and the intro prompts written here begin at kind 2; the other two
  // tables start at 0.
  for (int t = 1; t <= kMusicThemeCount; ++t) write(FindMusicTheme(t)->file, 2.0);
  for (int k = 2; k < kIntroPromptKinds; ++k) write(IntroPromptPath(k), 1.0);
  for (int i = 0; i < kRolloverPromptCount; ++i) write(RolloverPromptPath(i), 0.5);
  for (int i = 0; i < kIdleReminderCount; ++i) write(IdleReminderPath(i), 0.3);
}

class SpeechTest : public ::testing::Test {
 protected:
  explicit SpeechTest(harness::Options o = {}) : h(o) {}
  // The game flow started here loops until done, calling body once and then waiting one update.
  // Tests swap body while it runs. The final ClearSoundCalls drops whatever start-up logged, so
  // every test counts its calls from nothing.
  void SetUp() override {
    WriteVoices(h.Root());
    ASSERT_TRUE(h.Start([this] {
      while (!done) {
        if (body) body();
        harness::WaitUpdates(1);
      }
    }));
    h.Step(1);
    h.ClearSoundCalls();
  }
  // The loop sees done only after its current wait, so two updates are run to let it return before
  // the fixture goes away.
  void TearDown() override {
    done = true;
    h.Step(2);
  }
  WendelApp& app() { return h.App(); }
  // Counts starts since the last ClearSoundCalls, including sounds that have ended; Playing asks
  // about this moment instead.
  int PlaysOf(const std::string& name) const {
    const auto plays = h.Plays();
    return static_cast<int>(std::count(plays.begin(), plays.end(), name));
  }
  bool Playing(const std::string& name) {
    const auto v = h.PlayingVoices();
    return std::find(v.begin(), v.end(), name) != v.end();
  }

  // Declared first and so destroyed last: done and body are gone before h is. The flow reads both,
  // which is why TearDown has to end it beforehand.
  Harness h;
  bool done = false;
  std::function<void()> body;  // once per update, on the game-flow thread
};

const std::string kTheme1 = Name("Sounds\\Music\\gen_music_wendeltheme.wav");
const std::string kSuccess = Name("Sounds\\Music\\try_music_success.wav");

TEST_F(SpeechTest, AThemeStartsOnceAndSilenceUnloadsIt) {
  app().SetMusic(1);
  // Asking again for the theme that is already set must cause neither a second load nor a second
  // play.
  app().SetMusic(1);
  h.Step(1);
  EXPECT_EQ(h.Plays(), (std::vector<std::string>{kTheme1}));
  EXPECT_EQ(h.SoundCalls(SoundCall::Kind::Load).size(), 1u);
  const SoundCall play = h.SoundCalls(SoundCall::Kind::Play)[0];
  EXPECT_EQ(play.priority, 0);
  EXPECT_EQ(play.volume, 127);
  EXPECT_EQ(play.pan, 64);
  // Looped: still on after more than its length.
  h.Step(90);
  // Ninety updates of 33,333 microseconds make about 3 s, against a tone of 2 s.
  EXPECT_TRUE(Playing(kTheme1));
  app().SetMusic(0);
  EXPECT_EQ(app().musicTheme, 0);
  // Read without a Step in between: the unload happens inside SetMusic(0) itself and does not wait
  // for an update.
  const auto unloads = h.SoundCalls(SoundCall::Kind::Unload);
  ASSERT_EQ(unloads.size(), 1u);
  EXPECT_EQ(unloads[0].name, kTheme1);
  h.Step(1);
  EXPECT_FALSE(Playing(kTheme1));
}

TEST_F(SpeechTest, TheSuccessThemeIsNotLooped) {
  app().SetMusic(2);
  h.Step(1);
  EXPECT_TRUE(Playing(kSuccess));
  h.Step(61);  // 2 s of sound and a little more
  EXPECT_FALSE(Playing(kSuccess));
  // musicTheme holds the theme last asked for, so it stays 2 although the sound has run out.
  EXPECT_EQ(app().musicTheme, 2);
  // A theme outside 1-8 is silence.
  app().SetMusic(9);
  app().SetMusic(-3);
  h.Step(1);
  EXPECT_EQ(PlaysOf(kSuccess), 1);
  EXPECT_EQ(h.Plays().size(), 1u);
}

TEST_F(SpeechTest, AWaitingLineYieldsOnlyToOneOfEqualOrHigherPriority) {
  const char* high = "Sounds\\Gen\\High_intro_VO.wav";
  const char* low = "Sounds\\Gen\\Gen_helpRoll_VO.wav";
  app().Say(high, 64);
  // Only one line can wait. The 32 does not displace the waiting 64 and is lost, not queued behind
  // it.
  app().Say(low, 32);
  EXPECT_STREQ(app().pendingSpeech, Name(high).c_str());
  EXPECT_EQ(app().pendingSpeechPriority, 64);
  h.Step(2);
  EXPECT_EQ(h.Plays(), (std::vector<std::string>{Name(high)}));
  EXPECT_EQ(h.Plays().size(), 1u);

  // Forty updates, about 1.33 s, outlast the 1 s of the longest speech tone, so the second half
  // begins with nobody speaking.
  h.Step(40);
  h.ClearSoundCalls();
  app().Say(low, 32);
  // The same two lines in the other order: 64 replaces the waiting 32, which is then never heard.
  app().Say(high, 64);
  EXPECT_STREQ(app().pendingSpeech, Name(high).c_str());
  h.Step(2);
  EXPECT_EQ(h.Plays(), (std::vector<std::string>{Name(high)}));
}

TEST_F(SpeechTest, ARollOverLineDuringAnIntroLineIsDroppedForGood) {
  app().PlayIntroPrompt(2);
  h.Step(2);
  ASSERT_TRUE(Playing(Name(IntroPromptPath(2))));
  app().SayRollover(0);
  h.Step(2);
  EXPECT_EQ(PlaysOf(Name(RolloverPromptPath(0))), 0);
  // The empty slot shows that the line was thrown away and is not being held back until the intro
  // line ends.
  EXPECT_EQ(app().pendingSpeech[0], '\0');
  // Not delayed either: after the intro line nothing follows.
  h.Step(40);
  EXPECT_EQ(PlaysOf(Name(RolloverPromptPath(0))), 0);
  EXPECT_TRUE(h.PlayingVoices().empty());
}

TEST_F(SpeechTest, AnIntroLineStopsAPlayingRollOverLine) {
  app().SayRollover(3);
  h.Step(2);
  ASSERT_TRUE(Playing(Name(RolloverPromptPath(3))));
  h.ClearSoundCalls();
  app().PlayIntroPrompt(3);
  h.Step(2);
  const auto stops = h.SoundCalls(SoundCall::Kind::Stop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].name, Name(RolloverPromptPath(3)));
  EXPECT_EQ(h.Plays(), (std::vector<std::string>{Name(IntroPromptPath(3))}));
  EXPECT_EQ(h.SoundCalls(SoundCall::Kind::Play)[0].priority, 0);  // the prompt's own sound priority
  EXPECT_STREQ(app().currentSpeech, Name(IntroPromptPath(3)).c_str());
  // The speech queue's priority, which decides who may interrupt whom, is a different number from
  // the sound priority of 0 checked above.
  EXPECT_EQ(app().currentSpeechPriority, 64);
}

TEST_F(SpeechTest, TheLineAlreadyPlayingIsNotRestarted) {
  app().PlayIntroPrompt(6);
  h.Step(2);
  // Even 100, above the 64 of an intro line, does not restart it: the same path counts as already
  // being said.
  for (int priority : {0, 64, 100}) {
    app().Say(IntroPromptPath(6), priority);
    h.Step(1);
  }
  EXPECT_EQ(PlaysOf(Name(IntroPromptPath(6))), 1);
  EXPECT_TRUE(h.SoundCalls(SoundCall::Kind::Stop).empty());
}

TEST_F(SpeechTest, OnceAndEveryTimePrompts) {
  for (int i = 0; i < 2; ++i) {
    app().PlayIntroPrompt(7);  // the login greeting: once per run
    h.Step(2);
    // With the two updates before it this makes 37, about 1.23 s, so the 1 s line is over before
    // the next request. Otherwise a missing play could be due to the line still sounding.
    h.Step(35);
    app().PlayIntroPrompt(6);  // the level intro: every time
    h.Step(2);
    h.Step(35);
  }
  EXPECT_EQ(PlaysOf(Name(IntroPromptPath(7))), 1);
  EXPECT_EQ(PlaysOf(Name(IntroPromptPath(6))), 2);
  // Only a once-per-run prompt sets its mark; kind 6 leaves its own false and can therefore play
  // again.
  EXPECT_TRUE(app().introPromptPlayed[7]);
  EXPECT_FALSE(app().introPromptPlayed[6]);
}

TEST_F(SpeechTest, UnloadingTheIntroPromptsKeepsThePilotIntro) {
  // No update runs between these requests, so at most one line is waiting at the end, yet the
  // unloading below covers the others too.
  for (int k = 2; k <= 10; ++k) app().PlayIntroPrompt(k);
  h.Step(2);
  ASSERT_STRNE(app().currentSpeech, "");
  h.ClearSoundCalls();
  app().UnloadIntroPrompts();
  EXPECT_EQ(app().currentSpeech[0], '\0');
  std::vector<std::string> unloaded;
  for (const SoundCall& c : h.SoundCalls(SoundCall::Kind::Unload)) unloaded.push_back(c.name);
  std::vector<std::string> expected;
  // The comparison includes the order, in which 5 comes before 4. Kind 10 must not appear at all.
  for (int k : {2, 3, 5, 4, 6, 7, 8, 9}) expected.push_back(Name(IntroPromptPath(k)));
  EXPECT_EQ(unloaded, expected);
}

TEST_F(SpeechTest, RollOverPromptsFollowTheEnteredNotification) {
  GraphicObject button;
  // Without a notification on the button nothing is said, and a null object is accepted and
  // ignored.
  app().PlayRolloverPrompt(&button, 4);
  app().PlayRolloverPrompt(nullptr, 4);
  h.Step(2);
  EXPECT_TRUE(h.Plays().empty());
  button.NotifyHighlighted();
  app().PlayRolloverPrompt(&button, 4);
  // Bit 32 is the notification. PlayRolloverPrompt clears it, so entering the button once gives
  // one line, however often a screen calls this.
  EXPECT_EQ(button.GetNotify() & 32u, 0u);  // taken
  h.Step(2);
  EXPECT_EQ(h.Plays(), (std::vector<std::string>{Name(RolloverPromptPath(4))}));
  h.ClearSoundCalls();
  app().UnloadRolloverPrompts();
  EXPECT_EQ(h.SoundCalls(SoundCall::Kind::Unload).size(), 1u);  // the one that was loaded
}

TEST_F(SpeechTest, PromptNumbersOutsideTheirTablesAreIgnored) {
  app().PlayIntroPrompt(-1);
  app().PlayIntroPrompt(11);
  app().PlayIntroPrompt(1000000);
  app().SayRollover(22);
  app().SayRollover(-1);
  GraphicObject button;
  // The notification is raised so that only the number 22 can be the reason for the silence.
  button.NotifyHighlighted();
  app().PlayRolloverPrompt(&button, 22);
  EXPECT_EQ(app().pendingSpeech[0], '\0');
  IdlePrompt::EnableFor(11);
  body = [this] { app().UpdateIdlePrompt(); };
  // 460 updates pass the reminder's mark at 451 once and stay well short of the second at 902.
  h.Step(460);
  body = nullptr;
  // IdlePrompt's state is static and would outlive this fixture if left enabled.
  IdlePrompt::Disable();
  // Kind 11 has no prompt: only the plain reminder can have come.
  for (const std::string& n : h.Plays()) EXPECT_EQ(n, Name(IdleReminderPath(2)));
}

TEST_F(SpeechTest, ALongPathIsCutTo511Characters) {
  const std::string path(600, 'A');
  app().Say(path.c_str(), 64);
  EXPECT_EQ(std::strlen(app().pendingSpeech), 511u);
  EXPECT_EQ(app().pendingSpeech[0], 'a');
  // Null is ignored before priority matters: at 100 it would otherwise have replaced the waiting
  // 64.
  app().Say(nullptr, 100);
  EXPECT_EQ(std::strlen(app().pendingSpeech), 511u);
  h.Step(2);  // nothing by that name: nothing plays, nothing breaks
  EXPECT_TRUE(h.Plays().empty());
}

// Runs the idle reminder for `updates` updates from a fresh Enable and
// returns, per reminder, the call number that offered it and its file.
std::vector<std::pair<int, std::string>> IdleRun(harness::Harness& h, std::function<void()>& body, int updates,
                                                  const std::function<void(int)>& each = {}) {
  std::vector<std::pair<int, std::string>> out;
  int calls = 0;
  // Enable does not zero a running count, so the call numbers returned are right only if
  // idleFrames is already 0, as Disable leaves it.
  IdlePrompt::Enable();
  body = [&] {
    ++calls;
    // The slot is emptied first, so whatever it holds after UpdateIdlePrompt was offered by this
    // very call.
    GetApp()->pendingSpeech[0] = '\0';
    GetApp()->UpdateIdlePrompt();
    if (GetApp()->pendingSpeech[0]) out.push_back({calls, GetApp()->pendingSpeech});
  };
  for (int i = 0; i < updates; ++i) {
    if (each) each(i);
    h.Step(1);
  }
  // The lambda refers to calls and out, which end with this function, so it has to be removed
  // before returning.
  body = nullptr;
  IdlePrompt::Disable();
  return out;
}

TEST_F(SpeechTest, IdleRemindersComeEvery451UpdatesInASeededOrder) {
  SeedRand(1);  // the harness seeds the same after start-up
  std::vector<std::string> expected;
  for (int i = 0; i < 2; ++i) expected.push_back(Name(IdleReminderPath(Rand() % 4)));
  // Seeded again so the run draws the same two numbers as the loop above. This holds only while
  // nothing else calls Rand during the run.
  SeedRand(1);
  // 903 is twice 451 plus one, enough for exactly two reminders.
  const auto run = IdleRun(h, body, 903);
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0].first, 451);
  EXPECT_EQ(run[1].first, 902);
  EXPECT_EQ(run[0].second, expected[0]);
  EXPECT_EQ(run[1].second, expected[1]);
  // Offered with priority 0, and carried out.
  EXPECT_GE(h.Plays().size(), 1u);
}

TEST_F(SpeechTest, AHeldButtonKeepsTheReminderAwayAndMovingDoesNot) {
  h.Press(10, 10);
  EXPECT_TRUE(IdleRun(h, body, 600).empty());
  h.Release(10, 10);
  h.Step(1);
  // x runs from 20 to 69 and starts over, so the pointer moves at every update; the reminder still
  // comes on call 451.
  const auto moved = IdleRun(h, body, 460, [this](int i) { h.Move(20 + i % 50, 30); });
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].first, 451);
}

TEST_F(SpeechTest, IdleKindsChooseTheirPrompt) {
  IdlePrompt::EnableFor(8);
  EXPECT_EQ(IdlePrompt::kind, 8);
  body = [this] { app().UpdateIdlePrompt(); };
  h.Step(452);
  EXPECT_EQ(PlaysOf(Name(IntroPromptPath(8))), 1);
  body = nullptr;
  // Enable keeps a running count but resets the kind; Disable clears both.
  IdlePrompt::idleFrames = 17;
  IdlePrompt::Enable();
  EXPECT_EQ(IdlePrompt::idleFrames, 17);
  EXPECT_EQ(IdlePrompt::kind, 0);
  IdlePrompt::Disable();
  EXPECT_FALSE(IdlePrompt::enabled);
  EXPECT_EQ(IdlePrompt::idleFrames, 0);
  IdlePrompt::Enable();
  EXPECT_EQ(IdlePrompt::idleFrames, 0);
  IdlePrompt::Disable();
}

class SilentSpeechTest : public SpeechTest {
 protected:
  // Static because it is called to make the base's argument, before any part of the fixture
  // exists.
  static harness::Options NoAudio() {
    harness::Options o;
    o.audio = false;
    return o;
  }
  SilentSpeechTest() : SpeechTest(NoAudio()) {}
};

TEST_F(SilentSpeechTest, WithoutAnAudioDeviceTheQueueStillWorks) {
  ASSERT_FALSE(h.Window().boxes.empty());  // the offer to go on without sound
  EXPECT_EQ(h.Sound(), nullptr);
  app().SetMusic(1);
  app().PlayIntroPrompt(2);
  h.Step(2);
  EXPECT_STREQ(app().currentSpeech, Name(IntroPromptPath(2)).c_str());
  app().SayRollover(0);
  h.Step(2);
  // Nothing plays on the silent driver, so nothing is in the way.
  EXPECT_STREQ(app().currentSpeech, Name(RolloverPromptPath(0)).c_str());
  // Unloading and silencing have to work with no sound driver object at all, and the program has
  // to be still running afterwards.
  app().UnloadIntroPrompts();
  app().UnloadRolloverPrompts();
  app().SetMusic(0);
  h.Step(1);
  EXPECT_TRUE(h.Running());
}

}  // namespace
