/*
 * Writes model files as a run of tagged chunks, first the materials, then the model, and builds
 * simple shapes to put in them. Each writer appends its own record to a shared ByteWriter and
 * calls the writers of the records nested in it, so the order of the calls is the file layout.
 * Parts refer to materials by name, which is why the shape makers take the name that the caller
 * also gives to a material. Counts are mostly taken from the vectors, while tags and unused fields
 * come from the structs.
 */
#include "tools/wtbuild/model3d.h"

namespace wtbuild {

namespace {
// The first letter is the low byte: 0x4D is "M" and 0x4C is "L", so the tag reads "ML" when the
// low byte comes first.
constexpr uint16_t kTagMaterial = 0x4C4D;  // "ML"
constexpr uint16_t kTagModel = 0x5543;     // "CU"
constexpr uint16_t kTagCell = 0x424F;      // "OB"
constexpr uint16_t kTagTextures = 0x4454;  // "TD"

void CString(ByteWriter& w, const std::string& s) {
  w.Text(s);
  w.U8(0);
}

void Palette(ByteWriter& w, const std::vector<PaletteRgb>& p) {
  // Always 768 bytes: a short palette is filled up with black and entries past 256 are dropped,
  // since the record holds no palette size.
  for (size_t i = 0; i < 256; ++i) {
    const PaletteRgb c = i < p.size() ? p[i] : PaletteRgb{};
    w.U8(c.r);
    w.U8(c.g);
    w.U8(c.b);
  }
}

void Rows(ByteWriter& w, const Texture3dm& t, size_t level, int width, int height, bool pairs) {
  // A missing level or a short one still yields width * height pixels, because the reader gets no
  // other length. With pairs set each index follows a zero byte, two bytes a pixel.
  const std::vector<uint8_t>* px = level < t.pixels.size() ? &t.pixels[level] : nullptr;
  for (int i = 0; i < width * height; ++i) {
    const uint8_t v = (px && size_t(i) < px->size()) ? (*px)[size_t(i)] : 0;
    if (pairs) w.U8(0);
    w.U8(v);
  }
}
}  // namespace

void WriteTexture3dm(ByteWriter& w, const Texture3dm& t) {
  if (t.kind < 0) {
    w.I16(t.width);
  } else {
    // The marker stands where the short form has its width, so a short-form texture can't be
    // 0x7FFF wide.
    w.I16(0x7FFF);
    w.I16(t.kind);
    w.I16(t.width);
  }
  w.I16(t.height);
  const int kind = t.kind < 0 ? 0 : t.kind;
  const int levels = kind == 3 ? t.levels : 1;
  if (kind == 3) w.I16(t.levels);
  int width = t.width, height = t.height;
  for (int i = 0; i < levels; ++i) {
    if (kind == 1) {
      Palette(w, t.palette);
      Rows(w, t, size_t(i), width, height, true);
    } else {
      // The levels of kind 3 share one palette, written ahead of the first level only. Kind 0 has
      // none.
      if ((kind == 2 || kind == 3) && i == 0) Palette(w, t.palette);
      Rows(w, t, size_t(i), width, height, false);
      // Kind 3 has 16 zero bytes after each level and 16 more at the end. An 8 x 8 texture with
      // two levels takes 10 bytes of header, 768 of palette, 64 + 16 and 16 + 16 for the levels
      // and the last 16, 906 in all.
      if (kind == 3) w.Zeros(16);
    }
    // Whole-number halving: 8 goes to 4, 2, 1 and then 0, and a level of size 0 writes no pixels,
    // just its 16 zeros.
    width /= 2;
    height /= 2;
  }
  if (kind == 3) w.Zeros(16);
}

void WriteMaterial3dm(ByteWriter& w, const Material3dm& m) {
  w.U16(kTagMaterial);
  CString(w, m.name);
  for (int i = 0; i < 4; ++i) w.F32(0.5f);  // not read
  for (float c : m.colour) w.F32(c);
  for (int i = 0; i < 4; ++i) w.F32(0.25f);  // not read
  w.F32(8.0f);                                // not read
  w.U32(m.colourKey ? 1 : 0);
  // The tag after the colour key decides what follows: an untextured material ends with endTag, a
  // textured one goes on with its set name, the texture count and the textures.
  if (!m.textured) {
    w.U16(m.endTag);
    return;
  }
  w.U16(kTagTextures);
  CString(w, m.setName);
  w.I16(static_cast<int32_t>(m.textures.size()));
  for (const Texture3dm& t : m.textures) WriteTexture3dm(w, t);
}

void WriteNode3dm(ByteWriter& w, const Node3dm& n) {
  w.I16(n.parentObject);
  w.I16(n.parentNode);
  for (float f : n.rest) w.F32(f);
  w.U16(n.value1);
  w.U16(n.value2);
  w.I16(n.channel);
  w.U16(static_cast<uint32_t>(n.keys.size()));
  // Each key is 136 bytes: 33 floats and the flag.
  for (const Key3dm& k : n.keys) {
    w.F32(k.time);
    for (float f : k.matrix) w.F32(f);
    for (float f : k.axis) w.F32(f);
    w.F32(k.spin);
    for (float f : k.scale) w.F32(f);
    for (float f : k.scaleRate) w.F32(f);
    for (float f : k.offset) w.F32(f);
    for (float f : k.offsetRate) w.F32(f);
    w.U32(k.flag);
  }
  // The blocks have no count. Each one opens with the same tag value as a material chunk, and
  // endTag closes the list, so endTag must be a different value for the list to end there.
  for (const VertexBlock3dm& b : n.blocks) {
    w.U16(0x4C4D);
    CString(w, b.name);
    w.I32(b.first);
    w.I32(b.count);
  }
  w.U16(n.endTag);
}

void WriteObject3dm(ByteWriter& w, const Object3dm& o) {
  // All the counts come first, with the unused words between them, then the vertices at 32 bytes
  // each, the nodes and the parts in that order.
  w.U32(static_cast<uint32_t>(o.vertices.size()));
  w.U32(static_cast<uint32_t>(o.nodes.size()));
  w.U32(o.unused1);
  w.U32(static_cast<uint32_t>(o.parts.size()));
  w.U32(o.unused2);
  for (const Vertex3dm& v : o.vertices) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
    w.U32(v.reserved);
    w.U32(v.diffuse);
    w.U32(v.specular);
    w.F32(v.u);
    w.F32(v.v);
  }
  for (const Node3dm& n : o.nodes) WriteNode3dm(w, n);
  for (const Part3dm& p : o.parts) {
    CString(w, p.material);
    w.U16(p.flags);
    // The count is a 16-bit field, so a part can hold at most 65535 triangles; the corner indices
    // are 16 bits wide too.
    w.U16(static_cast<uint32_t>(p.triangles.size()));
    for (const Triangle3dm& t : p.triangles) {
      w.U16(t.a);
      w.U16(t.b);
      w.U16(t.c);
      w.U16(t.unused);
    }
  }
}

void WriteModelRecord3dm(ByteWriter& w, const Model3dm& m) {
  w.U16(m.unused);
  w.U16(static_cast<uint32_t>(m.cellsPerLevel));
  w.U16(static_cast<uint32_t>(m.levelCount));
  w.F32(m.extra);
  // The declared grid sets how many entries are written, not the size of the vectors: places
  // without an entry get emptyTag, and entries beyond the grid are left out.
  for (int cell = 0; cell < m.cellsPerLevel; ++cell) {
    for (int level = 0; level < m.levelCount; ++level) {
      const std::optional<Cell3dm>* entry = nullptr;
      if (size_t(cell) < m.entries.size() && size_t(level) < m.entries[size_t(cell)].size()) {
        entry = &m.entries[size_t(cell)][size_t(level)];
      }
      if (!entry || !entry->has_value()) {
        w.U16(m.emptyTag);
        continue;
      }
      w.U16(kTagCell);
      w.U16(static_cast<uint32_t>((*entry)->objects.size()));
      for (const Object3dm& o : (*entry)->objects) WriteObject3dm(w, o);
    }
  }
}

Bytes WriteModel3dm(const ModelFile3dm& file) {
  ByteWriter w;
  // Materials carry no count; the tag at the start of each chunk tells a material from the model.
  for (const Material3dm& m : file.materials) WriteMaterial3dm(w, m);
  if (file.model) {
    w.U16(kTagModel);
    WriteModelRecord3dm(w, *file.model);
  }
  return w.Take();
}

Object3dm MakeBlockObject3dm(std::array<float, 3> low, std::array<float, 3> high,
                             const std::string& material) {
  Object3dm o;
  // The bits of the index pick the corner: 1 is high x, 2 is high y, 4 is high z. Corner 5 is thus
  // high x, low y, high z. The six faces share these eight vertices, so u follows x and v follows
  // y on all of them, and faces of constant x have a single u.
  for (int i = 0; i < 8; ++i) {
    Vertex3dm v;
    v.x = (i & 1) ? high[0] : low[0];
    v.y = (i & 2) ? high[1] : low[1];
    v.z = (i & 4) ? high[2] : low[2];
    v.u = (i & 1) ? 1.0f : 0.0f;
    v.v = (i & 2) ? 0.0f : 1.0f;
    o.vertices.push_back(v);
  }
  Node3dm node;
  node.blocks.push_back({"block", 0, 8});
  o.nodes.push_back(node);
  Part3dm part;
  part.material = material;
  // Each face as {bottom left, top left, bottom right, top right} seen from
  // outside, two clockwise triangles a face.
  const uint16_t faces[6][4] = {{0, 2, 1, 3}, {5, 7, 4, 6}, {4, 6, 0, 2},
                                {1, 3, 5, 7}, {2, 6, 3, 7}, {4, 0, 5, 1}};
  for (const auto& f : faces) {
    // For the first face, {0, 2, 1, 3}, this gives triangles 2, 3, 0 and 0, 3, 1. A change of the
    // corner order would turn the face inside out.
    part.triangles.push_back({f[1], f[3], f[0], 0});
    part.triangles.push_back({f[0], f[3], f[2], 0});
  }
  o.parts.push_back(part);
  return o;
}

Object3dm MakeBoxObject3dm(float half, const std::string& material, float dx, float dy, float dz) {
  // The offsets move the centre: half 1 with dx 3 spans x from 2 to 4.
  return MakeBlockObject3dm({dx - half, dy - half, dz - half}, {dx + half, dy + half, dz + half},
                            material);
}

Object3dm MakeGridObject3dm(int cells, const std::string& material) {
  Object3dm o;
  // One more vertex than cells each way. cells must be at least 1, as it is a divisor below, and
  // at most 181 for the 2 * cells * cells triangles to fit the 16-bit count when written.
  const int side = cells + 1;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      Vertex3dm v;
      v.x = float(x) / float(cells) - 0.5f;
      v.y = 0.0f;
      // Adds 0 to 0.04 in a fixed pattern, so depths vary within a row: vertex (1, 0) gets 7 % 5 =
      // 2, or 0.02. The same call gives the same grid again.
      v.z = float(y) / float(cells) + float((x * 7 + y * 13) % 5) * 0.01f;
      v.u = float(x) / float(cells);
      v.v = float(y) / float(cells);
      o.vertices.push_back(v);
    }
  }
  Node3dm node;
  node.blocks.push_back({"grid", 0, side * side});
  o.nodes.push_back(node);
  Part3dm part;
  part.material = material;
  for (int y = 0; y < cells; ++y) {
    for (int x = 0; x < cells; ++x) {
      // Vertices lie row by row. With cells 2, side is 3 and quad (1, 0) has a 1, b 2, c 4 and d
      // 5, giving triangles 1, 4, 2 and 2, 4, 5.
      const auto a = static_cast<uint16_t>(y * side + x);
      const auto b = static_cast<uint16_t>(a + 1);
      const auto c = static_cast<uint16_t>(a + side);
      const auto d = static_cast<uint16_t>(c + 1);
      part.triangles.push_back({a, c, b, 0});
      part.triangles.push_back({b, c, d, 0});
    }
  }
  o.parts.push_back(part);
  return o;
}

ModelFile3dm MakeBoxModel3dm(const std::string& material, std::array<float, 4> colour,
                             float half) {
  ModelFile3dm f;
  Material3dm m;
  m.name = material;
  m.colour = colour;
  f.materials.push_back(m);
  Model3dm model;
  Cell3dm cell;
  cell.objects.push_back(MakeBoxObject3dm(half, material));
  // One cell with one level, matching the default counts of 1 in Model3dm; a larger grid needs
  // those counts raised as well.
  model.entries = {{cell}};
  f.model = model;
  return f;
}

bool WriteDemoModels(const std::filesystem::path& root) {
  struct Demo {
    const char* name;
    std::array<float, 4> colour;
    std::array<float, 3> low, high;
  };
  const Demo demos[] = {
      // The buildings fill their 5 x 10 cell of the street.
      {"drive_build1", {0.80f, 0.45f, 0.35f, 1}, {-2.5f, 0, -5.0f}, {2.5f, 4.0f, 5.0f}},
      {"drive_build2", {0.55f, 0.60f, 0.75f, 1}, {-2.5f, 0, -5.0f}, {2.5f, 6.0f, 5.0f}},
      {"drive_build3", {0.85f, 0.80f, 0.55f, 1}, {-2.5f, 0, -5.0f}, {2.5f, 3.5f, 5.0f}},
      {"drive_build4", {0.50f, 0.70f, 0.50f, 1}, {-2.5f, 0, -5.0f}, {2.5f, 5.0f, 5.0f}},
      {"drive_build5", {0.70f, 0.50f, 0.70f, 1}, {-2.5f, 0, -5.0f}, {2.5f, 7.0f, 5.0f}},
      {"drive_build6", {0.60f, 0.60f, 0.60f, 1}, {-2.5f, 0, -5.0f}, {2.5f, 4.5f, 5.0f}},
      {"drive_build7", {0.90f, 0.65f, 0.40f, 1}, {-2.5f, 0, -5.0f}, {2.5f, 8.0f, 5.0f}},
      {"drive_build8", {0.45f, 0.55f, 0.65f, 1}, {-2.5f, 0, -5.0f}, {2.5f, 5.5f, 5.0f}},
      {"drive_house", {0.95f, 0.90f, 0.80f, 1}, {-2.5f, 0, -5.0f}, {2.5f, 2.5f, 5.0f}},
      {"drive_box", {0.75f, 0.55f, 0.30f, 1}, {-0.65625f, 0, 0}, {0.65625f, 0.625f, 1.75f}},
      {"drive_crack", {0.20f, 0.20f, 0.20f, 1}, {-2.0f, 0, -0.3125f}, {2.0f, 0.0078125f, 0.3125f}},
      {"drive_crack_r", {0.20f, 0.20f, 0.20f, 1}, {-2.0f, 0, -0.3125f}, {2.0f, 0.0078125f, 0.3125f}},
      {"drive_pothole", {0.10f, 0.10f, 0.10f, 1}, {-0.78125f, 0, -0.375f}, {0.78125f, 0.0078125f, 0.5f}},
      {"drive_ramp", {0.85f, 0.75f, 0.20f, 1}, {-0.6875f, 0, 0}, {0.6875f, 0.4375f, 1.75f}},
      {"drive_pipe", {0.40f, 0.45f, 0.50f, 1}, {-0.5f, 0, 0}, {0.5f, 0.75f, 1.625f}},
  };
  for (const Demo& d : demos) {
    ModelFile3dm f;
    Material3dm m;
    // One name serves as material name, as the part's reference to it and as file name, so the
    // three can't drift apart.
    m.name = d.name;
    m.colour = d.colour;
    f.materials.push_back(m);
    Model3dm model;
    Cell3dm cell;
    Object3dm block = MakeBlockObject3dm(d.low, d.high, d.name);
    // The ramp is a wedge: its top rises from the road at its near end.
    if (std::string(d.name) == "drive_ramp") {
      // Corners 2 and 3 are the top ones at low z. Lowered to the base, they leave a slope from
      // height 0 at z 0 to 0.4375 at z 1.75. The face at low z shrinks to a line, but its two
      // triangles stay in the part.
      for (int i : {2, 3}) block.vertices[i].y = d.low[1];
    }
    cell.objects.push_back(block);
    model.entries = {{cell}};
    f.model = model;
    // The first failed write ends the loop, and models already written are not removed here.
    if (!WriteFile(root, std::string("art/drive/models/") + d.name + ".3dm", WriteModel3dm(f))) {
      return false;
    }
  }
  return true;
}

}  // namespace wtbuild
