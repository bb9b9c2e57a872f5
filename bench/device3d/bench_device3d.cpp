// Milliseconds per picture of a street scene like the Drive game's: seven
// rows of four textured ground cells (the two road columns without depth
// test, the two outer columns with it) and twenty textured models with a
// colour key, at 640 x 380 into a 5-6-5 back buffer. The same triangles are
// drawn by Mesa's software renderer through OSMesa into a 5-6-5 buffer in the
// same run, single-threaded, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/device3d/device3d.h"

#ifdef WT_HAVE_OSMESA
#include <GL/osmesa.h>
#endif

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kViewHeight = 380;

// One draw call: a triangle list with its texture as an index into Scene::textures. The depth flag
// governs both testing and writing. The world matrix is for row vectors, with the translation in
// elements 12 to 14.
struct Mesh {
  std::vector<platform::UnlitVertex> vertices;
  std::vector<uint16_t> indices;
  int texture = 0;
  bool depth = true;
  float world[16];
};

// Texels are one-byte palette indices. In a keyed texture index 0 is the transparent one, whatever
// colour the palette gives it.
struct TextureData {
  int width = 0, height = 0;
  std::vector<uint8_t> texels;
  platform::TexturePaletteEntry palette[256];
  bool keyed = false;
};

void Identity(float* m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

uint32_t Random(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  // The low bits of a generator modulo a power of two repeat after short cycles, so the lowest
  // eight are dropped. The fixed seed in Scene gives the same texels on every run.
  return s >> 8;
}

// The order of meshes is the drawing order for both renderers. It matters because meshes without
// depth simply paint over what came before: moving a road cell behind its strips, or behind the
// models, would change the picture.
struct Scene {
  std::vector<TextureData> textures;
  std::vector<Mesh> meshes;
  float view[16];
  float projection[16];
  int triangles = 0;

  Scene() {
    uint32_t seed = 12345;
    // Textures 0-2: ground pictures 128 x 128; 3-6: model pictures 64 x 64
    // with a keyed border.
    for (int t = 0; t < 7; ++t) {
      TextureData d;
      d.width = d.height = t < 3 ? 128 : 64;
      d.keyed = t >= 3;
      d.texels.resize(static_cast<size_t>(d.width) * d.height);
      for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
          // The pattern yields indices 1 to 128 and so never the key index 0. For t = 3, x = 20, y
          // = 9 the sum is 2 + 1 + 3 = 6, which gives 97 plus a random 0 to 15.
          uint8_t i = static_cast<uint8_t>(1 + ((x / 8 + y / 8 + t) & 7) * 16 + Random(seed) % 16);
          if (d.keyed && (x < 4 || y < 4)) i = 0;
          d.texels[static_cast<size_t>(y) * d.width + x] = i;
        }
      }
      for (int i = 0; i < 256; ++i) {
        d.palette[i].red = static_cast<uint8_t>(i * 3 + t * 40);
        d.palette[i].green = static_cast<uint8_t>(i * 5 + t * 20);
        d.palette[i].blue = static_cast<uint8_t>(255 - i);
      }
      textures.push_back(std::move(d));
    }

    // The ground: cells 5 wide and 10 deep, each a strip of ten quads of 22
    // vertices; the road cells also get a line and an edge strip.
    const float w = 5.0f, depth = 10.0f;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 4; ++col) {
        Mesh m;
        m.texture = (row + col) % 3;
        m.depth = col == 0 || col == 3;
        for (int i = 0; i < 2; ++i) {
          for (int j = 0; j <= 10; ++j) {
            // The two edges lie at -2.508 and 2.502, making a cell 5.01 wide on a spacing of 5.
            // Neighbouring columns thus overlap by 0.01 and leave no crack between them.
            const float x = static_cast<float>(i) * (w + 0.01f) - 0.008f - w / 2.0f;
            const float z = static_cast<float>(j) * depth * 0.1f - depth / 2.0f;
            // Both texture coordinates run from 0.004 to 0.996, just inside the picture, so
            // nearest sampling at a cell's edge does not wrap round to the opposite side.
            m.vertices.push_back({x, 0.0f, z, 0.0f, 1.0f, 0.0f,
                                  static_cast<float>(i) * 0.992f + 0.004f,
                                  static_cast<float>(j) * 0.0992f + 0.004f});
          }
        }
        // Vertices 0 to 10 run along the left edge and 11 to 21 along the right. Quad 0 becomes 0,
        // 1, 12 and 12, 11, 0, clockwise seen from above; Mesa's culling below depends on this
        // winding.
        for (uint16_t k = 0; k < 10; ++k) {
          const uint16_t tri[6] = {k, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 12),
                                   static_cast<uint16_t>(k + 12), static_cast<uint16_t>(k + 11),
                                   k};
          m.indices.insert(m.indices.end(), tri, tri + 6);
        }
        Identity(m.world);
        m.world[12] = (static_cast<float>(col) - 1.5f) * w;
        // Cell centres lie at z = 3, 13 and so on to 63. With the view's shift of 1.5625, row 0
        // spans -0.4375 to 9.5625 and crosses the near plane at 1, while row 6 begins at 59.5625,
        // past the far plane at 55.
        m.world[14] = (static_cast<float>(row) + 0.5f) * depth - 2.0f;
        meshes.push_back(m);
        if (!m.depth) {
          // The strips lie in the same plane as their cell, y = 0, so depth could not separate
          // them reliably. They show because they are appended right after the cell and drawn
          // without a depth test.
          for (int strip = 0; strip < 2; ++strip) {
            Mesh s;
            s.texture = strip == 0 ? 1 : 2;
            s.depth = false;
            const float xa = strip == 0 ? 0.425f * w : 0.47875f * w;
            const float xb = strip == 0 ? 0.47875f * w : 0.5f * w + 0.004f;
            s.vertices = {{xa, 0, -depth / 2, 0, 1, 0, 0, 0},
                          {xa, 0, depth / 2, 0, 1, 0, 0, 1},
                          {xb, 0, -depth / 2, 0, 1, 0, 1, 0},
                          {xb, 0, depth / 2, 0, 1, 0, 1, 1}};
            s.indices = {0, 1, 2, 2, 1, 3};
            std::memcpy(s.world, m.world, sizeof s.world);
            meshes.push_back(s);
          }
        }
      }
    }

    // Twenty textured models: spheres of 288 triangles, near to far.
    for (int n = 0; n < 20; ++n) {
      Mesh m;
      m.texture = 3 + n % 4;
      m.depth = true;
      const int stacks = 10, slices = 16;
      const float r = 0.35f + 0.05f * static_cast<float>(n % 5);
      for (int i = 0; i <= stacks; ++i) {
        const float phi = 3.14159265f * static_cast<float>(i) / stacks;
        // The last vertex of each ring repeats the position of the first but carries u = 2 instead
        // of 0. Sharing one vertex would squeeze the whole texture backwards into the last slice.
        for (int j = 0; j <= slices; ++j) {
          const float th = 2.0f * 3.14159265f * static_cast<float>(j) / slices;
          const float x = r * std::sin(phi) * std::cos(th);
          const float y = r * std::cos(phi);
          const float z = r * std::sin(phi) * std::sin(th);
          m.vertices.push_back({x, y, z, x, y, z, static_cast<float>(j) / slices * 2.0f,
                                static_cast<float>(i) / stacks});
        }
      }
      for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
          const uint16_t a = static_cast<uint16_t>(i * (slices + 1) + j);
          const uint16_t b = static_cast<uint16_t>(a + slices + 1);
          // At the poles a ring shrinks to one point, so one triangle of each quad would have no
          // area and is left out: 10 * 16 * 2 - 2 * 16 = 288.
          if (i != 0) {
            const uint16_t t1[3] = {a, static_cast<uint16_t>(a + 1), b};
            m.indices.insert(m.indices.end(), t1, t1 + 3);
          }
          if (i != stacks - 1) {
            const uint16_t t2[3] = {b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1)};
            m.indices.insert(m.indices.end(), t2, t2 + 3);
          }
        }
      }
      Identity(m.world);
      m.world[12] = -2.0f + static_cast<float>((n * 7) % 5);
      // Raising the centre by the radius rests the sphere on the ground at y = 0.
      m.world[13] = r;
      m.world[14] = 2.5f + static_cast<float>(n) * 2.3f;
      meshes.push_back(m);
    }
    // Models far to near, as the painter's pass does.
    for (const Mesh& m : meshes) triangles += static_cast<int>(m.indices.size() / 3);

    Identity(view);
    view[13] = -0.453125f;
    view[14] = 1.5625f;
    const float n = 1.0f, f = 55.0f;
    std::memset(projection, 0, sizeof projection);
    projection[0] = n;
    projection[5] = n;
    // With element 11 set to 1, w becomes the view z, and depth after the division runs from 0 to
    // 1. At z = 1 the two terms cancel to 0; at z = 55 they give 55, which divided by w is 1.
    projection[10] = f / (f - n);
    projection[11] = 1.0f;
    projection[14] = -(n * f) / (f - n);
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

// Draws one picture with our device into pixels; the picture is kept for the
// comparison with Mesa.
struct Ours {
  // The device's render target points into this vector, so it must not be resized. Being declared
  // before the device, it is also destroyed after it.
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kWidth * kHeight);
  std::unique_ptr<platform::Device3D> device;
  std::vector<std::shared_ptr<platform::Texture3D>> textures;
  std::vector<uint32_t> handles;

  Ours() {
    const Scene& s = TheScene();
    platform::RenderTarget t{pixels.data(), kWidth, kHeight, kWidth * 2, 8};
    device = platform::Device3D::Create(t);
    device->AttachDepthBuffer(platform::DepthBuffer3D::Create(kWidth, kHeight));
    device->SetRenderState(platform::RenderState::kColourKeyEnable, 1);
    device->SetLightState(platform::LightState::kAmbient, 0xFFFFFFFF);
    device->SetRenderState(platform::RenderState::kZFunc, platform::state::kZFuncLessEqual);
    // The clip window is 1.0 wide and 0.59375 high, the same ratio as 380 to 640, so pixels are
    // square. A point with x / z = 0.5 falls on the right edge. Mesa's matrix c repeats these
    // numbers and must change with them.
    platform::ViewportDesc v{0, 0, 640, 380, -0.5f, 0.296875f, 1.0f, 0.59375f, 0.0f, 1.0f};
    device->SetViewport(v);
    device->SetTransform(platform::TransformState::kView, s.view);
    device->SetTransform(platform::TransformState::kProjection, s.projection);
    for (const TextureData& d : s.textures) {
      auto tex = platform::Texture3D::Create(d.width, d.height);
      int32_t pitch = 0;
      uint8_t* p = tex->Lock(&pitch);
      for (int y = 0; y < d.height; ++y) {
        // Copied row by row because the pitch comes from Lock and need not equal the width.
        std::memcpy(p + y * pitch, d.texels.data() + static_cast<size_t>(y) * d.width,
                    static_cast<size_t>(d.width));
      }
      tex->Unlock();
      tex->SetPalette(d.palette, 256);
      if (d.keyed) tex->SetColourKey(0, 0);
      // Handles are stored in the order of Scene::textures, which lets Picture look them up
      // directly by Mesh::texture.
      handles.push_back(device->RegisterTexture(tex));
      textures.push_back(tex);
    }
  }

  void Picture() {
    const Scene& s = TheScene();
    std::memset(pixels.data(), 0, static_cast<size_t>(kWidth) * kViewHeight * 2);
    const platform::PixelRect r{0, 0, 640, 380};
    device->ClearDepth(&r, 1);
    device->BeginScene();
    for (const Mesh& m : s.meshes) {
      device->SetRenderState(platform::RenderState::kZEnable, m.depth);
      // Without depth writes the road leaves the cleared depth in place, so the models drawn later
      // are not tested against it.
      device->SetRenderState(platform::RenderState::kZWriteEnable, m.depth);
      device->SetRenderState(platform::RenderState::kTextureHandle,
                             handles[static_cast<size_t>(m.texture)]);
      device->SetTransform(platform::TransformState::kWorld, m.world);
      device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                   platform::VertexType::kUnlit, m.vertices.data(),
                                   static_cast<int32_t>(m.vertices.size()), m.indices.data(),
                                   static_cast<int32_t>(m.indices.size()), 8);
    }
    device->EndScene();
  }
};

void BM_SoftwareDevice(benchmark::State& state) {
  Ours ours;
  for (auto _ : state) {
    ours.Picture();
    benchmark::DoNotOptimize(ours.pixels.data());
  }
  state.counters["triangles"] = TheScene().triangles;
}
BENCHMARK(BM_SoftwareDevice)->Unit(benchmark::kMillisecond);

// The worst case of fill: four textured quads over the whole view, each
// nearer than the last, with the depth test on.
void BM_SoftwareDeviceFullViewTimesFour(benchmark::State& state) {
  Ours ours;
  float identity[16];
  Identity(identity);
  ours.device->SetTransform(platform::TransformState::kWorld, identity);
  // With world and view as identity, the quads below are given directly in view space; the
  // projection and viewport set by Ours stay in force.
  ours.device->SetTransform(platform::TransformState::kView, identity);
  ours.device->SetRenderState(platform::RenderState::kZEnable, 1);
  ours.device->SetRenderState(platform::RenderState::kZWriteEnable, 1);
  ours.device->SetRenderState(platform::RenderState::kTextureHandle, ours.handles[0]);
  const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
  for (auto _ : state) {
    const platform::PixelRect r{0, 0, 640, 380};
    ours.device->ClearDepth(&r, 1);
    ours.device->BeginScene();
    for (int i = 0; i < 4; ++i) {
      const float z = 8.0f - static_cast<float>(i);
      // Scaling by z keeps each quad's size on screen constant: x / z is 0.5, exactly the view's
      // edge, and y / z is 0.3, slightly past 0.296875. As z goes 8, 7, 6, 5, every layer passes
      // the depth test and fills the whole view.
      const float sx = 0.5f * z, sy = 0.3f * z;
      const platform::UnlitVertex q[4] = {{-sx, sy, z, 0, 0, 0, 0, 0},
                                          {sx, sy, z, 0, 0, 0, 4, 0},
                                          {-sx, -sy, z, 0, 0, 0, 0, 3},
                                          {sx, -sy, z, 0, 0, 0, 4, 3}};
      ours.device->DrawIndexedPrimitive(platform::PrimitiveType::kTriangleList,
                                        platform::VertexType::kUnlit, q, 4, idx, 6, 8);
    }
    ours.device->EndScene();
    benchmark::DoNotOptimize(ours.pixels.data());
  }
  state.counters["Mpixel_per_s"] = benchmark::Counter(
      4.0 * 640 * 380 * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftwareDeviceFullViewTimesFour)->Unit(benchmark::kMillisecond);

#ifdef WT_HAVE_OSMESA

struct Mesa {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kWidth * kHeight);
  OSMesaContext context = nullptr;
  std::vector<unsigned> names;

  bool Open() {
    context = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
    if (context == nullptr) return false;
    if (!OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_SHORT_5_6_5, kWidth, kHeight)) {
      return false;
    }
    // Puts the top row first in memory, as in Ours. GL still counts y from the bottom, so the
    // viewport's start at 480 - 380 = 100 selects the first 380 rows of the buffer.
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    const Scene& s = TheScene();
    glViewport(0, kHeight - kViewHeight, kWidth, kViewHeight);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, kHeight - kViewHeight, kWidth, kViewHeight);
    glDisable(GL_DITHER);
    glShadeModel(GL_FLAT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Keyed texels are uploaded with alpha 0 and fail this test, so they write neither colour nor
    // depth.
    glAlphaFunc(GL_GREATER, 0.5f);
    glEnable(GL_ALPHA_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Our clip volume to the GL one: x / 0.5, y / 0.296875, z' = 2 z - w.
    float c[16] = {2, 0, 0, 0, 0, 1.0f / 0.296875f, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
    float p[16];
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        float sum = 0;
        // The projection is applied first, then c, in row-vector order. GL's column-major storage
        // for column vectors has the same memory layout, so the product is loaded without a
        // transpose.
        for (int k = 0; k < 4; ++k) sum += s.projection[4 * i + k] * c[4 * k + j];
        p[4 * i + j] = sum;
      }
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(p);
    names.resize(s.textures.size());
    glGenTextures(static_cast<GLsizei>(names.size()), names.data());
    for (size_t t = 0; t < s.textures.size(); ++t) {
      const TextureData& d = s.textures[t];
      std::vector<uint8_t> rgba(d.texels.size() * 4);
      for (size_t i = 0; i < d.texels.size(); ++i) {
        const platform::TexturePaletteEntry& e = d.palette[d.texels[i]];
        rgba[4 * i] = e.red;
        rgba[4 * i + 1] = e.green;
        rgba[4 * i + 2] = e.blue;
        rgba[4 * i + 3] = (d.keyed && d.texels[i] == 0) ? 0 : 255;
      }
      glBindTexture(GL_TEXTURE_2D, names[t]);
      // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave
      // the texture incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, d.width, d.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   rgba.data());
    }
    return true;
  }

  ~Mesa() {
    if (context != nullptr) OSMesaDestroyContext(context);
  }

  void Picture() {
    const Scene& s = TheScene();
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    for (const Mesh& m : s.meshes) {
      if (m.depth) {
        glEnable(GL_DEPTH_TEST);
      } else {
        // In GL this also stops depth writes, which matches switching off both depth states in
        // Ours.
        glDisable(GL_DEPTH_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, names[static_cast<size_t>(m.texture)]);
      float mv[16];
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          float sum = 0;
          for (int k = 0; k < 4; ++k) sum += m.world[4 * i + k] * s.view[4 * k + j];
          mv[4 * i + j] = sum;
        }
      }
      glLoadMatrixf(mv);
      // The stride of 32 bytes is the eight floats of a vertex. GL reads this memory during the
      // draw call, so the vertices must still be alive then; they belong to the static scene.
      glVertexPointer(3, GL_FLOAT, 32, &m.vertices[0].x);
      glTexCoordPointer(2, GL_FLOAT, 32, &m.vertices[0].u);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m.indices.size()), GL_UNSIGNED_SHORT,
                     m.indices.data());
    }
    // Waits until the drawing is done; otherwise the loop could time merely the queueing of
    // commands.
    glFinish();
  }
};

void BM_OSMesa(benchmark::State& state) {
  Mesa mesa;
  if (!mesa.Open()) {
    state.SkipWithError("OSMesa could not open a 5-6-5 context");
    return;
  }
  for (auto _ : state) {
    mesa.Picture();
    benchmark::DoNotOptimize(mesa.pixels.data());
  }
  // How much of the view both renderers agree on, as a check that they draw
  // the same scene.
  Ours ours;
  ours.Picture();
  // Mesa rounds 8-bit channels to 5 and 6 bits where we truncate, so
  // channels within one step count as the same.
  int same = 0;
  for (int i = 0; i < kWidth * kViewHeight; ++i) {
    const int a = ours.pixels[static_cast<size_t>(i)], b = mesa.pixels[static_cast<size_t>(i)];
    // For an 8-bit value of 103, truncation gives 12 and rounding to 5 bits gives 13, which still
    // counts as agreement. All three channels must pass.
    same += std::abs((a >> 11) - (b >> 11)) <= 1 && std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) <= 1 &&
            std::abs((a & 31) - (b & 31)) <= 1;
  }
  state.counters["agree_pct"] = 100.0 * same / (kWidth * kViewHeight);
  if (const char* path = std::getenv("WT_BENCH_DUMP")) {
    // Both pictures side by side as a PPM file, for a look.
    if (FILE* f = std::fopen(path, "wb")) {
      std::fprintf(f, "P6 %d %d 255\n", 2 * kWidth, kViewHeight);
      for (int y = 0; y < kViewHeight; ++y) {
        // Each output line is a row of our picture followed by the same row of Mesa's, hence the
        // doubled width in the header.
        for (int half = 0; half < 2; ++half) {
          const std::vector<uint16_t>& px = half == 0 ? ours.pixels : mesa.pixels;
          for (int x = 0; x < kWidth; ++x) {
            const uint16_t v = px[static_cast<size_t>(y) * kWidth + x];
            const unsigned char rgb[3] = {static_cast<unsigned char>((v >> 11) << 3),
                                          static_cast<unsigned char>(((v >> 5) & 63) << 2),
                                          static_cast<unsigned char>((v & 31) << 3)};
            std::fwrite(rgb, 1, 3, f);
          }
        }
      }
      std::fclose(f);
    }
  }
  state.counters["triangles"] = TheScene().triangles;
  state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}
BENCHMARK(BM_OSMesa)->Unit(benchmark::kMillisecond);

// Mesa's rasteriser threads would spread the work over several cores; the
// comparison is one core against one core.
const bool g_single_thread = [] {
  // The last argument 0 keeps a value already set in the environment. This runs during static
  // initialisation, before a benchmark can create a Mesa context.
  setenv("LP_NUM_THREADS", "0", 0);
  return true;
}();

#endif

}  // namespace
