// Playcourt: the program's entry point. Builds the application object,
// opens the window system and runs the message loop.

#include "core/app/game_application.h"
#include "platform/window/window.h"

namespace {

// The program's application until the game shell provides its own: the
// game's title, picture size and update rate on the engine application.
class PlaycourtApp : public GameApplication {
 public:
  PlaycourtApp() {
    name_ = "Wendel Tales";
    largeIcon_ = 101;
    smallIcon_ = 102;
    width_ = 800;
    height_ = 600;
    depth_ = 16;
    SetFrameRate(30.0f);
  }
};

PlaycourtApp g_playcourt;

}  // namespace

int main(int argc, char** argv) {
  platform::InstallWindowSystem(platform::MakeSdlWindowSystem());
  int code = RunApplication(argc, argv);
  platform::InstallWindowSystem(nullptr);
  return code;
}
