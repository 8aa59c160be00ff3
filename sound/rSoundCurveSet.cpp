// Distance curve sets: the SCST file, its checks, and the evaluation of a
// curve at a distance.
#include "sound/rSoundCurveSet.h"

#include "core/io/ZeStream.h"
#include "core/io/ZeStreamWriter.h"
#include "resource/cFileImage.h"

// Reads an SCST image into three flat tables, writes them back and looks up factors in them. An
// entry holds indices into the curves, and a curve holds a range of the shared point array, so the
// three tables are only meaningful together and are replaced together by setTables. That call also
// sets mbBlock, without which save fails and factor gives 1. A lookup goes from factor to the
// entry, its curve, evaluate and then the shared interpolation.
ZE_DTI_DEFINE(rSoundCurveSet, cResource, 0, 0)

namespace {
constexpr u32 kScstWriterBuffer = 4096;
}  // namespace

bool rSoundCurveSet::load(ZeStream* stream) {
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  u32 magic = 0, version = 0, entryNum = 0, curveNum = 0;
  if (!image.readU32(0, &magic, "magic") || !image.readU32(4, &version, "version")) return false;
  if (magic != kMagic) return image.fail("magic (not SCST)", magic);
  if (version != kVersion) return image.fail("version", version);
  // The entry table is checked before its size is used to place the offset table behind it: 3
  // entries put that table at 16 + 3 * 8 = 40.
  if (!image.readU32(8, &entryNum, "entry count") || !image.readU32(12, &curveNum, "curve count") ||
      !image.checkRange(kHeaderSize, entryNum, kEntrySize, 4, "entry table"))
    return false;
  const u32 offsetsAt = kHeaderSize + entryNum * kEntrySize;
  if (!image.checkRange(offsetsAt, curveNum, 4, 4, "curve offset table")) return false;

  // Everything is built in locals and handed over at the end, so an early return leaves the held
  // tables untouched.
  std::vector<Entry> entries(entryNum);
  for (u32 i = 0; i < entryNum; ++i) {
    const u32 at = kHeaderSize + i * kEntrySize;
    Entry& entry = entries[i];
    entry.mID = image.get<u16>(at);
    for (u32 k = 0; k < kPurposeNum; ++k) {
      entry.mCurve[k] = image.get<s16>(at + 2 + 2 * k);
      if (entry.mCurve[k] >= 0 && u32(entry.mCurve[k]) >= curveNum)
        return image.fail("entry curve index (past the curves)", u64(entry.mCurve[k]));
    }
  }
  std::vector<Curve> curves(curveNum);
  std::vector<SoundCurvePoint> points;
  u64 copied = 0;
  for (u32 i = 0; i < curveNum; ++i) {
    const u32 at = image.get<u32>(offsetsAt + 4 * i);
    if (!image.checkRange(at, 1, kCurveHeaderSize, 4, "curve record")) return false;
    const u32 count = image.get<u32>(at);
    if (!image.checkRange(at + kCurveHeaderSize, count, kPointSize, 4, "curve points")) return false;
    // Records may share bytes; copied out they must still fit the file, so a
    // small file cannot make a large table.
    copied += kCurveHeaderSize + u64(count) * kPointSize;
    if (copied > image.getSize()) return image.fail("curve records (more than the file holds)", copied);
    // The first point is the array's size before this curve's points are added: curves of 3 and 2
    // points start at 0 and 3.
    curves[i] = {image.get<f32>(at + 4), image.get<f32>(at + 8), image.get<f32>(at + 12), u32(points.size()),
                 count};
    for (u32 k = 0; k < count; ++k) {
      const u32 p = at + kCurveHeaderSize + k * kPointSize;
      points.push_back({image.get<f32>(p), image.get<f32>(p + 4)});
    }
  }
  setTables(std::move(entries), std::move(curves), std::move(points));
  return true;
}

// Does not check that indices and point ranges fit together; the caller must ensure it. Empty
// tables also count as present.
void rSoundCurveSet::setTables(std::vector<Entry>&& entries, std::vector<Curve>&& curves,
                               std::vector<SoundCurvePoint>&& points) {
  mEntries = std::move(entries);
  mCurves = std::move(curves);
  mPoints = std::move(points);
  mbBlock = true;
}

bool rSoundCurveSet::save(ZeStream* stream) {
  if (!stream || !mbBlock) return false;
  const u32 start = stream->tell();
  // The size is summed in 64 bits and refused before anything is written, since offsets are
  // 32-bit. One entry and one curve of 2 points give 16 + 8 + 4 = 28, where the records start, and
  // 28 + 16 + 16 = 60 in all.
  u64 total = kHeaderSize + u64(mEntries.size()) * kEntrySize + u64(mCurves.size()) * 4;
  const u64 recordsStart = total;
  for (const Curve& curve : mCurves) total += kCurveHeaderSize + u64(curve.mPointNum) * kPointSize;
  if (total > 0xFFFFFFFFu) return false;
  {
    ZeStreamWriter writer(stream, kScstWriterBuffer, 0);
    writer.writeU32(kMagic);
    writer.writeU32(kVersion);
    writer.writeU32(u32(mEntries.size()));
    writer.writeU32(u32(mCurves.size()));
    for (const Entry& entry : mEntries) {
      writer.writeU16(entry.mID);
      for (s16 index : entry.mCurve) writer.writeS16(index);
    }
    // Offsets count from the start of the SCST data, not of the stream, and must follow the same
    // curve order as the records written below.
    u64 at = recordsStart;
    for (const Curve& curve : mCurves) {
      writer.writeU32(u32(at));
      at += kCurveHeaderSize + u64(curve.mPointNum) * kPointSize;
    }
    for (const Curve& curve : mCurves) {
      writer.writeU32(curve.mPointNum);
      writer.writeF32(curve.mMaxDistance);
      writer.writeF32(curve.mMinValue);
      writer.writeF32(curve.mMaxValue);
      for (u32 k = 0; k < curve.mPointNum; ++k) {
        writer.writeF32(mPoints[curve.mFirstPoint + k].mX);
        writer.writeF32(mPoints[curve.mFirstPoint + k].mValue);
      }
    }
    if (writer.hasFailed()) return false;
  }
  // The writer's block has ended by now, so the position is compared once it is finished; a
  // differing length fails the save.
  return stream->tell() - start == total;
}

// Turns the distance into the fraction the points use. With maximum 50, values 1 to 0 and no
// points, distance 10 gives x = 0.2 and a result of 0.8.
f32 rSoundCurveSet::evaluate(const Curve& curve, f32 distance) const {
  const f32 x = distance / curve.mMaxDistance;
  return interpolateSoundCurve(getPoints(curve), curve.mPointNum, x, curve.mMinValue, curve.mMaxValue);
}

f32 rSoundCurveSet::factor(s32 curveId, u32 purpose, f32 distance) const {
  if (!mbBlock || curveId < 0 || u32(curveId) >= mEntries.size() || purpose >= kPurposeNum) return 1.0f;
  // The curve id is a position in the table; the entry's mID is not consulted.
  const s16 index = mEntries[u32(curveId)].mCurve[purpose];
  if (index < 0 || u32(index) >= mCurves.size()) return 1.0f;
  const Curve& curve = mCurves[u32(index)];
  // Answering here also keeps a curve with maximum distance 0 from reaching the division in
  // evaluate for distances of 0 and up.
  if (distance >= curve.mMaxDistance) return curve.mMaxValue;
  return evaluate(curve, distance);
}
