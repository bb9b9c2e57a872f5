// Arbitrary bytes as a movie file: opened directly and behind a 3-byte tag,
// then every frame decoded, converted and copied (a few passes at most).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "platform/movie/movie.h"

namespace {

class StillClock : public platform::MovieClock {
 public:
  int64_t NowMicroseconds() override { return now += 100000; }
  int64_t now = 0;
};

void Exercise(platform::Movie& m) {
  std::vector<uint8_t> frame(static_cast<size_t>(m.Width()) * m.Height() * 4);
  const int frames = m.FrameCount() < 40 ? m.FrameCount() + 2 : 40;
  for (int i = 0; i < frames; ++i) {
    m.Wait();
    m.DoFrame();
    m.CopyToBuffer(frame.data(), m.Width() * 4, m.Height(), 11 + (i & 1));
    m.CopyToBuffer(frame.data(), m.Width() * 2, m.Height(), 8);
    for (const platform::MovieRect& r : m.Rects()) {
      if (r.x < 0 || r.y < 0 || r.x + r.w > m.Width() || r.y + r.h > m.Height()) __builtin_trap();
    }
    m.NextFrame();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static StillClock clock;
  platform::SetMovieClock(&clock);
  static const std::string path = (fuzz_folder::Make("movie") / "input.bik").string();
  if (!fuzz_folder::WriteBytes(path, data, size)) return 0;
  if (auto m = platform::OpenMovie(path)) Exercise(*m);
  if (size > 3) {
    if (auto m = platform::OpenMovieAt(path, 3)) Exercise(*m);
  }
  return 0;
}
