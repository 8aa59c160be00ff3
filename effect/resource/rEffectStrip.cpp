// Effect strip resources: load, save and the checked part accessors.
#include "effect/resource/rEffectStrip.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "resource/cFileImage.h"

// Holds strip geometry as one raw block: a table of 4-byte part offsets, then parts made of a
// small header, points and triangles. Loading copies the block, walks every part and index, and
// only then sets mCheckedParts, the limit the accessors test. Until that happens they answer 0 or
// null, so they can follow the stored offsets without checking them again.
ZE_DTI_DEFINE(rEffectStrip, cResource, 0, 0)

using namespace effectBytes;

void rEffectStrip::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mParamBuffSize", ZeProperty::kU32, &mParamBuffSize, 3);
  list->addMember(this, "mPartsNum", ZeProperty::kU32, &mPartsNum, 3);
  list->addMember(this, "mJointNum", ZeProperty::kU32, &mJointNum, 3);
  list->addMember(this, "mTotalVertexNum", ZeProperty::kU32, &mTotalVertexNum, 3);
  list->addMember(this, "mTotalIndexNum", ZeProperty::kU32, &mTotalIndexNum, 3);
}

bool rEffectStrip::allocData(u32 size, const u8* header) {
  if (size == 0) return false;
  // Closes the accessors before the old block is replaced; only load opens them again. Without a
  // header the four counts keep their previous values.
  mCheckedParts = 0;
  if (!mData.alloc(size)) {
    mParamBuffSize = 0;
    return false;
  }
  mParamBuffSize = size;
  if (header) {
    mPartsNum = getU32(header + 16);
    mJointNum = getU32(header + 20);
    mTotalVertexNum = getU32(header + 24);
    mTotalIndexNum = getU32(header + 28);
  }
  return true;
}

bool rEffectStrip::checkParts(cFileImage& image) const {
  const u8* block = mData.data();
  const u32 size = mData.size();
  // Dividing the size avoids overflow in 4 * mPartsNum: a block of 100 bytes can hold at most 25
  // offsets.
  if (u64(mPartsNum) > size / 4) return image.fail("part offset table", mPartsNum);
  for (u32 p = 0; p < mPartsNum; ++p) {
    const u32 at = getU32(block + 4 * u64(p));
    // Points hold floats: a part starts on a 4-byte boundary.
    if (at % 4 != 0 || at > size || size - at < kPartHeaderSize) return image.fail("part offset", p);
    const u64 points = getU32(block + at), triangles = getU32(block + at + 4);
    // Worked in 64 bits so large counts cannot wrap. For a 120-byte block with a part at 4, 3
    // points and 1 triangle need 96 + 8 = 104 bytes, and 120 - 4 - 8 = 108 remain, so it fits.
    const u64 need = points * sizeof(Point) + triangles * sizeof(Triangle);
    if (need > size - at - kPartHeaderSize) return image.fail("part extent", p);
    const u8* tri = block + at + kPartHeaderSize + points * sizeof(Point);
    for (u64 t = 0; t < triangles; ++t)
      for (u32 k = 0; k < 3; ++k) {
        u16 index;
        std::memcpy(&index, tri + t * sizeof(Triangle) + 2 * k, 2);
        // Indices count within the part: with 3 points, 2 passes and 3 is refused. A part without
        // points can therefore have no triangles.
        if (index >= points) return image.fail("triangle index", t);
      }
  }
  return true;
}

bool rEffectStrip::load(ZeStream* stream) {
  clear();
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  u32 magic = 0, version = 0, size = 0;
  if (!image.checkRange(0, 1, kHeaderSize, 1, "header") || !image.readU32(0, &magic, "magic") ||
      !image.readU32(4, &version, "version") || !image.readU32(8, &size, "mParamBuffSize"))
    return false;
  if (magic != kMagic) return image.fail("magic", magic);
  if (version != kVersion) return image.fail("version", version);
  if (size == 0) return image.fail("mParamBuffSize", 0);
  if (!image.checkRange(kHeaderSize, size, 1, 1, "data block")) return false;
  if (!allocData(size, image.getData())) return image.fail("data block (out of memory)", size);
  std::memcpy(mData.data(), image.getData() + kHeaderSize, size);
  // The check reads the copied block and the counts set by allocData, so it has to follow both; a
  // refusal clears them again.
  if (!checkParts(image)) {
    clear();
    return false;
  }
  mCheckedParts = mPartsNum;
  return true;
}

bool rEffectStrip::save(ZeStream* stream) {
  if (mData.empty()) return false;
  u8 header[kHeaderSize] = {};
  putU32(&header[0], kMagic);
  putU32(&header[4], kVersion);
  // The size comes from the block itself, not from mParamBuffSize, which is a public field.
  putU32(&header[8], mData.size());
  putU32(&header[16], mPartsNum);
  putU32(&header[20], mJointNum);
  putU32(&header[24], mTotalVertexNum);
  putU32(&header[28], mTotalIndexNum);
  return writeEffectImage(stream, header, kHeaderSize, mData.data(), mData.size());
}

void rEffectStrip::clear() {
  mData.reset();
  mCheckedParts = 0;
  mParamBuffSize = mPartsNum = mJointNum = mTotalVertexNum = mTotalIndexNum = 0;
}

void rEffectStrip::unload() {
  clear();
  mAttr = 22;
}

// The part test also keeps 4 * part inside the offset table, since mCheckedParts never exceeds a
// quarter of the block size.
u32 rEffectStrip::getPointNum(u32 part) const {
  return mData.empty() || part >= mCheckedParts ? 0 : getU32(mData.data() + getU32(mData.data() + 4 * part));
}

u32 rEffectStrip::getTriangleNum(u32 part) const {
  return mData.empty() || part >= mCheckedParts ? 0
                                                : getU32(mData.data() + getU32(mData.data() + 4 * part) + 4);
}

const rEffectStrip::Point* rEffectStrip::getPoints(u32 part) const {
  if (mData.empty() || part >= mCheckedParts) return nullptr;
  const u32 at = getU32(mData.data() + 4 * part);
  return reinterpret_cast<const Point*>(mData.data() + at + kPartHeaderSize);
}

const rEffectStrip::Triangle* rEffectStrip::getTriangles(u32 part) const {
  const Point* points = getPoints(part);
  // Triangles start right after the last point: for a part at 4 with 3 points, the points begin at
  // 12 and the triangles at 12 + 96 = 108.
  return points ? reinterpret_cast<const Triangle*>(points + getPointNum(part)) : nullptr;
}

const rEffectStrip::Point* rEffectStrip::findPoint(u32 part, u32 point) const {
  // A bad part has a point count of 0, so the comparison fails and getPoints is never offset from
  // null.
  return point < getPointNum(part) ? getPoints(part) + point : nullptr;
}
