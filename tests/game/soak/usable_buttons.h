// The buttons of the current layer a player can click: visible with every
// parent, not disabled, taking the mouse, with some area on the 800 x 600
// screen.
#pragma once

#include <string_view>
#include <vector>

class GraphicObject;
namespace harness {
class Harness;
}

namespace soak {

std::vector<const GraphicObject*> UsableButtons(harness::Harness& h);
// Whether one of them covers the point.
bool UsableButtonAt(harness::Harness& h, int x, int y);
// Whether one of them is the front end's button `name`: it lies exactly on
// the manifest's box for it. A game's own widget that only covers the same
// point (Pipe's plunger icon sits where the hub keeps Home) is not it.
bool ShowsFrontButton(harness::Harness& h, std::string_view name);

}  // namespace soak
