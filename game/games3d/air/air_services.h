// The Air objects reach the application through the 3D games' common
// services (sounds, narrator, arrow keys), under the names they use.
#pragma once

#include "game/games3d/services3d.h"

namespace air {

using games3d::kKeyDown;
using games3d::kKeyLeft;
using games3d::kKeyRight;
using games3d::kKeyUp;
using games3d::IsKeyDown;
using games3d::PlaySound;
using games3d::Say;
using games3d::StopSound;
using games3d::WasKeyPressed;

}  // namespace air
