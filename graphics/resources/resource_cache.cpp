/*
 * Keeps animations in a hash map under their lower-cased file name and hands out shared handles,
 * while a font request goes straight to its loader. GetAnimation finds or loads the entry, matches
 * it to the display's colour format and only then gives it out. After Clear, the next animation
 * request sets the maps up again.
 */
#include "graphics/resources/resource_cache.h"

#include <string>

namespace {

// Folds A-Z alone, so other bytes pass unchanged whatever the locale: "Hero.ANI" and "hero.ani"
// share one key. The name must not be null; the callers check this.
String LowerCaseKey(const char* name) {
  std::string copy(name);
  for (char& c : copy) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return String(copy.c_str());
}

}  // namespace

ResourceCache::ResourceCache()
    : animationLoader_([](const char* name) { return LoadAnimationFile(name, nullptr, nullptr); }),
      fontLoader_([](const char* name) {
        return Font::LoadFromPath(name, nullptr, nullptr, nullptr);
      }) {
  Init();
}

bool ResourceCache::Init() {
  ready_ = animations_.Init(kAnimationBucketsLog2) && fonts_.Init(kFontBucketsLog2);
  return ready_;
}

void ResourceCache::Clear() {
  animations_.Clear();
  fonts_.Clear();
  ready_ = false;
}

bool ResourceCache::EnsureInit() { return ready_ || Init(); }

// 0 is a real target (the palette format), so a code that converts nothing needs -1, and callers
// test for >= 0.
int ResourceCache::ColourFormatForDisplay(int displayCode) {
  switch (displayCode) {
    case 4: return 0;
    case 6: return 3;
    case 7: return 1;
    case 8: return 2;
    case 11: return 4;
    case 12: return 5;
    default: return -1;
  }
}

// The conversion changes the shared object itself, so the cached entry and earlier handles see it
// too.
void ResourceCache::MatchAnimationFormat(SharedRef<Animation> animation) {
  if (!animation || !formatSource_) return;
  const int format = ColourFormatForDisplay(formatSource_());
  if (format >= 0) animation->ConvertPixelFormat(format);
}

void ResourceCache::MatchFontFormat(SharedRef<Font> font) {
  if (!font || !formatSource_) return;
  const int format = ColourFormatForDisplay(formatSource_());
  if (format >= 0) font->ConvertPixelFormat(format);
}

SharedRef<Animation> ResourceCache::FindAnimation(const char* fileName) const {
  if (!fileName || !ready_) return SharedRef<Animation>();
  const auto* entry = animations_.Find(LowerCaseKey(fileName));
  return entry ? entry->value : SharedRef<Animation>();
}

SharedRef<Animation> ResourceCache::GetOrLoadAnimation(const char* fileName) {
  if (!fileName) return SharedRef<Animation>();
  const String key = LowerCaseKey(fileName);
  // If the maps cannot be set up, lookup and insertion are skipped but the file is still loaded.
  const bool ready = EnsureInit();
  if (ready) {
    if (const auto* entry = animations_.Find(key)) return entry->value;
  }
  SharedRef<Animation> loaded;
  if (animationLoader_) loaded = animationLoader_(key.CStr());
  // A failed load is not remembered, so the next request tries again; a
  // failed insertion still hands the animation out, uncached.
  if (loaded && ready) animations_.Insert(key, loaded);
  return loaded;
}

void ResourceCache::GetAnimation(SharedRef<Animation>& out, const char* fileName) {
  SharedRef<Animation> animation = GetOrLoadAnimation(fileName);
  MatchAnimationFormat(animation);
  out = animation;
}

void ResourceCache::GetFont(SharedRef<Font>& out, const char* fileName) {
  SharedRef<Font> font;
  if (fileName && fontLoader_) font = fontLoader_(fileName);
  MatchFontFormat(font);
  out = font;
}
