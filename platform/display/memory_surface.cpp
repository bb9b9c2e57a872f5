/*
 * Keeps surfaces as rows of bytes in memory and does the locking, blitting, filling and flipping
 * with the CPU. Calls that the host may refuse go through its Check before they change any state.
 * Changes to a visible surface are gathered as rectangles, or as one flag for the whole picture,
 * until Commit passes them to the host and clears them; Flip commits by itself. The lost and
 * locked flags hold back drawing until Restore or Unlock.
 */
#include "platform/display/memory_surface.h"

#include <algorithm>
#include <cstring>

namespace platform {

SurfaceFormat FormatForDepth(int32_t bitsPerPixel) {
  SurfaceFormat f;
  f.bitsPerPixel = bitsPerPixel;
  switch (bitsPerPixel) {
    case 8:
      f.paletteIndexed8 = true;
      break;
    case 15:
      // Fifteen-bit pixels still fill two bytes, so the stored depth becomes 16 and only the masks
      // tell the layouts apart: green is 0x3E0 here, 0x7E0 for true 16-bit.
      f.bitsPerPixel = 16;
      f.redMask = 0x7C00;
      f.greenMask = 0x3E0;
      f.blueMask = 0x1F;
      break;
    case 16:
      f.redMask = 0xF800;
      f.greenMask = 0x7E0;
      f.blueMask = 0x1F;
      break;
    case 24:
    case 32:
      f.redMask = 0xFF0000;
      f.greenMask = 0xFF00;
      f.blueMask = 0xFF;
      break;
    default:
      break;
  }
  return f;
}

MemoryPalette::MemoryPalette(SurfaceHost* host, const PaletteEntry* entries) : host_(host) {
  for (int i = 0; i < 256; ++i) entries_[i] = entries ? entries[i] : PaletteEntry{};
}

DisplayStatus MemoryPalette::SetEntries(int first, int count, const PaletteEntry* entries) {
  // An empty range may come with a null pointer and may start at 256; the copy then moves nothing.
  if (first < 0 || count < 0 || first + count > 256 || (count > 0 && !entries)) return DisplayStatus::kFailed;
  if (DisplayStatus s = host_->Check(DisplayOp::kPaletteSetEntries); s != DisplayStatus::kOk) return s;
  std::copy(entries, entries + count, entries_ + first);
  return DisplayStatus::kOk;
}

DisplayStatus MemoryPalette::GetEntries(int first, int count, PaletteEntry* out) const {
  if (first < 0 || count < 0 || first + count > 256 || (count > 0 && !out)) return DisplayStatus::kFailed;
  if (DisplayStatus s = host_->Check(DisplayOp::kPaletteGetEntries); s != DisplayStatus::kOk) return s;
  std::copy(entries_ + first, entries_ + first + count, out);
  return DisplayStatus::kOk;
}

DisplayStatus MemoryClipper::SetWindow(NativeWindow window) {
  if (DisplayStatus s = host_->Check(DisplayOp::kClipperWindow); s != DisplayStatus::kOk) return s;
  window_ = window;
  return DisplayStatus::kOk;
}

MemorySurface::MemorySurface(SurfaceHost* host, SurfaceKind kind, int32_t width, int32_t height,
                             SurfaceFormat format)
    : host_(host), kind_(kind), width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format) {
  // Rows start on 8-byte boundaries, so the pitch can exceed the row's bytes.
  int32_t rowBytes = width_ * BytesPerPixel();
  // Five pixels of 16 bits take 10 bytes; 10 + 7 is 17, and clearing the low three bits gives a
  // pitch of 16.
  pitch_ = (rowBytes + 7) & ~7;
  pixels_.assign(static_cast<size_t>(pitch_) * static_cast<size_t>(height_), 0);
  // Announced last, so that the host is handed a surface whose pitch and pixels are ready.
  host_->Created(*this);
}

MemorySurface::~MemorySurface() {
  // Released by hand so that the host hears of the back buffer's end before the front's; as a
  // plain member it would go only after this body.
  back_.reset();
  host_->Destroyed(*this);
}

DisplayStatus MemorySurface::Lock(void** pixels, int32_t* pitch) {
  if (lost_) return DisplayStatus::kSurfaceLost;
  if (DisplayStatus s = host_->Check(DisplayOp::kLock); s != DisplayStatus::kOk) return s;
  if (locked_) return DisplayStatus::kFailed;
  locked_ = true;
  // The caller writes straight into the vector's memory. Flip refuses while either buffer is
  // locked, since a swap would leave this pointer in the other surface.
  if (pixels) *pixels = pixels_.data();
  if (pitch) *pitch = pitch_;
  // Writes through the raw pointer can't be followed, so the whole picture counts as changed.
  if (kind_ == SurfaceKind::kPrimary || kind_ == SurfaceKind::kFlipChain) changedAll_ = true;
  return DisplayStatus::kOk;
}

DisplayStatus MemorySurface::Unlock() {
  // The lost flag is not tested, so a surface lost while locked can still be unlocked.
  if (DisplayStatus s = host_->Check(DisplayOp::kUnlock); s != DisplayStatus::kOk) return s;
  if (!locked_) return DisplayStatus::kFailed;
  locked_ = false;
  return DisplayStatus::kOk;
}

bool MemorySurface::Clip(DisplayRect* r) const {
  r->left = std::max(r->left, 0);
  r->top = std::max(r->top, 0);
  r->right = std::min(r->right, width_);
  r->bottom = std::min(r->bottom, height_);
  return !r->Empty();
}

void MemorySurface::NoteChange(const DisplayRect& r) {
  // A chain's back buffer is created as kOffscreen, so drawing into it records nothing; Flip marks
  // the front as changed instead.
  if (kind_ != SurfaceKind::kPrimary && kind_ != SurfaceKind::kFlipChain) return;
  changed_.push_back(r);
}

DisplayStatus MemorySurface::Blit(const DisplayRect& dest, Surface* source, const DisplayRect& sourceRect) {
  if (!source) return DisplayStatus::kFailed;
  if (lost_ || source->IsLost()) return DisplayStatus::kSurfaceLost;
  if (DisplayStatus s = host_->Check(DisplayOp::kBlit); s != DisplayStatus::kOk) return s;
  if (locked_ || source->IsLocked()) return DisplayStatus::kFailed;
  // There is no stretching: both rectangles must have the same size.
  if (dest.Width() != sourceRect.Width() || dest.Height() != sourceRect.Height()) return DisplayStatus::kFailed;
  auto* src = dynamic_cast<MemorySurface*>(source);
  if (!src || src->BytesPerPixel() != BytesPerPixel()) return DisplayStatus::kFailed;
  // Cut both rectangles to the parts that lie inside both surfaces.
  int32_t dl = dest.left, dt = dest.top, sl = sourceRect.left, st = sourceRect.top;
  int32_t w = dest.Width(), h = dest.Height();
  // One cut moves both left edges, so that pixels keep their partners. With dest.left -3,
  // sourceRect.left 2 and width 10, the cut is 3: dl becomes 0, sl 5 and w 7.
  int32_t cut = std::max({0, -dl, -sl});
  dl += cut, sl += cut, w -= cut;
  cut = std::max({0, -dt, -st});
  dt += cut, st += cut, h -= cut;
  // The far edges then limit the size: if that source is 8 wide, only 8 - 5 = 3 columns remain.
  w = std::min({w, width_ - dl, src->width_ - sl});
  h = std::min({h, height_ - dt, src->height_ - st});
  if (w <= 0 || h <= 0) return DisplayStatus::kOk;
  const int32_t bpp = BytesPerPixel();
  for (int32_t y = 0; y < h; ++y) {
    // Source and destination may be the same surface, where the two spans of a row can overlap;
    // memcpy would not allow that.
    std::memmove(pixels_.data() + static_cast<size_t>(dt + y) * pitch_ + static_cast<size_t>(dl) * bpp,
                 src->pixels_.data() + static_cast<size_t>(st + y) * src->pitch_ + static_cast<size_t>(sl) * bpp,
                 static_cast<size_t>(w) * bpp);
  }
  NoteChange(DisplayRect{dl, dt, dl + w, dt + h});
  return DisplayStatus::kOk;
}

DisplayStatus MemorySurface::Fill(const DisplayRect& dest, uint32_t pixel) {
  if (lost_) return DisplayStatus::kSurfaceLost;
  if (DisplayStatus s = host_->Check(DisplayOp::kFill); s != DisplayStatus::kOk) return s;
  if (locked_) return DisplayStatus::kFailed;
  DisplayRect r = dest;
  if (!Clip(&r)) return DisplayStatus::kOk;
  const int32_t bpp = BytesPerPixel();
  uint8_t bytes[4];
  // Lowest byte first, the order PixelAt reads back. A 16-bit 0xF800 is stored as 00 F8, and the
  // upper two bytes go unused.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(pixel >> (8 * i));
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint8_t* row = pixels_.data() + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(r.left) * bpp;
    for (int32_t x = 0; x < r.Width(); ++x) std::memcpy(row + static_cast<size_t>(x) * bpp, bytes, bpp);
  }
  NoteChange(r);
  return DisplayStatus::kOk;
}

DisplayStatus MemorySurface::Flip() {
  if (!back_) return DisplayStatus::kFailed;
  if (lost_ || back_->lost_) return DisplayStatus::kSurfaceLost;
  if (DisplayStatus s = host_->Check(DisplayOp::kFlip); s != DisplayStatus::kOk) return s;
  if (locked_ || back_->locked_) return DisplayStatus::kFailed;
  // Exchanges the buffers without copying a pixel. This relies on both having the same size and
  // pitch, as CreateMemorySurface makes them; the back buffer then holds the former front picture.
  pixels_.swap(back_->pixels_);
  // Must be set before Commit, which would otherwise report only the rectangles drawn on the
  // front.
  changedAll_ = true;
  Commit();
  return DisplayStatus::kOk;
}

Surface* MemorySurface::AttachedBack() {
  // Null can mean either no back buffer or a refusal by the host. A returned pointer still belongs
  // to this surface.
  if (!back_ || host_->Check(DisplayOp::kAttachedBack) != DisplayStatus::kOk) return nullptr;
  return back_.get();
}

DisplayStatus MemorySurface::Attach(Surface* depth) {
  if (DisplayStatus s = host_->Check(DisplayOp::kAttachDepth); s != DisplayStatus::kOk) return s;
  if (!depth || depth->Kind() != SurfaceKind::kZBuffer) return DisplayStatus::kFailed;
  // Not owned: the depth surface must outlive its use through AttachedDepth.
  depth_ = depth;
  return DisplayStatus::kOk;
}

DisplayStatus MemorySurface::Restore() {
  if (!lost_) return DisplayStatus::kOk;
  if (DisplayStatus s = host_->Check(DisplayOp::kRestore); s != DisplayStatus::kOk) return s;
  // The memory comes back, its contents do not.
  std::fill(pixels_.begin(), pixels_.end(), 0);
  // The back buffer has a lost flag of its own, so Flip keeps failing until that surface is
  // restored too.
  lost_ = false;
  changedAll_ = true;
  return DisplayStatus::kOk;
}

DisplayStatus MemorySurface::SetPalette(Palette* palette) {
  if (DisplayStatus s = host_->Check(DisplayOp::kSetPalette); s != DisplayStatus::kOk) return s;
  auto* p = dynamic_cast<MemoryPalette*>(palette);
  // Null detaches the palette, while a palette of another class is refused and the current one
  // stays.
  if (palette && !p) return DisplayStatus::kFailed;
  palette_ = p;
  // Indexed pixels change colour although their bytes stay the same.
  changedAll_ = true;
  return DisplayStatus::kOk;
}

DisplayStatus MemorySurface::SetClipper(std::shared_ptr<Clipper> clipper) {
  if (DisplayStatus s = host_->Check(DisplayOp::kSetClipper); s != DisplayStatus::kOk) return s;
  clipper_ = std::move(clipper);
  return DisplayStatus::kOk;
}

DisplayStatus MemorySurface::SetColourKey(uint32_t, uint32_t) { return DisplayStatus::kOk; }

DisplayStatus MemorySurface::GetDC(DeviceContext** out) {
  if (out) *out = nullptr;
  return DisplayStatus::kFailed;
}

DisplayStatus MemorySurface::ReleaseDC(DeviceContext*) { return DisplayStatus::kFailed; }

void MemorySurface::Commit() {
  if (kind_ != SurfaceKind::kPrimary && kind_ != SurfaceKind::kFlipChain) return;
  // One full rectangle replaces the list, so that areas already noted are not sent twice.
  if (changedAll_) {
    changed_.assign(1, DisplayRect{0, 0, width_, height_});
    changedAll_ = false;
  }
  // Called even with an empty list, because the host may have work that doesn't depend on changes,
  // such as showing a pending window.
  host_->Committed(*this, changed_);
  changed_.clear();
}

uint32_t MemorySurface::PixelAt(int32_t x, int32_t y) const {
  // Outside the surface, or while it is lost, the answer is 0, which can't be told from a pixel
  // whose value is 0.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || lost_) return 0;
  const int32_t bpp = BytesPerPixel();
  const uint8_t* p = pixels_.data() + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x) * bpp;
  uint32_t v = 0;
  for (int i = 0; i < bpp; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

DisplayStatus CreateMemorySurface(SurfaceHost* host, const SurfaceRequest& request, int32_t primaryWidth,
                                  int32_t primaryHeight, int32_t primaryDepth, std::unique_ptr<Surface>* out) {
  // Emptied before any check, so a failure leaves no surface in out, and one already held there is
  // destroyed first.
  out->reset();
  DisplayOp op = DisplayOp::kCreatePrimary;
  switch (request.kind) {
    case SurfaceKind::kPrimary: op = DisplayOp::kCreatePrimary; break;
    case SurfaceKind::kFlipChain: op = DisplayOp::kCreateFlipChain; break;
    case SurfaceKind::kOffscreen: op = DisplayOp::kCreateOffscreen; break;
    case SurfaceKind::kZBuffer: op = DisplayOp::kCreateZBuffer; break;
    case SurfaceKind::kTexture: op = DisplayOp::kCreateTexture; break;
  }
  if (DisplayStatus s = host->Check(op); s != DisplayStatus::kOk) return s;
  switch (request.kind) {
    case SurfaceKind::kPrimary:
    case SurfaceKind::kFlipChain: {
      // Visible surfaces take the primary size; the width and height in the request are ignored.
      auto front = std::make_unique<MemorySurface>(host, request.kind, primaryWidth, primaryHeight,
                                                   FormatForDepth(primaryDepth));
      if (request.kind == SurfaceKind::kFlipChain) {
        // The kOffscreen kind makes Commit on the back buffer do nothing, so its picture reaches
        // the host only through Flip on the front.
        front->SetChainBack(std::make_unique<MemorySurface>(host, SurfaceKind::kOffscreen, primaryWidth,
                                                            primaryHeight, FormatForDepth(primaryDepth)));
      }
      *out = std::move(front);
      return DisplayStatus::kOk;
    }
    case SurfaceKind::kOffscreen:
      // Refused here because the constructor would turn a negative size into an empty surface
      // instead of failing.
      if (request.width <= 0 || request.height <= 0) return DisplayStatus::kFailed;
      *out = std::make_unique<MemorySurface>(host, request.kind, request.width, request.height,
                                             FormatForDepth(primaryDepth));
      return DisplayStatus::kOk;
    case SurfaceKind::kZBuffer: {
      if (request.width <= 0 || request.height <= 0) return DisplayStatus::kFailed;
      SurfaceFormat f;
      f.bitsPerPixel = 16;
      *out = std::make_unique<MemorySurface>(host, request.kind, request.width, request.height, f);
      return DisplayStatus::kOk;
    }
    // Textures are 8-bit palettised whatever the primary depth, so Blit won't copy between them
    // and a 16- or 32-bit surface.
    case SurfaceKind::kTexture:
      if (request.width <= 0 || request.height <= 0) return DisplayStatus::kFailed;
      *out = std::make_unique<MemorySurface>(host, request.kind, request.width, request.height, FormatForDepth(8));
      return DisplayStatus::kOk;
  }
  return DisplayStatus::kFailed;
}

}  // namespace platform
