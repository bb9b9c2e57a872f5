// The buttons of the current layer a player can click: visible with every
// parent, not disabled, taking the mouse, with some area on the 800 x 600
// screen.
#pragma once

#include <vector>

class GraphicObject;
namespace harness {
class Harness;
}

namespace soak {

std::vector<const GraphicObject*> UsableButtons(harness::Harness& h);
// Whether one of them covers the point.
bool UsableButtonAt(harness::Harness& h, int x, int y);

}  // namespace soak
