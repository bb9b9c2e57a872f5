// A sound driver for tests: keeps a table of "loaded" ids, logs every voice
// and sound call, and lets the test script what each voice reports.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "sound/sound_driver.h"

class RecordingSoundDriver : public SoundDriver {
 public:
  enum class VoiceStatus { Free, Playing, Paused };

  explicit RecordingSoundDriver(int voices = 12) : voices_(voices) {}

  // voiceCount is set after the base Init has run, so that call can't overwrite it. It must not
  // exceed kMaxVoices, the size of status.
  bool Init(SoundInfo* info) override {
    if (!SoundDriver::Init(info)) return false;
    voiceCount = voices_;
    return true;
  }
  // The attempt is logged before failLoads is looked at, so refused loads show up too. count is
  // the highest id loaded plus one and does not shrink on unload.
  bool LoadSound(int id, File*, bool, int, int, int) override {
    log.push_back("load " + std::to_string(id));
    if (failLoads) return false;
    loaded.insert(id);
    if (id + 1 > count) count = id + 1;
    return true;
  }
  // An id that isn't loaded leaves no log entry. StopSound runs while the id is still in the
  // table.
  void UnloadSound(int id) override {
    if (!loaded.count(id)) return;
    log.push_back("unload " + std::to_string(id));
    StopSound(id);
    loaded.erase(id);
  }
  bool IsSoundLoaded(int id) override { return loaded.count(id) != 0; }
  int32_t GetSoundCount() override { return count; }
  // Logs first, so a request refused for volume 0 or for want of a voice still shows. Priority and
  // volume are stored in 8 signed bits and fit only up to 127.
  bool PlaySound(int id, int priority, int volume, int pan) override {
    log.push_back("play " + std::to_string(id) + " " + std::to_string(priority) + " " +
                  std::to_string(volume) + " " + std::to_string(pan));
    if (volume == 0) return false;
    int v = PickVoice(priority);
    if (v < 0) return false;
    status[v] = VoiceStatus::Playing;
    voiceSound[v] = id;
    voicePriority[v] = static_cast<int8_t>(priority);
    voiceVolume[v] = static_cast<int8_t>(volume);
    return true;
  }
  bool PlaySoundDefault(int id) override {
    log.push_back("default " + std::to_string(id));
    return false;
  }
  bool StopVoice(int v) override {
    log.push_back("stopvoice " + std::to_string(v));
    status[v] = VoiceStatus::Free;
    ClearVoice(v);
    return true;
  }
  // Only a real change of state is logged; pausing a free or paused voice returns false and leaves
  // no entry.
  bool PauseVoice(int v) override {
    if (status[v] != VoiceStatus::Playing) return false;
    log.push_back("pausevoice " + std::to_string(v));
    status[v] = VoiceStatus::Paused;
    return true;
  }
  bool ResumeVoice(int v) override {
    if (status[v] != VoiceStatus::Paused) return false;
    log.push_back("resumevoice " + std::to_string(v));
    status[v] = VoiceStatus::Playing;
    return true;
  }
  bool IsVoicePlaying(int v) override { return status[v] == VoiceStatus::Playing; }
  bool IsVoicePaused(int v) override { return status[v] == VoiceStatus::Paused; }
  bool IsVoiceFree(int v) override { return status[v] == VoiceStatus::Free; }
  // Logs what a full volume of 127 becomes under the new setting, not the setting itself.
  void SetSampleVolume(int v) override {
    SoundDriver::SetSampleVolume(v);
    log.push_back("samplevolume " + std::to_string(ScaleSampleVolume(127)));
  }
  bool PauseStream() override {
    log.push_back("pausestream");
    return true;
  }
  bool ResumeStream() override {
    log.push_back("resumestream");
    return true;
  }
  bool StopStream() override {
    log.push_back("stopstream");
    return true;
  }

  // Puts a sound on a voice directly, as if it had been played.
  void Occupy(int v, int id, int priority, VoiceStatus s = VoiceStatus::Playing) {
    // Adds no log entry, so it doesn't look like a play, and leaves the voice's volume as it was.
    status[v] = s;
    voiceSound[v] = id;
    voicePriority[v] = static_cast<int8_t>(priority);
  }
  void SetCount(int n) { count = n; }
  void MarkLoaded(int id) {
    loaded.insert(id);
    if (id + 1 > count) count = id + 1;
  }

  std::vector<std::string> log;
  std::set<int> loaded;
  bool failLoads = false;
  // Free is the first enumerator, so the empty initializer starts each voice as free.
  VoiceStatus status[kMaxVoices] = {};

 private:
  int voices_;
  int count = 0;
};
