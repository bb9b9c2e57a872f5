/*
 * Checks raw PCM and widens it to a 16-bit clip, or returns null when format or length does not
 * fit.
 */
#include "platform/audio/audio_clip.h"

namespace platform {

AudioClipRef MakePcmClip(const uint8_t* data, size_t bytes, int channels, int rate, int bits) {
  if ((channels != 1 && channels != 2) || rate <= 0 || rate > 192000 || (bits != 8 && bits != 16))
    return nullptr;
  if (!data && bytes) return nullptr;
  const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
  size_t frames = bytes / frameBytes;
  if (frames == 0 || frames > kMaxClipFrames) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->rate = rate;
  clip->channels = channels;
  // Keeps the source width: 2 for 8-bit stereo, though 4 bytes are stored.
  clip->sourceFrameBytes = static_cast<int>(frameBytes);
  const size_t n = frames * channels;
  clip->samples.resize(n);
  if (bits == 8) {
    // Unsigned silence is 128: 0 becomes -32768 and 255 becomes 32512.
    for (size_t i = 0; i < n; ++i) clip->samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
  } else {
    for (size_t i = 0; i < n; ++i)
      clip->samples[i] = static_cast<int16_t>(static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
  }
  return clip;
}

}  // namespace platform
