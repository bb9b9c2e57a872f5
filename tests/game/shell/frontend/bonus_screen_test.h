// What the tests of the bonus gallery and the certificates share: a screen
// that records its entries and its update results, and a fixture on the
// stand-in art that notes the narrator's lines and clicks buttons by name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend_fixtures.h"
#include "gallery_fixtures.h"

namespace gallery_test {

template <class S>
class Watched : public S {
 public:
  void Enter() override {
    ++entries;
    S::Enter();
  }
  int Update() override {
    const int r = S::Update();
    if (r != 0) results.push_back(r);
    return r;
  }
  int entries = 0;
  std::vector<int> results;
};

class BonusScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frontend_test::WriteFrontEndArt(h.root);
    // The narrator's lines as they start.
    h.afterUpdate = [this] {
      const std::string now = h.App().currentSpeech;
      if (now != lastSpeech && !now.empty()) said.push_back(now);
      lastSpeech = now;
    };
  }
  void Click(const char* button, int updates = 2) {
    h.ClickCentre(GalleryBox(button));
    h.Step(updates);
  }
  int Said(const std::string& line) const { return static_cast<int>(std::count(said.begin(), said.end(), line)); }
  // Stops of a sound a voice was playing.
  int Stops(const std::string& name) const {
    int n = 0;
    for (const harness::SoundCall& c : h.h.SoundCalls(harness::SoundCall::Kind::Stop)) n += c.name == name;
    return n;
  }
  bool Playing(const std::string& name) {
    const std::vector<std::string> v = h.h.PlayingVoices();
    return std::find(v.begin(), v.end(), name) != v.end();
  }
  static bool Offered(GraphicObject* b) { return b && b->IsVisible() && !(b->GetState() & kStateDisabled); }

  shell_harness::Harness h;
  std::vector<std::string> said;
  std::string lastSpeech;
};

}  // namespace gallery_test
