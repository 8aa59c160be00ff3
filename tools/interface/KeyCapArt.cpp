// The prompts' key pictures, drawn on a colour sheet with 4 x 4 samples a
// texel for smooth edges.
#include "tools/interface/KeyCapArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "game/interface/sActionButton.h"
#include "tools/art/Blend.h"
#include "tools/font/FontKit.h"

namespace keyCapArt {

namespace {

// mName is the art's name without its "pc_" start, as pictureOf() compares it.
struct Named {
  const char* mName;
  const char* mLabel;
};
// Keys whose label is not their name's tail.
constexpr Named kLabels[] = {
    {"backspace", "Back"},  {"tab", "Tab"},        {"enter", "Enter"},       {"enter_ten", "Enter"},
    {"shift_left", "Shift"}, {"shift_right", "Shift"}, {"ctrl_left", "Ctrl"}, {"ctrl_right", "Ctrl"},
    {"alt_left", "Alt"},    {"alr_right", "Alt"},  {"esc", "Esc"},           {"space", "Space"},
    {"pageup", "PgUp"},     {"pagedown", "PgDn"},  {"end", "End"},           {"home", "Home"},
    {"insert", "Ins"},      {"delete", "Del"},     {"mult_ten", "*"},        {"plus_ten", "+"},
    {"minus_ten", "-"},     {"point_ten", "."},    {"divi_ten", "/"},        {"colon", ":"},
    {"semicolon", ";"},     {"comma", ","},        {"hyphen", "-"},          {"period", "."},
    {"slash", "/"},         {"atsign", "@"},       {"bracket_left", "["},    {"en", "\xA5"},
    {"bracket_right", "]"}, {"caret", "^"},        {"backslash", "\\"},      {"shift", "Shift"},
    // The challenges' keys: a held pair, a rapid press, the stick's keys.
    {"shift_space", "Sh+Sp"}, {"w_s", "W/S"},      {"r_shift", "Shift"},     {"r_space", "Space"},
    {"r_enter", "Enter"},   {"g_stick", "WASD"},   {"stick_l_r", "A/D"},     {"stick_u_d", "W/S"},
    {"stick_ro", "WASD"},   {"stick_ro2", "WASD"}, {"emergency", "!"},       {"simultaneous", "+"},
    {"hitting", "!!"},      {"avoids", "Dodge"},   {"l_r", "L/R"},
};
// The place in this table is the direction pictureOf() stores, so the order must follow the kArrow
// constants drawArrow() tests. The labels are not used.
constexpr Named kArrows[] = {{"left", nullptr}, {"up", nullptr}, {"right", nullptr}, {"down", nullptr}};
struct MouseNamed {
  const char* mName;
  u8 mParts;
};
// The parts are bits. Turning the wheel sets kMouseWheel as well, so the wheel itself is lit
// beside the small head that shows the way.
constexpr MouseNamed kMice[] = {{"maus_left", kMouseLeft},      {"maus_right", kMouseRight},
                                {"wheel", kMouseWheel},         {"wheelup", kMouseWheel | kMouseWheelUp},
                                {"wheeldown", kMouseWheel | kMouseWheelDown}, {"lt_rt", kMouseLeft | kMouseRight}};

constexpr u32 kRim = 0xFF2C3034u, kSide = 0xFF80868Eu, kFaceTop = 0xFFF4F4F6u, kFaceBottom = 0xFFCDD0D6u;
constexpr u32 kInk = 0xFF1C2024u, kLit = 0xFFF08A1Cu, kMouseBody = 0xFFE4E6EAu;

// Fills what `inside` holds of a cell (points in cell texels, 0 to 64), its
// colour by the point's height.
template <class Inside, class Colour>
void paint(art::Image& image, const ZeRect& cell, Inside inside, Colour colourAt) {
  art::paintSampled(image, cell.left, cell.top, 0, 0, s32(kCell), s32(kCell), inside, colourAt);
}
// For one flat colour: a plain u32 picks this overload as the more specialised one, and a function
// of the height picks the one above.
template <class Inside>
void paint(art::Image& image, const ZeRect& cell, Inside inside, u32 colour) {
  paint(image, cell, inside, [colour](f32) { return colour; });
}

using art::roundRect;

// Blends channel by channel, a at t = 0 and b at t = 1. Halfway between the face colours the red
// is 244 - 19.5 = 224.5, rounded to 225. The clamp keeps a channel within its byte, so it cannot
// spill into the next one.
u32 mix(u32 a, u32 b, f32 t) {
  u32 out = 0;
  for (u32 k = 0; k < 4; ++k) {
    const u32 v = u32(std::lround(art::channelOf(a, k) + (art::channelOf(b, k) - art::channelOf(a, k)) * std::clamp(t, 0.0f, 1.0f)));
    out |= v << (k == 3 ? 24 : 16 - 8 * k);
  }
  return out;
}

// The face of a cap: where its label and arrow go.
constexpr f32 kFaceX0 = 7, kFaceY0 = 5, kFaceX1 = 57, kFaceY1 = 50;

// Each shape is painted over the last, so the order makes the cap. The side shows 1 texel above
// the face but 10 below it (50 to 60), which gives the key its depth.
void drawCap(art::Image& image, const ZeRect& cell) {
  paint(image, cell, roundRect(2, 2, 62, 62, 9), kRim);
  paint(image, cell, roundRect(4, 4, 60, 60, 7), kSide);
  paint(image, cell, roundRect(kFaceX0, kFaceY0, kFaceX1, kFaceY1, 6),
        [](f32 y) { return mix(kFaceTop, kFaceBottom, (y - kFaceY0) / (kFaceY1 - kFaceY0)); });
}

// The label in the face's middle, as large as fits (one character larger
// than a word).
bool drawLabel(art::Image& image, const ZeRect& cell, const std::string& label) {
  const u32 w = u32(kFaceX1 - kFaceX0), h = u32(kFaceY1 - kFaceY0);
  // The size goes by the label's length in bytes: "A" gets 34, "F5" 28, "Esc" 22 and "Shift" 18,
  // to fit the 50 x 45 face.
  const u32 size = label.size() <= 1 ? 34 : label.size() == 2 ? 28 : label.size() == 3 ? 22 : 18;
  std::vector<u8> coverage;
  // A failed line is passed up, and sheet() then returns an empty image.
  if (!fontKit::renderLine(fontKit::kBold, label, size, w, h, 3, &coverage)) return false;
  art::blendCoverage(image, cell.left + s32(kFaceX0), cell.top + s32(kFaceY0), w, h, coverage, kInk);
  return true;
}

void drawArrow(art::Image& image, const ZeRect& cell, u8 direction) {
  // An arrow pointing right about the face's centre, turned to its direction.
  const f32 cx = (kFaceX0 + kFaceX1) / 2, cy = (kFaceY0 + kFaceY1) / 2;
  paint(image, cell, [&](f32 x, f32 y) {
    f32 u = x - cx, v = y - cy;  // into the arrow's own frame
    if (direction == kArrowLeft) u = -u;
    // The swap and the sign both belong to this test. A point 10 above the centre has u = 0, v =
    // -10; swapped and negated it is u = 10, v = 0, inside the head.
    if (direction == kArrowUp) std::swap(u, v), u = -u;
    if (direction == kArrowDown) std::swap(u, v);
    // The head narrows from 12.35 either side at u = 0 to its point at 13. The shaft runs on to u
    // = 1, so the two overlap without a seam.
    const bool head = u >= 0 && u <= 13 && std::fabs(v) <= (13 - u) * 0.95f;
    const bool shaft = u >= -13 && u < 1 && std::fabs(v) <= 4;
    return head || shaft;
  }, kInk);
}

void drawMouse(art::Image& image, const ZeRect& cell, u8 parts) {
  constexpr f32 x0 = 17, y0 = 4, x1 = 47, y1 = 60, split = 27, mid = 32;
  paint(image, cell, roundRect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, 17), kRim);
  const auto body = roundRect(x0, y0, x1, y1, 15);
  paint(image, cell, body, kMouseBody);
  // The buttons: the body's top part either side of the middle.
  const auto lit = [&](bool left) {
    // Captured by value, since left is gone once lit() returns. The test against the body keeps
    // the lit button within the rounded corner.
    return [=](f32 x, f32 y) { return body(x, y) && y < split && (left ? x < mid - 1 : x > mid + 1); };
  };
  if (parts & kMouseLeft) paint(image, cell, lit(true), kLit);
  if (parts & kMouseRight) paint(image, cell, lit(false), kLit);
  // Painted after the buttons so that the lines, 2 texels thick, stay visible over a lit one; the
  // wheel then covers part of the middle line.
  paint(image, cell, [&](f32 x, f32 y) { return body(x, y) && ((y < split && std::fabs(x - mid) < 1) || std::fabs(y - split) < 1); },
        kRim);
  paint(image, cell, roundRect(mid - 3.5f, 9, mid + 3.5f, 22, 3), (parts & kMouseWheel) ? kLit : kRim);
  // Which way the wheel turns: a small head beside it.
  if (parts & (kMouseWheelUp | kMouseWheelDown)) {
    const bool up = parts & kMouseWheelUp;
    paint(image, cell, [&](f32 x, f32 y) {
      // Up has its base at y = 22 and its point at 8, down its base at 6 and its point at 20.
      // About x = 56 the head spans 49.7 to 62.3, clear of the mouse's rim at 49 and inside the
      // cell.
      const f32 v = up ? 22 - y : y - 6;  // 0 at the base, 16 at the point
      return v >= 0 && v <= 14 && std::fabs(x - 56) <= (14 - v) * 0.45f;
    }, kInk);
  }
}

}  // namespace

bool hasCell(u32 art) { return art >= kFirstKeyArt && art < sActionButton::kArtNum; }

ZeRect cellOf(u32 art) {
  // Art without a key picture gets an empty rectangle; without this test the subtraction below
  // would wrap for smaller numbers.
  if (!hasCell(art)) return ZeRect{0, 0, 0, 0};
  const u32 n = art - kFirstKeyArt;
  // Row by row: with 64 texel cells, n = kColumns + 1 stands at 64, 64.
  const s32 x = s32(n % kColumns * kCell), y = s32(n / kColumns * kCell);
  return ZeRect{x, y, x + s32(kCell), y + s32(kCell)};
}

Picture pictureOf(u32 art) {
  Picture p;
  const char* full = sActionButton::getArtName(art);
  // The null test must come before the comparison. Art that fails here keeps the default picture
  // with no label.
  if (!hasCell(art) || !full || std::strncmp(full, "pc_", 3) != 0) return p;
  const std::string name = full + 3;
  for (const MouseNamed& m : kMice)
    if (name == m.mName) {
      p.mKind = Kind::kMouse;
      p.mMouse = m.mParts;
      return p;
    }
  for (u32 d = 0; d < 4; ++d)
    if (name == kArrows[d].mName) {
      p.mKind = Kind::kArrow;
      p.mArrow = u8(d);
      return p;
    }
  for (const Named& l : kLabels)
    if (name == l.mName) {
      p.mLabel = l.mLabel;
      return p;
    }
  // A letter or digit ("a", "7"), a keypad digit ("7_ten"), a function key ("f11").
  if (name.size() == 1 || (name.size() == 5 && name.compare(1, 4, "_ten") == 0))
    p.mLabel = std::string(1, char(std::toupper(u8(name[0]))));
  else if (name[0] == 'f' && name.size() <= 3)
    p.mLabel = "F" + name.substr(1);
  // A name that matched nothing comes back without a label, and sheet() draws it as a bare cap.
  return p;
}

art::Image sheet() {
  art::Image image{kSheetWidth, kSheetHeight, std::vector<u8>(size_t(kSheetWidth) * kSheetHeight * 4, 0)};
  // n is the art number, not the cell's place; cellOf() takes off kFirstKeyArt. The range is the
  // one hasCell() accepts, so each cell here is a real one.
  for (u32 n = kFirstKeyArt; n < sActionButton::kArtNum; ++n) {
    const ZeRect cell = cellOf(n);
    const Picture p = pictureOf(n);
    // The mouse is a whole picture of its own and gets no cap beneath it.
    if (p.mKind == Kind::kMouse) {
      drawMouse(image, cell, p.mMouse);
      continue;
    }
    drawCap(image, cell);
    if (p.mKind == Kind::kArrow) drawArrow(image, cell, p.mArrow);
    else if (!p.mLabel.empty() && !drawLabel(image, cell, p.mLabel)) return {};
  }
  return image;
}

std::vector<u8> texture() {
  const art::Image image = sheet();
  if (image.rgba.empty()) return {};
  return art::rgbaTexture(image);
}

}  // namespace keyCapArt
