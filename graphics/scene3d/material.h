// Materials and textures of the 3-D scene. A Material is a colour stage or
// one or more texture stages; a Texture is a palettised picture with
// optional smaller detail levels. Materials are kept by name in a
// MaterialLibrary, which always ends up holding "default". Driver objects
// are made the first time a stage or level is applied.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/geometry.h"
#include "core/shared_ref.h"
#include "graphics/bitmap.h"
#include "graphics/video/direct3d_video_driver.h"

class File;
class Image;
class VideoDriver;

// Reads a zero-terminated string into buffer (size bytes, always
// terminated). Characters past size - 1 are read and dropped up to the
// terminator, so the fields after a long name stay in place. True when the
// terminator was read.
bool ReadCString(File* stream, char* buffer, int size);

class Texture {
 public:
  Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture();

  void Clear();
  // The texture record. False when it is cut short or its size is not
  // positive; the record is still consumed when its length is known.
  bool Read(File* stream, bool colourKey);
  // Moves past one texture record; false when it is cut short.
  static bool Skip(File* stream);
  // One level per image. Only pictures of one palette index a pixel with a
  // palette can be textures; anything else gives false and no levels.
  bool ReadFromImages(const Image* images, int count);
  bool ReadFromImages(const Image* const* images, int count);
  // Picks the level by the depth of the world matrix's origin.
  void Apply(VideoDriver* driver);

  int LevelCount() const { return levels.Count(); }
  Bitmap* GetLevel(int i) const {
    return (i >= 0 && i < levels.Count()) ? levels[i].Get() : nullptr;
  }
  // The level Apply takes for a given depth measure.
  int LevelForDepth(float depthScale) const;

  uint8_t colourKey = 0;
  Array<SharedRef<Bitmap>> levels;
  Array<SharedRef<Colour[]>> palettes;  // the levels' palettes (empty: ramp)
  Array<SharedRef<MaterialHandle>> materialHandles;
  Array<SharedRef<TextureHandle>> textureHandles;

 private:
  bool ResizeArrays(int n);
};

struct MaterialStage {
  MaterialStage() = default;
  MaterialStage(const ColorF* colour, float shininess, float emissiveFactor);
  ~MaterialStage();

  void SetDefault();
  void Set(const ColorF* colour, float shininess, float emissiveFactor);
  bool ReadTexture(File* stream, bool colourKey);
  bool SetTextureImages(const Image* images, int count);
  bool SetTextureImages(const Image* const* images, int count);
  static bool SkipTexture(File* stream) { return Texture::Skip(stream); }
  void Apply(VideoDriver* driver);

  ColorF colour;
  float emissiveFactor = 0.0f;
  float shininess = 0.0f;
  SharedRef<MaterialHandle> materialHandle;
  SharedRef<Texture> texture;
};

class MaterialLibrary;

class Material {
 public:
  static constexpr int kNameSize = 32;

  Material();
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;
  virtual ~Material();

  void SetName(const char* text);
  const char* GetName() const { return name; }
  Material* Find(const char* key);
  void Insert(Material* m);
  void MakeDefault();
  // The material record. False when a texture fails (the stages before it
  // stay) or the record is cut short.
  bool Read(File* stream, MaterialLibrary* library);
  static bool SkipRecord(File* stream);
  bool SetTextureImages(const Image* images, int count, const ColorF* colour, float shininess,
                        float emissiveFactor);
  bool SetTextureImages(const Image* const* images, int count, const ColorF* colour,
                        float shininess, float emissiveFactor);
  void Apply(VideoDriver* driver, int frame);

  int StageCount() const { return stageCount; }
  MaterialStage* GetStage(int i) const {
    return (i >= 0 && i < stageCount) ? &stages[i] : nullptr;
  }

  char name[kNameSize] = {};
  SharedRef<MaterialStage> baseStage;
  int32_t stageCount = 0;
  SharedRef<MaterialStage[]> stages;
  SharedRef<Material> greater;
  SharedRef<Material> lesser;

 private:
  bool ReplaceStages(int count);
};

class MaterialLibrary {
 public:
  MaterialLibrary() = default;
  MaterialLibrary(const MaterialLibrary&) = delete;
  MaterialLibrary& operator=(const MaterialLibrary&) = delete;
  virtual ~MaterialLibrary();

  // Names are compared as stored, so keys are cut to the 31 characters a
  // material keeps.
  Material* Find(const char* name) const;
  void Insert(Material* m);
  Material* GetDefault();
  // Name and material record; the first record of a name wins. False only
  // when the name itself is cut short.
  bool ReadMaterial(File* stream);

  SharedRef<Material> root;
};
