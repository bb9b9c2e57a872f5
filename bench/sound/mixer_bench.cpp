// Mixing cost per second of output, and how long game-side calls hold the
// mixer's lock while the output thread mixes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/headless_audio_device.h"
#include "sound/miles_sound_driver.h"

namespace {

platform::AudioClipRef Tone(int rate, int channels, double seconds) {
  auto c = std::make_shared<platform::AudioClip>();
  c->rate = rate;
  c->channels = channels;
  c->sourceFrameBytes = 2 * channels;
  size_t n = static_cast<size_t>(rate * seconds) * channels;
  for (size_t i = 0; i < n; ++i)
    c->samples.push_back(static_cast<int16_t>(3000 * std::sin(i * 0.05)));
  return c;
}

// One second of output, in callback-sized pieces, with 12 looping voices.
void MixSecond(benchmark::State& state, int rate, int channels) {
  platform::HeadlessAudioDevice dev;
  dev.Open(rate, channels, 16);
  platform::Mixer* m = dev.GetMixer();
  auto mono = Tone(22050, 1, 1.3);
  auto stereo = Tone(22050, 2, 0.7);
  for (int v = 0; v < 12; ++v) {
    int h = m->AllocVoice();
    m->SetClip(h, v % 3 == 2 ? stereo : mono);
    m->SetLoopCount(h, 0);
    m->SetGain(h, 0.6f);
    m->SetPanGains(h, 1.0f, 0.5f);
    m->Start(h);
  }
  std::vector<int16_t> out(512 * channels);
  for (auto _ : state) {
    for (int done = 0; done < rate; done += 512) m->Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_MixSecond12Voices22050Mono(benchmark::State& state) { MixSecond(state, 22050, 1); }
void BM_MixSecond12Voices44100Stereo(benchmark::State& state) { MixSecond(state, 44100, 2); }
BENCHMARK(BM_MixSecond12Voices22050Mono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixSecond12Voices44100Stereo)->Unit(benchmark::kMillisecond);

// Game-side driver calls (play, status, volume, stop) while another thread
// mixes as the output callback would. Reports the longest lock hold of the
// game side and the longest single mix (the longest the game can wait).
void BM_LockHoldDuringGameCalls(benchmark::State& state) {
  auto dev = std::make_unique<platform::HeadlessAudioDevice>();
  platform::HeadlessAudioDevice* out = dev.get();
  MilesSoundDriver driver(std::move(dev));
  SoundInfo info;
  info.voices = 12;
  info.flags = 2;
  info.sampleRate = 44100;
  driver.Init(&info);
  platform::Mixer* m = out->GetMixer();
  // Sounds are loaded from memory images of a short WAV.
  const int frames = 22050;
  std::vector<uint8_t> wav(44 + frames * 2);
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) wav[at + i] = uint8_t(v >> (8 * i)); };
  std::memcpy(wav.data(), "RIFF", 4);
  put32(4, static_cast<uint32_t>(wav.size() - 8));
  std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put32(20, 1 | (1u << 16));
  put32(24, 22050);
  put32(28, 44100);
  put32(32, 2 | (16u << 16));
  std::memcpy(wav.data() + 36, "data", 4);
  put32(40, frames * 2);
  for (int id = 48; id < 60; ++id) {
    std::shared_ptr<uint8_t[]> image(new uint8_t[wav.size()]);
    std::memcpy(image.get(), wav.data(), wav.size());
    driver.LoadSoundImage(id, image, static_cast<uint32_t>(wav.size()), ".wav", true, id, 127, 40);
  }
  std::atomic<bool> stop{false};
  std::atomic<int64_t> longestMix{0};
  std::thread mixer([&] {
    std::vector<int16_t> buf(512 * 2);
    while (!stop.load()) {
      auto t0 = std::chrono::steady_clock::now();
      m->Mix(buf.data(), 512);
      int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
      if (ns > longestMix.load()) longestMix.store(ns);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  m->SetHoldTiming(true);
  m->ResetMaxHold();
  int i = 0;
  for (auto _ : state) {
    int id = 48 + (i++ % 12);
    driver.PlaySoundDefault(id);
    benchmark::DoNotOptimize(driver.IsSoundPlaying(id));
    driver.SetSampleVolume(90 + i % 10);
    if (i % 3 == 0) driver.StopSound(48 + (i * 7) % 12);
  }
  stop = true;
  mixer.join();
  state.counters["longest_game_hold_us"] = static_cast<double>(m->MaxHoldNs()) / 1000.0;
  state.counters["longest_mix_512_us"] = static_cast<double>(longestMix.load()) / 1000.0;
  driver.Shutdown();
}
BENCHMARK(BM_LockHoldDuringGameCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
