// The font kit's faces and line rendering over FreeType.
#include "tools/font/FontKit.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>

namespace fontKit {

namespace {

// A line of text becomes a centred coverage image: renderLine opens a Face, measures the ink with
// inkOf at falling sizes and calls drawLine at the first size that fits. Both helpers walk the
// text with the same glyph calls and advances, so a change to one must be made in the other or the
// measured box no longer matches the drawing. Font values index this table, so its order follows
// the enum.
constexpr const char* kFontFiles[kFontNum] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
// Below this the words would be no longer legible: a line that needs it
// does not fit.
constexpr u32 kSmallestPixelSize = 8;

// The ink's box of a line laid out from pen 0 on baseline 0 (y down).
struct InkBox {
  // The inverted extremes let the first inked glyph set all four edges, and mark the box as empty
  // until then.
  s32 x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  bool empty() const { return x0 > x1; }
};

InkBox inkOf(Face& face, const std::string& text) {
  InkBox box;
  s32 pen = 0;
  for (const char ch : text) {
    Glyph g;
    if (!face.glyph(u8(ch), true, &g)) continue;
    // A space has no bitmap: it moves the pen but must not widen the box.
    if (g.width && g.rows) {
      box.x0 = std::min(box.x0, pen + g.left);
      box.x1 = std::max(box.x1, pen + g.left + s32(g.width));
      box.y0 = std::min(box.y0, -g.top);
      box.y1 = std::max(box.y1, -g.top + s32(g.rows));
    }
    pen += s32(g.advance);
  }
  return box;
}

// Draws the line with its pen starting at x and its baseline at y, keeping
// the larger coverage where glyphs overlap and clipping at the edges.
void drawLine(Face& face, const std::string& text, s32 x, s32 y, u32 width, u32 height,
              std::vector<u8>* out) {
  s32 pen = x;
  for (const char ch : text) {
    Glyph g;
    if (!face.glyph(u8(ch), true, &g)) continue;
    for (u32 row = 0; row < g.rows; ++row)
      for (u32 col = 0; col < g.width; ++col) {
        const s32 px = pen + g.left + s32(col), py = y - g.top + s32(row);
        if (px < 0 || py < 0 || px >= s32(width) || py >= s32(height)) continue;
        u8& texel = (*out)[size_t(py) * width + size_t(px)];
        texel = std::max(texel, g.coverage[s32(row) * g.pitch + s32(col)]);
      }
    pen += s32(g.advance);
  }
}

}  // namespace

Face::~Face() {
  // The face goes first, because FT_Done_FreeType also destroys the faces that belong to the
  // library.
  if (mpFace) FT_Done_Face(mpFace);
  if (mpLibrary) FT_Done_FreeType(mpLibrary);
}

bool Face::open(Font font, u32 pixelSize) {
  // A Face opens only once; the library handle stays set even when loading the font fails, so a
  // retry needs a new object.
  if (font >= kFontNum || mpLibrary) return false;
  if (FT_Init_FreeType(&mpLibrary) || FT_New_Face(mpLibrary, kFontFiles[font], 0, &mpFace)) return false;
  return setPixelSize(pixelSize);
}

bool Face::setPixelSize(u32 pixelSize) { return mpFace && FT_Set_Pixel_Sizes(mpFace, 0, pixelSize) == 0; }

bool Face::glyph(u32 c, bool render, Glyph* out) {
  if (!mpFace || FT_Load_Char(mpFace, FT_ULong(c), render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT)) return false;
  const FT_GlyphSlot g = mpFace->glyph;
  out->left = g->bitmap_left;
  out->top = g->bitmap_top;
  out->width = render ? g->bitmap.width : 0;
  out->rows = render ? g->bitmap.rows : 0;
  out->pitch = g->bitmap.pitch;
  out->coverage = g->bitmap.buffer;
  // FreeType's advance is in 1/64 pixel: 640 becomes 10.
  out->advance = u32(g->advance.x >> 6);
  return true;
}

bool Face::narrowGlyph(u32 c, f32 xScale, Glyph* out) {
  if (!mpFace || xScale <= 0.0f || xScale > 1.0f) return false;
  // The matrix is 16.16 fixed point, so an xScale of 0.5 gives 32768; the height keeps its full
  // 0x10000.
  FT_Matrix narrow{FT_Fixed(xScale * 65536.0f), 0, 0, 0x10000};
  FT_Set_Transform(mpFace, &narrow, nullptr);
  const bool ok = glyph(c, true, out);
  // The transform stays on the face, so without this reset later glyphs would be narrowed too.
  FT_Set_Transform(mpFace, nullptr, nullptr);
  return ok;
}

u32 Face::lineAdvance(const std::string& text) {
  u32 total = 0;
  for (const char ch : text) {
    Glyph g;
    if (glyph(u8(ch), false, &g)) total += g.advance;
  }
  return total;
}

bool renderLine(Font font, const std::string& text, u32 pixelSize, u32 width, u32 height, u32 margin,
                std::vector<u8>* out) {
  out->assign(size_t(width) * height, 0);
  Face face;
  if (!face.open(font, pixelSize) || width <= 2 * margin || height <= 2 * margin) return false;
  for (u32 size = pixelSize; size >= kSmallestPixelSize; --size) {
    if (!face.setPixelSize(size)) return false;
    const InkBox ink = inkOf(face, text);
    if (ink.empty()) return true;  // blanks only
    const s32 inkW = ink.x1 - ink.x0, inkH = ink.y1 - ink.y0;
    if (inkW > s32(width - 2 * margin) || inkH > s32(height - 2 * margin)) continue;
    // Subtracting the ink's own origin centres the ink rather than the pen: in a width of 100, ink
    // from 2 to 62 starts the pen at 20 - 2 = 18.
    drawLine(face, text, (s32(width) - inkW) / 2 - ink.x0, (s32(height) - inkH) / 2 - ink.y0, width, height,
             out);
    return true;
  }
  return false;
}

}  // namespace fontKit
