// Feeds arbitrary bytes to both WAV readers: the strict loader's parser and
// the recognition of in-memory images, then turns what they accept into a
// playable clip as the drivers do.
#include <cstddef>
#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "sound/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryWaveSource source(data, size);
  WaveInfo info;
  auto samples = ParseWaveSource(source, &info);
  if (samples) {
    volatile uint8_t sink = samples[static_cast<size_t>(info.dataSize) - 1];
    (void)sink;
    platform::MakePcmClip(samples.get(), static_cast<size_t>(info.dataSize), info.channels,
                          info.sampleRate, info.bitsPerSample);
  }
  WaveImageInfo image;
  if (GetWaveImageInfo(data, size, &image)) {
    (void)image.Samples();
    if (image.formatTag == 1)
      platform::MakePcmClip(data + image.dataOffset, image.dataSize, image.channels,
                            image.sampleRate, image.bitsPerSample);
  }
  return 0;
}
