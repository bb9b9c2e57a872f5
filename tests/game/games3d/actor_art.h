// Art and sounds for tests of the 3D games' objects, written into a data
// root under the names the games ask for: plain one-colour animations and
// short tones, plus how the harness names a sound the game played, and the
// base of the games' object fixtures: a harness, game ticks by hand and
// the sounds the engine carried out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "game/harness/harness.h"
#include "graphics/resources/anim_state.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qwi.h"
#include "tools/wtbuild/wav.h"

namespace art3d {

// A game path ("Art\Air\x.qva") as the file below the root.
inline std::string FileOf(std::string gamePath) {
  std::replace(gamePath.begin(), gamePath.end(), '\\', '/');
  for (char& c : gamePath) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return gamePath;
}

// How the harness names a sound it played.
inline std::string SoundName(std::string gamePath) {
  std::string s = FileOf(std::move(gamePath));
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

// An animation of `frames` frames, each one w x h cel at (x, y) from the
// anchor, in one colour.
inline bool WriteAnimation(const std::filesystem::path& root, const std::string& gamePath,
                           int frames, uint16_t playMode, int w = 8, int h = 8, int x = 0,
                           int y = 0, wtbuild::Rgba colour = {200, 40, 40, 255}) {
  wtbuild::QvaAnimation a;
  a.playMode = playMode;
  const wtbuild::Bytes image = wtbuild::WriteQwi(wtbuild::MakeQwi(wtbuild::Picture(w, h, colour)));
  for (int i = 0; i < frames; ++i) {
    wtbuild::QvaFrame f;
    wtbuild::QvaCel cel;
    cel.x = x;
    cel.y = y;
    cel.image = image;
    f.cels.push_back(cel);
    a.frames.push_back(f);
  }
  wtbuild::FitBounds(a);
  return wtbuild::WriteFile(root, FileOf(gamePath), wtbuild::WriteQva(a));
}

inline bool WriteTone(const std::filesystem::path& root, const std::string& gamePath) {
  return wtbuild::WriteFile(root, FileOf(gamePath),
                            wtbuild::ToneWav(wtbuild::WavFormat{}, 440.0, 0.2, 0.05));
}

// A world (or any class with a virtual destructor) that counts its
// deletions, for tests of who deletes a game's world and how often.
template <class Base>
class DeletionCounted : public Base {
 public:
  explicit DeletionCounted(int* deletions) : deletions_(deletions) {}
  ~DeletionCounted() override { ++*deletions_; }

 private:
  int* deletions_;
};

// A harness for tests that build a game's worlds and tick them by hand
// (the application draws nothing of them).
template <class World>
class WorldFixture : public ::testing::Test {
 protected:
  // One game update: the engine (keys taken, queued sounds played), then
  // the world.
  void Tick(World& w, int n = 1) {
    for (int i = 0; i < n; ++i) {
      h.Step(1);
      w.Update();
    }
  }

  // Plays (or stops) of a sound the engine carried out so far.
  int PlayCount(const std::string& gamePath) { return Count(harness::SoundCall::Kind::Play, gamePath); }
  int StopCount(const std::string& gamePath) { return Count(harness::SoundCall::Kind::Stop, gamePath); }

  harness::Harness h;

 private:
  int Count(harness::SoundCall::Kind kind, const std::string& gamePath) {
    h.Step(1);
    const std::string name = SoundName(gamePath);
    int n = 0;
    for (const harness::SoundCall& c : h.SoundCalls(kind)) n += c.name == name;
    return n;
  }
};

}  // namespace art3d
