// Writer of interface layouts ("lsp"): layouts made from code tables of
// sprites (name, parent, rectangles, colour, texture, placement, keys) and
// written through the object serializer, and the demo tree's layouts: the
// message icons of "etc\message\mes_tex" and a small sample.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"
#include "core/math/ZeVector.h"

class rLayoutSpr;

namespace layoutWriter {

constexpr const char* kMessageIconPath = "etc\\message\\mes_tex";
constexpr u32 kMessageIconNum = 144;

enum Track : u32 { kTrackPos, kTrackRot, kTrackScale, kTrackColor, kTrackSprRect, kTrackImageRect };

// A key of one track; vector values take x, y, z, a colour its word, a
// rectangle left, top, right, bottom.
struct KeyRow {
  u32 mTrack;
  u32 mFrame;
  u32 mMode;
  f32 mValue[4];
  u32 mColor = 0;  // the colour track's value
};

struct SpriteRow {
  std::string mName;
  s32 mParent = -1;  // index of the parent row, -1 for a root
  ZeRect mSprRect{0, 0, 32, 32};
  ZeRect mImageRect{0, 0, 32, 32};
  u32 mColor = 0xFFFFFFFFu;
  const char* mTexture = nullptr;  // texture path, or none
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mRot{0, 0, 0};
  ZeVector3 mScale{1, 1, 1};
  u32 mPri = 0;
  bool mbShown = true;
  std::vector<KeyRow> mKeys;
};

// A hidden sprite w x h centred on (x, y) under the root (row 0), drawing
// `cell` of `texture`: the bars, frames and plates of the demo layouts.
SpriteRow centredSprite(const std::string& name, s32 x, s32 y, s32 w, s32 h, u32 colour, u32 pri, const char* texture,
                        const ZeRect& cell);
// A node name from a printf format and its number ("sel_%02d", 3).
std::string numberedName(const char* format, s32 n);

// Fills the layout of a resource from the rows (its old sprites deleted);
// false for a parent index that names no earlier-or-later row.
bool fill(rLayoutSpr* layout, const std::vector<SpriteRow>& rows);
// The document of the rows; empty when the rows do not hold.
std::vector<u8> build(const std::vector<SpriteRow>& rows);

// The message icons: sprite n is icon n of the icon texture.
std::vector<SpriteRow> messageIcons();
// Three sprites with parents, keys of every kind and a texture: the sample
// the independent document script writes the same bytes of.
std::vector<SpriteRow> sample();

}  // namespace layoutWriter
