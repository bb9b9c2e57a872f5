// The front end's part of the demo data tree: every file of the front-end
// manifest (pictures with captions, spoken voice lines, effects, themes and
// captioned movies; the fonts and the cursor come from their own writers)
// and the empty folders the game writes into.
#pragma once

#include <filesystem>

#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace wtbuild {

// The file of a sound entry: effects are chirps (clicks 0.1 s), voices are
// spoken (SpeechWav), themes are a few seconds of melody that loops.
// Empty for other kinds.
Bytes FrontSoundFile(const FrontEntry& entry);

// The file of a movie entry: 800 x 600, about 2.5 s at 15 frames a second,
// the movie's name as a caption over its own colour, a bar that runs along
// the bottom, and a tone of its own. Empty for other kinds, or when the
// encoders are missing.
Bytes FrontMovieFile(const FrontEntry& entry);

// Writes the files and folders below root; false (and why, on standard
// error) when one cannot be written.
bool WriteFrontEndDemo(const std::filesystem::path& root);

}  // namespace wtbuild
