// Directional sets: the SDST file, its checks, and the evaluation of a curve
// at an angle.
#include "sound/rSoundDirectionalSet.h"

#include "core/io/ZeStream.h"
#include "core/io/ZeStreamWriter.h"
#include "resource/cFileImage.h"

// Reads an SDST image into three flat tables, writes them back and looks up a factor by id and
// angle. References index curves and curves index a shared point array, so file offsets exist just
// inside load and save. Until setTables has run there is nothing to write, and evaluate answers 1.
ZE_DTI_DEFINE(rSoundDirectionalSet, cResource, 0, 0)

namespace {
constexpr u32 kSdstWriterBuffer = 4096;
// Stands in the file for "no curve" in a reference and "no point list" in a curve; in memory both
// are -1.
constexpr u32 kNoOffset = 0xFFFFFFFFu;
}  // namespace

bool rSoundDirectionalSet::load(ZeStream* stream) {
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  u32 magic = 0, version = 0, referenceNum = 0, curveNum = 0;
  if (!image.readU32(0, &magic, "magic") || !image.readU32(4, &version, "version")) return false;
  if (magic != kMagic) return image.fail("magic (not SDST)", magic);
  if (version != kVersion) return image.fail("version", version);
  if (!image.readU32(8, &referenceNum, "reference count") || !image.readU32(12, &curveNum, "curve count") ||
      !image.checkRange(kHeaderSize, referenceNum, kReferenceSize, 4, "reference table"))
    return false;
  // Curve records start right after the references. The reference table is checked first because
  // this sum is made in 32 bits from its count.
  const u32 curvesAt = kHeaderSize + referenceNum * kReferenceSize;
  if (!image.checkRange(curvesAt, curveNum, kCurveSize, 4, "curve records")) return false;

  std::vector<Reference> references(referenceNum);
  for (u32 i = 0; i < referenceNum; ++i) {
    const u32 p = kHeaderSize + i * kReferenceSize;
    references[i].mID = image.get<u32>(p);
    const u32 at = image.get<u32>(p + 4);
    if (at == kNoOffset) continue;
    // A reference names a whole curve record; anything else has no native form.
    if (at < curvesAt || (at - curvesAt) % kCurveSize != 0 || (at - curvesAt) / kCurveSize >= curveNum)
      return image.fail("reference offset (not at a curve record)", at);
    // With two references curvesAt is 16 + 2 x 8 = 32, so an offset of 48 gives curve 1, and 40 is
    // refused above.
    references[i].mCurve = s32((at - curvesAt) / kCurveSize);
  }
  std::vector<Curve> curves(curveNum);
  std::vector<SoundCurvePoint> points;
  u64 copied = 0;
  for (u32 i = 0; i < curveNum; ++i) {
    const u32 p = curvesAt + i * kCurveSize;
    Curve& curve = curves[i];
    curve = {image.get<u32>(p), image.get<f32>(p + 4), image.get<f32>(p + 8), -1};
    const u32 at = image.get<u32>(p + 12);
    if (at == kNoOffset) {
      if (curve.mPointNum != 0) return image.fail("curve points (without a point list)", curve.mPointNum);
      continue;
    }
    if (!image.checkRange(at, curve.mPointNum, kPointSize, 4, "curve point list")) return false;
    // Point lists may share bytes; copied out they must still fit the file.
    copied += u64(curve.mPointNum) * kPointSize;
    if (copied > image.getSize()) return image.fail("point lists (more than the file holds)", copied);
    // An index into the joined array, taken before this curve's points are added. A curve with an
    // offset but no points still gets one, so save writes an offset for it again.
    curve.mFirstPoint = s32(points.size());
    for (u32 k = 0; k < curve.mPointNum; ++k)
      points.push_back({image.get<f32>(at + k * kPointSize), image.get<f32>(at + k * kPointSize + 4)});
  }
  // The tables are replaced only here, after the last check; each earlier return leaves the held
  // ones as they were.
  setTables(std::move(references), std::move(curves), std::move(points));
  return true;
}

void rSoundDirectionalSet::setTables(std::vector<Reference>&& references, std::vector<Curve>&& curves,
                                     std::vector<SoundCurvePoint>&& points) {
  mReferences = std::move(references);
  mCurves = std::move(curves);
  mPoints = std::move(points);
  // Set for empty tables too, so a file without references still counts as loaded and can be
  // saved.
  mbBlock = true;
}

const SoundCurvePoint* rSoundDirectionalSet::getPoints(const Curve& curve) const {
  return curve.mFirstPoint < 0 ? nullptr : mPoints.data() + curve.mFirstPoint;
}

bool rSoundDirectionalSet::save(ZeStream* stream) {
  if (!stream || !mbBlock) return false;
  // Offsets in the file count from here, not from the start of the stream.
  const u32 start = stream->tell();
  const u64 curvesAt = kHeaderSize + u64(mReferences.size()) * kReferenceSize;
  const u64 pointsAt = curvesAt + u64(mCurves.size()) * kCurveSize;
  const u64 total = pointsAt + u64(mPoints.size()) * kPointSize;
  // The sizes are summed in 64 bits, and the limit keeps each offset below within 32 bits and
  // clear of kNoOffset.
  if (total > 0x7FFFFFFFu) return false;
  {
    // The inner block destroys the writer before the stream position is compared with the expected
    // total.
    ZeStreamWriter writer(stream, kSdstWriterBuffer, 0);
    writer.writeU32(kMagic);
    writer.writeU32(kVersion);
    writer.writeU32(u32(mReferences.size()));
    writer.writeU32(u32(mCurves.size()));
    for (const Reference& reference : mReferences) {
      writer.writeU32(reference.mID);
      writer.writeU32(reference.mCurve < 0 ? kNoOffset : u32(curvesAt + u64(reference.mCurve) * kCurveSize));
    }
    // Point lists follow in curve order, so a curve's list starts at its first point.
    for (const Curve& curve : mCurves) {
      writer.writeU32(curve.mPointNum);
      writer.writeF32(curve.mZeroValue);
      writer.writeF32(curve.mPiValue);
      writer.writeU32(curve.mFirstPoint < 0 ? kNoOffset
                                            : u32(pointsAt + u64(curve.mFirstPoint) * kPointSize));
    }
    // Lists that shared bytes in a loaded file are written separately, since load copied the
    // points of each curve.
    for (const SoundCurvePoint& point : mPoints) {
      writer.writeF32(point.mX);
      writer.writeF32(point.mValue);
    }
    if (writer.hasFailed()) return false;
  }
  return stream->tell() - start == total;
}

f32 rSoundDirectionalSet::evaluate(u32 id, f32 x) const {
  if (!mbBlock) return 1.0f;
  for (const Reference& reference : mReferences) {
    if (reference.mID != id) continue;
    if (reference.mCurve < 0) return 1.0f;
    const Curve& curve = mCurves[u32(reference.mCurve)];
    // The two ends come from the curve record itself; points matter only strictly between 0 and 1.
    if (x <= 0.0f) return curve.mZeroValue;
    if (x >= 1.0f) return curve.mPiValue;
    return interpolateSoundCurve(getPoints(curve), curve.mPointNum, x, curve.mZeroValue, curve.mPiValue);
  }
  return 1.0f;
}
