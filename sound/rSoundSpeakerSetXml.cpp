// Speaker sets: properties, the XML document, the compiler of the four speaker
// tables and the evaluation of one speaker for one listener.
#include "sound/rSoundSpeakerSetXml.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "sound/SoundCurvePoint.h"
#include "sound/SoundXmlDocument.h"
#include "sound/rSoundDirectionalCurveXml.h"

// Compiles speaker sets into flat tables and works out from them where one speaker sits relative
// to the listener and how strongly its facing weighs. compileTables turns the editable sets into
// four lists, sets, speakers, curves and points, linked by index instead of by pointer.
// evaluateSpeaker reads just those lists: it moves a speaker into listener space, then has
// evaluateCurve turn the angle between its facing and the listener into a weight. Angles are
// degrees in the sets and radians in the tables. The sets hold counted references to their curves;
// the tables hold none.
ZE_DTI_DEFINE(rSoundSpeakerSetXml, cResource, 0, 0)

namespace {
constexpr const char* kSssResourceTypeName = "resource";
// Pi / 180, so 90 degrees become about 1.5708.
constexpr f32 kSpeakerDegreesToRadians = 0.017453292f;
// 1 / pi, which brings the 0 to pi of acos to the 0 to 1 that curves are looked up with.
constexpr f32 kSpeakerInversePi = 0.31830987f;
// Below this squared distance the speaker is at the listener and has no direction.
constexpr f32 kSpeakerAtListener = 1.1920929e-7f;

const rSoundDirectionalCurveXml* speakerCurveOf(const cResource* held) {
  return held ? const_cast<cResource*>(held)->castTo<rSoundDirectionalCurveXml>() : nullptr;
}

// p x M with the translation row when `point`.
void speakerTimesMatrix(const f32 p[3], const f32* m, bool point, f32 out[3]) {
  // The matrix is stored row after row, with the translation in elements 12 to 14; directions
  // leave it out because moving does not turn them. out must not be p, since out[0] is written
  // before p[0] is read for the next column.
  for (u32 j = 0; j < 3; ++j)
    out[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + (point ? m[12 + j] : 0.0f);
}
}  // namespace

rSoundSpeakerSetXml::~rSoundSpeakerSetXml() {
  // Setting null releases the reference each slot holds.
  for (u32 k = 0; k < kSpeakerMax; ++k) setDirectionalCurve(k, nullptr);
}

void rSoundSpeakerSetXml::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mCoordinate", ZeProperty::kU32, &mCoordinate);
  list->addMember(this, "mSpeakerSetting", ZeProperty::kU32, &mSpeakerSetting);
  list->addArray(this, "mSpeakerPosition", ZeProperty::kVector3, mSpeakerPosition);
  list->addArray(this, "mSpeakerOrientation", ZeProperty::kVector3, mSpeakerOrientation);
  list->addCustom(this, "mpDirectionalCurve", kSssResourceTypeName, mpDirectionalCurve,
                  ZeProperty::kAttrArray, kSpeakerMax);
}

bool rSoundSpeakerSetXml::load(ZeStream* stream) { return SoundXmlDocument::load(stream, kRootName, this); }

bool rSoundSpeakerSetXml::save(ZeStream* stream) { return SoundXmlDocument::save(stream, kRootName, this); }

// Settings 0 to 3 give 0, 1, 2 and 6 speakers, and a larger value gives 0. The position,
// orientation and curve arrays must have room for the largest count, as compileTables indexes them
// with it.
u32 rSoundSpeakerSetXml::getSpeakerNum() const {
  constexpr u32 kSpeakersOfSetting[4] = {0, 1, 2, 6};
  return mSpeakerSetting < 4 ? kSpeakersOfSetting[mSpeakerSetting] : 0;
}

void rSoundSpeakerSetXml::setDirectionalCurve(u32 k, cResource* curve) {
  if (k >= kSpeakerMax || curve == mpDirectionalCurve[k]) return;
  // The new reference is taken before the old one is released, in case the old curve held the last
  // reference to the new one.
  if (curve) curve->addRef();
  if (mpDirectionalCurve[k]) mpDirectionalCurve[k]->release();
  mpDirectionalCurve[k] = curve;
}

// Checks that each run and index stays inside the next list. A set of 2 speakers starting at 4
// needs at least 6 speakers; with 5 it fails. Empty runs are skipped, as their start means
// nothing, and a curve of -1 means none. The sums are made in 64 bits so that a large count cannot
// wrap past the check.
bool rSoundSpeakerSetXml::Tables::isValid() const {
  for (const SetEntry& set : mSets) {
    if (set.mSpeakerNum == 0) continue;
    if (set.mFirstSpeaker < 0 || u64(set.mFirstSpeaker) + set.mSpeakerNum > mSpeakers.size()) return false;
  }
  for (const SpeakerEntry& speaker : mSpeakers)
    if (speaker.mCurve < -1 || (speaker.mCurve >= 0 && u64(speaker.mCurve) >= mCurves.size())) return false;
  for (const CurveEntry& curve : mCurves) {
    if (curve.mPointNum == 0) continue;
    if (curve.mFirstPoint < 0 || u64(curve.mFirstPoint) + curve.mPointNum > mPoints.size()) return false;
  }
  return true;
}

rSoundSpeakerSetXml::Tables rSoundSpeakerSetXml::compileTables(const rSoundSpeakerSetXml* const* sets,
                                                               u32 count) {
  Tables tables;
  // Runs parallel to tables.mCurves: a resource's place here is its curve's index there, so both
  // must grow together.
  std::vector<const rSoundDirectionalCurveXml*> listed;
  for (u32 s = 0; s < count; ++s) {
    const rSoundSpeakerSetXml* set = sets[s];
    SetEntry entry;
    // A null set still takes an entry, so that entry i keeps standing for sets[i].
    if (!set) {
      tables.mSets.push_back(entry);
      continue;
    }
    entry.mCoordinate = set->mCoordinate;
    entry.mSpeakerNum = u8(set->getSpeakerNum());
    // A set's speakers are appended in one run. Two sets of 2 speakers start at 0 and 2, and a set
    // without speakers keeps the default start.
    if (entry.mSpeakerNum) entry.mFirstSpeaker = s32(tables.mSpeakers.size());
    for (u32 k = 0; k < entry.mSpeakerNum; ++k) {
      SpeakerEntry speaker;
      for (u32 a = 0; a < 3; ++a) {
        speaker.mPosition[a] = set->mSpeakerPosition[k][int(a)];
        speaker.mOrientation[a] = set->mSpeakerOrientation[k][int(a)] * kSpeakerDegreesToRadians;
      }
      if (const rSoundDirectionalCurveXml* resource = speakerCurveOf(set->mpDirectionalCurve[k])) {
        // Curves are shared by resource, not by content: speakers that hold the same resource get
        // the same index, while equal curves in two resources are stored twice.
        auto at = std::find(listed.begin(), listed.end(), resource);
        if (at == listed.end()) {
          at = listed.insert(listed.end(), resource);
          // Every point is copied as it is: the speaker curves are not thinned.
          const rSoundDirectionalCurveXml::Curve& active = resource->getActiveCurve();
          CurveEntry curve{0, active.mZeroRadianValue, active.mPiRadianValue, -1};
          for (u32 i = 0; i < active.getElementNum(); ++i) {
            const rSoundDirectionalCurveXml::Element* element = active.getElement(i);
            if (!element) continue;
            // The start is noted at the first element that exists, so a curve without elements
            // keeps -1 and a count of 0.
            if (curve.mPointNum == 0) curve.mFirstPoint = s32(tables.mPoints.size());
            tables.mPoints.push_back({element->mAngle, element->mValue});
            ++curve.mPointNum;
          }
          tables.mCurves.push_back(curve);
        }
        speaker.mCurve = s32(at - listed.begin());
      }
      tables.mSpeakers.push_back(speaker);
    }
    tables.mSets.push_back(entry);
  }
  return tables;
}

f32 rSoundSpeakerSetXml::evaluateCurve(const Tables& tables, const CurveEntry& curve, f32 cosine) {
  // The comparison with itself catches NaN, which takes the zero angle value. Both ends leave
  // before acos, which has no result outside -1 to 1.
  if (cosine >= 1.0f || !(cosine == cosine)) return curve.mZeroValue;
  if (cosine <= -1.0f) return curve.mPiValue;
  // A cosine of 0, a listener straight to the side, gives f = 0.5. The checks after it catch
  // rounding at the ends.
  const f32 f = std::acos(cosine) * kSpeakerInversePi;
  if (f <= 0.0f) return curve.mZeroValue;
  if (f >= 1.0f) return curve.mPiValue;
  // The points are handed on as SoundCurvePoint without a copy, so both types must keep the same
  // layout; this checks the size alone.
  static_assert(sizeof(PointEntry) == sizeof(SoundCurvePoint));
  const bool inside =
      curve.mFirstPoint >= 0 && u64(curve.mFirstPoint) + curve.mPointNum <= tables.mPoints.size();
  const SoundCurvePoint* points =
      inside ? reinterpret_cast<const SoundCurvePoint*>(tables.mPoints.data() + curve.mFirstPoint) : nullptr;
  // A run outside the point list is passed as no points, which leaves the two end values.
  return interpolateSoundCurve(points, inside ? curve.mPointNum : 0, f, curve.mZeroValue, curve.mPiValue);
}

bool rSoundSpeakerSetXml::evaluateSpeaker(const Tables& tables, u32 set, u32 k, const f32 listenerInverse[16],
                                          const f32 attach[16], f32 position[3], f32* weight) {
  position[0] = position[1] = position[2] = 0.0f;
  *weight = 0.0f;
  // The outputs are already zero here, so a false return leaves position and weight at 0.
  if (set >= tables.mSets.size()) return false;
  const SetEntry& entry = tables.mSets[set];
  if (k >= entry.mSpeakerNum || entry.mFirstSpeaker < 0 ||
      u64(entry.mFirstSpeaker) + k >= tables.mSpeakers.size() || entry.mCoordinate > kAttachSpace)
    return false;
  const SpeakerEntry& speaker = tables.mSpeakers[u32(entry.mFirstSpeaker) + k];

  f32 world[3];
  // Larger coordinate values were turned away above, so the default case is attach space alone. It
  // goes through the world first, and the separate world array keeps speakerTimesMatrix from
  // overwriting its own input.
  switch (entry.mCoordinate) {
    case kListenerSpace:
      std::copy(speaker.mPosition, speaker.mPosition + 3, position);
      break;
    case kWorldSpace:
      speakerTimesMatrix(speaker.mPosition, listenerInverse, true, position);
      break;
    default:
      speakerTimesMatrix(speaker.mPosition, attach, true, world);
      speakerTimesMatrix(world, listenerInverse, true, position);
      break;
  }
  *weight = 1.0f;
  // A speaker without a curve sounds the same in all directions and keeps weight 1.
  if (speaker.mCurve < 0 || u32(speaker.mCurve) >= tables.mCurves.size()) return true;

  // The facing is the rotation's third row (local +z) carried into listener space.
  const f32 x = entry.mCoordinate == kListenerSpace ? 0.0f : speaker.mOrientation[0];
  // In listener space just the turn about y counts. With the other two angles at 0 the facing
  // becomes (sin y, 0, cos y), so 90 degrees face along +x.
  const f32 y = speaker.mOrientation[1];
  const f32 z = entry.mCoordinate == kListenerSpace ? 0.0f : speaker.mOrientation[2];
  const f32 sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y), sz = std::sin(z),
            cz = std::cos(z);
  const f32 row[3] = {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy};
  f32 facing[3];
  if (entry.mCoordinate == kListenerSpace) {
    std::copy(row, row + 3, facing);
  } else if (entry.mCoordinate == kWorldSpace) {
    speakerTimesMatrix(row, listenerInverse, false, facing);
  } else {
    f32 inWorld[3];
    speakerTimesMatrix(row, attach, false, inWorld);
    speakerTimesMatrix(inWorld, listenerInverse, false, facing);
  }
  const f32 lengthSq = position[0] * position[0] + position[1] * position[1] + position[2] * position[2];
  // Too close for a direction, about 0.00035 units or less, the speaker keeps weight 1, and the
  // division below cannot meet 0.
  if (lengthSq < kSpeakerAtListener) return true;
  const f32 length = std::sqrt(lengthSq);
  // The listener is the origin, so -position points from the speaker to it. At (0, 0, 10), a
  // facing of (0, 0, -1) gives 1, the zero angle value, and (0, 0, 1) gives -1, the pi value.
  // Dividing by the distance alone is enough because the facing has length 1 as long as the
  // matrices do not scale.
  const f32 cosine = -(facing[0] * position[0] + facing[1] * position[1] + facing[2] * position[2]) / length;
  *weight = evaluateCurve(tables, tables.mCurves[u32(speaker.mCurve)], cosine);
  return true;
}
