/*
 * Paints a grey top-down picture of the courtyard and builds the layout that shows a quarter of
 * it, plus the tutorial layout. World rectangles go through one linear mapping to texels and
 * overwrite each other, so paint order decides what stays visible. The mapping and the layout's
 * image rectangle both hang on half the texture side.
 */
#include "tools/stage/StageMapLayout.h"

#include <algorithm>
#include <cmath>

#include "tools/interface/LayoutWriter.h"
#include "tools/interface/OverlayLayouts.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

constexpr f32 kMapHalf = f32(kMapTextureSide) / 2.0f;

// Corners may come in either order. Rounding goes outward, so a thin piece still gets a texel;
// after clamping, a rectangle wholly off the picture leaves the loops empty.
void mapFill(art::Image& image, f32 x0, f32 z0, f32 x1, f32 z1, u8 shade, u8 edge) {
  const s32 c0 = std::max(0, s32(std::floor(mapTexelX(std::min(x0, x1)))));
  const s32 c1 = std::min(s32(kMapTextureSide) - 1, s32(std::ceil(mapTexelX(std::max(x0, x1)))));
  const s32 r0 = std::max(0, s32(std::floor(mapTexelZ(std::min(z0, z1)))));
  const s32 r1 = std::min(s32(kMapTextureSide) - 1, s32(std::ceil(mapTexelZ(std::max(z0, z1)))));
  for (s32 r = r0; r <= r1; ++r)
    for (s32 c = c0; c <= c1; ++c) {
      const bool border = r == r0 || r == r1 || c == c0 || c == c1;
      u8* texel = &image.rgba[(size_t(r) * kMapTextureSide + size_t(c)) * 4];
      texel[0] = texel[1] = texel[2] = border ? edge : shade;
      texel[3] = 0xFF;
    }
}

}  // namespace

// The origin lands on the middle of the texture and the extent spans half its side: x 4400 gives
// 512, 13500 gives 1024, -4700 gives 0.
f32 mapTexelX(f32 x) { return kMapHalf + (x - kMapOriginX) / kMapExtentX * kMapHalf; }
f32 mapTexelZ(f32 z) { return kMapHalf + (z - kMapOriginZ) / kMapExtentZ * kMapHalf; }

// The ground a mid grey, every piece lighter the higher its top, each with
// a dark outline; clear beyond the yard.
art::Image mapPicture() {
  art::Image image;
  image.width = image.height = kMapTextureSide;
  image.rgba.assign(size_t(kMapTextureSide) * kMapTextureSide * 4, 0);
  using courtyard::kHalfX;
  using courtyard::kHalfZ;
  using courtyard::kWallThick;
  mapFill(image, -kHalfX - kWallThick, -kHalfZ - kWallThick, kHalfX + kWallThick, kHalfZ + kWallThick, 40, 40);
  mapFill(image, -kHalfX, -kHalfZ, kHalfX, kHalfZ, 120, 120);
  std::vector<courtyard::Piece> pieces = courtyard::level(kStageNo);
  // Low pieces first, so a walkway covers the pillars under it.
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const courtyard::Piece& a, const courtyard::Piece& b) { return a.mHi[1] < b.mHi[1]; });
  for (const courtyard::Piece& piece : pieces) {
    if (piece.mHi[1] <= 0.0f) continue;
    const f32 lift = std::min(1.0f, piece.mHi[1] / courtyard::kBuildingTop);
    // The cap on lift keeps the shade between 170 and 255, within a byte; a top at half of
    // kBuildingTop gives 212.
    mapFill(image, piece.mLo[0], piece.mLo[2], piece.mHi[0], piece.mHi[2], u8(170 + lift * 85.0f), 60);
  }
  return image;
}

std::vector<u8> mapLayout() {
  std::vector<layoutWriter::SpriteRow> rows(2);
  rows[0].mName = "SysRoot";
  rows[0].mSprRect = ZeRect{0, 0, 0, 0};
  rows[1].mName = "floor01";
  rows[1].mParent = 0;
  rows[1].mTexture = kMapTexturePath;
  const s32 half = s32(kMapHalf), side = s32(kMapTextureSide);
  // Texels 512 to 1024 both ways, shown at one unit a texel.
  rows[1].mImageRect = ZeRect{half, half, side, side};
  rows[1].mSprRect = ZeRect{0, 0, half, half};
  rows[1].mbShown = false;
  return layoutWriter::build(rows);
}

std::vector<u8> tutorialLayout() { return layoutWriter::build(overlayLayouts::tutorial()); }

}  // namespace stagetool
