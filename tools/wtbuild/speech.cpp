/*
 * Makes voice lines as 16-bit PCM, either spoken by espeak-ng or, when that yields nothing, as a
 * two-note tone derived from the text. A request goes through a cache of earlier lines, then
 * synthesis, trimming and scaling, and whatever results is cached for the next request. One mutex
 * guards the cache, the library and the pointer through which the library's callback delivers
 * samples. The library starts on the first call that needs it, and a failed start is not retried.
 */
#include "tools/wtbuild/speech.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "tools/wtbuild/tunes.h"
#include "tools/wtbuild/wav.h"

#ifdef WT_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace wtbuild {

namespace {

constexpr int kQuiet = 200;                   // samples below this count as silence
constexpr size_t kMargin = kSpeechRate / 50;  // 20 ms kept before and after
constexpr double kPeak = 0.7;

// Not recursive: code that already holds it must use SpeechReadyLocked or TheSpeaker, not
// SpeechAvailable.
std::mutex g_mutex;

Bytes ToBytes(const std::vector<int16_t>& samples) {
  ByteWriter w;
  for (int16_t s : samples) w.I16(s);
  return w.Take();
}

// Cuts the silence around the words and brings the loudest sample to kPeak.
std::vector<int16_t> Tidy(const std::vector<int16_t>& in) {
  // The kept range is half-open, [first, last). If no sample reaches kQuiet the two meet and the
  // result is empty, which makes SpeakPcm fall back to the tone.
  size_t first = 0, last = in.size();
  while (first < last && std::abs(in[first]) < kQuiet) ++first;
  while (last > first && std::abs(in[last - 1]) < kQuiet) --last;
  if (first == last) return {};
  // The comparison comes first because the indices are unsigned: first = 100 minus the margin of
  // 441 would wrap around instead of stopping at 0.
  first = first > kMargin ? first - kMargin : 0;
  last = std::min(in.size(), last + kMargin);
  int peak = 1;
  for (size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(static_cast<int>(in[i])));
  // The target is 0.7 * 32767, about 22937, so a peak of 11468 is doubled and a full-scale peak is
  // lowered.
  const double gain = kPeak * 32767.0 / peak;
  std::vector<int16_t> out;
  out.reserve(last - first);
  for (size_t i = first; i < last; ++i) {
    out.push_back(static_cast<int16_t>(std::lround(std::clamp(in[i] * gain, -32767.0, 32767.0))));
  }
  return out;
}

#ifdef WT_HAVE_ESPEAK

std::vector<int16_t>* g_target = nullptr;

// The library hands over a line in pieces, so each call appends to the vector set by Say. A null
// samples pointer marks the end of synthesis and adds nothing.
int Collect(short* samples, int count, espeak_EVENT*) {
  if (samples && count > 0 && g_target) g_target->insert(g_target->end(), samples, samples + count);
  return 0;  // go on
}

// The library, started on first use and stopped at exit.
class Speaker {
 public:
  Speaker() {
    // Without the flag a missing voice data folder would end the process.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    // Starting and being usable are kept apart: a library that runs at another rate or lacks the
    // voice is not used, but must still be terminated. The rate has to match because samples are
    // stored under kSpeechRate without resampling.
    started_ = rate > 0;
    ready_ = rate == kSpeechRate && espeak_SetVoiceByName("en") == EE_OK;
    if (ready_) {
      espeak_SetSynthCallback(Collect);
      espeak_SetParameter(espeakRATE, 185, 0);
    }
  }
  ~Speaker() {
    if (started_) espeak_Terminate();
  }
  bool Ready() const { return ready_; }

  std::vector<int16_t> Say(const std::string& text) {
    std::vector<int16_t> out;
    // g_target points at a local vector, so it is set only for the duration of the call and
    // cleared before returning. The caller must hold g_mutex.
    g_target = &out;
    const espeak_ERROR e = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                        espeakCHARS_UTF8, nullptr, nullptr);
    if (e == EE_OK) espeak_Synchronize();
    g_target = nullptr;
    if (e != EE_OK) out.clear();
    return out;
  }

 private:
  bool started_ = false;
  bool ready_ = false;
};

Speaker& TheSpeaker() {
  static Speaker speaker;
  return speaker;
}

#endif

bool SpeechReadyLocked() {
#ifdef WT_HAVE_ESPEAK
  return TheSpeaker().Ready();
#else
  return false;
#endif
}

}  // namespace

bool SpeechAvailable() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return SpeechReadyLocked();
}

// Takes no lock, so SpeakPcm can call it while holding g_mutex. The low bits of the hash choose
// the first note and the bits from 8 up the second: h = 0x0203 (515) gives step 5, 12 semitones or
// 784 Hz, then step 2, 4 semitones or about 494 Hz.
Bytes SpeechStandInPcm(std::string_view text) {
  const uint32_t h = TextHash(text);
  // Notes of a pentatonic scale, so any pair sounds like a call.
  static constexpr int kSteps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
  const double a = 392.0 * std::pow(2.0, kSteps[h % 10] / 12.0);
  const double b = 392.0 * std::pow(2.0, kSteps[(h >> 8) % 10] / 12.0);
  WavFormat f;
  f.rate = kSpeechRate;
  Bytes out = NotePcm(f, a, 0.25, 0.5);
  Bytes second = NotePcm(f, b, 0.25, 0.5);
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

Bytes SpeakPcm(std::string_view text) {
  if (text.empty()) return SpeechStandInPcm(text);
  // Held through synthesis, so two threads asking for the same new text cannot both have it spoken
  // and get different bytes.
  std::lock_guard<std::mutex> lock(g_mutex);
  static std::map<std::string, Bytes, std::less<>> said;
  auto known = said.find(text);
  if (known != said.end()) return known->second;
  Bytes pcm;
#ifdef WT_HAVE_ESPEAK
  if (TheSpeaker().Ready()) {
    std::vector<int16_t> samples = Tidy(TheSpeaker().Say(std::string(text)));
    if (!samples.empty()) pcm = ToBytes(samples);
  }
#endif
  if (pcm.empty()) pcm = SpeechStandInPcm(text);
  said.emplace(std::string(text), pcm);
  return pcm;
}

Bytes SpeechWav(std::string_view text) {
  WavFormat f;
  f.rate = kSpeechRate;
  return WavFile(f, SpeakPcm(text));
}

std::string WordsFromFileName(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("\\/");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos) fileName = fileName.substr(0, dot);
  std::string stem(fileName);
  // Lower case comes before the suffix test, so "_VO" and "_vo" are both dropped.
  for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "_vo") == 0) stem.resize(stem.size() - 3);
  std::string words;
  for (char c : stem) {
    if (c == '_') {
      // A pause is added only after a word, so leading underscores vanish and "a__b" gives "a, b".
      // The loop below removes a pause left at the end, as from "car__VO".
      if (!words.empty() && words.back() != ' ') words += ", ";
    } else {
      words += c;
    }
  }
  while (!words.empty() && (words.back() == ' ' || words.back() == ',')) words.pop_back();
  return words;
}

}  // namespace wtbuild
