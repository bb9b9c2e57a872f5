/*
 * Writes the front end's share of the demo tree: folders first, then the manifest's entries in
 * order, stopping at the first failure. Movies are made beforehand on worker threads and looked up
 * by written path; pictures and sounds are made as the loop reaches them. Fonts and the cursor are
 * passed over here.
 */
#include "tools/wtbuild/frontend_demo.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/wtbuild/frontend_art.h"

namespace wtbuild {

namespace {

// Movies take most of the time and do not depend on one another, so a few
// threads make them side by side; each movie's bytes are its own.
std::map<std::string, Bytes> MakeMovies() {
  std::vector<const FrontEntry*> queue;
  for (const FrontEntry& e : FrontEndManifest()) {
    if (e.kind == FrontKind::Movie) queue.push_back(&e);
  }
  // Sized before the threads start, so each worker assigns only its own elements and nothing
  // reallocates; no lock is needed.
  std::vector<Bytes> made(queue.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (size_t k = 0; k < std::min<size_t>(4, queue.size()); ++k) {
    workers.emplace_back([&] {
      // next++ hands each index to one worker: with 14 movies the threads share out 0 to 13, and
      // each stops at its first index of 14 or more.
      for (size_t i; (i = next++) < queue.size();) made[i] = FrontMovieFile(*queue[i]);
    });
  }
  for (std::thread& t : workers) t.join();
  std::map<std::string, Bytes> movies;
  for (size_t i = 0; i < queue.size(); ++i) movies.emplace(queue[i]->path, std::move(made[i]));
  return movies;
}

}  // namespace

bool WriteFrontEndDemo(const std::filesystem::path& root) {
  for (const std::string& folder : FrontEndFolders()) {
    std::error_code ec;
    std::filesystem::create_directories(root / folder, ec);
    if (ec) {
      std::fprintf(stderr, "wtbuild: cannot create %s: %s\n", (root / folder).c_str(), ec.message().c_str());
      return false;
    }
  }
  const std::map<std::string, Bytes> movies = MakeMovies();
  std::set<std::string> written;  // shared background tiles come many times
  bool ok = true;
  for (const FrontEntry& e : FrontEndManifest()) {
    if (!ok) break;
    std::vector<FrontFile> files;
    switch (e.kind) {
      case FrontKind::Background:
      case FrontKind::Button:
      case FrontKind::Picture: files = FrontPictureFiles(e); break;
      case FrontKind::Effect:
      case FrontKind::Voice:
      case FrontKind::Music: files = {FrontFile{e.path, FrontSoundFile(e)}}; break;
      case FrontKind::Movie: files = {FrontFile{e.path, movies.at(e.path)}}; break;
      // Written by the font and cursor writers.
      case FrontKind::Font:
      case FrontKind::Cursor: continue;
    }
    // An entry whose maker returned nothing gets one empty file here, so the loop below reports
    // its path as a failure instead of passing over it.
    if (files.empty()) files.push_back(FrontFile{e.path, {}});
    for (const FrontFile& f : files) {
      if (!written.insert(f.path).second) continue;
      if (f.data.empty() || !WriteFile(root, f.path, f.data)) {
        std::fprintf(stderr, "wtbuild: cannot write %s\n", (root / f.path).c_str());
        ok = false;
        break;
      }
    }
  }
  return ok;
}

}  // namespace wtbuild
