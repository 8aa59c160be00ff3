// Message tables: reading the header, decoding the units and indexing the
// message starts.
#include "game/flow/script/rMessage.h"

#include <algorithm>

#include "core/io/ZeStream.h"

ZE_DTI_DEFINE(rMessage, cResource, 0, 0)

bool rMessage::load(ZeStream* stream) {
  mUnits.clear();
  mIndex.clear();
  mTerminator = 0;
  mbSealed = false;
  mImage.clearFailure();
  if (!mImage.read(stream, getPath()) || !readHeader()) {
    mImage.reset();
    mUnits.clear();
    mTerminator = 0;
    return false;
  }
  buildIndex();
  return true;
}

// Offsets are checked against the file: the unit area lies after nothing in
// particular, but inside the image and in whole units.
bool rMessage::readHeader() {
  u32 first = 0;
  u32 end = 0;
  if (!mImage.readU32(kFirstUnitOffset, &first, "first unit offset") ||
      !mImage.readU32(kEndOffset, &end, "end offset") ||
      !mImage.readU16(kTextureWidthOffset, &mTextureWidth, "texture width") ||
      !mImage.readU16(kCellWidthOffset, &mCellWidth, "cell width") ||
      !mImage.readU16(kCellHeightOffset, &mCellHeight, "cell height") ||
      !mImage.readU16(kCountOffset, &mMessageCount, "message count") ||
      !mImage.checkRange(kTerminatorOffset, 1, 1, 1, "terminator"))
    return false;
  if (end < first) return mImage.fail("end offset", end);
  if (end > mImage.getSize()) return mImage.fail("end offset", end);
  const u32 count = (end - first) / kUnitSize;
  if (count == 0) return mImage.fail("unit count", 0);
  mTerminator = mImage.get<u8>(kTerminatorOffset);
  mEnd = end;
  mUnits.resize(count);
  for (u32 n = 0; n < count; ++n) mUnits[n] = mImage.get<u32>(first + n * kUnitSize);
  return true;
}

// Units after the last terminator form one more message; the walk stops when
// the index is full, so messages past it are not indexed.
void rMessage::buildIndex() {
  mIndex.assign(std::max<u32>(mMessageCount, 1), kNone);
  u32 filled = 0;
  mIndex[filled++] = 0;
  for (u32 n = 0; n < mUnits.size() && filled < mIndex.size(); ++n) {
    const u32 unit = mUnits[n];
    if (isControl(unit) && unitCode(unit) == mTerminator && n + 1 < mUnits.size()) mIndex[filled++] = n + 1;
  }
}

bool rMessage::saveNative(ZeStream* stream) {
  if (!stream || mImage.isEmpty()) return false;
  return stream->write(mImage.getData(), mEnd) == mEnd;
}

void rMessage::sealLastMessage() {
  if (mUnits.empty() || mbSealed) return;
  mbSealed = true;
  const u32 last = mUnits.back();
  if (isControl(last) && unitCode(last) == 1) return;
  mUnits.back() = makeControl(mTerminator, 0);
  ++mMessageCount;
}
