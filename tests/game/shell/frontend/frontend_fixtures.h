// Small stand-ins for the front end's art (every button a filled rectangle
// at a known place, so tests click the middle of a named button), recording
// doubles of the game screens, and helpers for the save files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/games3d/world3d.h"
#include "game/shell/frontend/game_table.h"
#include "game/shell/save_data.h"
#include "game/shell/screen.h"
#include "game/shell/shell_harness.h"
#include "gallery_fixtures.h"
#include "platform/movie/movie_fixtures.h"
#include "tools/wtbuild/movie.h"

namespace frontend_test {

// Where the stand-in art puts each button (the same place on every screen
// that shares the art).
inline const std::map<std::string, Rect>& Buttons() {
  static const std::map<std::string, Rect> boxes = {
      {"loginname", {60, 200, 390, 248}},   {"loginselect", {60, 280, 390, 328}},
      {"loginstart", {60, 360, 220, 410}},  {"loginprev", {700, 200, 760, 240}},
      {"loginnext", {700, 358, 760, 398}},  {"mainhelp", {700, 520, 780, 580}},
      {"mainstory", {300, 120, 500, 170}},  {"mainfree", {300, 190, 500, 240}},
      {"mainhigh", {300, 260, 500, 310}},   {"mainbonus", {300, 330, 500, 380}},
      {"mainquit", {300, 400, 500, 450}},   {"mainlogin", {300, 470, 500, 520}},
      {"quityes", {250, 350, 370, 410}},    {"quitno", {430, 350, 550, 410}},
      {"popleveleasy", {150, 250, 300, 330}}, {"poplevelmed", {325, 250, 475, 330}},
      {"poplevelhard", {500, 250, 650, 330}},
      {"hubdrive", {40, 100, 260, 250}},    {"hubpipe", {290, 100, 510, 250}},
      {"hubball", {540, 100, 760, 250}},    {"hubroof", {165, 280, 385, 430}},
      {"hubair", {415, 280, 635, 430}},     {"hubhome", {20, 520, 100, 580}},
  };
  return boxes;
}

inline Rect Box(const std::string& name) { return Buttons().at(name); }

// Colours of the pictures tests look for on the screen.
constexpr wtbuild::Rgba kFailColour{200, 0, 0, 255};
constexpr wtbuild::Rgba kNeutralCColour{0, 200, 0, 255};
constexpr wtbuild::Rgba kNeutralAColour{0, 0, 200, 255};
constexpr Rect kHeroBox{40, 150, 280, 450};

// Every picture and font the front-end screens open, as plain rectangles.
inline void MakeFrontEndArt(const std::filesystem::path& root) {
  using shell_harness::WriteButtonArt;
  using shell_harness::WritePicture;
  shell_harness::WriteMenuFonts(root);
  // Names of up to 31 characters fit the 314-pixel name box.
  shell_harness::WriteFont(root, "art/font/loginfont1.qvf", 18);
  // 18-pixel rows: eleven fit the 198-pixel list.
  shell_harness::WriteFont(root, "art/font/loginfont2.qvf", 18);
  shell_harness::WriteFont(root, "art/font/scorewhite.qvf", 16);
  const Rect screen{0, 0, 800, 600};
  for (const char* bg : {"login", "main", "quit", "tryagain", "win", "poplevel", "hub", "high"})
    WritePicture(root, std::string("art/menu/") + bg + ".qva", screen, {20, 20, 60, 255});
  for (const auto& [name, box] : Buttons()) WriteButtonArt(root, "art/menu/" + name, box);
  WritePicture(root, "art/menu/poplevelmeddis.qva", Box("poplevelmed"), {90, 90, 90, 255});
  WritePicture(root, "art/menu/poplevelharddis.qva", Box("poplevelhard"), {90, 90, 90, 255});
  WritePicture(root, "art/menu/int_wen_fail_01.qva", kHeroBox, kFailColour);
  WritePicture(root, "art/menu/int_wen_neutralc_01.qva", kHeroBox, kNeutralCColour);
  WritePicture(root, "art/menu/int_wen_neutrala_01.qva", kHeroBox, kNeutralAColour);
  WritePicture(root, "art/menu/int_wen_success_01.qva", kHeroBox, {250, 200, 0, 255});
  WritePicture(root, "art/menu/gen_medaldiamond.qva", Rect{0, 0, 100, 100}, {0, 250, 250, 255});
  WritePicture(root, "art/mousecur.qva", Rect{0, 0, 8, 8}, {255, 255, 255, 255});
  WritePicture(root, "art/title.qva", screen, {250, 250, 0, 255});
  gallery_test::MakeGalleryArt(root);
}

// The art is made once for the whole test run (it takes a while in a debug
// build) into a shared folder, then copied below root. A process that finds the folder made uses it; one that loses the
// race to publish it uses the winner's.
inline void WriteFrontEndArt(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  static const fs::path made = [] {
    const char* tmp = std::getenv("WT_TEST_TMP");
    const fs::path base = tmp ? tmp : fs::temp_directory_path();
    // Named after the build of this file, so changed art is made anew.
    const std::string stamp = std::to_string(std::hash<std::string>()(__DATE__ " " __TIME__));
    const fs::path dir = base / ("frontend_art." + stamp);
    if (fs::exists(dir / "done")) return dir;
    const fs::path mine = base / ("frontend_art." + stamp + "." + std::to_string(std::random_device()()));
    fs::remove_all(mine);
    fs::create_directories(mine);
    MakeFrontEndArt(mine);
    std::ofstream(mine / "done") << "1";
    std::error_code ec;
    fs::rename(mine, dir, ec);
    if (ec) fs::remove_all(mine);
    return dir;
  }();
  fs::copy(made, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::remove(root / "done");
  fs::create_directories(root / "Data");
}

// --- save files -----------------------------------------------------------------

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A profile file as SaveData writes it, with the given story fields.
inline void WriteProfile(const std::filesystem::path& root, const std::string& name, int stage = 0,
                         int level = 0, int score = 0) {
  SaveData s;
  s.SetPlayerName(name.c_str());
  s.storyStage = stage;
  s.storyLevel = level;
  s.storyScore = score;
  uint8_t bytes[SaveData::kProfileFileSize];
  s.WriteProfile(bytes);
  std::filesystem::create_directories(root / "Data");
  std::ofstream out(root / "Data" / (name + ".dat"), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// --- movies ------------------------------------------------------------------------

// A movie of one plain colour (64 x 48, 15 frames a second), so that a test
// tells from the screen which movie plays.
inline void WriteColourMovie(const std::filesystem::path& root, const std::string& file,
                             wtbuild::Rgba colour, int frames) {
  wtbuild::MovieSpec spec;
  spec.width = 64;
  spec.height = 48;
  spec.frames = frames;
  spec.tone = false;
  spec.painter = [colour](int, int w, int hgt, uint8_t* rgb) {
    for (int i = 0; i < w * hgt; ++i) {
      rgb[3 * i] = colour.r;
      rgb[3 * i + 1] = colour.g;
      rgb[3 * i + 2] = colour.b;
    }
  };
  ASSERT_TRUE(wtbuild::WriteFile(root, file, wtbuild::WriteMovie(spec))) << file;
}

// A colour movie under the file name the game asks for, and the name a test
// knows it by.
struct ColourMovieFile {
  const char* file;
  const char* name;
  wtbuild::Rgba colour;
};

// Notes which of the colour movies is on the screen after each update.
class MovieWatch {
 public:
  void Add(const std::string& name, wtbuild::Rgba colour) { names_[ui_harness::Rgb565(colour)] = name; }
  void Look(shell_harness::Harness& h) {
    const auto it = names_.find(static_cast<uint16_t>(h.ScreenPixel(400, 300)));
    const std::string now = it == names_.end() ? "" : it->second;
    if (!now.empty() && now != last_) seen.push_back(now);
    last_ = now;
  }
  const std::string& Showing() const { return last_; }
  std::vector<std::string> seen;

 private:
  std::map<uint16_t, std::string> names_;
  std::string last_;
};

// --- game-screen doubles ------------------------------------------------------------

// What one attempt was given and what it is to answer.
struct AttemptRecord {
  int game = -1;
  GameSetup setup;
  int startDelayUs = -1;
  bool loaded = false;
  bool unloaded = false;
  bool detached = false;
  bool destroyed = false;
};

// The Update result and the points gained of one attempt: -2 home, -3
// lost, a positive value won.
struct Outcome {
  int update = 1;
  int gained = 0;
};

class StubWorld : public World3D {};

// A game screen double on its game's layer. The 3D doubles ask for the 3D
// mode and set a stub world in Load, and leave the mode when they end.
class DoubleGameScreen : public Screen {
 public:
  DoubleGameScreen(AttemptRecord* record_, Outcome outcome_) : record(record_), outcome(outcome_) {
    layerId = GameLayer(record_->game);
  }
  void SetPoints(int p) override { points = p; }
  int GetPoints() override { return points; }
  void Load() override {
    record->loaded = true;
    if (IsGame3D(record->game)) {
      GetApp()->RequestEnter3D();
      GetApp()->SetWorld(new StubWorld());
    }
  }
  void Start() override {
    record->startDelayUs = startDelayUs;
    startDelayUs = 0;
  }
  void Unload() override {
    record->unloaded = true;
    Screen::Unload();
  }
  int Update() override {
    // A game comments its play: the deepest the game flow goes.
    GetApp()->Say("Sounds\\Gen\\Gen_timeout1_VO.wav", 0);
    points += outcome.gained;
    if (IsGame3D(record->game)) GetApp()->RequestLeave3D();
    return outcome.update;
  }
  AttemptRecord* record;
  Outcome outcome;
  int points = 0;
};

class DoubleAttempt : public GameAttempt {
 public:
  DoubleAttempt(AttemptRecord* record, Outcome outcome) : screen(record, outcome) {
    screen.SetPoints(record->setup.startPoints);
  }
  ~DoubleAttempt() override { screen.record->destroyed = true; }
  Screen& GetScreen() override { return screen; }
  void AfterUnload() override { screen.record->detached = true; }
  DoubleGameScreen screen;
};

class ChosenPilot : public PilotChoice {
 public:
  explicit ChosenPilot(int choice_) : choice(choice_) {}
  int Choose() override { return choice; }
  int choice;
};

// The game table of a test: each attempt takes the next scripted outcome
// (won with 100 points once the script is used up).
class RecordingGames : public GameScreens {
 public:
  RecordingGames() { InstallGameScreens(this); }
  ~RecordingGames() override { InstallGameScreens(nullptr); }
  std::unique_ptr<GameAttempt> MakeAttempt(int game, const GameSetup& setup) override {
    auto record = std::make_unique<AttemptRecord>();
    record->game = game;
    record->setup = setup;
    records.push_back(std::move(record));
    Outcome o = next < outcomes.size() ? outcomes[next] : Outcome{1, 100};
    ++next;
    return std::make_unique<DoubleAttempt>(records.back().get(), o);
  }
  std::unique_ptr<PilotChoice> MakePilotChoice() override {
    ++pilotChoices;
    return std::make_unique<ChosenPilot>(pilot);
  }

  std::vector<Outcome> outcomes;
  size_t next = 0;
  std::vector<std::unique_ptr<AttemptRecord>> records;
  int pilot = 1;
  int pilotChoices = 0;  // pilot pop-ups made
};

}  // namespace frontend_test
