// The front end's data files: every file the front-end screens open, with
// where each picture lies on the 800 x 600 screen, what it shows or says,
// and which screen shows it. One table drives the demo writer, the loading
// check and the UI tests: a test clicks a named button's centre and checks a
// screen by its background's sample colour, so a layout change needs no
// test edit.
//
// Names: `specPath` is the name as the game asks for it
// ("art\Menu\mainstoryover.qva", "Art\Font\LoginFont1.qvf",
// "Movies\WEN-intro.bik");
// `path` is the file written below the data root, lower case with "/"
// ("art/menu/mainstoryover.qva"). The game's file layer finds one from the
// other. Look-ups take either form, in any case, with either separator.
//
// Pictures carry their place in their art: a picture's box is its bounds
// (left, top) and size, which size code -2 puts on the screen. Thumbnails
// and the medal, which screens place themselves, have boxes at (0, 0).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/qwi.h"

namespace wtbuild {

enum class FrontKind {
  Background,  // a screen's full picture; has a sample point
  Button,      // one look of an image button (X, X + "over", X + "down")
  Picture,     // any other picture: fields, heroes, stills, thumbnails, logos
  Cursor,      // the mouse cursor; its anchor is the arrow's tip
  Font,
  Effect,      // clicks and roll-overs
  Voice,       // spoken lines
  Music,       // themes
  Movie,
};

enum class ButtonLook { None, Normal, Over, Down };

struct FrontPoint {
  int x = -1, y = -1;
  bool Valid() const { return x >= 0 && y >= 0; }
  bool operator==(const FrontPoint&) const = default;
};

struct FrontEntry {
  std::string specPath;
  std::string path;
  FrontKind kind = FrontKind::Picture;
  // Pictures: the box the picture covers (its bounds and size); fonts,
  // sounds and movies: empty.
  Box box;
  // Backgrounds: the colour shown at `sample`; buttons and pictures: the
  // face colour of this look.
  Rgba colour;
  // Backgrounds: a point no widget of the screen covers.
  FrontPoint sample;
  // Buttons: the name X as the game spells it ("mainstory", "CertZoomback",
  // "helpairTurbo") and which look this file is.
  std::string button;
  ButtonLook look = ButtonLook::None;
  // What the picture shows, the voice line says or the movie's caption.
  std::string text;
  // A look that stands for a button that cannot be used ("poplevelmeddis").
  bool disabledLook = false;
  // Music that repeats.
  bool looped = false;
};

// One screen (or pop-up) as the player sees it.
struct FrontScreen {
  std::string name;        // "login", "main", "hub", "poplevel", "help-air" ...
  std::string background;  // game name of its background picture
  // Image buttons on it, by name.
  std::vector<std::string> buttons;
  // Other pictures it places by their art, by game name. Pictures with the
  // same box take turns in one place (the try-again hero, the stills).
  std::vector<std::string> pictures;
  // Areas its own widgets use (the login list, the high-score rows, name
  // labels): no picture of the screen but the background covers them.
  std::vector<Box> keepClear;
};

// Every file, in the order the demo writer writes them.
const std::vector<FrontEntry>& FrontEndManifest();
const std::vector<FrontScreen>& FrontEndScreens();
// The empty folders the front end needs below the data root ("data" for the
// profiles, "Prints" where pages land without a printer).
const std::vector<std::string>& FrontEndFolders();

// "art\Menu\Zoom.qva" -> "art/menu/zoom.qva".
std::string WrittenPath(std::string_view specPath);

// Null when the manifest has no such file.
const FrontEntry* FindFrontEntry(std::string_view name);
// One look of a named button; null when there is none.
const FrontEntry* FindFrontButton(std::string_view button, ButtonLook look = ButtonLook::Normal);
// The centre of a button's box, where its normal picture is opaque; an
// invalid point for an unknown name.
FrontPoint ButtonCentre(std::string_view button);
const FrontScreen* FindFrontScreen(std::string_view name);
// The background entry of a screen (its colour and sample point); null for
// an unknown screen.
const FrontEntry* ScreenBackground(std::string_view screen);

// The help pages, as the help screen numbers them (1 Air, 2 Balloon,
// 3 Pipe, 4 Drive, 5 Roof): the screen's name ("help-air").
std::string HelpScreenName(int gameId);

}  // namespace wtbuild
