// RIFF/WAVE writer: PCM tones, sweeps and chirps, and files with extra,
// odd-sized, missing or cut chunks for the readers' tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"

namespace wtbuild {

struct WavFormat {
  int rate = 22050;
  int channels = 1;
  int bits = 16;  // 8 (unsigned) or 16 (signed)
};

// Appends one sample, -1 to 1 of full scale (clamped), to every channel.
void PutSample(ByteWriter& w, const WavFormat& f, double x);

// PCM sample data of a sine tone at freq Hz, amplitude 0-1 of full scale,
// the same on every channel.
Bytes PcmTone(const WavFormat& f, double freq, double amplitude, double seconds);
// A linear sweep from freq0 to freq1 Hz.
Bytes PcmSweep(const WavFormat& f, double freq0, double freq1, double amplitude, double seconds);
// A short falling chirp (a click or roll-over sound), fading out.
Bytes PcmChirp(const WavFormat& f, double seconds);
// The same value in every sample: 8-bit values are stored as value + 128.
Bytes PcmConstant(const WavFormat& f, int value, size_t frames);

struct WavChunk {
  std::string id;  // four characters
  Bytes body;
};

struct WavLayout {
  int formatTag = 1;
  uint32_t fmtSize = 16;  // bytes of the "fmt " chunk (16, 18, 14, ...)
  std::vector<WavChunk> before;  // chunks before "fmt "
  std::vector<WavChunk> between;  // chunks between "fmt " and "data"
  std::vector<WavChunk> after;    // chunks after "data"
  bool padOdd = false;  // a pad byte after odd-sized chunks, as most writers do
  bool omitFmt = false;
  bool omitData = false;
  int64_t dataSizeField = -1;  // the "data" size written; -1 = the real size
  size_t cutTo = SIZE_MAX;     // the file is cut to this many bytes
};

Bytes WavFile(const WavFormat& f, const Bytes& samples, const WavLayout& layout = {});

// A whole tone file.
Bytes ToneWav(const WavFormat& f, double freq, double amplitude, double seconds);

// The interface sounds the demo tree needs below root.
bool WriteDemoSounds(const std::filesystem::path& root);

}  // namespace wtbuild
