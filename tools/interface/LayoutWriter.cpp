// Interface layouts from code tables.
#include "tools/interface/LayoutWriter.h"

#include <cstdio>
#include <map>
#include <string>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/interface/base/rLayoutSpr.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"
#include "tools/interface/IconArt.h"

namespace layoutWriter {

namespace {

// Icons laid out as a sheet on the layout: 24 to a row, 48 apart.
constexpr u32 kIconsPerRow = 24;
// The grid starts one pitch in from the layout's origin, so icon 0 stands at (48, 48), not in the
// corner.
constexpr f32 kIconPitch = 48.0f;

// Both forms of the value are built up front, and the track picks which is used; the rectangle
// form drops fractions by its casts. A track number outside the enum lands in the image rectangle
// track through the default case.
void addKey(cSprite* s, const KeyRow& k) {
  const ZeVector3 v(k.mValue[0], k.mValue[1], k.mValue[2]);
  const ZeRect r{s32(k.mValue[0]), s32(k.mValue[1]), s32(k.mValue[2]), s32(k.mValue[3])};
  switch (k.mTrack) {
    case kTrackPos: s->mAnimPos.setKey(v, k.mFrame, k.mMode); break;
    case kTrackRot: s->mAnimRot.setKey(v, k.mFrame, k.mMode); break;
    case kTrackScale: s->mAnimScale.setKey(v, k.mFrame, k.mMode); break;
    case kTrackColor: s->mAnimColor.setKey(k.mColor, k.mFrame, k.mMode); break;
    case kTrackSprRect: s->mAnimSprRect.setKey(r, k.mFrame, k.mMode); break;
    default: s->mAnimImageRect.setKey(r, k.mFrame, k.mMode); break;
  }
}

}  // namespace

// The halves are integer divisions, so an odd size loses a unit: w = 341 gives -170 to 170. The
// row keeps the texture pointer itself, so the path's characters must outlive the row.
SpriteRow centredSprite(const std::string& name, s32 x, s32 y, s32 w, s32 h, u32 colour, u32 pri, const char* texture,
                        const ZeRect& cell) {
  SpriteRow row;
  row.mName = name;
  row.mParent = 0;
  row.mSprRect = {-w / 2, -h / 2, w / 2, h / 2};
  row.mImageRect = cell;
  row.mColor = colour;
  row.mTexture = texture;
  row.mPos = {f32(x), f32(y), 0};
  row.mPri = pri;
  row.mbShown = false;
  return row;
}

// The format must take exactly one int. A result longer than 31 characters is cut to fit the
// buffer.
std::string numberedName(const char* format, s32 n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

bool fill(rLayoutSpr* layout, const std::vector<SpriteRow>& rows) {
  // Texture references are written by the "resource" property type.
  sResource::registerResourcePropertyType();
  cLayoutSprite& list = layout->mLayoutSpr;
  list.resizeSprites(0);
  // The cast keeps the comparison signed; unsigned, a root's -1 would count as a huge index and be
  // refused. The test runs before a sprite is made, so a refused table leaves the layout emptied.
  for (const SpriteRow& row : rows)
    if (row.mParent >= s32(rows.size())) return false;
  // Keyed by the path's text, so rows naming the same path share one texture object even through
  // different pointers.
  std::map<std::string, rTexture*> textures;
  for (const SpriteRow& row : rows) {
    auto* s = new cSprite;
    s->mName = row.mName.c_str();
    s->mSprRect = row.mSprRect;
    s->mImageRect = row.mImageRect;
    s->mColor = row.mColor;
    s->mPos = row.mPos;
    s->mRot = row.mRot;
    s->mScale = row.mScale;
    s->mPri = row.mPri;
    s->mIsDisp = row.mbShown;
    if (row.mTexture) {
      // A path's first lookup inserts a null entry, and the reference stores the new texture back
      // into the map for later rows.
      rTexture*& texture = textures[row.mTexture];
      if (!texture) {
        texture = new rTexture;
        texture->setPath(row.mTexture);
      }
      s->setTexture(texture);
    }
    for (const KeyRow& k : row.mKeys) addKey(s, k);
    list.addSprite(s);
  }
  // Parents are linked in a second pass because a row may name a later one. Sprites were added in
  // row order, so row and sprite indices agree.
  for (u32 i = 0; i < rows.size(); ++i)
    if (rows[i].mParent >= 0) list.getSprite(s32(i))->mpParent = list.getSprite(rows[i].mParent);
  // The sprites hold their textures from here on.
  for (auto& entry : textures) entry.second->release();
  list.calcWorldPriColors();
  return true;
}

// A refused table and a failed save both give an empty result; after a refusal the save is not
// tried.
std::vector<u8> build(const std::vector<SpriteRow>& rows) {
  rLayoutSpr layout;
  ZeMemoryStream stream;
  if (!fill(&layout, rows) || !layout.save(&stream)) return {};
  return writtenBytes(stream);
}

std::vector<SpriteRow> messageIcons() {
  std::vector<SpriteRow> rows(kMessageIconNum);
  for (u32 n = 0; n < kMessageIconNum; ++n) {
    SpriteRow& row = rows[n];
    char name[16];
    std::snprintf(name, sizeof name, "icon_%03u", n);
    row.mName = name;
    row.mImageRect = iconArt::cellOf(n);
    row.mSprRect = {0, 0, row.mImageRect.right - row.mImageRect.left, row.mImageRect.bottom - row.mImageRect.top};
    row.mTexture = kMessageIconPath;
    // Icon 25 falls in column 1 of row 1, which puts it at (96, 96).
    row.mPos = {kIconPitch * f32(1 + n % kIconsPerRow), kIconPitch * f32(1 + n / kIconsPerRow), 0};
  }
  return rows;
}

std::vector<SpriteRow> sample() {
  std::vector<SpriteRow> rows(3);
  rows[0].mName = "SysRoot";
  SpriteRow& panel = rows[1];
  panel.mName = "panel";
  panel.mParent = 0;
  panel.mSprRect = {0, 0, 64, 32};
  panel.mImageRect = {0, 288, 64, 320};
  panel.mColor = 0xC0FF8040;
  panel.mTexture = kMessageIconPath;
  panel.mPos = {100, 50, 0};
  panel.mRot = {0, 0, 10};
  panel.mScale = {2, 1, 1};
  panel.mPri = 3;
  // The position keys move x from 100 to 200 between frames 0 and 10. The colour key leaves its
  // four values empty, as addKey reads mColor for that track.
  panel.mKeys = {{kTrackPos, 0, 3, {100, 50, 0, 0}},
                 {kTrackPos, 10, 3, {200, 50, 0, 0}},
                 {kTrackColor, 5, 5, {}, 0x80FFFFFF},
                 {kTrackSprRect, 0, 3, {0, 0, 64, 32}}};
  SpriteRow& label = rows[2];
  label.mName = "label";
  // Row 1 is the panel, itself a child of row 0, so the sample covers a chain of three levels.
  label.mParent = 1;
  label.mImageRect = iconArt::cellOf(2);
  label.mTexture = kMessageIconPath;
  label.mbShown = false;
  label.mKeys = {{kTrackImageRect, 3, 2, {64, 0, 96, 32}}, {kTrackRot, 2, 1, {0, 0, 45, 0}}};
  return rows;
}

}  // namespace layoutWriter
