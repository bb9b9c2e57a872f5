/*
 * Computes PCM bytes from formulas and wraps them in a RIFF container whose layout the caller can
 * distort. The tone, sweep and chirp loops hand one value per frame to a shared routine that
 * clamps, scales and repeats it per channel, while constant data skips that scaling. The container
 * step takes the samples as plain bytes and does not compare them with the format, so pass the
 * same format to both steps.
 */
#include "tools/wtbuild/wav.h"

#include <algorithm>
#include <cmath>

namespace wtbuild {
namespace {

constexpr double kPi = 3.14159265358979323846;

size_t FramesFor(const WavFormat& f, double seconds) {
  // Rounds to the nearest frame: 0.08 s at 22050 Hz gives 1764.
  return static_cast<size_t>(std::lround(seconds * f.rate));
}

void PutChunk(ByteWriter& w, const WavChunk& c, bool pad) {
  w.Text(c.id.substr(0, 4));
  w.U32(static_cast<uint32_t>(c.body.size()));
  w.Append(c.body);
  // The pad byte is not counted in the size field: a 3-byte body writes size 3, then 4 bytes.
  if (pad && (c.body.size() & 1)) w.U8(0);
}

}  // namespace

void PutSample(ByteWriter& w, const WavFormat& f, double x) {
  x = std::clamp(x, -1.0, 1.0);
  for (int c = 0; c < f.channels; ++c) {
    if (f.bits == 8)
      w.U8(static_cast<uint32_t>(std::lround(x * 127.0) + 128));
    else
      w.I16(static_cast<int32_t>(std::lround(x * 32767.0)));
  }
}

Bytes PcmTone(const WavFormat& f, double freq, double amplitude, double seconds) {
  ByteWriter w;
  const size_t n = FramesFor(f, seconds);
  for (size_t i = 0; i < n; ++i) PutSample(w, f, amplitude * std::sin(2 * kPi * freq * i / f.rate));
  return w.Take();
}

Bytes PcmSweep(const WavFormat& f, double freq0, double freq1, double amplitude, double seconds) {
  ByteWriter w;
  const size_t n = FramesFor(f, seconds);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    // Dividing by n - 1 makes the last frame reach freq1; a single frame stays at freq0 and avoids
    // dividing by zero.
    double freq = freq0 + (freq1 - freq0) * (n > 1 ? static_cast<double>(i) / (n - 1) : 0.0);
    PutSample(w, f, amplitude * std::sin(phase));
    // Summing steps keeps the wave continuous as freq changes.
    phase += 2 * kPi * freq / f.rate;
  }
  return w.Take();
}

Bytes PcmChirp(const WavFormat& f, double seconds) {
  ByteWriter w;
  const size_t n = FramesFor(f, seconds);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    PutSample(w, f, 0.6 * (1.0 - t) * std::sin(phase));
    // The pitch falls from 2000 to 500 Hz.
    phase += 2 * kPi * (2000.0 - 1500.0 * t) / f.rate;
  }
  return w.Take();
}

Bytes PcmConstant(const WavFormat& f, int value, size_t frames) {
  ByteWriter w;
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < f.channels; ++c) {
      if (f.bits == 8)
        w.U8(static_cast<uint32_t>(value + 128));
      else
        w.I16(value);
    }
  return w.Take();
}

Bytes WavFile(const WavFormat& f, const Bytes& samples, const WavLayout& layout) {
  ByteWriter w;
  w.Text("RIFF");
  w.U32(0);  // patched below
  w.Text("WAVE");
  for (const WavChunk& c : layout.before) PutChunk(w, c, layout.padOdd);
  if (!layout.omitFmt) {
    const uint32_t align = static_cast<uint32_t>(f.channels * f.bits / 8);
    ByteWriter fmt;
    fmt.U16(static_cast<uint32_t>(layout.formatTag));
    fmt.U16(static_cast<uint32_t>(f.channels));
    fmt.U32(static_cast<uint32_t>(f.rate));
    fmt.U32(align * static_cast<uint32_t>(f.rate));
    fmt.U16(align);
    fmt.U16(static_cast<uint32_t>(f.bits));
    Bytes body = fmt.Take();
    // A size of 14 drops the bits field.
    body.resize(layout.fmtSize, 0);  // shorter cuts, longer adds zero bytes
    PutChunk(w, WavChunk{"fmt ", body}, layout.padOdd);
  }
  for (const WavChunk& c : layout.between) PutChunk(w, c, layout.padOdd);
  if (!layout.omitData) {
    w.Text("data");
    // An override changes only this field; all samples still follow.
    w.U32(layout.dataSizeField >= 0 ? static_cast<uint32_t>(layout.dataSizeField)
                                     : static_cast<uint32_t>(samples.size()));
    w.Append(samples);
    if (layout.padOdd && (samples.size() & 1)) w.U8(0);
  }
  for (const WavChunk& c : layout.after) PutChunk(w, c, layout.padOdd);
  // Runs before the cut, so a shortened file still states its full length.
  w.PatchU32(4, static_cast<uint32_t>(w.Size() - 8));
  Bytes out = w.Take();
  if (layout.cutTo < out.size()) out.resize(layout.cutTo);
  return out;
}

Bytes ToneWav(const WavFormat& f, double freq, double amplitude, double seconds) {
  return WavFile(f, PcmTone(f, freq, amplitude, seconds));
}

bool WriteDemoSounds(const std::filesystem::path& root) {
  const WavFormat mono;  // 22,050 Hz, 16-bit, mono: what the game plays
  // If the first write fails, the second is not tried.
  return WriteFile(root, "sounds/gen/gen_click.wav", WavFile(mono, PcmChirp(mono, 0.08))) &&
         WriteFile(root, "sounds/gen/gen_roll.wav",
                   WavFile(mono, PcmSweep(mono, 600, 900, 0.4, 0.12)));
}

}  // namespace wtbuild
