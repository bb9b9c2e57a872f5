// Copies of handles, arrays and strings should touch one count; look-ups in
// the resource maps and case-folded opens should stay cheap enough to do per
// frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/array.h"
#include "core/case_folding.h"
#include "core/file.h"
#include "core/hash_lookup2.h"
#include "core/string.h"
#include "core/string_hash_map.h"

namespace {

void BM_ArrayCopy(benchmark::State& state) {
  Array<int> a;
  // No other call sizes the array, so this write to the last index is what brings it to the length
  // under test: index 15 for 16 elements, 65535 for 65536.
  a.At(static_cast<int32_t>(state.range(0)) - 1) = 1;
  for (auto _ : state) {
    // The copy is made and destroyed in each pass. If only a count is touched, both sizes take the
    // same time; a time that grows with the length means elements are being copied.
    Array<int> b = a;
    benchmark::DoNotOptimize(b.Data());
  }
}
BENCHMARK(BM_ArrayCopy)->Arg(16)->Arg(65536);

void BM_StringCopy(benchmark::State& state) {
  String s("art\\menu\\button_over.qva");
  for (auto _ : state) {
    String t = s;
    benchmark::DoNotOptimize(t.CStr());
  }
}
BENCHMARK(BM_StringCopy);

void BM_HashLookup2(benchmark::State& state) {
  const std::string key(static_cast<std::size_t>(state.range(0)), 'k');
  for (auto _ : state) {
    benchmark::DoNotOptimize(HashLookup2(key.data(), 0, static_cast<uint32_t>(key.size())));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HashLookup2)->Arg(16)->Arg(64);

void BM_MapFind(benchmark::State& state) {
  StringHashMap<int> map;
  map.Init(14);
  for (int i = 0; i < 2000; ++i) {
    SharedRef<int> v;
    v.Reset(new int(i));
    map.Insert(String(("art\\anim\\frame" + std::to_string(i) + ".qva").c_str()), v);
  }
  // Built before the loop so that only the look-up is timed. Frame 1234 lies within the 0 to 1999
  // inserted above, so this measures a hit.
  const String key("art\\anim\\frame1234.qva");
  for (auto _ : state) benchmark::DoNotOptimize(map.Find(key));
}
BENCHMARK(BM_MapFind);

void BM_CaseFoldedOpen(benchmark::State& state) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "wt_core_bench";
  std::filesystem::create_directories(root / "Art" / "Menu");
  std::ofstream(root / "Art" / "Menu" / "Title.qva") << "x";
  const std::string exact = (root / "Art/Menu/Title.qva").string();
  const std::string folded = root.string() + "\\art\\menu\\title.QVA";
  // Argument 0 opens the file as spelled on disk; argument 1 asks for it with backslashes and
  // other letter case, so the gap between the two is the price of folding.
  const std::string& name = state.range(0) ? folded : exact;
  for (auto _ : state) {
    File f;
    benchmark::DoNotOptimize(f.Open(name.c_str(), "rb"));
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_CaseFoldedOpen)->Arg(0)->Arg(1);

}  // namespace
