// A square picture sheet for the interface's sprites: white texels whose
// alpha is the coverage of what is drawn there, so that a sprite's tint is
// its colour. Where two drawings overlap the larger coverage stays.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"

namespace art {

class CoverageSheet {
public:
  explicit CoverageSheet(u32 side);

  u32 side() const { return mSide; }
  // RGBA8 texels, rows top down.
  const std::vector<u8>& texels() const { return mTexels; }
  std::vector<u8> takeTexels() { return std::move(mTexels); }

  // One texel; a point off the sheet or a coverage of 0 changes nothing.
  void put(s32 x, s32 y, u8 coverage);
  // A coverage picture of `width` texels a row (rows top down) with its
  // corner at (left, top).
  void blit(s32 left, s32 top, u32 width, const std::vector<u8>& coverage);
  // A line of text in the bold face, its ink centred in the cell at `pixels`
  // or smaller until it fits one texel inside the edges; false when the font
  // cannot be opened or the text fits at no size.
  bool blitText(const ZeRect& cell, const std::string& text, u32 pixels);

private:
  u32 mSide;
  std::vector<u8> mTexels;
};

}  // namespace art
