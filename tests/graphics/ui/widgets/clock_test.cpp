// The clock: counting at the engine's update rate, the text, warning ticks,
// expiry with its sound, and times out of range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ui/clock.h"
#include "sound/sound_info.h"
#include "tests/graphics/ui/widgets/widget_fixture.h"
#include "tests/sound/recording_sound_driver.h"

using namespace ui_harness;
using namespace widgets_test;

namespace {

class ClockTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ASSERT_TRUE(sound_.Init(&info_));
  }
  Clock* Make(Harness& h) {
    Clock* c = new Clock();
    h.gm->AddToCurrentLayer(c);
    c->SetObjectRect(Rect{0, 0, 60, 10}, true, true);
    c->SetFont(font_);
    return c;
  }
  void Update(Harness& h) { h.gm->UpdateTree(33333, nullptr, &sound_); }
  SoundInfo info_;
  RecordingSoundDriver sound_;
};

TEST_F(ClockTest, CountsDownOnceEveryThirtyUpdates) {
  Harness h;
  Clock* c = Make(h);
  c->SetTime(0, 0, 5);
  c->SetTarget(0, 0, 0);
  c->SetEndSound(11);
  EXPECT_STREQ(c->GetTimeText(), "05");
  c->Start(true);
  std::vector<std::string> texts;
  std::vector<int> changedAt;
  std::string last = c->GetTimeText();
  // The bound only stops the loop if the clock never expires; the target is met at update 121,
  // after changes at 1, 31, 61 and 91.
  for (int u = 1; u <= 200 && !c->IsExpired(); ++u) {
    Update(h);
    if (last != c->GetTimeText()) {
      last = c->GetTimeText();
      texts.push_back(last);
      changedAt.push_back(u);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"04", "03", "02", "01", "00"}));
  ASSERT_EQ(changedAt.size(), 5u);
  EXPECT_EQ(changedAt[0], 1);  // the first second passes at once
  // Thirty steps of 33,333 make 999,990 microseconds, a little short of a second, and the count
  // still moves after 30, not 31.
  for (size_t i = 1; i < changedAt.size(); ++i) EXPECT_EQ(changedAt[i] - changedAt[i - 1], 30);
  EXPECT_TRUE(c->IsExpired());
  EXPECT_FALSE(c->IsRunning());
  EXPECT_EQ(sound_.log, (std::vector<std::string>{"default 11"}));
  EXPECT_EQ(c->TotalSeconds(), 0);
}

TEST_F(ClockTest, MinutesStayShownAndWarningTicks) {
  Harness h;
  Clock* c = Make(h);
  c->SetTime(0, 1, 0);
  EXPECT_STREQ(c->GetTimeText(), "1:00");
  c->SetTarget(0, 0, 55);
  c->SetWarningSeconds(3);
  c->SetTickSound(12);
  c->SetEndSound(13);
  c->Start(true);
  Update(h);
  EXPECT_STREQ(c->GetTimeText(), "0:59");
  // One second an update from here on.
  std::vector<std::string> calls;
  // Each entry joins the text, the warning mark and the first sound of one update. With target 55
  // and 3 warning seconds, 58, 57 and 56 have 3, 2 and 1 seconds left and tick; at 55 nothing is
  // left, so the end sound takes the tick's place.
  for (int i = 0; i < 10 && !c->IsExpired(); ++i) {
    sound_.log.clear();
    h.gm->UpdateTree(1000000, nullptr, &sound_);
    calls.push_back(std::string(c->GetTimeText()) + (c->IsWarning() ? " w" : "") +
                    (sound_.log.empty() ? "" : " " + sound_.log[0]));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"0:58 w default 12", "0:57 w default 12", "0:56 w default 12",
                                             "0:55 default 13"}));
  EXPECT_TRUE(c->IsExpired());
}

TEST_F(ClockTest, TargetNotAheadExpiresAtOnce) {
  Harness h;
  Clock* c = Make(h);
  c->SetEndSound(11);
  struct Case {
    int time, target;
    bool down, expires;
  };
  for (const Case& k : {Case{5, 5, false, true}, Case{5, 5, true, true}, Case{5, 9, true, true},
                        Case{9, 5, false, true}, Case{5, 9, false, false}, Case{9, 5, true, false}}) {
    // One clock runs all the cases, so Start must drop the expired mark of the case before.
    // Counting down needs a target below the time, counting up one above it; equal times expire in
    // both directions.
    c->SetTime(0, 0, k.time);
    c->SetTarget(0, 0, k.target);
    c->Start(k.down);
    EXPECT_EQ(c->IsExpired(), k.expires) << k.time << " " << k.target;
    EXPECT_EQ(c->IsRunning(), !k.expires);
  }
  c->Stop();
  Update(h);
  // Expiry inside Start is silent: the end sound is set, but neither the cases nor the update
  // after Stop logs it.
  EXPECT_TRUE(sound_.log.empty());
}

TEST_F(ClockTest, OutOfRangeTimes) {
  Harness h;
  Clock* c = Make(h);
  c->SetTime(0, 0, 75);  // carried into a minute
  EXPECT_STREQ(c->GetTimeText(), "1:15");
  c->SetTime(-4, -1, -30);
  EXPECT_EQ(c->TotalSeconds(), 0);
  // These arguments overflow 32 bits when added up as seconds; the clock must still hold a legal
  // time, with its seconds at 59 and a short text.
  c->SetTime(INT32_MAX, INT32_MAX, INT32_MAX);
  EXPECT_EQ(c->TotalSeconds() % 60, 59);
  EXPECT_LT(std::string(c->GetTimeText()).size(), 16u);
  // Counting up from a carried time still meets the target.
  c->SetTime(0, 0, 58);
  c->SetTarget(0, 0, 62);
  c->Start(false);
  // The target of 62 is carried to 1:02 as well, so four one-second updates reach it from 58; a
  // seconds field left at 62 would never match.
  for (int i = 0; i < 10 && !c->IsExpired(); ++i) h.gm->UpdateTree(1000000, nullptr, &sound_);
  EXPECT_TRUE(c->IsExpired());
  EXPECT_STREQ(c->GetTimeText(), "1:02");
  // The time is drawn.
  h.FillBack(0);
  h.Settle();
  EXPECT_EQ(h.CountIn(Rect{0, 0, 60, 10}, Rgb565(kYellow)), 4 * 16);  // four 4 x 4 glyphs
}

}  // namespace
