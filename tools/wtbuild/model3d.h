// Writer of ".3dm" models: material chunks with their texture records, and
// the model chunk with its grid of entries, objects, nodes, keys, vertex
// blocks and parts. The records mirror the file field by field so tests can
// write unusual values too.
#pragma once

#include <array>
#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"

namespace wtbuild {

struct PaletteRgb {
  uint8_t r = 0, g = 0, b = 0;
};

// One texture record. kind -1 writes the short form without the marker
// (read as kind 0). Pixels are palette indices per level, rows top down;
// missing pixels are written as 0.
struct Texture3dm {
  int kind = 2;
  int width = 8;
  int height = 8;
  int levels = 1;  // written for kind 3 only
  std::vector<PaletteRgb> palette;  // 256 entries (missing ones black)
  std::vector<std::vector<uint8_t>> pixels;
};

struct Material3dm {
  std::string name;
  std::array<float, 4> colour{1, 1, 1, 1};
  bool colourKey = false;
  bool textured = false;  // writes the "TD" tag and the textures
  std::string setName = "set";
  std::vector<Texture3dm> textures;
  uint16_t endTag = 0;  // the tag written when not textured
};

struct Key3dm {
  float time = 0;
  std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::array<float, 3> axis{0, 1, 0};
  float spin = 0;
  std::array<float, 3> scale{1, 1, 1};
  std::array<float, 3> scaleRate{0, 0, 0};
  std::array<float, 3> offset{0, 0, 0};
  std::array<float, 3> offsetRate{0, 0, 0};
  uint32_t flag = 0;
};

struct VertexBlock3dm {
  std::string name = "block";
  int32_t first = 0;
  int32_t count = 0;
};

struct Node3dm {
  int16_t parentObject = -1;
  int16_t parentNode = -1;
  std::array<float, 16> rest{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  uint16_t value1 = 0;
  uint16_t value2 = 0;
  int16_t channel = 0;
  std::vector<Key3dm> keys;
  std::vector<VertexBlock3dm> blocks;
  uint16_t endTag = 0;
};

struct Vertex3dm {
  float x = 0, y = 0, z = 0;
  uint32_t reserved = 0;
  uint32_t diffuse = 0xFFFFFFFF;
  uint32_t specular = 0xFF000000;
  float u = 0, v = 0;
};

struct Triangle3dm {
  uint16_t a = 0, b = 0, c = 0, unused = 0;
};

struct Part3dm {
  std::string material;
  uint16_t flags = 0;
  std::vector<Triangle3dm> triangles;
};

struct Object3dm {
  std::vector<Vertex3dm> vertices;
  std::vector<Node3dm> nodes;
  std::vector<Part3dm> parts;
  uint32_t unused1 = 0, unused2 = 0;
};

struct Cell3dm {
  std::vector<Object3dm> objects;
};

struct Model3dm {
  uint16_t unused = 0;
  int cellsPerLevel = 1;
  int levelCount = 1;
  float extra = 0;
  // entries[cell][level]; an empty optional writes an empty entry.
  std::vector<std::vector<std::optional<Cell3dm>>> entries;
  uint16_t emptyTag = 0;
};

struct ModelFile3dm {
  std::vector<Material3dm> materials;
  std::optional<Model3dm> model;
};

void WriteTexture3dm(ByteWriter& w, const Texture3dm& t);
void WriteMaterial3dm(ByteWriter& w, const Material3dm& m);  // tag, name, record
void WriteNode3dm(ByteWriter& w, const Node3dm& n);
void WriteObject3dm(ByteWriter& w, const Object3dm& o);
void WriteModelRecord3dm(ByteWriter& w, const Model3dm& m);
Bytes WriteModel3dm(const ModelFile3dm& file);

// A model of one object with one node: a box of 12 triangles (sides 2 * half
// round the origin) drawn with one material.
Object3dm MakeBoxObject3dm(float half, const std::string& material, float dx = 0, float dy = 0,
                           float dz = 0);
// A block between two corners (x, y, z), its faces seen from outside.
Object3dm MakeBlockObject3dm(std::array<float, 3> low, std::array<float, 3> high,
                             const std::string& material);
// A flat grid of quads (2 * cells * cells triangles) in one part, for load
// and sort timings.
Object3dm MakeGridObject3dm(int cells, const std::string& material);
// A whole file: one plain coloured material and a one-cell, one-level box.
ModelFile3dm MakeBoxModel3dm(const std::string& material, std::array<float, 4> colour,
                             float half);

// The Drive game's building and obstacle models for the demo data tree, as
// plain coloured blocks below root/art/drive/models.
bool WriteDemoModels(const std::filesystem::path& root);

}  // namespace wtbuild
