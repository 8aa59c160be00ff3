// Terrain analyzers and their list.
#include "game/ai/path/cAITerrainAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/flow/physics/sHavok.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"

// Turns a position into small integers meant for bit fields of 32-bit words, and reads such fields
// back from a candidate's words. Three kinds are computed: the height band, how far the view
// reaches in each direction, and the directions in which a wall ends in a corner. An analyzer's
// setup derives the field width, and step sizes where needed, and has checkField decide mbUsable.
// While that is false analyze fails and the readers give 0, so setup must run again after a
// parameter changes. The list finds analyzers by name and type.
ZE_DTI_DEFINE(cAITerrainAnalyzer, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAITerrainHeightAnalyzer, cAITerrainAnalyzer, 0, 0)
ZE_DTI_DEFINE(cAITerrainVisibilityAnalyzer, cAITerrainAnalyzer, 0, 0)
ZE_DTI_DEFINE(cAITerrainHavokVisibilityAnalyzer, cAITerrainVisibilityAnalyzer, 0, 0)
ZE_DTI_DEFINE(cAITerrainNearCornerAnalyzer, cAITerrainAnalyzer, 0, 0)
ZE_DTI_DEFINE(cAITerrainAnalyzerList, cAIModule, 0, 0)

namespace {
constexpr f32 kTwoPi = 6.2831855f;

// Shifting a 32-bit value by 32 is undefined in C++, so a full-width field is a case of its own. 3
// bits give 7.
u32 fieldMask(s32 bits) { return bits >= 32 ? 0xFFFFFFFFu : bits <= 0 ? 0u : (1u << bits) - 1u; }
}  // namespace

// ---- Base -------------------------------------------------------------------------------------

cAITerrainAnalyzer::SegmentQuery cAITerrainAnalyzer::sSegmentQuery = nullptr;

void cAITerrainAnalyzer::setSegmentQuery(SegmentQuery query) { sSegmentQuery = query; }

u32 cAITerrainAnalyzer::querySegment(const ZeSegment& segment, u8 mode, u32 type, u32 filter, ZeVector3* hit) {
  // An installed query replaces the stage collision for every analyzer, as the pointer is static.
  if (sSegmentQuery) return sSegmentQuery(segment, mode, type, filter, hit);
  sCollision* collision = sCollision::get();
  if (!collision) return 0;
  sCollision::QueryInfo query = sCollision::QueryInfo::kDefault;
  query.mTypeMask = type;
  query.mAttrMask = filter;
  sCollision::HitInfo info;
  const u32 flags = collision->findSegment(segment, mode, &info, &query);
  // The point is written only on contact; otherwise the caller's value stays. A result of 0 also
  // stands for a missing collision system.
  if (flags && hit) *hit = info.mPoint;
  return flags;
}

s32 cAITerrainAnalyzer::bitsNeeded(s32 n) {
  s32 bits = 0;
  // Counts the bits up to the highest set one: 0 gives 0, 7 gives 3 and 8 gives 4. A negative n
  // turns into a large unsigned value and gives 32.
  for (u32 v = u32(n); v; v >>= 1) ++bits;
  return bits;
}

void cAITerrainAnalyzer::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addMember(this, "mEnableAnalyze", ZeProperty::kBool, &mEnableAnalyze);
  list->addMarker(this, ZeProperty::kGroup, "Common");
  list->addMember(this, "mStartBit", ZeProperty::kS32, &mStartBit);
  // Read-only because setup derives it from the other parameters.
  list->addMember(this, "mUseBitNum", ZeProperty::kS32, &mUseBitNum, ZeProperty::kAttrReadOnly);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void cAITerrainAnalyzer::setup() { checkField(true); }

void cAITerrainAnalyzer::checkField(bool usable) {
  // The field must lie inside one 32-bit word: start 30 with 3 bits ends at 33 and is refused. A
  // width of 0 is accepted.
  mbUsable = usable && mWordIndex >= 0 && mStartBit >= 0 && mUseBitNum >= 0 && mStartBit + mUseBitNum <= 32;
}

u32 cAITerrainAnalyzer::readField(const cAIPositionCandidate& view) const {
  // The 0 for an unusable analyzer or a missing word cannot be told from a stored 0.
  if (!mbUsable || !view.hasWord(u32(mWordIndex))) return 0;
  return (view.getWord(u32(mWordIndex)) >> mStartBit) & fieldMask(mUseBitNum);
}

// ---- Height bands -----------------------------------------------------------------------------

cAITerrainHeightAnalyzer::cAITerrainHeightAnalyzer() {
  mName = "Height";
  setup();
}

cAITerrainHeightAnalyzer::cAITerrainHeightAnalyzer(s32 wordIndex, s32 startBit, f32 top, f32 bottom,
                                                   s32 divisionNum, bool enable)
    : cAITerrainHeightAnalyzer() {
  mWordIndex = wordIndex, mStartBit = startBit, mEnableAnalyze = enable;
  mTop = top, mBottom = bottom, mDivisionNum = divisionNum;
  // The delegated constructor already ran setup on the default values; it has to run again for the
  // values given here.
  setup();
}

cAITerrainHeightAnalyzer::cAITerrainHeightAnalyzer(const char* name, s32 wordIndex, s32 startBit, f32 top,
                                                   f32 bottom, s32 divisionNum, bool enable)
    : cAITerrainHeightAnalyzer(wordIndex, startBit, top, bottom, divisionNum, enable) {
  mName = name;
}

void cAITerrainHeightAnalyzer::registerProperties(ZePropertyList* list) {
  cAITerrainAnalyzer::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Height");
  list->addMember(this, "mTop", ZeProperty::kF32, &mTop);
  list->addMember(this, "mBottom", ZeProperty::kF32, &mBottom);
  list->addMember(this, "mDivisionNum", ZeProperty::kS32, &mDivisionNum);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void cAITerrainHeightAnalyzer::setup() {
  // The highest band number is mDivisionNum - 1, so 8 bands need the bits of 7, which is 3; a
  // single band needs none.
  mUseBitNum = bitsNeeded(mDivisionNum - 1);
  const f32 span = std::trunc(mTop - mBottom);
  // A band count of 0 or below, or a span no s32 holds, gives no step.
  mStep = mDivisionNum > 0 && std::fabs(span) < 2147483520.0f ? s32(span) / mDivisionNum : 0;
  // A span of less than one whole unit per band rounds the step to 0. As analyze divides by the
  // step, such an analyzer is unusable.
  checkField(mStep != 0 && mDivisionNum > 0);
}

bool cAITerrainHeightAnalyzer::analyze(Request& request) {
  if (!mbUsable || mStep == 0) return false;
  const f32 rise = std::trunc(request.mPos.y - mBottom);
  // The range is tested before the cast, as converting a float beyond s32 is undefined; the
  // negated test also sends NaN to band 0. With a bottom of 0, a top of 100 and 8 bands the step
  // is 12: a height of 30 falls in band 2, and 100 gives 8, clamped to 7.
  s32 band = !(rise > -2147483520.0f) ? 0 : rise >= 2147483520.0f ? mDivisionNum : s32(rise) / mStep;
  band = std::clamp(band, 0, mDivisionNum - 1);
  request.mWordIndex = u32(mWordIndex);
  request.mValue = u32(band) << mStartBit;
  return true;
}

// ---- Visibility -------------------------------------------------------------------------------

cAITerrainVisibilityAnalyzer::cAITerrainVisibilityAnalyzer() {
  mName = "Visibility";
  setup();
}

cAITerrainVisibilityAnalyzer::cAITerrainVisibilityAnalyzer(s32 wordIndex, s32 startBit, f32 range, f32 offset,
                                                           s32 levelStepNum, s32 directionNum, u32 collisionType,
                                                           u32 collisionFilter, u32 contactFlag, bool enable)
    : cAITerrainVisibilityAnalyzer() {
  mWordIndex = wordIndex, mStartBit = startBit, mEnableAnalyze = enable;
  mRange = range, mOffset = offset, mLevelStepNum = levelStepNum, mDirectionNum = directionNum;
  mCollisionType = collisionType, mCollisionFilter = collisionFilter, mCollisionContactFlag = contactFlag;
  setup();
}

cAITerrainVisibilityAnalyzer::cAITerrainVisibilityAnalyzer(const char* name, s32 wordIndex, s32 startBit,
                                                           f32 range, f32 offset, s32 levelStepNum,
                                                           s32 directionNum, u32 collisionType,
                                                           u32 collisionFilter, u32 contactFlag, bool enable)
    : cAITerrainVisibilityAnalyzer(wordIndex, startBit, range, offset, levelStepNum, directionNum, collisionType,
                                   collisionFilter, contactFlag, enable) {
  mName = name;
}

void cAITerrainVisibilityAnalyzer::registerProperties(ZePropertyList* list) {
  cAITerrainAnalyzer::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Visibility");
  list->addMember(this, "mRange", ZeProperty::kF32, &mRange);
  list->addMember(this, "mOffset", ZeProperty::kF32, &mOffset);
  list->addMember(this, "mLevelStepNum", ZeProperty::kS32, &mLevelStepNum);
  list->addMember(this, "mDirectionNum", ZeProperty::kS32, &mDirectionNum);
  list->addMember(this, "mCollisionType", ZeProperty::kU32, &mCollisionType);
  list->addMember(this, "mCollisionFilter", ZeProperty::kU32, &mCollisionFilter);
  list->addMember(this, "mCollisionContactFlag", ZeProperty::kU32, &mCollisionContactFlag);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void cAITerrainVisibilityAnalyzer::setup() {
  mBitsPerDirection = bitsNeeded(mLevelStepNum - 1);
  const bool counts = mLevelStepNum > 0 && mDirectionNum > 0 && mDirectionNum <= 32;
  // With 4 levels and 8 directions each level takes 2 bits and the field 16; a range of 1000 then
  // gives a level step of 250.
  mUseBitNum = counts ? mBitsPerDirection * mDirectionNum : 0;
  const f32 range = std::trunc(mRange);
  mLevelStep = counts && std::fabs(range) < 2147483520.0f ? s32(range) / mLevelStepNum : 0;
  checkField(counts && mLevelStep > 0);
}

f32 cAITerrainVisibilityAnalyzer::castStage(const ZeVector3& origin, const ZeVector3& end) const {
  ZeVector3 hit = end;
  const u32 flags = querySegment(ZeSegment(origin, end), 0, mCollisionType, mCollisionFilter, &hit);
  // Flags outside mCollisionContactFlag count as no hit, and a free view counts as the full range.
  if (!(flags & mCollisionContactFlag)) return mRange;
  return std::min(mRange, (hit - origin).length());
}

f32 cAITerrainVisibilityAnalyzer::castView(const ZeVector3& origin, const ZeVector3& end) const {
  return castStage(origin, end);
}

f32 cAITerrainHavokVisibilityAnalyzer::castView(const ZeVector3& origin, const ZeVector3& end) const {
  sHavok* physics = sHavok::get();
  // Without a physics world the stage collision answers instead. The ray cast below is not given
  // the analyzer's collision type and filter, which matter only for this fallback.
  if (!physics || !physics->getWorld()) return castStage(origin, end);
  ZeVector3 hit;
  if (!physics->rayCastClosest(&hit, origin, end)) return mRange;
  return std::min(mRange, (hit - origin).length());
}

bool cAITerrainVisibilityAnalyzer::analyze(Request& request) {
  if (!mbUsable) return false;
  const ZeVector3 origin(request.mPos.x, request.mPos.y + mOffset, request.mPos.z);
  const f32 step = kTwoPi / f32(mDirectionNum);
  u32 value = 0;
  for (s32 i = 0; i < mDirectionNum; ++i) {
    // The half step aims each ray at the middle of its sector: with 8 directions, direction 0
    // covers 0 to 45 degrees and looks along 22.5, turning from +z towards +x. getLevel relies on
    // the same sectors.
    const f32 a = (f32(i) + 0.5f) * step;
    const ZeVector3 end = origin + ZeVector3(std::sin(a), 0.0f, std::cos(a)) * mRange;
    const f32 seen = castView(origin, end);
    // With a level step of 250 and 4 levels, a view of 600 gives level 2. A free view of 1000
    // gives 4, one more than the highest level, and is cut to 3.
    const s32 level = std::min(s32(std::trunc(std::max(seen, 0.0f))) / mLevelStep, mLevelStepNum - 1);
    value |= u32(level) << (i * mBitsPerDirection);
  }
  request.mWordIndex = u32(mWordIndex);
  request.mValue = value;
  return true;
}

u32 cAITerrainVisibilityAnalyzer::getLevelAt(const cAIPositionCandidate& view, s32 direction) const {
  // 0 is also the level of the shortest view, so a field that cannot be read looks like a
  // direction blocked close by.
  if (!mbUsable || direction < 0 || direction >= mDirectionNum || !view.hasWord(u32(mWordIndex))) return 0;
  return (view.getWord(u32(mWordIndex)) >> (direction * mBitsPerDirection + mStartBit)) &
         fieldMask(mBitsPerDirection);
}

u32 cAITerrainVisibilityAnalyzer::getLevel(const cAIPositionCandidate& view, f32 angle) const {
  // Negative angles and NaN both fail this test; angles are not wrapped round.
  if (!mbUsable || !(angle >= 0.0f)) return 0;
  // With 8 directions, an angle of 1.0 divided by 0.785 is 1.27, which names direction 1.
  const f32 index = std::trunc(angle / (kTwoPi / f32(mDirectionNum)));
  // An angle of 2pi or more names no direction.
  return index < f32(mDirectionNum) ? getLevelAt(view, s32(index)) : 0;
}

// ---- Near corners -----------------------------------------------------------------------------

cAITerrainNearCornerAnalyzer::cAITerrainNearCornerAnalyzer() {
  mName = "NearCorner";
  setup();
}

cAITerrainNearCornerAnalyzer::cAITerrainNearCornerAnalyzer(s32 wordIndex, s32 startBit, f32 length, f32 offset,
                                                           f32 slideSize, f32 startAngle, s32 divNum,
                                                           u32 collisionType, u32 collisionFilter,
                                                           u32 contactFlag, bool enable)
    : cAITerrainNearCornerAnalyzer() {
  mWordIndex = wordIndex, mStartBit = startBit, mEnableAnalyze = enable;
  mLength = length, mOffset = offset, mSlideSize = slideSize, mStartAngle = startAngle, mDivNum = divNum;
  mCollisionType = collisionType, mCollisionFilter = collisionFilter, mCollisionContactFlag = contactFlag;
  setup();
}

cAITerrainNearCornerAnalyzer::cAITerrainNearCornerAnalyzer(const char* name, s32 wordIndex, s32 startBit,
                                                           f32 length, f32 offset, f32 slideSize,
                                                           f32 startAngle, s32 divNum, u32 collisionType,
                                                           u32 collisionFilter, u32 contactFlag, bool enable)
    : cAITerrainNearCornerAnalyzer(wordIndex, startBit, length, offset, slideSize, startAngle, divNum,
                                   collisionType, collisionFilter, contactFlag, enable) {
  mName = name;
}

void cAITerrainNearCornerAnalyzer::registerProperties(ZePropertyList* list) {
  cAITerrainAnalyzer::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Near Corner");
  list->addMember(this, "mLength", ZeProperty::kF32, &mLength);
  list->addMember(this, "mOffset", ZeProperty::kF32, &mOffset);
  list->addMember(this, "mSlideSize", ZeProperty::kF32, &mSlideSize);
  list->addMember(this, "mStartAngle", ZeProperty::kF32, &mStartAngle);
  list->addMember(this, "mDivNum", ZeProperty::kS32, &mDivNum);
  list->addMember(this, "mCollisionType", ZeProperty::kU32, &mCollisionType);
  list->addMember(this, "mCollisionFilter", ZeProperty::kU32, &mCollisionFilter);
  list->addMember(this, "mCollisionContactFlag", ZeProperty::kU32, &mCollisionContactFlag);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void cAITerrainNearCornerAnalyzer::setup() {
  // Each direction takes one bit, so checkField holds the count to 32 less the start bit.
  mUseBitNum = mDivNum;
  checkField(mDivNum > 0);
}

bool cAITerrainNearCornerAnalyzer::isBlocked(const ZeVector3& from, const ZeVector3& to, u8 mode) const {
  return querySegment(ZeSegment(from, to), mode, mCollisionType, mCollisionFilter, nullptr) & mCollisionContactFlag;
}

bool cAITerrainNearCornerAnalyzer::analyze(Request& request) {
  if (!mbUsable) return false;
  const ZeVector3 p(request.mPos.x, request.mPos.y + mOffset, request.mPos.z);
  const f32 step = kTwoPi / f32(mDivNum);
  u32 bits = 0;
  for (s32 i = 0; i < mDivNum; ++i) {
    // There is no half step here, unlike the view rays: direction 0 points exactly along
    // mStartAngle.
    const f32 a = mStartAngle + f32(i) * step;
    const ZeVector3 ahead = ZeVector3(std::sin(a), 0.0f, std::cos(a)) * mLength;
    // This is the ahead direction turned by a right angle: at angle 0, ahead runs along +z and
    // side along +x.
    const ZeVector3 side = ZeVector3(std::cos(a), 0.0f, -std::sin(a)) * mSlideSize;
    // A direction costs one to four casts, since each test can settle it before the next is made.
    if (isBlocked(p + side, p - side, 1)) continue;  // hemmed in sideways
    // If the centre ray hits but a ray shifted by mSlideSize to one side runs free, moving that
    // far sideways clears the wall and bit i is set. When both shifted rays hit as well, the bit
    // stays 0.
    if (!isBlocked(p, p + ahead, 0)) continue;        // no wall ahead
    // The wall ahead ends on one side or the other: a corner.
    if (!isBlocked(p + side, p + ahead + side, 0) || !isBlocked(p - side, p + ahead - side, 0)) bits |= 1u << i;
  }
  request.mWordIndex = u32(mWordIndex);
  request.mValue = bits;
  return true;
}

bool cAITerrainNearCornerAnalyzer::isNearCorner(const cAIPositionCandidate& view, s32 n) const {
  // A shift by 32 or more is undefined, hence the fixed bound beside the field's own width.
  if (n < 0 || n >= mUseBitNum || n >= 32) return false;
  return (readField(view) >> n) & 1;
}

// ---- The list ---------------------------------------------------------------------------------

bool cAITerrainAnalyzerList::addAnalyzer(cAITerrainAnalyzer* analyzer) { return analyzer && mAnalyzers.push(analyzer); }

cAITerrainAnalyzer* cAITerrainAnalyzerList::findAnalyzer(const char* name, const ZeDTI* record) const {
  // strcmp needs a real string, so null is replaced first.
  const char* wanted = name ? name : "";
  for (u32 i = 0; i < getAnalyzerNum(); ++i) {
    cAITerrainAnalyzer* a = getAnalyzer(i);
    // A record also matches classes derived from it: asking for the plain visibility analyzer can
    // return the Havok one. Among several matches the first in the list wins.
    if (a && std::strcmp(a->mName.getText(), wanted) == 0 && (!record || a->isKindOf(record))) return a;
  }
  return nullptr;
}
