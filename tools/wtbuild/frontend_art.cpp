#include "tools/wtbuild/frontend_art.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/wtbuild/paint.h"
#include "tools/wtbuild/qva.h"

namespace wtbuild {

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kInk{16, 16, 24, 255};
constexpr Rgba kClear{0, 0, 0, 0};
// Plain areas are cut into tiles of at most this size.
constexpr int kTileW = 100, kTileH = 100;

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool Has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return path.substr(slash + 1, path.rfind('.') - slash - 1);
}

Bytes ImageRecord(const Picture& p) {
  QwiOptions options;
  options.colourFormat = kQwi565;
  options.keyTransparent = false;  // only what is left transparent is see-through
  return WriteQwi(MakeQwi(p, options));
}

// What the designs below draw on: a picture, or the parts of a background.
// Boxes are relative to the picture's top-left corner.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void Fill(const Box& b, Rgba c) = 0;
  // Text centred in the box, drawn over `under`, the colour already there.
  virtual void Caption(const Box& b, std::string_view text, Rgba ink, Rgba under, int maxSize, bool bold) = 0;
  virtual void Disc(int cx, int cy, int radius, Rgba c) = 0;

  void Outline(const Box& b, int t, Rgba c) {
    Fill(Box{b.x, b.y, b.w, t}, c);
    Fill(Box{b.x, b.Bottom() - t, b.w, t}, c);
    Fill(Box{b.x, b.y + t, t, b.h - 2 * t}, c);
    Fill(Box{b.Right() - t, b.y + t, t, b.h - 2 * t}, c);
  }
};

class PictureCanvas : public Canvas {
 public:
  explicit PictureCanvas(Picture& p) : p_(p) {}
  void Fill(const Box& b, Rgba c) override { FillBox(p_, b, c); }
  void Caption(const Box& b, std::string_view text, Rgba ink, Rgba, int maxSize, bool bold) override {
    DrawCaption(p_, b, text, ink, maxSize, bold);
  }
  void Disc(int cx, int cy, int r, Rgba c) override { FillDisc(p_, cx, cy, r, c); }

 private:
  Picture& p_;
};

// Records a background as cels: plain areas as shared tiles, the rest as
// pictures of its own.
class PartsCanvas : public Canvas {
 public:
  explicit PartsCanvas(const FrontEntry& e) : entry_(e) {
    // Cel names are relative to the animation's folder: one "..\" a folder
    // below "art".
    const std::string folder = e.path.substr(0, e.path.find_last_of('/') + 1);
    for (size_t i = std::string("art/").size(); i < folder.size(); ++i) {
      if (folder[i] == '/') up_ += "..\\";
    }
  }

  void Fill(const Box& b, Rgba c) override {
    // Thin strips (borders, lines) stay whole.
    const int tileW = b.h <= 8 ? b.w : kTileW, tileH = b.w <= 8 ? b.h : kTileH;
    for (int y = b.y; y < b.Bottom(); y += tileH) {
      for (int x = b.x; x < b.Right(); x += tileW) {
        const int w = std::min(tileW, b.Right() - x), h = std::min(tileH, b.Bottom() - y);
        char name[64];
        std::snprintf(name, sizeof name, "fill-%02x%02x%02x-%dx%d.qwi", c.r, c.g, c.b, w, h);
        Add(Box{x, y, w, h}, name, Picture(w, h, c));
      }
    }
  }
  void Caption(const Box& b, std::string_view text, Rgba ink, Rgba under, int maxSize, bool bold) override {
    Picture p(b.w, b.h, under);
    DrawCaption(p, Box{0, 0, b.w, b.h}, text, ink, maxSize, bold);
    // Only the part the letters cover becomes a picture; the colour under it
    // is drawn already.
    int x0 = b.w, y0 = b.h, x1 = -1, y1 = -1;
    for (int y = 0; y < b.h; ++y) {
      for (int x = 0; x < b.w; ++x) {
        if (p.At(x, y) == under) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    if (x1 < 0) return;
    Picture cut(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) cut.At(x - x0, y - y0) = p.At(x, y);
    }
    AddOwn(Box{b.x + x0, b.y + y0, cut.width, cut.height}, cut);
  }
  void Disc(int cx, int cy, int r, Rgba c) override {
    Picture p(2 * r + 1, 2 * r + 1, kClear);
    FillDisc(p, r, r, r, c);
    AddOwn(Box{cx - r, cy - r, 2 * r + 1, 2 * r + 1}, p);
  }

  std::vector<FrontFile> Files() {
    QvaAnimation a;
    a.frames.push_back(QvaFrame{cels_});
    FitBounds(a);
    std::vector<FrontFile> files{{entry_.path, WriteQwa(a)}};
    files.insert(files.end(), parts_.begin(), parts_.end());
    return files;
  }

 private:
  void AddOwn(const Box& b, const Picture& p) {
    Add(b, Stem(entry_.path) + "-" + std::to_string(++own_) + ".qwi", p);
  }
  void Add(const Box& b, const std::string& name, const Picture& p) {
    QvaCel cel;
    cel.x = entry_.box.x + b.x;
    cel.y = entry_.box.y + b.y;
    cel.name = up_ + "parts\\" + name;
    // The animation's bounds come from the sizes of the cel pictures.
    cel.image = ImageRecord(p);
    parts_.push_back(FrontFile{kFrontPartsFolder + name, cel.image});
    cels_.push_back(std::move(cel));
  }

  const FrontEntry& entry_;
  std::string up_;
  std::vector<QvaCel> cels_;
  std::vector<FrontFile> parts_;
  int own_ = 0;
};

// The screen whose background this is, if any.
const FrontScreen* ScreenOf(const FrontEntry& e) {
  for (const FrontScreen& s : FrontEndScreens()) {
    if (WrittenPath(s.background) == e.path) return &s;
  }
  return nullptr;
}

Box Local(const FrontEntry& e, const Box& screenBox) { return screenBox.Moved(-e.box.x, -e.box.y); }

// A certificate sheet (the zoom and its thumbnail): a frame, the title, a
// light field where the screen writes the player's name, and a seal.
void DrawCertificate(Canvas& c, const FrontEntry& e, const Box& name, bool thumbnail) {
  const Rgba paper = e.colour, ink = Darker(Darker(e.colour));
  const std::string game = e.text.substr(e.text.find(':') + 2);
  c.Fill(Box{0, 0, e.box.w, e.box.h}, paper);
  if (thumbnail) {
    c.Outline(Box{4, 4, e.box.w - 8, e.box.h - 8}, 3, Darker(paper));
    c.Caption(Box{12, 12, e.box.w - 24, 34}, e.text, ink, paper, 18, true);
    c.Caption(Box{name.x, name.y - 18, name.w, 16}, "awarded to", ink, paper, 11, false);
    c.Caption(Box{12, name.Bottom() + 6, e.box.w - 24, 30}, "for a won level of " + game, ink, paper, 12, false);
  } else {
    // Inside the printed part of the screen, clear of the back and print
    // buttons above it.
    c.Outline(Box{30, 80, 740, 489}, 6, Darker(paper));
    c.Outline(Box{42, 92, 716, 465}, 2, Darker(paper));
    c.Caption(Box{60, 110, 680, 64}, e.text, ink, paper, 48, true);
    // The lines above and below the name follow the name's place.
    c.Caption(Box{name.x - 60, name.y - 44, name.w + 120, 34}, "This certificate is awarded to", ink, paper, 24,
              false);
    c.Caption(Box{name.x - 60, name.Bottom() + 16, name.w + 120, 34}, "for winning a level of " + game, ink, paper,
              24, false);
    c.Disc(660, 470, 44, Rgba{232, 184, 48, 255});
    c.Disc(660, 470, 34, Rgba{248, 208, 88, 255});
    c.Caption(Box{626, 455, 68, 30}, "Wendel", ink, Rgba{248, 208, 88, 255}, 14, true);
  }
  c.Fill(name, Brighter(paper));
  c.Fill(Box{name.x, name.Bottom() - 2, name.w, 2}, ink);
}

void DrawBackground(Canvas& c, const FrontEntry& e) {
  const FrontScreen* screen = ScreenOf(e);
  if (Has(e.path, "/certzoom")) {
    DrawCertificate(c, e, Local(e, screen->keepClear.at(0)), false);
    return;
  }
  const Rgba fill = e.colour, text = TextColourOn(e.colour);
  c.Fill(Box{0, 0, e.box.w, e.box.h}, fill);
  c.Outline(Box{4, 4, e.box.w - 8, e.box.h - 8}, 3, Darker(fill));
  if (e.box.w < 800) {
    // A pop-up panel: the title above its buttons.
    c.Caption(Box{20, 24, e.box.w - 40, 60}, e.text, text, fill, 36, true);
    return;
  }
  if (EndsWith(e.path, "loadscreen.qva")) {
    c.Caption(Box{100, 250, 600, 100}, e.text, text, fill, 56, true);
    return;
  }
  // The title sits above every screen's widgets, clear of the corners where
  // some screens put buttons.
  c.Caption(Box{130, 6, 540, 34}, e.text, text, fill, 30, true);
  if (!screen) return;
  const Rgba panel = Brighter(fill);
  const std::string& name = screen->name;
  if (name == "login") {
    const Box list = screen->keepClear.at(0);
    c.Fill(list, panel);
    c.Caption(Box{list.x, list.y - 28, list.w, 26}, "Players", text, fill, 20, true);
  } else if (name == "high") {
    const Box rows = screen->keepClear.at(0);
    c.Fill(rows, panel);
    c.Caption(Box{rows.x, rows.y - 28, 120, 26}, "Name", text, fill, 18, true);
    c.Caption(Box{rows.Right() - 120, rows.y - 28, 120, 26}, "Score", text, fill, 18, true);
  } else if (name == "win") {
    const Box points = screen->keepClear.at(0);
    c.Fill(points, Rgba{24, 24, 40, 255});
    c.Caption(Box{points.x - 110, points.y, 104, points.h}, "Points", text, fill, 20, true);
  } else if (name == "zoom") {
    c.Outline(Box{192, 102, 416, 316}, 4, panel);
  } else if (name == "quit") {
    c.Caption(Box{200, 220, 400, 100}, e.text, text, fill, 72, true);
  } else if (name == "tryagain") {
    c.Caption(Box{250, 200, 520, 100}, "Play this level again?", text, fill, 36, true);
  } else if (Has(name, "help-")) {
    c.Caption(Box{40, 470, 560, 36}, "Click a picture to hear about it", text, fill, 22, false);
  }
}

void DrawButton(Picture& p, const FrontEntry& e) {
  const Box all{0, 0, p.width, p.height};
  FillBox(p, all, e.colour);
  const int t = std::clamp(std::min(p.width, p.height) / 16, 2, 4);
  if (e.look == ButtonLook::Down) {
    BevelBox(p, all, t, Darker(e.colour), Brighter(e.colour));  // pressed in
  } else {
    BevelBox(p, all, t, Brighter(e.colour), Darker(e.colour));
  }
  const int shift = e.look == ButtonLook::Down ? 2 : 0;
  const int size = std::min(28, p.height * 11 / 20);
  DrawCaption(p, all.Deflated(t + 4).Moved(shift, shift), e.text, TextColourOn(e.colour), size);
}

// A small scene for a still: sky, ground, sun, a house and the still's
// number on a label. Drawn to any size (the zoom and the thumbnail).
void DrawStill(Canvas& c, const FrontEntry& e) {
  const int w = e.box.w, h = e.box.h;
  const int n = std::atoi(e.text.c_str() + 6);  // "Still 7"
  const Rgba ground{static_cast<uint8_t>(40 + n * 7 % 60 / 8 * 8), static_cast<uint8_t>(140 + n * 11 % 80 / 4 * 4), 64,
                    255};
  c.Fill(Box{0, 0, w, h}, e.colour);
  c.Fill(Box{0, h * 4 / 5, w, h - h * 4 / 5}, ground);
  c.Disc(w * (1 + n % 6) / 8, h / 5, h / 10, Rgba{248, 224, 96, 255});
  // The house stands left or right of the middle, by the still's number.
  const int hx = n % 2 ? w * 5 / 8 : w / 8, hw = w / 4, hy = h * 11 / 20;
  const Rgba wall{static_cast<uint8_t>(200 + n * 13 % 48 / 8 * 8), 184, 152, 255};
  c.Fill(Box{hx, hy, hw, h * 4 / 5 - hy}, wall);
  const int steps = 5, roof = h / 6;
  for (int i = 0; i < steps; ++i) {
    const int inset = hw * i / (2 * steps);
    c.Fill(Box{hx - hw / 10 + inset, hy - roof * (i + 1) / steps, hw + hw / 5 - 2 * inset, roof / steps + 1},
           Rgba{168, 56, 48, 255});
  }
  c.Fill(Box{hx + hw * 2 / 5, h * 4 / 5 - h / 8, hw / 5, h / 8}, Darker(wall));
  const Box label{w / 4, h * 49 / 60, w / 2, h / 6};  // on the ground, clear of sun and house
  c.Fill(label, kWhite);
  c.Outline(label, 2, kInk);
  c.Caption(label.Deflated(4), e.text, kInk, kWhite, h / 8, true);
}

// A simple figure on a card: head, body and a mouth that shows the mood.
void DrawHero(Picture& p, const FrontEntry& e) {
  const int w = p.width, h = p.height;
  FillBox(p, Box{0, 0, w, h}, e.colour);
  OutlineBox(p, Box{0, 0, w, h}, 3, Darker(e.colour));
  const Rgba skin{248, 208, 168, 255}, shirt{64, 112, 200, 255};
  FillBox(p, Box{w / 2 - 40, 120, 80, 100}, shirt);
  FillDisc(p, w / 2, 80, 42, skin);
  FillDisc(p, w / 2 - 15, 70, 5, kInk);
  FillDisc(p, w / 2 + 15, 70, 5, kInk);
  const bool sad = Has(e.path, "fail");
  const bool happy = Has(e.path, "success");
  const int mouthY = sad ? 100 : 96;
  FillBox(p, Box{w / 2 - 14, mouthY, 28, 4}, kInk);
  if (sad || happy) {
    const int dy = sad ? -4 : 4;  // the corners go down for a frown
    FillBox(p, Box{w / 2 - 18, mouthY - dy, 5, 4}, kInk);
    FillBox(p, Box{w / 2 + 13, mouthY - dy, 5, 4}, kInk);
  }
  DrawCaption(p, Box{6, h - 70, w - 12, 64}, e.text, TextColourOn(e.colour), 22);
}

void DrawMedal(Picture& p, const FrontEntry& e) {
  const int r = p.width / 2 - 4;
  FillDisc(p, p.width / 2, p.height / 2, r, Darker(e.colour));
  FillDisc(p, p.width / 2, p.height / 2, r - 6, e.colour);
  DrawCaption(p, Box{p.width / 2 - r, p.height / 2 - 16, 2 * r, 32}, e.text, kInk, 20);
}

// An edit field: plain, with a small hint in its top-left corner, clear of
// the line that the text is typed on in the middle.
void DrawField(Picture& p, const FrontEntry& e) {
  FillBox(p, Box{0, 0, p.width, p.height}, e.colour);
  OutlineBox(p, Box{0, 0, p.width, p.height}, 2, Rgba{96, 96, 112, 255});
  DrawText(p, 6, 2, e.text, 10, false, Rgba{120, 120, 136, 255});
}

void DrawBanner(Picture& p, const FrontEntry& e) {
  FillBox(p, Box{0, 0, p.width, p.height}, e.colour);
  BevelBox(p, Box{0, 0, p.width, p.height}, 4, Brighter(e.colour), Darker(e.colour));
  DrawCaption(p, Box{8, 4, p.width - 16, p.height - 8}, e.text, kInk, p.height * 3 / 5);
}

void DrawDisabled(Picture& p, const FrontEntry& e) {
  FillBox(p, Box{0, 0, p.width, p.height}, e.colour);
  OutlineBox(p, Box{0, 0, p.width, p.height}, 2, Darker(e.colour));
  DrawCaption(p, Box{6, 6, p.width - 12, p.height - 12}, e.text, Brighter(e.colour), 28);
}

Picture DrawPicture(const FrontEntry& e) {
  Picture p(e.box.w, e.box.h, kClear);
  if (e.kind == FrontKind::Button) {
    DrawButton(p, e);
  } else if (e.disabledLook) {
    DrawDisabled(p, e);
  } else if (Has(e.path, "certzoom") && EndsWith(e.path, "thumb.qva")) {
    const bool high = Has(e.path, "drive") || Has(e.path, "air");
    PictureCanvas canvas(p);
    DrawCertificate(canvas, e, high ? Box{80, 85, 170, 20} : Box{60, 103, 170, 20}, true);
  } else if (Has(e.path, "int_wen_")) {
    DrawHero(p, e);
  } else if (Has(e.path, "medal")) {
    DrawMedal(p, e);
  } else if (Has(e.path, "loginname") || Has(e.path, "loginselect")) {
    DrawField(p, e);
  } else {
    DrawBanner(p, e);
  }
  return p;
}

}  // namespace

std::vector<FrontFile> FrontPictureFiles(const FrontEntry& e) {
  if (e.box.w <= 0 || e.box.h <= 0) return {};
  if (e.kind == FrontKind::Background || Has(e.path, "/still")) {
    PartsCanvas canvas(e);
    if (e.kind == FrontKind::Background) {
      DrawBackground(canvas, e);
    } else {
      DrawStill(canvas, e);
    }
    return canvas.Files();
  }
  if (e.kind != FrontKind::Button && e.kind != FrontKind::Picture) return {};
  QvaCel cel;
  cel.x = e.box.x;
  cel.y = e.box.y;
  cel.name = Stem(e.path);
  cel.image = ImageRecord(DrawPicture(e));
  QvaAnimation a;
  a.frames.push_back(QvaFrame{{cel}});
  FitBounds(a);
  return {FrontFile{e.path, WriteQva(a)}};
}

}  // namespace wtbuild
