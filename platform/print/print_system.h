#pragma once
// The printer as the engine sees it: a default-printer entry, lists of
// printers, and a device that takes one document of pages, each a 24-bit
// picture stretched onto it. The real form prints through CUPS and, without
// a CUPS printer, writes each page as a PNG file; tests install a recorder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct PrinterInfo {
  std::string printerName;
  std::string driverName;
};

struct PageMetrics {
  int dpiX = 0, dpiY = 0;    // logical pixels per inch
  int physW = 0, physH = 0;  // the whole page in device pixels
  int offX = 0, offY = 0;    // where the printable area starts
};

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  virtual PageMetrics Metrics() = 0;
  virtual bool StartDoc(const std::string& name) = 0;
  virtual bool StartPage() = 0;
  // A bottom-up picture of blue, green, red bytes, rows `stride` bytes
  // apart, stretched to the rectangle (dstX, dstY, dstW, dstH) of the
  // printable area.
  virtual bool StretchBits(const uint8_t* bgr, int w, int h, int stride, int dstX, int dstY, int dstW,
                           int dstH) = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDoc() = 0;
};

class PrintSystem {
 public:
  virtual ~PrintSystem() = default;
  // "device,driver,port" of the default printer; ",,," when there is none.
  virtual std::string DefaultPrinterEntry() = 0;
  // The local printers, or the printer connections.
  virtual std::vector<PrinterInfo> Enumerate(bool connections) = 0;
  // Opens a printer; null when it cannot be opened.
  virtual std::unique_ptr<PrintDevice> Open(const std::string& driver, const std::string& device) = 0;
};

// The outcome of the real form's last document, for the player-facing
// message and for tests.
struct PrintOutcome {
  bool ok = false;
  std::string message;  // what happened, in plain words
  std::string pngPath;  // the page file written, when there was no printer
};

struct PrintOptions {
  bool useCups = true;              // false: always write the page file
  std::string outputFolder = "Prints";  // where page files go
};

// The real form; the options apply to the process-wide instance too.
std::unique_ptr<PrintSystem> MakeSystemPrintSystem(const PrintOptions& options = PrintOptions());
const PrintOutcome& LastPrintOutcome();
// Whether the build has CUPS support.
bool HaveCups();

// The print system in use: the one installed, else a process-wide real one.
PrintSystem* GetPrintSystem();
void SetPrintSystem(PrintSystem* system);

// Writes an 8-bit RGB picture (rows of w * 3 bytes, top row first) as a PNG
// file. False when the file cannot be written.
bool WritePng(const std::string& path, const uint8_t* rgb, int w, int h);

}  // namespace platform
