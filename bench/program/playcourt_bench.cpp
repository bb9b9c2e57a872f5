// The real program at rest: starts Playcourt with "-win" on the demo data
// under a virtual X server of its own and reports, beside the goals,
// - first_picture_ms: the time from starting the program to its window being
//   mapped, which happens together with its first presented picture (the
//   median of five starts, and the slowest);
// - cpu_pct: the share of one core it uses over 10 s on its still start-up
//   picture (the login screen, once the intro's movies have played), and
//   cpu_intro_pct the same over the 10 s of the intro that open the run;
// - peak_rss_MiB and threads, read from the kernel at the end.
// The same is run with the option "norest", the loop as the original wrote
// it, for comparison. Needs Xvfb, xev and stdbuf; run it from a Release
// build (tools/bench.sh does).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/wtbuild/demo.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first line a shell command prints.
std::string FirstLine(const std::string& command) {
  std::string line;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    if (std::fgets(buf, sizeof buf, p)) line = buf;
    pclose(p);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool Running(const std::string& pid) { return std::system(("kill -0 " + pid + " 2>/dev/null").c_str()) == 0; }

void Stop(const std::string& pid) {
  if (pid.empty()) return;
  std::system(("kill " + pid + " 2>/dev/null").c_str());
  for (int i = 0; i < 100 && Running(pid); ++i) Sleep(20);
  std::system(("kill -9 " + pid + " 2>/dev/null").c_str());
}

// A folder with the demo data, made once and removed at exit.
struct RemovedAtExit {
  fs::path dir;
  ~RemovedAtExit() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

const fs::path& Workspace() {
  static RemovedAtExit guard;
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("playcourt_bench_" + std::to_string(std::random_device()()));
    fs::remove_all(d);
    fs::create_directories(d / "run");
    fs::permissions(d / "run", fs::perms::owner_all);
    if (!wtbuild::BuildDemo(d / "data")) std::fprintf(stderr, "playcourt_bench: no demo data\n");
    guard.dir = d;
    return d;
  }();
  return dir;
}

// A virtual X server of its own for as long as the object lives.
class XServer {
 public:
  XServer() {
    const fs::path& w = Workspace();
    fs::remove(w / "display");
    pid_ = FirstLine("Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" + Quote((w / "display").string()) +
                     " >/dev/null 2>&1 & echo $!");
    for (int i = 0; i < 200 && ReadFile(w / "display").empty(); ++i) Sleep(20);
    std::string n = ReadFile(w / "display");
    while (!n.empty() && n.back() == '\n') n.pop_back();
    if (!n.empty()) display_ = ":" + n;
  }
  ~XServer() { Stop(pid_); }
  const std::string& Display() const { return display_; }

 private:
  std::string pid_;
  std::string display_;
};

struct Start {
  std::string pid;
  double firstPictureMs = -1;
};

// Starts the program and waits for its window to be mapped. A watcher on
// the root window (xev, line-buffered) reports the map as it happens.
Start StartProgram(const XServer& x, bool rest) {
  const fs::path& w = Workspace();
  Start s;
  FILE* watch = popen(("echo $$; exec timeout 30 stdbuf -oL xev -display " + x.Display() +
                       " -root -event substructure 2>/dev/null")
                          .c_str(),
                      "r");
  if (!watch) return s;
  char line[1024];
  std::string watcher;
  if (std::fgets(line, sizeof line, watch)) watcher = std::to_string(std::atol(line));
  // The watcher must listen before the program maps its window.
  Sleep(300);
  const auto begin = Clock::now();
  s.pid = FirstLine("cd " + Quote((w / "data").string()) + " && DISPLAY=" + x.Display() +
                    " XDG_RUNTIME_DIR=" + Quote((w / "run").string()) + " SDL_AUDIODRIVER=dummy exec " +
                    Quote(PLAYCOURT_PATH) + " -win" + (rest ? "" : " -norest") + " >" +
                    Quote((w / "log").string()) + " 2>&1 & echo $!");
  while (std::fgets(line, sizeof line, watch)) {
    if (std::string(line).rfind("MapNotify", 0) == 0) {
      s.firstPictureMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
      break;
    }
  }
  // The watcher has served (its shell became the timeout, which passes the
  // signal on to xev).
  if (!watcher.empty() && watcher != "0") std::system(("kill " + watcher + " 2>/dev/null").c_str());
  pclose(watch);
  return s;
}

// utime + stime of the whole process, in clock ticks.
long CpuTicks(const std::string& pid) {
  std::string stat = ReadFile("/proc/" + pid + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return utime + stime;
}

long StatusField(const std::string& pid, const std::string& name) {
  std::istringstream status(ReadFile("/proc/" + pid + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  }
  return -1;
}

void BM_Playcourt(benchmark::State& state) {
  const bool rest = state.range(0) != 0;
  const long ticksPerSecond = std::atol(FirstLine("getconf CLK_TCK").c_str());
  for (auto _ : state) {
    XServer x;
    if (x.Display().empty()) {
      state.SkipWithError("no virtual X server (Xvfb)");
      return;
    }
    // Start-up: five starts, each ended again.
    std::vector<double> firsts;
    for (int i = 0; i < 5; ++i) {
      Start s = StartProgram(x, rest);
      if (s.firstPictureMs >= 0) firsts.push_back(s.firstPictureMs);
      Stop(s.pid);
    }
    // At rest: one more start, left on its still picture.
    Start s = StartProgram(x, rest);
    if (s.pid.empty() || s.firstPictureMs < 0 || firsts.empty()) {
      Stop(s.pid);
      state.SkipWithError("the program did not show its window");
      return;
    }
    // The share of one core over a stretch of wall time.
    auto share = [&](int ms) {
      const long before = CpuTicks(s.pid);
      const auto t0 = Clock::now();
      Sleep(ms);
      const long after = CpuTicks(s.pid);
      const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      return before < 0 || after < 0 ? -1.0 : 100.0 * static_cast<double>(after - before) / (seconds * ticksPerSecond);
    };
    Sleep(1000);
    const double intro = share(10000);
    // The intro's movies end well inside 15 s of the start.
    Sleep(4000);
    const double still = share(10000);
    const long rssKiB = StatusField(s.pid, "VmHWM");
    const long threads = StatusField(s.pid, "Threads");
    const bool alive = Running(s.pid);
    Stop(s.pid);
    if (!alive || intro < 0 || still < 0) {
      state.SkipWithError("the program ended on its own");
      return;
    }
    std::sort(firsts.begin(), firsts.end());
    state.counters["first_picture_ms"] = firsts[firsts.size() / 2];
    state.counters["first_picture_max_ms"] = firsts.back();
    state.counters["cpu_pct"] = still;
    state.counters["cpu_intro_pct"] = intro;
    state.counters["peak_rss_MiB"] = static_cast<double>(rssKiB) / 1024.0;
    state.counters["threads"] = static_cast<double>(threads);
  }
  state.SetLabel(std::string(rest ? "resting loop" : "loop as written (norest)") +
                 "; goals: cpu_pct <= 10, peak_rss_MiB <= 64, first_picture_ms <= 200");
}

BENCHMARK(BM_Playcourt)->Arg(1)->Arg(0)->ArgName("rest")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
