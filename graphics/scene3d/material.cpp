/*
 * Turns texture and material records from a stream, or ready images, into palettised bitmaps and
 * colour stages, and hands them to the video driver when drawn. MaterialLibrary reads a name, then
 * lets Material read the rest; Material fills its stages, and a stage fills its Texture. Drawing
 * takes the same path down: Material picks a stage, the stage picks texture or plain colour, and
 * Texture picks a detail level. Named materials form a binary tree that owns its nodes. A reader
 * that rejects a record tries to step past it where the length is known, because the next chunk
 * starts directly behind.
 */
#include "graphics/scene3d/material.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/file.h"
#include "graphics/resources/image.h"
#include "core/le_fields.h"
#include "graphics/video/video_driver.h"

namespace {

constexpr uint16_t kTagTextures = 0x4454;  // "TD"
constexpr int16_t kTextureMarker = 0x7FFF;
// Size of the local buffers, not of a field in the stream: ReadCString consumes a longer name to
// its terminator and keeps the first 63 characters.
constexpr int kSetNameSize = 64;
constexpr int kPaletteBytes = 256 * 3;

// out must have room for 256 entries. The stream holds three bytes per entry and no alpha, so
// every entry is made opaque. On a short read, out is left untouched.
bool ReadPalette(File* stream, Colour* out) {
  uint8_t rgb[kPaletteBytes];
  if (!le::Bytes(stream, rgb, kPaletteBytes)) return false;
  for (int i = 0; i < 256; ++i) {
    out[i].red = rgb[3 * i];
    out[i].green = rgb[3 * i + 1];
    out[i].blue = rgb[3 * i + 2];
    out[i].alpha = 255;
  }
  return true;
}

// The layout of a texture record's header.
struct TextureHeader {
  // Decides the layout of the data: 0 is one byte a pixel without a palette, 1 a palette and two
  // bytes a pixel, 2 a palette and one byte a pixel, 3 the same as 2 but with several levels and
  // 16 extra bytes after each level and after the last.
  int kind = 0;
  int width = 0;
  int height = 0;
  int levelCount = 1;
};

// The first number is the width itself unless it equals the marker, in which case the kind and
// then the width follow. So 64, 32 is a 64 by 32 picture of kind 0 with one level, while 0x7FFF,
// 3, 64, 32, 4 is the same size with four levels. A negative level count becomes 0.
bool ReadTextureHeader(File* stream, TextureHeader* h) {
  int16_t first = 0, kind = 0, width = 0, height = 0;
  if (!le::I16(stream, &first)) return false;
  if (first == kTextureMarker) {
    if (!le::I16(stream, &kind) || !le::I16(stream, &width)) return false;
  } else {
    width = first;
  }
  if (!le::I16(stream, &height)) return false;
  h->kind = kind;
  h->width = width;
  h->height = height;
  h->levelCount = 1;
  if (kind == 3) {
    int16_t levels = 0;
    if (!le::I16(stream, &levels)) return false;
    h->levelCount = levels > 0 ? levels : 0;
  }
  return true;
}

// Bytes the level data of a texture takes; -1 when the size is not positive.
int64_t TextureDataBytes(const TextureHeader& h) {
  // Must count exactly what Texture::Read consumes, since Skip relies on it to reach the next
  // record. For kind 3 at 4 by 4 with three levels: 768 for the palette, 16 + 16, 4 + 16 and 1 +
  // 16 for the levels, and 16 at the end, 853 in all.
  if (h.width <= 0 || h.height <= 0) return -1;
  int64_t total = 0;
  int64_t w = h.width, hh = h.height;
  for (int i = 0; i < h.levelCount; ++i) {
    if (h.kind == 1) {
      total += kPaletteBytes + w * hh * 2;
    } else {
      if ((h.kind == 2 || h.kind == 3) && i == 0) total += kPaletteBytes;
      total += w * hh;
      if (h.kind == 3) total += 16;
    }
    w /= 2;
    hh /= 2;
  }
  if (h.kind == 3) total += 16;
  return total;
}

// Bytes a texture record with a non-positive size still takes.
int64_t BadTextureBytes(const TextureHeader& h) {
  // With no pixels, just the palette and the 16-byte blocks remain. Kind 3 with three levels gives
  // 768 + 16 * 4 = 832.
  int64_t total = 0;
  if (h.kind == 1) total += kPaletteBytes;
  if (h.kind == 2 || h.kind == 3) total += kPaletteBytes;
  if (h.kind == 3) total += 16 * (int64_t{h.levelCount} + 1);
  return total;
}

}  // namespace

// A null stream counts as ended. When the stream ends early the characters read so far stay in the
// buffer, terminated. With size 4, "abcdef" leaves "abc" and still returns true.
bool ReadCString(File* stream, char* buffer, int size) {
  if (!buffer || size <= 0) return false;
  int n = 0;
  buffer[0] = 0;
  for (;;) {
    const int c = stream ? stream->ReadByte() : -1;
    if (c < 0) {
      buffer[n] = 0;
      return false;
    }
    if (c == 0) break;
    if (n < size - 1) buffer[n++] = static_cast<char>(c);
  }
  buffer[n] = 0;
  return true;
}

// ---------------------------------------------------------------- Texture

Texture::Texture() = default;

// Clear sets the order of release. Left to the members, destruction would run against their
// declaration and drop texture handles before the material handles made from them, and palettes
// before the bitmaps pointing at them.
Texture::~Texture() { Clear(); }

void Texture::Clear() {
  materialHandles.SetCapacity(0, 8);
  textureHandles.SetCapacity(0, 8);
  // A bitmap's palette is a plain pointer into memory held by palettes. It is cut here so that a
  // bitmap still referenced elsewhere does not point at a freed palette.
  for (int i = 0; i < levels.Count(); ++i) {
    if (levels[i]) levels[i]->palette = nullptr;
  }
  levels.SetCapacity(0, 8);
  palettes.SetCapacity(0, 8);
}

// The four arrays are indexed by the same level number and must keep equal counts; if one cannot
// grow, all are emptied. Zero changes nothing, which suits the callers because they call Clear
// first.
bool Texture::ResizeArrays(int n) {
  if (n <= 0) return true;
  if (!levels.SetCapacity(n, 8) || !palettes.SetCapacity(n, 8) ||
      !materialHandles.SetCapacity(n, 8) || !textureHandles.SetCapacity(n, 8)) {
    Clear();
    return false;
  }
  levels.count = palettes.count = materialHandles.count = textureHandles.count = n;
  return true;
}

bool Texture::Read(File* stream, bool key) {
  Clear();
  colourKey = key ? 1 : 0;
  TextureHeader h;
  if (!ReadTextureHeader(stream, &h)) return false;
  const int64_t bytes = TextureDataBytes(h);
  if (bytes < 0) {
    // A picture without pixels; its record is still passed over so that
    // what follows reads in place.
    le::Skip(stream, BadTextureBytes(h));
    return false;
  }
  // Checked before anything is allocated, so a header claiming a huge picture fails here instead
  // of reserving memory for it.
  if (bytes > le::Remaining(stream)) return false;
  // Levels that halve down to nothing carry no pixels and are left out.
  int usable = 0;
  // An 8 by 2 picture with four levels goes 8 by 2, 4 by 1, 2 by 0, so two are usable. The loop
  // below still runs over all four, because the left-out ones can have 16-byte blocks in the
  // stream.
  for (int w = h.width, hh = h.height; usable < h.levelCount && w > 0 && hh > 0; w /= 2, hh /= 2) {
    ++usable;
  }
  if (!ResizeArrays(usable)) return false;

  SharedRef<Colour[]> sharedPalette;
  std::vector<uint8_t> row;
  int w = h.width, hh = h.height;
  for (int i = 0; i < h.levelCount; ++i, w /= 2, hh /= 2) {
    SharedRef<Colour[]> palette;
    if (h.kind == 1 || ((h.kind == 2 || h.kind == 3) && i == 0)) {
      palette.Reset(new Colour[256]);
      if (!palette || !ReadPalette(stream, palette.Get())) {
        Clear();
        return false;
      }
      // Kinds 2 and 3 store one palette, ahead of level 0; later levels take a reference to it.
      if (h.kind != 1) sharedPalette = palette;
    } else if (h.kind == 2 || h.kind == 3) {
      palette = sharedPalette;
    }
    Bitmap* bitmap = nullptr;
    if (i < usable) {
      levels[i].Reset(new Bitmap(w, hh, kFormatPalette8));
      bitmap = levels[i].Get();
      if (!bitmap || !bitmap->pixels) {
        Clear();
        return false;
      }
      palettes[i] = palette;
      bitmap->palette = palette.Get();
    }
    const int pairBytes = h.kind == 1 ? 2 : 1;
    row.resize(static_cast<size_t>(w) * pairBytes);
    for (int y = 0; y < hh; ++y) {
      if (!le::Bytes(stream, row.data(), static_cast<int>(row.size()))) {
        Clear();
        return false;
      }
      if (!bitmap) continue;
      uint8_t* dst = bitmap->PixelAddress(0, y);
      if (pairBytes == 2) {
        // Of each two-byte pixel the second byte is kept as the palette index; the first is
        // dropped.
        for (int x = 0; x < w; ++x) dst[x] = row[2 * static_cast<size_t>(x) + 1];
      } else {
        std::memcpy(dst, row.data(), static_cast<size_t>(w));
      }
    }
    if (h.kind == 3 && !le::Skip(stream, 16)) {
      Clear();
      return false;
    }
  }
  if (h.kind == 3 && !le::Skip(stream, 16)) {
    Clear();
    return false;
  }
  return true;
}

bool Texture::Skip(File* stream) {
  TextureHeader h;
  if (!ReadTextureHeader(stream, &h)) return false;
  const int64_t bytes = TextureDataBytes(h);
  return le::Skip(stream, bytes < 0 ? BadTextureBytes(h) : bytes);
}

// Images that lie side by side in one array; they are passed on as a list of pointers to the other
// overload.
bool Texture::ReadFromImages(const Image* images, int count) {
  if (!images || count <= 0) {
    Clear();
    return false;
  }
  std::vector<const Image*> list;
  for (int i = 0; i < count; ++i) list.push_back(images + i);
  return ReadFromImages(list.data(), count);
}

bool Texture::ReadFromImages(const Image* const* images, int count) {
  Clear();
  if (!images || count <= 0) return false;
  // All images are checked before any level is built, so one unsuitable picture leaves the texture
  // empty rather than half filled.
  for (int i = 0; i < count; ++i) {
    const Image* image = images[i];
    if (!image || !image->HasPlainRows() || !image->GetPalette() || image->GetWidth() <= 0 ||
        image->GetHeight() <= 0) {
      return false;
    }
  }
  if (!ResizeArrays(count)) return false;
  for (int i = 0; i < count; ++i) {
    const Image* image = images[i];
    const int w = image->GetWidth(), hh = image->GetHeight();
    SharedRef<Colour[]> palette(new Colour[256]);
    levels[i].Reset(new Bitmap(w, hh, kFormatPalette8));
    if (!palette || !levels[i] || !levels[i]->pixels) {
      Clear();
      return false;
    }
    // Palette and pixels are copied, so the images need not outlive the texture. The source is
    // read as rows of exactly w bytes, which is why HasPlainRows is required above.
    std::memcpy(palette.Get(), image->GetPalette(), 256 * sizeof(Colour));
    palettes[i] = palette;
    levels[i]->palette = palette.Get();
    const uint8_t* src = image->GetData();
    for (int y = 0; y < hh; ++y) {
      std::memcpy(levels[i]->PixelAddress(0, y), src + static_cast<size_t>(y) * w,
                  static_cast<size_t>(w));
    }
  }
  return true;
}

// Stretches the depth slightly so that both end levels are reached before the ends of the range 0
// to 1. With four levels, 0.5 gives t = 0.5 and x = 1.5, so level 1; from about 0.944 on, x
// reaches 3 and the last level is taken. The result is a valid index whenever there are levels.
int Texture::LevelForDepth(float depthScale) const {
  const int n = levels.Count();
  if (n <= 1) return 0;
  const float t = depthScale * 1.125f - 0.0625f;
  const float x = static_cast<float>(n - 1) * t;
  if (!(x > 0.0f)) return 0;  // also NaN
  if (x >= static_cast<float>(n - 1)) return n - 1;
  return static_cast<int>(std::trunc(x));
}

void Texture::Apply(VideoDriver* driver) {
  if (!driver) return;
  if (levels.Count() == 0) {
    driver->SetMaterial(nullptr);
    driver->SetTexture(nullptr);
    return;
  }
  // The driver is asked for the depth only when there is a choice of levels.
  const int level = LevelForDepth(levels.Count() > 1 ? driver->DepthScale() : 0.0f);
  if (!textureHandles[level] && levels[level]) {
    textureHandles[level].Reset(driver->CreateTexture(levels[level].Get(), colourKey != 0));
  }
  // The material names its texture, so it is made only once the texture is.
  if (!materialHandles[level] && textureHandles[level]) {
    const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
    materialHandles[level].Reset(driver->CreateMaterial(&white, 0.0f, 0.0f, textureHandles[level].Get()));
  }
  // A handle that could not be made draws without it (and is tried again
  // next time) rather than with whatever the device last had.
  driver->SetMaterial(materialHandles[level].Get());
  driver->SetTexture(textureHandles[level].Get());
}

// ---------------------------------------------------------- MaterialStage

MaterialStage::MaterialStage(const ColorF* c, float s, float e) { Set(c, s, e); }

MaterialStage::~MaterialStage() = default;

void MaterialStage::SetDefault() {
  const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
  Set(&white, 0.0f, 0.0f);
}

// A null colour keeps the present one. Dropping the handle makes the next Apply build a new one
// from the new values; without that the old colour would go on being drawn. The texture is not
// touched.
void MaterialStage::Set(const ColorF* c, float s, float e) {
  if (c) colour = *c;
  shininess = s;
  emissiveFactor = e;
  materialHandle.Release();
}

// A failed read leaves the stage without a texture, so Apply draws its plain colour.
bool MaterialStage::ReadTexture(File* stream, bool colourKey) {
  texture.Reset(new Texture);
  if (!texture) return false;
  if (!texture->Read(stream, colourKey)) {
    texture.Release();
    return false;
  }
  return true;
}

bool MaterialStage::SetTextureImages(const Image* images, int count) {
  texture.Reset(new Texture);
  if (!texture || !texture->ReadFromImages(images, count)) {
    texture.Release();
    return false;
  }
  return true;
}

bool MaterialStage::SetTextureImages(const Image* const* images, int count) {
  texture.Reset(new Texture);
  if (!texture || !texture->ReadFromImages(images, count)) {
    texture.Release();
    return false;
  }
  return true;
}

void MaterialStage::Apply(VideoDriver* driver) {
  if (!driver) return;
  // A texture can read successfully and still have no levels, when its record gives a level count
  // of 0; the stage then draws its colour too.
  if (texture && texture->LevelCount() > 0) {
    texture->Apply(driver);
    return;
  }
  driver->SetTexture(nullptr);
  if (!materialHandle) {
    materialHandle.Reset(driver->CreateMaterial(&colour, emissiveFactor, shininess, nullptr));
  }
  driver->SetMaterial(materialHandle.Get());
}

// --------------------------------------------------------------- Material

Material::Material() = default;

// The tree can be as deep as it has materials (names in order make a list),
// so the subtrees are taken apart here one node at a time instead of by
// nested destructors.
Material::~Material() {
  std::vector<SharedRef<Material>> pending;
  if (greater) pending.push_back(static_cast<SharedRef<Material>&&>(greater));
  if (lesser) pending.push_back(static_cast<SharedRef<Material>&&>(lesser));
  while (!pending.empty()) {
    SharedRef<Material> node = static_cast<SharedRef<Material>&&>(pending.back());
    pending.pop_back();
    // Only a node that nothing else holds is taken apart. One still referenced elsewhere keeps its
    // subtrees and is merely let go here.
    if (node.RefCount() == 1) {
      if (node->greater) pending.push_back(static_cast<SharedRef<Material>&&>(node->greater));
      if (node->lesser) pending.push_back(static_cast<SharedRef<Material>&&>(node->lesser));
    }
  }
}

void Material::SetName(const char* text) { StrCopy(text ? text : "", name, sizeof name); }

namespace {
// Compares the 31 characters a material can store, so a longer key still matches its shortened
// name.
int CompareNames(const char* a, const char* b) { return std::strncmp(a, b, Material::kNameSize - 1); }
}  // namespace

Material* Material::Find(const char* key) {
  if (!key) return nullptr;
  Material* node = this;
  while (node) {
    const int c = CompareNames(node->name, key);
    if (c == 0) return node;
    node = c < 0 ? node->greater.Get() : node->lesser.Get();
  }
  return nullptr;
}

// Walks down to an empty link and hands m to it, following the same order as Find. An equal name
// goes to the lesser side, below the node Find stops at, so the earlier material keeps being
// found.
void Material::Insert(Material* m) {
  if (!m || m == this) return;
  Material* node = this;
  for (;;) {
    SharedRef<Material>& link = CompareNames(node->name, m->name) < 0 ? node->greater : node->lesser;
    if (!link) {
      link.Reset(m);
      return;
    }
    node = link.Get();
  }
}

// Dropping the texture stages matters, because Apply uses the base stage for every frame only
// while stageCount is 0.
void Material::MakeDefault() {
  SetName("default");
  baseStage.Reset(new MaterialStage);
  if (baseStage) baseStage->SetDefault();
  stages.Release();
  stageCount = 0;
}

// The old stages go first, even if the new ones cannot be made. stageCount is raised only once the
// array exists, so it never promises stages that are not there.
bool Material::ReplaceStages(int count) {
  stages.Release();
  stageCount = 0;
  if (count <= 0) return true;
  stages.Reset(new MaterialStage[static_cast<size_t>(count)]);
  if (!stages) return false;
  stageCount = count;
  return true;
}

bool Material::Read(File* stream, MaterialLibrary*) {
  float fields[12];
  uint32_t keyFlag = 0;
  uint8_t unusedFloat[4];
  const bool headOk = le::Floats(stream, fields, 12) &&
                      le::Bytes(stream, unusedFloat, 4) &&
                      le::U32(stream, &keyFlag);
  // The base stage is made even when the head is cut short, so that Apply has a stage to draw with
  // after a failed read.
  const ColorF colour = headOk ? ColorF(fields[4], fields[5], fields[6], fields[7]) : ColorF();
  baseStage.Reset(new MaterialStage(&colour, 0.0f, 0.0f));
  if (!headOk) return false;
  uint16_t tag = 0;
  if (!le::U16(stream, &tag)) return false;
  if (tag != kTagTextures) return true;
  char setName[kSetNameSize];
  if (!ReadCString(stream, setName, sizeof setName)) return false;
  int16_t count = 0;
  if (!le::I16(stream, &count)) return false;
  if (count <= 0) return true;
  // Every texture record takes at least four bytes.
  if (!le::Fits(stream, count, 4) || !ReplaceStages(count)) return false;
  for (int i = 0; i < count; ++i) {
    stages[i].Set(&colour, 0.0f, 0.0f);
    if (!stages[i].ReadTexture(stream, keyFlag != 0)) {
      // The stages before this one stay; the rest are passed over so the
      // next chunk reads in place.
      stageCount = i;
      // With no stage left, Apply falls back to the base stage, which has the same colour.
      if (i == 0) stages.Release();
      for (int k = i + 1; k < count; ++k) {
        if (!Texture::Skip(stream)) break;
      }
      return false;
    }
  }
  return true;
}

// Must step exactly as Read does: 12 floats, 4 unused bytes and the key flag make the 56 bytes,
// followed by the tag and, if it matches, the set name, the count and the textures.
bool Material::SkipRecord(File* stream) {
  if (!le::Skip(stream, 56)) return false;
  uint16_t tag = 0;
  if (!le::U16(stream, &tag)) return false;
  if (tag != kTagTextures) return true;
  char setName[kSetNameSize];
  if (!ReadCString(stream, setName, sizeof setName)) return false;
  int16_t count = 0;
  if (!le::I16(stream, &count)) return false;
  for (int i = 0; i < count; ++i) {
    if (!Texture::Skip(stream)) return false;
  }
  return true;
}

// Replaces all texture stages with a single one. If the images are refused, the old stages are
// gone as well and the base stage, left unchanged, is what Apply draws.
bool Material::SetTextureImages(const Image* images, int count, const ColorF* colour,
                                float s, float e) {
  if (!ReplaceStages(1)) return false;
  stages[0].Set(colour, s, e);
  if (!stages[0].SetTextureImages(images, count)) {
    ReplaceStages(0);
    return false;
  }
  return true;
}

bool Material::SetTextureImages(const Image* const* images, int count, const ColorF* colour,
                                float s, float e) {
  if (!ReplaceStages(1)) return false;
  stages[0].Set(colour, s, e);
  if (!stages[0].SetTextureImages(images, count)) {
    ReplaceStages(0);
    return false;
  }
  return true;
}

void Material::Apply(VideoDriver* driver, int frame) {
  if (!driver) return;
  MaterialStage* stage = nullptr;
  if (frame == -1 || stageCount <= 0) {
    stage = baseStage.Get();
  } else {
    // Wraps the frame into the stages, negative values included: with three stages, 7 gives 1, and
    // -2 gives (-2 + 3) % 3 = 1. The value -1 never gets here, as it asks for the base stage.
    stage = &stages[((frame % stageCount) + stageCount) % stageCount];
  }
  if (stage) {
    stage->Apply(driver);
  } else {
    driver->SetMaterial(nullptr);
    driver->SetTexture(nullptr);
  }
}

// -------------------------------------------------------- MaterialLibrary

MaterialLibrary::~MaterialLibrary() = default;

Material* MaterialLibrary::Find(const char* name) const {
  return root ? root->Find(name) : nullptr;
}

void MaterialLibrary::Insert(Material* m) {
  if (!m) return;
  if (!root) {
    root.Reset(m);
  } else {
    root->Insert(m);
  }
}

// Made on first request and kept in the tree, so later calls return the same material.
Material* MaterialLibrary::GetDefault() {
  if (Material* found = Find("default")) return found;
  auto* m = new Material;
  m->MakeDefault();
  Insert(m);
  return Find("default");
}

bool MaterialLibrary::ReadMaterial(File* stream) {
  char name[kSetNameSize];
  if (!ReadCString(stream, name, sizeof name)) return false;
  // The name is already taken, so the record is stepped over to bring the stream to the next
  // chunk.
  if (Find(name)) {
    Material::SkipRecord(stream);
    return true;
  }
  auto* m = new Material;
  m->SetName(name);
  // The result is not passed on: a material whose record fails is still inserted with what was
  // read, and later records of that name are skipped.
  m->Read(stream, this);
  Insert(m);
  return true;
}
