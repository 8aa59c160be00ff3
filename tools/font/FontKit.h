// The font kit: DejaVu Sans (regular and bold) through FreeType, for the
// writers that need glyphs in their art (the message fonts, the words of the
// start-up menu's model). FreeType stays behind this header.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace fontKit {

enum Font : u32 { kRegular, kBold, kFontNum };

// One glyph as FreeType rendered it: `coverage` is width x rows bytes (row 0
// at the top, `pitch` bytes apart), `left` and `top` place it against the pen
// on the baseline (top is above the baseline, y up); `advance` in pixels.
struct Glyph {
  s32 left = 0, top = 0;
  u32 width = 0, rows = 0;
  s32 pitch = 0;
  const u8* coverage = nullptr;
  u32 advance = 0;
};

class Face {
public:
  Face() = default;
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  // False when the font file is missing or unreadable, or the size refused.
  bool open(Font font, u32 pixelSize);
  bool setPixelSize(u32 pixelSize);
  // The glyph of character c, its coverage rendered when `render` is set; the
  // coverage stays valid until the next call. False when the font has none.
  bool glyph(u32 c, bool render, Glyph* out);
  // As glyph, rendered with its outline narrowed to `xScale` (0 < xScale <= 1)
  // of its width; the advance is the narrowed one.
  bool narrowGlyph(u32 c, f32 xScale, Glyph* out);
  // Pixels the pen moves over the whole line.
  u32 lineAdvance(const std::string& text);

private:
  FT_LibraryRec_* mpLibrary = nullptr;
  FT_FaceRec_* mpFace = nullptr;
};

// A single line of text as coverage bytes (one per texel, row 0 at the top)
// of a width x height image, its ink centred both ways. The pixel size starts
// at `pixelSize` and shrinks until the ink fits inside `margin` texels of every
// edge. False when the font cannot be opened or the text does not fit at any
// size; `out` then holds zeros.
bool renderLine(Font font, const std::string& text, u32 pixelSize, u32 width, u32 height, u32 margin,
                std::vector<u8>* out);

}  // namespace fontKit
