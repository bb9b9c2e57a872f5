// The front end's placeholder pictures: plain shapes in each entry's own
// colour with a readable caption, drawn into the entry's box and written as
// animations whose bounds are that box. Over looks are brighter, down looks
// darker and pressed in, and a button's normal look is opaque over its whole
// box, so a click anywhere on it counts.
//
// Buttons and pictures are one-cel "QVA99b" files. Backgrounds are
// "QWA99b" files whose cels name their pictures: the plain areas are tiles
// of one colour shared by every background that uses the colour
// ("art/parts/fill-RRGGBB-WxH.qwi"), and only the captions and ornaments are
// pictures of their own ("art/parts/<background>-<n>.qwi"). That keeps the
// full-screen pictures small on disk; in memory they are what they would be
// as one picture.
#pragma once

#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace wtbuild {

struct FrontFile {
  std::string path;  // below the data root, lower case
  Bytes data;
};

// The entry's animation file first, then the picture files its cels name
// (shared tiles come again with every background that uses them, with the
// same bytes). Empty for entries without a picture and for the cursor, which
// has a writer of its own.
std::vector<FrontFile> FrontPictureFiles(const FrontEntry& entry);

// The folder of the background parts.
constexpr const char* kFrontPartsFolder = "art/parts/";

}  // namespace wtbuild
