// Menu screen base: fades, item highlights, menu-style texts, the title frame
// and fitted bars, the dialog band and the stage and chapter tables.
#include "game/interface/hud/uIdMenu.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdScreens.h"

// Holds the state and drawing steps that menu screens share. Fades count a step from 0 to 9 by
// frame time, and that step gives the alpha of the title frame, the side arrows and the item
// colours, and tells when bars may be fitted. Text calls that take an alpha build a white colour
// and pass on to the colour form, which adds the glyph size and text layer. The message box code
// of the same class sets the band flags; draw reads them and clears the marks kept for one frame.
ZE_DTI_DEFINE_NOINSTANCE(uIdMenu, uIdBase, 1, 0)

namespace {

constexpr u32 kCompletionFlag = 0x200000;
constexpr u8 kFourEntriesUnlock = 0x10;
constexpr s32 kTitleX = 640, kTitleY = 96, kTitleSize = 45;
constexpr s32 kBandY = 260, kBandH = 200, kBandW = 1280;
constexpr u32 kBandLineGrey = 0x555555;

// Time since the last frame, counted in frames. Without an sFps it answers 1, so fades still
// advance. At 1.0 a fade in ends on its ninth call, at 2.0 on its fifth (2, 4, 6, 8, 10).
f32 menuFrameDelta() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaFrame : 1.0f;
}

uIdBase::Colour menuWhite(u8 alpha) { return {0xFF, 0xFF, 0xFF, alpha}; }
// The size is cut to a whole number, not rounded: scale 0.8 gives 28.8, drawn at 28.
s32 menuGlyph(f32 scale) { return s32(f32(uIdMenu::kTextSize) * scale); }

// Stage id, the stage shown for it, and its name message; searched in order.
struct StageRow {
  s16 stage, shown, message;
};
// Rows are not in id order, so a lookup has to scan. Several stages can share a row's target: 601
// and 100 both show 100 and use message 1037.
constexpr StageRow kStages[] = {
    {601, 100, 1037}, {100, 100, 1037}, {115, 115, 1038}, {116, 116, 1039}, {114, 114, 1040},
    {102, 102, 1041}, {117, 117, 1042}, {103, 103, 1043}, {118, 118, 1044}, {104, 104, 1045},
    {113, 113, 1046}, {105, 105, 1047}, {106, 106, 1048}, {615, 119, 1049}, {119, 119, 1049},
    {107, 107, 1050}, {108, 108, 1051}, {109, 109, 1052}, {111, 111, 1053}, {606, 200, 1054},
    {200, 200, 1054}, {202, 202, 1055}, {201, 201, 1056}, {207, 207, 1057}, {203, 203, 1058},
    {209, 209, 1085}, {204, 204, 1059}, {607, 205, 1060}, {205, 205, 1060}, {313, 313, 1061},
    {300, 300, 1062}, {301, 301, 1063}, {614, 302, 1064}, {302, 302, 1064}, {303, 303, 1065},
    {312, 312, 1066}, {305, 305, 1067}, {304, 304, 1068}, {310, 310, 1069}, {316, 307, 1086},
    {307, 316, 1070}, {308, 308, 1071}, {314, 314, 1072}, {315, 315, 1073}, {311, 311, 1074},
    {309, 309, 1075}, {609, 500, 1076}, {500, 500, 1076}, {501, 501, 1077}, {613, 503, 1078},
    {503, 503, 1078}, {504, 504, 1079}, {511, 511, 1080}, {512, 512, 1081}, {505, 505, 1082},
    {612, 506, 1083}, {506, 506, 1083}, {610, 610, 1089}, {508, 508, 1084},
};
// The ids jump in the middle: index 10 gives 1706 and index 11 gives 1720, so a message cannot be
// computed from its index.
constexpr s32 kChapterMessages[] = {1696, 1697, 1698, 1699, 1700, 1701, 1702, 1703,
                                    1704, 1705, 1706, 1720, 1721, 1722, 1723, 1724};

const StageRow* findStage(s32 stage) {
  for (const StageRow& row : kStages)
    if (row.stage == stage) return &row;
  return nullptr;
}

}  // namespace

uIdMenu::uIdMenu() {
  setTransMode(1);
  // Clears the routine byte and the sub step held in the byte above it, so a screen starts from
  // routine 0.
  mRno = 0;
}

void uIdMenu::init() {
  const cNoxMainState* main = cNoxMainState::get();
  // With no main state the flag counts as unset; likewise a missing sInfoMan below leaves three
  // entries.
  mCompletion = main && (main->mSystemFlag & kCompletionFlag) ? 1 : 0;
  const sInfoMan* info = sInfoMan::get();
  mEntryCount = info && (info->getUnlock() & kFourEntriesUnlock) ? 4 : 3;
  // Comes last so that a derived screen's set-up can already read mCompletion and mEntryCount.
  openHook();
}

// The dialog band behind a message box drawn this frame. Each frame's
// drawing starts with no button guide drawn: the keyboard's guides and their
// shared label show once a frame, and again the next.
void uIdMenu::draw(cTrans* context) {
  uIdBase::draw(context);
  mGuideMask = 0;
  // Read before mbQuestionBand is cleared, as isBandShown depends on it; the other way round a
  // screen's own question would lose its band.
  const bool shown = isBandShown();
  mbQuestionBand = 0;
  if (!shown) return;
  // Scales the band to at most 204 of 255: mBandAlpha 255 gives 204, and 128 gives 102.
  const u8 a = u8(s32(mBandAlpha) * 204 / 255);
  const Colour black{0, 0, 0, a};
  // The band takes layer mTextLayer - 1, its edge lines - 2 and the box's texts - 3 (placeBox).
  // Keep these three in step when changing one.
  drawRect(0, kBandY, kBandW, kBandH, &black, mTextLayer - 1);
  const Colour grey{u8(kBandLineGrey), u8(kBandLineGrey >> 8), u8(kBandLineGrey >> 16), a};
  drawLine(0, kBandY, kBandW, &grey, mTextLayer - 2);
  drawLine(0, kBandY + kBandH, kBandW, &grey, mTextLayer - 2);
}

// ---- Fades

void uIdMenu::resetFade(s32 n) {
  fade(n) = Fade{};
  // The layout stays paused until stepFadeIn reports the end of the fade.
  setLayoutPause(true);
}

bool uIdMenu::stepFadeIn(s32 n) {
  Fade& f = fade(n);
  f.timer += menuFrameDelta();
  // The step is pinned to exactly 9 because isFadeFull tests for equality. The timer itself may
  // run past 9, and grows further if this is called again.
  if (f.timer >= f32(kFadeSteps)) {
    f.step = kFadeSteps;
    setLayoutPause(false);
    return true;
  }
  f.step = s32(f.timer);
  return false;
}

void uIdMenu::setFadeFull(s32 n) {
  // Sets timer and step both to 9, which drops any overshoot left by the fade in. Call it before
  // the first stepFadeOut.
  fade(n) = Fade{f32(kFadeSteps), kFadeSteps, 1};
  setLayoutPause(true);
}

bool uIdMenu::stepFadeOut(s32 n) {
  Fade& f = fade(n);
  f.timer -= menuFrameDelta();
  // The end is judged by the timer, not the step: at 0.5 the step is already 0, but the fade goes
  // on for another call.
  if (f.timer <= 0.0f) {
    f.step = 0;
    setLayoutPause(false);
    return true;
  }
  f.step = s32(f.timer);
  return false;
}

// Multiplies before dividing, so steps are not lost: from 100 to 200 at step 4 gives 100 + 400 / 9
// = 144. Step 0 gives a and step 9 gives exactly b.
s32 uIdMenu::lerpByFade(s32 a, s32 b, s32 n) const { return a + (b - a) * fade(n).step / kFadeSteps; }

s32 uIdMenu::lerpByFadeLate(s32 a, s32 b, s32 n) const {
  // Stays at a through step 4, then covers the whole way in the last five steps: from 0 to 100,
  // step 6 gives 40 and step 9 gives 100.
  return a + (b - a) * std::max(fade(n).step - 4, 0) / 5;
}

// ---- Items

s32 uIdMenu::setItemHighlights(s32 n) {
  if (n <= 0) return 0;
  // Items past the sixteenth are skipped, yet the caller still gets its own n back.
  for (s32 i = 0; i < n && i < kItemNum; ++i) setItemHighlight(i);
  return n;
}

s32 uIdMenu::setItemHighlight(s32 i) {
  if (i < 0 || i >= kItemNum) return i;
  // Compares with mCursor at the time of the call, so the highlights must be set again after the
  // cursor moves.
  const bool selected = i == mCursor;
  mItem[i] = selected ? Item{1.0f, 255, 1.0f} : Item{0.8f, 100, 0.7f};
  return i;
}

// Fills the caller's colour and returns the same pointer, so it can be used inside a draw call.
// Unselected grey is 178, and alpha 200 at fade step 3 becomes 66.
uIdBase::Colour* uIdMenu::makeItemColor(Colour* out, bool selected, u8 alpha, s32 n) const {
  const u8 grey = u8(s32((selected ? 1.0f : 0.7f) * 255.0f));
  *out = Colour{grey, grey, grey, u8(s32(alpha) * fade(n).step / kFadeSteps)};
  return out;
}

// ---- Menu-style texts

void uIdMenu::drawMenuText(const char* text, s32 x, s32 y, u8 alpha, f32 scale) {
  const Colour c = menuWhite(alpha);
  drawMenuText(text, x, y, &c, scale);
}
void uIdMenu::drawMenuText(const char* text, s32 x, s32 y, const Colour* colour, f32 scale) {
  drawText(menuGlyph(scale), x, y, colour, text, kTextLayer);
}
void uIdMenu::drawMenuTextRight(const char* text, s32 x, s32 y, u8 alpha, f32 scale) {
  const Colour c = menuWhite(alpha);
  drawMenuTextRight(text, x, y, &c, scale);
}
void uIdMenu::drawMenuTextRight(const char* text, s32 x, s32 y, const Colour* colour, f32 scale) {
  drawTextRight(menuGlyph(scale), x, y, colour, text, kTextLayer);
}
void uIdMenu::drawMenuTextCentered(const char* text, s32 x, s32 y, u8 alpha, f32 scale) {
  const Colour c = menuWhite(alpha);
  drawMenuTextCentered(text, x, y, &c, scale);
}
void uIdMenu::drawMenuTextCentered(const char* text, s32 x, s32 y, const Colour* colour, f32 scale) {
  drawTextCentered(menuGlyph(scale), x, y, colour, text, kTextLayer);
}
void uIdMenu::drawTextScaled(const char* text, s32 x, s32 y, u8 alpha, f32 scale) {
  const Colour c = menuWhite(alpha);
  drawTextScaled(text, x, y, &c, scale);
}
void uIdMenu::drawTextScaled(const char* text, s32 x, s32 y, const Colour* colour, f32 scale) {
  const s32 size = menuGlyph(scale);
  // Here y is the middle of the text, so it grows and shrinks in place: at scale 0.8 and y 100 the
  // size is 28 and the text starts at 86.
  drawTextCentered(size, x, y - size / 2, colour, text, kTextLayer);
}
void uIdMenu::drawMenuMessage(s32 n, s32 x, s32 y, u8 alpha, f32 scale) {
  const Colour c = menuWhite(alpha);
  drawMenuMessage(n, x, y, &c, scale);
}
void uIdMenu::drawMenuMessage(s32 n, s32 x, s32 y, const Colour* colour, f32 scale) {
  drawMessage(menuGlyph(scale), x, y, colour, n, kTextLayer, -1);
}
s32 uIdMenu::drawMenuMessageRight(s32 n, s32 x, s32 y, u8 alpha, f32 scale) {
  const Colour c = menuWhite(alpha);
  return drawMenuMessageRight(n, x, y, &c, scale);
}
s32 uIdMenu::drawMenuMessageRight(s32 n, s32 x, s32 y, const Colour* colour, f32 scale) {
  return drawMessageRight(menuGlyph(scale), x, y, colour, n, kTextLayer, -1);
}
void uIdMenu::drawMenuMessageCentered(s32 n, s32 x, s32 y, u8 alpha, f32 scale) {
  const Colour c = menuWhite(alpha);
  drawMenuMessageCentered(n, x, y, &c, scale);
}
void uIdMenu::drawMenuMessageCentered(s32 n, s32 x, s32 y, const Colour* colour, f32 scale) {
  drawMessageCentered(menuGlyph(scale), x, y, colour, n, kTextLayer);
}
void uIdMenu::drawMessageScaled(s32 n, s32 x, s32 y, u8 alpha, f32 scale) {
  const Colour c = menuWhite(alpha);
  drawMessageScaled(n, x, y, &c, scale);
}
void uIdMenu::drawMessageScaled(s32 n, s32 x, s32 y, const Colour* colour, f32 scale) {
  // The message form of drawTextScaled; centring on both axes is left to the base call, so y is
  // passed on unchanged.
  drawMessageCenteredXY(menuGlyph(scale), x, y, colour, n, kTextLayer);
}
void uIdMenu::drawTitleMessage(s32 n, s32 y) {
  const Colour c = menuWhite(getFadeAlpha(0));
  drawMessageCenteredXY(kTextSize, kTitleX, y, &c, n, kTextLayer);
}

// ---- Layout and frame

bool uIdMenu::loadMenuLayout(const char* path) { return loadLayout(kLayoutSlot, path, kLayoutRootPri); }

void uIdMenu::showTitleBase(s32 message) {
  // A negative message selects the layout's own title node in place of a drawn text; the two are
  // not shown together.
  showTitleBaseNodes(message < 0);
  if (message >= 0) drawTitleText(message);
}

void uIdMenu::showTitleBaseNodes(bool titleNode) {
  const u8 alpha = getFadeAlpha(0);
  for (const char* name : {"title_base", "title_base_02", "title_base_03"}) {
    setNodeAnimate(name, 0);
    showNodeAlpha(name, alpha);
  }
  if (titleNode) setNodePos("title", kTitleX, kTitleY);
}

void uIdMenu::drawTitleText(s32 message) {
  const Colour c = menuWhite(getFadeAlpha(0));
  // The layer is taken from the title_base node rather than kTextLayer, so the text keeps its
  // place relative to the frame.
  drawMessageCenteredXY(kTitleSize, kTitleX, kTitleY, &c, message, getNodePri("title_base") - 2);
}

// Bit 0 of mask shows the left arrow and bit 1 the right, so 3 shows both. An arrow whose bit is
// clear is left as it was, not hidden.
void uIdMenu::showSideArrows(s32 index, u32 mask) {
  char name[16];
  const u8 alpha = getFadeAlpha(0);
  if (mask & 1) {
    std::snprintf(name, sizeof name, "left_%02d", index);
    showNodeAlpha(name, alpha);
  }
  if (mask & 2) {
    std::snprintf(name, sizeof name, "right_%02d", index);
    showNodeAlpha(name, alpha);
  }
}

// A negative y keeps the bar's own height; the fitted scale is held in the
// bar's scale key (holdScale), or it would be drawn at its unfitted width.
void uIdMenu::fitBar(const char* format, s32 index, s32 width, s32 y) {
  char name[16];
  std::snprintf(name, sizeof name, format, index);
  // With a y of 0 or more the bar is also shown, and a missing node ends the call before any
  // scaling.
  if (y >= 0) {
    cSprite* sprite = showNode(name);
    if (!sprite) return;
    sprite->mPos.y = f32(y);
  }
  // A width of 150 gives scale 1.0 and 300 gives 1.5, as barScaleOf adds 150 and divides by 300.
  setNodeScaleX(name, barScaleOf(width));
  holdScale(findNode(name));
}

void uIdMenu::fitSelBarToMessage(s32 index, s32 message, bool show, s32 y) {
  // Nothing is fitted while fade 0 is still moving. A false show leaves the bar untouched; it does
  // not hide it. The width is measured at the unscaled size 36.
  if (isFadeFull(0) && show) fitBar("sel_%02d", index, getMessageWidth(kTextSize, message, -1), y);
}

void uIdMenu::fitBarToMessage(s32 index, s32 message, bool show, s32 y) {
  if (isFadeFull(0) && show) fitBar("bar_%02d", index, getMessageWidth(kTextSize, message, -1), y);
}

void uIdMenu::fitSelBarToText(s32 index, const char* text, bool show) {
  // A null text is skipped before it is measured, and the -1 keeps the bar's own height.
  if (isFadeFull(0) && show && text) fitBar("sel_%02d", index, getTextWidth(kTextSize, text), -1);
}

uIdTopMenu00* uIdMenu::getTopMenu() const {
  cUnit* unit = mOwner.get();
  // An owner that is gone, no longer alive or of another class gives null, which the two callers
  // below treat as nothing to do.
  return unit && unit->isAlive() ? unit->castTo<uIdTopMenu00>() : nullptr;
}

void uIdMenu::stopTopMenuScene() {
  if (uIdTopMenu00* top = getTopMenu()) top->stopScene();
}

void uIdMenu::setTopMenuCamera(s32 a, s32 b) {
  if (uIdTopMenu00* top = getTopMenu()) top->setCameraByKey(a, b);
}

// ---- Tables

s32 uIdMenu::getStageNameMessage(s32 stage) {
  const StageRow* row = findStage(stage);
  // An unknown stage gives -1, which showTitleBase would take as a request for the title node.
  return row ? row->message : -1;
}

s32 uIdMenu::getStageBaseId(s32 stage) {
  const StageRow* row = findStage(stage);
  // Maps a stage to the one shown for it: 615 gives 119, while 119 gives itself.
  return row ? row->shown : -1;
}

// An index outside 0-15 falls back to the first entry, 1696. The 16 must match the length of
// kChapterMessages.
s32 uIdMenu::getChapterMessage(s32 index) { return kChapterMessages[index >= 0 && index < 16 ? index : 0]; }
