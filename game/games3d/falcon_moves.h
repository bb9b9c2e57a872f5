// What the two falcons share of their flight: how fast they may close in
// along the track, and how the object a falcon carries bobs under it while
// it flaps.
#pragma once

namespace games3d {

// The z step towards a target dz away: first held within the player's
// speed +- 0.05, then within +-cap, each limit one after the other with
// the lower ones last. At turbo speed the lower bound passes the upper
// one, so the order decides (a clamp between the two would be undefined).
float LimitForwardStep(float dz, float playerSpeed, float cap);

// How much the carried object is raised on a frame of the flapping
// animations: 13 frames up and down; other frames add nothing.
float CarryBob(int frame);

}  // namespace games3d
