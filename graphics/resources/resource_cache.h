// The application's resource caches. Animations are loaded once per file
// name and shared; fonts are loaded anew on every request. Both have their
// pictures converted to the display's colour format before they are handed
// out, so drawing never converts.
#pragma once

#include <functional>

#include "core/shared_ref.h"
#include "core/string_hash_map.h"
#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"

class ResourceCache {
 public:
  // Loads the file under its (already lower-cased) name; empty on failure.
  using AnimationLoader = std::function<SharedRef<Animation>(const char* name)>;
  using FontLoader = std::function<SharedRef<Font>(const char* name)>;
  // The display's pixel-format code; 0 (or any code without a colour
  // format) when the driver cannot report one, which leaves pictures as
  // they were read.
  using FormatSource = std::function<int()>;

  static constexpr int kAnimationBucketsLog2 = 14;
  static constexpr int kFontBucketsLog2 = 9;

  // Ready for use; loads through LoadAnimationFile and Font::LoadFromPath.
  ResourceCache();
  ResourceCache(const ResourceCache&) = delete;
  ResourceCache& operator=(const ResourceCache&) = delete;

  // Empties both caches and sets up their buckets.
  bool Init();
  // Empties both caches. Handles given out stay valid until their owners
  // release them.
  void Clear();

  void SetFormatSource(FormatSource source) { formatSource_ = std::move(source); }
  void SetAnimationLoader(AnimationLoader loader) { animationLoader_ = std::move(loader); }
  void SetFontLoader(FontLoader loader) { fontLoader_ = std::move(loader); }

  // The animation of the file, shared with the cache; empty when the file
  // does not load (the next request tries again). The name is matched after
  // folding A-Z to a-z on a copy: the caller's text is never written.
  void GetAnimation(SharedRef<Animation>& out, const char* fileName);
  // A newly loaded font; empty when the file does not load.
  void GetFont(SharedRef<Font>& out, const char* fileName);
  // The cached animation, or an empty handle.
  SharedRef<Animation> FindAnimation(const char* fileName) const;
  // The cached animation, else the loaded one (cached when it loads).
  SharedRef<Animation> GetOrLoadAnimation(const char* fileName);
  void MatchAnimationFormat(SharedRef<Animation> animation);
  void MatchFontFormat(SharedRef<Font> font);

  int AnimationCount() const { return animations_.Count(); }

  // The colour format pictures take on a display with this pixel-format
  // code, or -1 for a code that converts nothing.
  static int ColourFormatForDisplay(int displayCode);

 private:
  bool EnsureInit();

  StringHashMap<Animation> animations_;
  // Fonts are not kept (every request loads anew); the map exists so that
  // the caches are set up and emptied together.
  StringHashMap<Font> fonts_;
  bool ready_ = false;
  FormatSource formatSource_;
  AnimationLoader animationLoader_;
  FontLoader fontLoader_;
};
