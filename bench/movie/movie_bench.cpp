// Decode, convert and copy of one 640 x 480 frame into 5-6-5, the work the
// movie widget does for every frame it shows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/movie/movie.h"
#include "tools/wtbuild/movie.h"

namespace {

// Times the per-frame work of movie playback on generated clips. WriteBenchMovie encodes 30 frames
// with the chosen codec and leaves them in the temporary folder; FramePass opens that file and
// steps through it with DoFrame, an optional CopyToBuffer, and NextFrame. Setup stays outside the
// timed loop. Setting the copying Mpeg4 run against the decode-only one shows what conversion and
// copy add, while the Pack565 benchmark times the row packer without a movie.
std::string WriteBenchMovie(wtbuild::MovieCodec codec) {
  wtbuild::MovieSpec spec;
  spec.width = 640;
  spec.height = 480;
  spec.frames = 30;
  spec.codec = codec;
  wtbuild::Bytes data = wtbuild::WriteMovie(spec);
  auto path = std::filesystem::temp_directory_path() /
              (codec == wtbuild::MovieCodec::Mpeg4 ? "bench_movie_mpeg4.bik" : "bench_movie_ffv1.bik");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the path is handed back to be opened.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                              static_cast<std::streamsize>(data.size()));
  return path.string();
}

void FramePass(benchmark::State& state, wtbuild::MovieCodec codec, bool copy) {
  std::string path = WriteBenchMovie(codec);
  auto movie = platform::OpenMovie(path);
  if (!movie) {
    state.SkipWithError("movie did not open");
    return;
  }
  // Two bytes for each 5-6-5 pixel: 1,280 bytes a row, 614,400 for the whole frame.
  const int pitch = 640 * 2;
  std::vector<uint8_t> frame(static_cast<size_t>(pitch) * 480);
  for (auto _ : state) {
    movie->DoFrame();
    if (copy) movie->CopyToBuffer(frame.data(), pitch, 480, 8);
    movie->NextFrame();
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove(path);
}

void BM_Mpeg4DecodeCopy565(benchmark::State& s) { FramePass(s, wtbuild::MovieCodec::Mpeg4, true); }
void BM_Mpeg4DecodeOnly(benchmark::State& s) { FramePass(s, wtbuild::MovieCodec::Mpeg4, false); }
void BM_LosslessDecodeCopy565(benchmark::State& s) { FramePass(s, wtbuild::MovieCodec::Lossless, true); }

void BM_Pack565Row640x480(benchmark::State& state) {
  std::vector<uint8_t> rgb(640 * 480 * 3, 77), out(640 * 480 * 2);
  for (auto _ : state) {
    // Source rows are 1,920 bytes apart and packed rows 1,280, so row 479 ends exactly at the end
    // of both buffers.
    for (int y = 0; y < 480; ++y) platform::PackRgbRow(&rgb[y * 640 * 3], 640, 8, &out[y * 640 * 2]);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_Mpeg4DecodeCopy565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mpeg4DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LosslessDecodeCopy565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack565Row640x480)->Unit(benchmark::kMillisecond);
