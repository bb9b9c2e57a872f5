/*
 * Drives a screen through its life and dresses the widgets it shows. RunScreen loads, runs and
 * unloads; RunFromStart calls Start, then Update once per pass until a result ends the loop, and
 * yields between passes so the rest of the game keeps running. The Init functions only dress a
 * widget, while the Add functions also attach it: to the screen's own layer, or to the panel for a
 * popup. A popup therefore needs its panel before its buttons, and runs on top of the current
 * layer.
 */
#include "game/shell/screen.h"

#include <string>

#include "core/app/game_application.h"
#include "core/thread.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

namespace {

// Text placement bits of the style word: vertical 3 = middle; horizontal 4
// (8 cleared) = left, 12 = centre.
constexpr uint32_t kLeftMiddle = 1 | 2 | 4;
// Also the mask of all placement bits, which SetTextPlacement clears first.
constexpr uint32_t kCentredBothWays = 0xF;
// Bevel kind 16, pressed text shift 0x80, first bevel raised 0x400, face
// filled with the fill colour 0x8000.
constexpr uint32_t kTextButtonFace = 0x8490;
constexpr uint32_t kTextButtonBehaviour = 0x400;
constexpr uint32_t kPlainTextButtonBehaviour = 0x1000;
// Clip to self, modal, dirty areas not cleared, redraw only the panel and
// what lies in front of it.
constexpr uint32_t kPanelStyle = 0x1A020000;

// Fill translucency of the three looks: 75, 50 and 25 % of the background
// showing through.
constexpr uint16_t kNormalFill = 12;
// The values count sixteenths of background: 12/16 is 75 %, 8/16 is 50 % and 4/16 is 25 %.
constexpr uint16_t kOverFill = 8;
constexpr uint16_t kDownFill = 4;

GameApplication* Engine() { return static_cast<GameApplication*>(g_app); }

void SetTextPlacement(GraphicObject* o, uint32_t placement) {
  // The old bits must go first: adding left-middle (7) to centred (15) would still give 15.
  o->SetStyle((o->GetStyle() & ~kCentredBothWays) | placement);
}

void Place(GraphicObject* o, const Point* pos, const Size* size) {
  o->SetRect(pos, size, true, true);
}

// The menu fonts of a builder's font index; out-of-range indexes fall back
// to no font rather than reading past the arrays.
const SharedRef<Font>& FontAt(const SharedRef<Font>* fonts, int font) {
  // Static, because the function returns a reference that must outlive the call.
  static const SharedRef<Font> none;
  return font >= 0 && font < Screen::kFontSlots ? fonts[font] : none;
}

}  // namespace

SharedRef<Animation> LoadPicture(const char* name) {
  SharedRef<Animation> a;
  // Without an application or a name the reference stays empty, which InitImageButton tests for.
  if (Engine() && name) Engine()->GetAnimation(a, name);
  return a;
}

SharedRef<Font> LoadFont(const char* name) {
  SharedRef<Font> f;
  if (Engine() && name) Engine()->GetFont(f, name);
  return f;
}

int RunScreen(Screen& screen) {
  screen.Load();
  const int r = screen.Run();
  screen.Unload();
  return r;
}

void UnloadPrompts() {
  if (WendelApp* app = GetApp()) {
    app->UnloadIntroPrompts();
    app->UnloadRolloverPrompts();
  }
}

void RestartTimingAndUnloadPrompts() {
  if (WendelApp* app = GetApp()) app->RestartTiming();
  UnloadPrompts();
}

void WaitMicroseconds(int microseconds) {
  ThreadManager* threads = GetThreadManager();
  Thread* current = threads ? threads->GetCurrentThread() : nullptr;
  // Even a wait of 0 gives the other cooperative threads a turn. Outside such a thread the call
  // returns at once, without waiting.
  if (current) Thread::Yield(current, microseconds);
}

bool WasClicked(GraphicObject* object) { return object && object->TakeNotify(kNotifyClicked) != 0; }

// Visibility and the disabled state change together, so a hidden widget is disabled too.
void SetOffered(GraphicObject* object, bool offered) {
  if (!object) return;
  if (offered) {
    object->AddState(kStateVisible);
    object->RemoveState(kStateDisabled);
  } else {
    object->RemoveState(kStateVisible);
    object->AddState(kStateDisabled);
  }
}

void AddNamedImageButton(Screen& screen, Button* b, const char* stem) {
  // The stem "art\play" loads "art\play.qva", "art\playover.qva" and "art\playdown.qva".
  const std::string s = stem;
  screen.AddImageButton(b, LoadPicture((s + ".qva").c_str()), LoadPicture((s + "over.qva").c_str()),
                        LoadPicture((s + "down.qva").c_str()));
}

// --- Screen ------------------------------------------------------------------

Screen::Screen() {
  // Only font slot 0 is filled here; another font index gives an empty font until the screen fills
  // that slot in all three arrays.
  normalFonts[0] = LoadFont("Art\\Font\\MenuNormal15.qvf");
  rolloverFonts[0] = LoadFont("Art\\Font\\MenuHigh15.qvf");
  pressedFonts[0] = LoadFont("Art\\Font\\MenuPressed15.qvf");
}

Screen::~Screen() = default;

void Screen::Load() {}

void Screen::Unload() {
  // The layer owns the widgets added to it, so pointers a screen keeps to them are dead after
  // this; MovieScreen::Unload clears its own for that reason.
  if (GraphicsManager* gm = GetGraphicsManager()) gm->DeleteLayer(layerId);
}

void Screen::Enter() {}

void Screen::Start() {
  if (startDelayUs != 0) {
    WaitMicroseconds(startDelayUs);
    // The delay works once: when Update returns -1 and Start runs again, there is no second wait.
    startDelayUs = 0;
  }
}

void Screen::Leave() {}

// 0 keeps RunFromStart looping, so a screen that should end by itself overrides this.
int Screen::Update() { return 0; }

int Screen::GetPoints() { return 0; }

void Screen::SetPoints(int) {}

void Screen::AddToOwnLayer(GraphicObject* object) {
  if (GraphicsManager* gm = GetGraphicsManager()) gm->AddToLayer(layerId, object);
}

int Screen::Run() {
  Enter();
  if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(layerId);
  return RunFromStart(false);
}

int Screen::RunFromStart(bool popup, MoreResults more) {
  // The cast is unchecked: `popup` may be true only when this object really is a PopupScreen.
  auto* popupSelf = popup ? static_cast<PopupScreen*>(this) : nullptr;
  WendelApp* app = GetApp();
  RestartTimingAndUnloadPrompts();
  Start();
  int r;
  for (;;) {
    if (app) app->UpdateIdlePrompt();
    r = Update();
    // -1 begins the screen again without reloading it. Its layer or panel is brought back first,
    // in case Update ran another screen that selected a layer of its own.
    if (r == -1) {
      Enter();
      GraphicsManager* gm = GetGraphicsManager();
      if (popupSelf) {
        if (popupSelf->panel) {
          // Taken out of its old place first, so the panel is linked once, on the layer that is
          // current now.
          popupSelf->panel->Unlink();
          if (gm) gm->AddToCurrentLayer(popupSelf->panel);
        }
      } else if (gm) {
        gm->SelectLayer(layerId);
      }
      Start();
    } else if (r != 0 && !(more && more(*this, r))) {
      // Any other nonzero result ends the loop, unless `more` accepts it by returning true; then
      // the loop carries on.
      break;
    }
    WaitMicroseconds(0);
  }
  // Since -1 from Update means restart, a screen that wants to return -1 gives -2. Likewise -3
  // becomes -2; positive results pass unchanged.
  if (r < -1) r += 1;
  Leave();
  return r;
}

void Screen::AddLabel(int font, Label* l) {
  if (!l) return;
  SetTextPlacement(l, kLeftMiddle);
  l->AddStyle(kStyleWordWrap);
  l->SetFont(FontAt(normalFonts, font));
  AddToOwnLayer(l);
}

void Screen::AddLabelAt(int font, const Point* pos, const Size* size, Label* l) {
  if (!l) return;
  Place(l, pos, size);
  AddLabel(font, l);
}

namespace {

// The colours, fill modes and fonts every text button shares.
void DressTextButton(Screen& s, int font, Button* b) {
  // The colours are taken as they are at this call, so a screen sets them before it adds its
  // buttons.
  b->SetBevelColour(s.bevelColour);
  b->SetFillColour(s.fillColour);
  b->SetNormalFillMode(kNormalFill);
  b->SetOverFillMode(kOverFill);
  b->SetDownFillMode(kDownFill);
  b->SetFont(FontAt(s.normalFonts, font));
  b->SetOverFont(FontAt(s.rolloverFonts, font));
  b->SetDownFont(FontAt(s.pressedFonts, font));
  b->SetFocusFrameColour(s.focusFrameColour);
  b->SetHighlightColour(s.highlightColour);
}

}  // namespace

void Screen::InitTextButton(int font, Button* b) {
  if (!b) return;
  // Attaches the button to nothing; the caller chooses the layer or the panel.
  b->AddStyle(kCentredBothWays | kTextButtonFace | kStyleWordWrap);
  b->AddBehaviour(kTextButtonBehaviour);
  DressTextButton(*this, font, b);
  SetButtonSounds(b);
}

void Screen::InitTextButtonAt(int font, const Point* pos, const Size* size, Button* b) {
  if (!b) return;
  Place(b, pos, size);
  InitTextButton(font, b);
}

void Screen::AddTextButton(int font, Button* b) {
  if (!b) return;
  SetTextPlacement(b, kLeftMiddle);
  b->AddStyle(kTextButtonFace | kStyleWordWrap);
  b->AddBehaviour(kTextButtonBehaviour);
  DressTextButton(*this, font, b);
  AddToOwnLayer(b);
  b->AddBehaviour(kPlainTextButtonBehaviour);
  // The text area is the button's rectangle drawn in by 3 on each side, 114 by 34 for a 120 by 40
  // button. The button must therefore be placed before this call, as AddTextButtonAt does.
  Rect client = b->GetRect();
  client.Deflate(3);
  b->SetClientRect(client);
  SetButtonSounds(b);
}

void Screen::AddTextButtonAt(int font, const Point* pos, const Size* size, Button* b) {
  if (!b) return;
  Place(b, pos, size);
  AddTextButton(font, b);
}

void Screen::AddStyledTextButton(int font, Button* b) {
  if (!b) return;
  InitTextButton(font, b);
  AddToOwnLayer(b);
}

void Screen::AddStyledTextButtonAt(int font, const Point* pos, const Size* size, Button* b) {
  if (!b) return;
  Place(b, pos, size);
  AddStyledTextButton(font, b);
}

void Screen::AddImageButton(Button* b, SharedRef<Animation> normal, SharedRef<Animation> over,
                            SharedRef<Animation> down) {
  if (!b) return;
  InitImageButton(b, std::move(normal), std::move(over), std::move(down));
  AddToOwnLayer(b);
}

void Screen::InitImageButton(Button* b, SharedRef<Animation> normal, SharedRef<Animation> over,
                             SharedRef<Animation> down) {
  if (!b) return;
  // Sized on the roll-over picture, the largest look; clicked only on the
  // normal picture's opaque pixels. Without the roll-over picture it is
  // sized on the normal one, or it would have no place and could be neither
  // seen nor clicked (a game's home button among them).
  b->SetAnimation(over ? over : normal);
  b->SetOverAnimation(over);
  b->SetDownAnimation(down);
  const Point origin{0, 0};
  const Size bounds{kSizeBounds, kSizeBounds};
  // kSizeBounds takes the size from the picture set at this moment, so the rectangle must be set
  // before the normal picture replaces the roll-over one.
  b->SetRect(&origin, &bounds, true, true);
  b->SetAnimation(normal);
  b->SetHitMaskFromCel(normal, 0, 0);
  SetButtonSounds(b);
}

void Screen::AddSprite(Button* b, SharedRef<Animation> picture) {
  if (!b) return;
  InitSprite(b, std::move(picture));
  AddToOwnLayer(b);
}

void Screen::InitSprite(Button* b, SharedRef<Animation> picture) {
  if (!b) return;
  // The picture comes before SetRect, which takes the size from it. Unlike InitImageButton, this
  // sets no other looks and no hit mask.
  b->SetAnimation(std::move(picture));
  const Point origin{0, 0};
  const Size bounds{kSizeBounds, kSizeBounds};
  b->SetRect(&origin, &bounds, true, true);
  SetButtonSounds(b);
}

void Screen::SetButtonSounds(Button* b) {
  if (!b) return;
  SoundDatabase* db = GetSoundDatabase();
  b->SetClickSound(db ? db->GetSampleId(kClickSound) : 0);
  b->SetRolloverSound(db ? db->GetSampleId(kRolloverSound) : 0);
}

// --- PopupScreen -------------------------------------------------------------

PopupScreen::PopupScreen() = default;

PopupScreen::~PopupScreen() {
  // The panel is unlinked when Run ends; deleting it takes its buttons.
  delete panel;
  panel = nullptr;
}

int PopupScreen::Run() {
  Enter();
  // No layer is selected, so the screen underneath stays in view behind the panel.
  if (GraphicsManager* gm = GetGraphicsManager(); gm && panel) gm->AddToCurrentLayer(panel);
  int r = RunFromStart(true);
  // Unlinking hides the panel but keeps it and its buttons, so the same popup can run again.
  if (panel) panel->Unlink();
  return r;
}

void PopupScreen::AddStyledTextButton(int font, Button* b) {
  if (!b) return;
  InitTextButton(font, b);
  // MakePanel has to come first: without a panel the button is dressed but belongs to nothing.
  if (panel) panel->AddChild(b);
}

void PopupScreen::AddImageButton(Button* b, SharedRef<Animation> normal, SharedRef<Animation> over,
                                 SharedRef<Animation> down) {
  if (!b) return;
  InitImageButton(b, std::move(normal), std::move(over), std::move(down));
  if (panel) panel->AddChild(b);
}

void PopupScreen::InitPanelTextButton(int font, Button* b) {
  if (!b) return;
  InitTextButton(font, b);
  if (!panel) return;
  // When b is the panel itself, this replaces the three fill modes InitTextButton just gave it, so
  // pointing at or pressing the panel does not change its fill.
  panel->SetNormalFillMode(0);
  panel->SetOverFillMode(0);
  panel->SetDownFillMode(0);
  panel->SetFillColour(panelColour);
  panel->AddStyle(kPanelStyle);
}

void PopupScreen::InitPanelTextButtonAt(int font, const Point* pos, const Size* size, Button* b) {
  if (!b) return;
  Place(b, pos, size);
  InitPanelTextButton(font, b);
}

void PopupScreen::MakePanel(SharedRef<Animation> picture) {
  // A second call keeps the first panel with its buttons and ignores the new picture.
  if (panel) return;
  // Stored in the member before dressing, because InitPanelTextButton styles `panel` and would
  // skip that step if it were still null.
  panel = new Button();
  const Point origin{0, 0};
  const Size screen{800, 600};
  InitPanelTextButtonAt(0, &origin, &screen, panel);
  // Takes back the button face and bevel from InitTextButton and the clipping from kPanelStyle,
  // leaving a plain 800 by 600 backdrop for the picture.
  panel->RemoveStyle(kStyleClipToSelf | kTextButtonFace);
  panel->SetAnimation(std::move(picture));
}
