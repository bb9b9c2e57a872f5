// Playcourt: the program's entry point. Builds the application object,
// opens the window system and runs the message loop.

#include "game/shell/frontend/intro_task.h"
#include "game/shell/wendel_app.h"
#include "platform/window/window.h"

namespace {

// The one application object, built before the entry point runs.
WendelApp g_wendel;

}  // namespace

int main(int argc, char** argv) {
  g_wendel.SetIntroTaskMaker(&MakeIntroTask);
  platform::InstallWindowSystem(platform::MakeSdlWindowSystem());
  int code = RunApplication(argc, argv);
  platform::InstallWindowSystem(nullptr);
  return code;
}
