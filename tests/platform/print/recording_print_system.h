// A print system for tests: scripted printers, and a log of every call with
// the picture handed to the device.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/print/print_system.h"

// Takes the place of the platform's print system for as long as the object lives: the constructor
// registers it through SetPrintSystem and the destructor sets the pointer back to null. Devices
// write into the log of the system that opened them, so one list shows the order of enumeration,
// open, document, page and close calls. The public fields script the answers and have to be set
// before the calls they affect. A device holds a bare pointer to the log, so it must be destroyed
// before this object.
class RecordingPrintSystem : public platform::PrintSystem {
 public:
  struct Log {
    std::vector<std::string> calls;
    std::vector<uint8_t> bits;
    int w = 0, h = 0, stride = 0;
    int dstX = 0, dstY = 0, dstW = 0, dstH = 0;
  };

  class Device : public platform::PrintDevice {
   public:
    Device(Log* log, platform::PageMetrics m, bool refuseDoc, bool refusePage)
        : log_(log), metrics_(m), refuseDoc_(refuseDoc), refusePage_(refusePage) {}
    ~Device() override { log_->calls.push_back("close"); }
    platform::PageMetrics Metrics() override { return metrics_; }
    bool StartDoc(const std::string& name) override {
      log_->calls.push_back("startdoc " + name);
      return !refuseDoc_;
    }
    bool StartPage() override {
      log_->calls.push_back("startpage");
      return !refusePage_;
    }
    bool StretchBits(const uint8_t* bgr, int w, int h, int stride, int x, int y, int dw, int dh) override {
      log_->calls.push_back("stretch");
      // Copies stride * h bytes, so the picture outlives the caller's buffer. The sum needs a
      // positive stride and height, and a second call replaces the first picture.
      log_->bits.assign(bgr, bgr + static_cast<size_t>(stride) * h);
      log_->w = w;
      log_->h = h;
      log_->stride = stride;
      log_->dstX = x;
      log_->dstY = y;
      log_->dstW = dw;
      log_->dstH = dh;
      return true;
    }
    bool EndPage() override {
      log_->calls.push_back("endpage");
      return true;
    }
    bool EndDoc() override {
      log_->calls.push_back("enddoc");
      return true;
    }

   private:
    Log* log_;
    platform::PageMetrics metrics_;
    bool refuseDoc_, refusePage_;
  };

  RecordingPrintSystem() { platform::SetPrintSystem(this); }
  ~RecordingPrintSystem() override { platform::SetPrintSystem(nullptr); }

  std::string DefaultPrinterEntry() override { return entry; }
  std::vector<platform::PrinterInfo> Enumerate(bool connections) override {
    log.calls.push_back(connections ? "enum connections" : "enum local");
    return connections ? remote : local;
  }
  std::unique_ptr<platform::PrintDevice> Open(const std::string& driver, const std::string& device) override {
    log.calls.push_back("open " + driver + " " + device);
    // The attempt is logged before this check, so a refused open still shows in the calls, though
    // no "close" follows it.
    if (!opens.count(device)) return nullptr;
    return std::make_unique<Device>(&log, metrics, refuseDoc, refusePage);
  }

  std::string entry = ",,,";
  std::vector<platform::PrinterInfo> local, remote;
  std::set<std::string> opens;  // device names that open
  // Copied into each device by Open; a later change does not reach a device already open.
  platform::PageMetrics metrics{600, 600, 5100, 6600, 0, 0};
  bool refuseDoc = false, refusePage = false;
  Log log;
};
