// The real printer: CUPS destinations when the build has CUPS, and a page
// file device that stands in when there is no printer. Pages are drawn into
// a white RGB page at a fixed resolution, written as PNG, and the file is
// handed to the CUPS spooler (or left where it is, with a message saying
// where).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/print/print_system.h"

#ifdef WT_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace platform {

namespace {

// US Letter at 150 pixels an inch, the whole sheet printable.
constexpr int kDpi = 150;
// 8.5 by 11 inches at 150 pixels an inch gives 1275 by 1650, so a change to kDpi needs both sizes
// changed with it.
constexpr int kPageW = 1275;
constexpr int kPageH = 1650;
// DefaultPrinterEntry and Enumerate give these driver names out and Open compares against them, so
// the spelling must agree across all three.
constexpr const char* kFileDriver = "wendel-page-file";
constexpr const char* kFilePrinter = "Page file";
constexpr const char* kCupsDriver = "cups";

// Holds just the latest result. LastPrintOutcome returns a reference to it, so a caller that needs
// a result beyond the next Report must copy it.
PrintOutcome g_outcome;
std::atomic<int> g_pageCounter{0};

// Leaving out png clears the path of the previous outcome, so a path that is set belongs to the
// current message.
void Report(bool ok, const std::string& message, const std::string& png = std::string()) {
  g_outcome.ok = ok;
  g_outcome.message = message;
  g_outcome.pngPath = png;
  std::fprintf(stderr, "Wendel Tales: %s\n", message.c_str());
}

// A document runs through StartDoc, StartPage, StretchBits, EndPage and EndDoc; inDoc_ and inPage_
// make the later steps return false when called out of turn. An empty dest_ means there is no
// printer, and EndDoc then stops at the saved file.
class PageDevice : public PrintDevice {
 public:
  PageDevice(std::string cupsDest, std::string folder) : dest_(std::move(cupsDest)), folder_(std::move(folder)) {}

  PageMetrics Metrics() override { return PageMetrics{kDpi, kDpi, kPageW, kPageH, 0, 0}; }

  bool StartDoc(const std::string& name) override {
    docName_ = name;
    inDoc_ = true;
    pages_.clear();
    return true;
  }
  bool StartPage() override {
    if (!inDoc_) return false;
    // Starts each page white, whatever the last one held: 1275 * 1650 * 3 = 6311250 bytes of 255.
    page_.assign(static_cast<size_t>(kPageW) * kPageH * 3, 255);
    inPage_ = true;
    return true;
  }
  // Scales by picking one source pixel for each page pixel, without blending. The source is BGR
  // with its bottom row first, and stride is the number of bytes from one row to the next. Parts
  // outside the page are clipped, and a picture wholly above or below it draws nothing yet still
  // returns true.
  bool StretchBits(const uint8_t* bgr, int w, int h, int stride, int dx, int dy, int dw, int dh) override {
    if (!inPage_ || !bgr || w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return false;
    const int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
    // Added in 64 bits because dx + dw can exceed the range of int before the page edge limits it.
    const int x1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(dx) + dw, kPageW));
    const int y1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(dy) + dh, kPageH));
    for (int y = y0; y < y1; ++y) {
      // With h = 100 and dh = 200, the target's last line, 199, gives sy = 99, which is row 0 in
      // memory. Measuring from dy rather than y0 keeps the scale right when the top is clipped.
      const int64_t sy = (static_cast<int64_t>(y - dy) * h) / dh;  // from the top
      const uint8_t* row = bgr + static_cast<size_t>(h - 1 - sy) * static_cast<size_t>(stride);
      uint8_t* out = page_.data() + (static_cast<size_t>(y) * kPageW + x0) * 3;
      for (int x = x0; x < x1; ++x, out += 3) {
        const int64_t sx = (static_cast<int64_t>(x - dx) * w) / dw;
        const uint8_t* p = row + sx * 3;
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
      }
    }
    return true;
  }
  bool EndPage() override {
    if (!inPage_) return false;
    inPage_ = false;
    std::error_code ec;
    // An error here is not checked, because a folder that cannot be used shows up as a failed
    // WritePng.
    std::filesystem::create_directories(folder_, ec);
    // The process id keeps programs that share the folder apart, and the counter keeps pages of
    // one process apart.
    const std::string path = (std::filesystem::path(folder_) /
                              ("page-" + std::to_string(getpid()) + "-" + std::to_string(++g_pageCounter) + ".png"))
                                 .string();
    if (!WritePng(path, page_.data(), kPageW, kPageH)) {
      Report(false, "the page could not be written to " + path);
      return false;
    }
    // Only files that were written get listed, so an empty list tells EndDoc that there is nothing
    // to hand on.
    pages_.push_back(path);
    return true;
  }
  bool EndDoc() override {
    if (!inDoc_) return false;
    inDoc_ = false;
    if (pages_.empty()) {
      Report(false, "nothing was printed");
      return false;
    }
    std::error_code ec;
    const std::string where = std::filesystem::absolute(pages_.back(), ec).string();
    if (dest_.empty()) {
      Report(true, "no printer; the page was saved as " + where, where);
      return true;
    }
#ifdef WT_HAVE_CUPS
    cups_option_t* options = nullptr;
    int count = cupsAddOption("fit-to-page", "true", 0, &options);
    const int job = cupsPrintFile(dest_.c_str(), pages_.back().c_str(), docName_.c_str(), count, options);
    cupsFreeOptions(count, options);
    // CUPS returns job number 0 on failure. The file then stays on disk and its path goes into the
    // outcome.
    if (job == 0) {
      Report(false, "the printer " + dest_ + " refused the page (" + cupsLastErrorString() + "); it is saved as " + where,
             where);
      return false;
    }
    // The spooler has received the contents by now, so the file can go; ec absorbs a failed
    // removal.
    std::filesystem::remove(pages_.back(), ec);
    Report(true, "the page was sent to " + dest_);
    return true;
#else
    Report(false, "printing is not available; the page was saved as " + where, where);
    return false;
#endif
  }

 private:
  std::string dest_;
  std::string folder_;
  std::string docName_;
  std::vector<uint8_t> page_;
  std::vector<std::string> pages_;
  bool inDoc_ = false;
  bool inPage_ = false;
};

class SystemPrintSystem : public PrintSystem {
 public:
  explicit SystemPrintSystem(PrintOptions options) : options_(std::move(options)) {}

  std::string DefaultPrinterEntry() override {
#ifdef WT_HAVE_CUPS
    if (options_.useCups) {
      cups_dest_t* dests = nullptr;
      const int n = cupsGetDests(&dests);
      std::string entry;
      // Null names ask CUPS for the default destination. With none set, entry stays empty and the
      // page file is returned instead.
      if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests)) entry = std::string(d->name) + "," + kCupsDriver + ",,";
      cupsFreeDests(n, dests);
      if (!entry.empty()) return entry;
    }
#endif
    return std::string(kFilePrinter) + "," + kFileDriver + ",,";
  }

  std::vector<PrinterInfo> Enumerate(bool connections) override {
    std::vector<PrinterInfo> out;
    if (connections) return out;
#ifdef WT_HAVE_CUPS
    if (options_.useCups) {
      cups_dest_t* dests = nullptr;
      const int n = cupsGetDests(&dests);
      for (int i = 0; i < n; ++i) out.push_back(PrinterInfo{dests[i].name, kCupsDriver});
      cupsFreeDests(n, dests);
    }
#endif
    out.push_back(PrinterInfo{kFilePrinter, kFileDriver});
    return out;
  }

  std::unique_ptr<PrintDevice> Open(const std::string& driver, const std::string& device) override {
    if (device.empty()) return nullptr;
    // Any non-empty device name is accepted for the page file, since the name is not used further.
    if (driver == kFileDriver) return std::make_unique<PageDevice>(std::string(), options_.outputFolder);
#ifdef WT_HAVE_CUPS
    if (driver == kCupsDriver && options_.useCups) {
      cups_dest_t* dests = nullptr;
      const int n = cupsGetDests(&dests);
      // Reduced to a bool here because the destination found belongs to dests, which the next line
      // frees.
      const bool known = cupsGetDest(device.c_str(), nullptr, n, dests) != nullptr;
      cupsFreeDests(n, dests);
      if (known) return std::make_unique<PageDevice>(device, options_.outputFolder);
    }
#endif
    return nullptr;
  }

 private:
  PrintOptions options_;
};

PrintSystem* g_installed = nullptr;

}  // namespace

std::unique_ptr<PrintSystem> MakeSystemPrintSystem(const PrintOptions& options) {
  return std::make_unique<SystemPrintSystem>(options);
}

const PrintOutcome& LastPrintOutcome() { return g_outcome; }

// Tells how the program was built, not whether a spooler is running.
bool HaveCups() {
#ifdef WT_HAVE_CUPS
  return true;
#else
  return false;
#endif
}

PrintSystem* GetPrintSystem() {
  // Built on the first call and kept until the process ends, even while another system is
  // installed.
  static std::unique_ptr<PrintSystem> real = MakeSystemPrintSystem();
  return g_installed ? g_installed : real.get();
}

void SetPrintSystem(PrintSystem* system) { g_installed = system; }

}  // namespace platform
