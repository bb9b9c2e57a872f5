// What the Pipe level writer and the tests need of the Pipe art writer.
#pragma once

#include <string>

namespace wtbuild {

// Frames of the two jump animations; frames 5-12 draw him in the air.
constexpr int kPipeJumpFrames = 16;
// Frames of the inchworm's switch turn; it turns the dial at frame 18.
constexpr int kPipeInchwormTurnFrames = 24;

namespace pipe_art {

// The fruit picture for a pick-up's points, "\" separators, from the root.
std::string FruitPicture(float points);

}  // namespace pipe_art

}  // namespace wtbuild
