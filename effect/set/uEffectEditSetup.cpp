// The element block of an effect set unit: built once from its set data or
// set data list (one allocation holding every element record and pool),
// each element filled from its record or list entry, laid out and reset.
#include <cstring>
#include <new>

#include "core/app/sMain.h"
#include "core/math/ZeRandom.h"
#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"

using effectset::ElementWork;
using effectset::field;

namespace {

// Rounded to 16 so that the records and the pools laid behind them keep the block's alignment.
constexpr u64 kElementRecord = effectset::roundUp16(sizeof(ElementWork));

// The type's own flag byte that adds draw flag 0x20 (0: none).
u32 typeFlagByte(u32 type) {
  switch (type) {
    case effectset::kFlare: return 280;
    case effectset::kGlareBillboard: return 328;
    case effectset::kDirectedChain: return 344;
    case effectset::kDirectedPolygon: return 376;
    default: return 0;
  }
}

}  // namespace

// The first seed that is not negative wins, so 0 is a valid seed and a negative one means unset.
// Seeds are cut to 16 bits: 70000 becomes 4464. With neither set, a random seed from 0 to 4095 is
// drawn.
u16 uEffectEdit::pickSeed(s32 first, s32 second) {
  if (first >= 0) return u16(first);
  if (second >= 0) return u16(second);
  return u16(ZeRandom::next() & 0xFFF);
}

u32 uEffectEdit::calcDrawFlags(const u8* param) const {
  const u32 d = field<u32>(param, 120);
  u32 out = 0;
  if (d & 0x10) out |= 0x100;
  if (d & 0x80) out |= 0x8;
  if ((d & 0x200) || (mModeBits & kNoReductionMode)) out |= 0x2;
  if ((d & 0x2000) || (mModeBits & kNoFogMode)) out |= 0x1000;
  if (field<u16>(param, 170) != 0 && !(d & 0x1)) out |= 0x80;
  // This bit ends the translation: the type's 0x20 and the three flags chosen by byte 175 are
  // never combined with 0x1.
  if (d & 0x400) return out | 0x1;
  if (const u32 at = typeFlagByte(param[rEffectSetData::kRecType]); at && param[at]) out |= 0x20;
  // At most one of the three is set, and 0x1000 outranks 0x800: a word with both bits gives 0x800
  // in the result, and a word with neither gives 0x200.
  if (param[175]) out |= (d & 0x1000) ? 0x800 : (d & 0x800) ? 0x400 : 0x200;
  return out;
}

// The motion particle occupies the first kMotionHead bytes after its element record, and its move
// block follows at that fixed distance, so a larger Particle would overlap the block.
static_assert(sizeof(effectset::Particle) <= uEffectEdit::kMotionHead, "the motion particle's head");

u32 uEffectEdit::motionElementSize(u32 kind, bool keys) {
  // Guards the table lookup below. The caller treats a size of 0 as a failed build.
  if (kind >= effectset::kRelationUnset) return 0;
  return u32(effectset::roundUp16(kElementRecord + kMotionHead + effectset::kMoveBlockSize[keys][kind]));
}

// Lays out one block: n element records, then their n pools in the same order, then the motion
// element if motionSize is not 0. On failure it sets kFailWork and leaves the element pointers
// untouched.
bool uEffectEdit::allocElementBlock(u32 n, const u32* capacities, const u32* recordSizes, u32 motionSize) {
  u64 total = kElementRecord * n;
  // The sum is kept in 64 bits and must round exactly as the placement loop below does. A pool of
  // 10 records of 100 bytes takes 1008 bytes in both places; a mismatch would let pools run into
  // each other or past the block.
  for (u32 i = 0; i < n; ++i) total += effectset::roundUp16(u64(capacities[i]) * recordSizes[i]);
  const u64 motionAt = total;
  total += effectset::roundUp16(motionSize);
  // A block past 32 bits is refused before the heap is asked; the heap
  // refuses what it cannot hold.
  void* block = total > 0xFFFFFFF0u ? nullptr : allocWork(u32(total));
  if (!block) {
    mControl |= kFailWork;
    return false;
  }
  std::memset(block, 0, total);
  u8* bytes = static_cast<u8*>(block);
  mpElementWork = reinterpret_cast<ElementWork*>(bytes);
  mpMotionElement = nullptr;
  // The motion element is not counted, so loops over mElementNum do not reach it.
  mElementNum = mElementLiveNum = u16(n);
  mWorkSize = u32(total);
  u8* pool = bytes + kElementRecord * n;
  for (u32 i = 0; i < n; ++i) {
    ElementWork* e = new (bytes + kElementRecord * i) ElementWork();
    initElementWork(e, pool, recordSizes[i], capacities[i]);
    pool += effectset::roundUp16(u64(capacities[i]) * recordSizes[i]);
  }
  if (motionSize) {
    // An empty pool: its one particle lives right after its record.
    mpMotionElement = new (bytes + motionAt) ElementWork();
    initElementWork(mpMotionElement, nullptr, 0, 0);
  }
  // Starts at 0 because the builders set or raise it from the elements' scratch sizes afterwards.
  mViewBufferSize = 0;
  // Random draws go through this pointer. It returns to the unit's own counter until an element's
  // setup redirects it.
  mpRandomCounter = &mRandomCounter;
  return true;
}

bool uEffectEdit::buildFromSetData() {
  resetTimers();
  const u8* param = mpSetData ? mpSetData->getElementParam() : nullptr;
  u32 capacity = 0, size = 0;
  if (!param || !calcPoolSize(param, &capacity, &size)) {
    mControl |= kFailResource;
    return false;
  }
  if (!allocElementBlock(1, &capacity, &size)) return false;
  // Cleared first because layoutElement ORs each element's pass mask into the mode.
  setTransMode(0);
  if (!initElementFromSetData(mpElementWork)) {
    mControl |= kFailElement;
    // The block goes back on failure, so a failed build does not leave half-filled elements
    // behind.
    releaseWork();
    return false;
  }
  mViewBufferSize = mpElementWork->mScratchSize;
  mSetUp = 1;
  return true;
}

// Walks the entries three times with the same filter: to count them, to size their pools and to
// fill the elements. The passes must agree on which entries pass, since the count fixes the size
// of the scratch arrays and of the block.
bool uEffectEdit::buildFromSetDataList() {
  resetTimers();
  const rEffectSetDataList* list = mpSetDataList;
  if (!list || !list->getBlock()) {
    mControl |= kFailResource;
    return false;
  }
  const u32 sets = list->getSetDataNum();
  u32 n = 0;
  for (u32 i = 0; i < sets; ++i) n += passesEntryFilter(list->getEntry(i));
  if (n == 0) {
    mControl |= kFailResource;
    return false;
  }
  // The two arrays live in the calling job thread's slice of the effect
  // system's buffer (a thread without a number has a slice of its own), so
  // builds on job threads share no scratch.
  sEffect* effects = sEffect::get();
  const s32 thread = sMain::getJobThreadNo();
  void* scratch = effects ? effects->getViewRecord(thread < 0 ? sEffectBase::kNoThreadRecord : thread,
                                                   u32(u64(8) * n > 0xFFFFFFFFu ? 0xFFFFFFFFu : 8 * n))
                          : nullptr;
  if (!scratch) {
    mControl |= kFailResource;
    return false;
  }
  u32* capacities = static_cast<u32*>(scratch);
  // The scratch holds n capacities followed by n sizes, 8 bytes an entry: with n = 3 the sizes
  // start at byte 12 of 24.
  u32* sizes = capacities + n;
  for (u32 i = 0, k = 0; i < sets; ++i) {
    if (!passesEntryFilter(list->getEntry(i))) continue;
    if (!calcPoolSize(list->getSetParam(i), &capacities[k], &sizes[k])) {
      mControl |= kFailResource;
      return false;
    }
    ++k;
  }
  const u8* listParam = list->getListParam();
  u32 motionSize = 0;
  // A motion seed of 0 or more asks for a motion element; a negative one builds the list without
  // it. When asked for, a missing list parameter or an unusable kind fails the build.
  if (mMotionSeed >= 0) {
    motionSize = listParam ? motionElementSize(listParam[0], listParam[50] != 0) : 0;
    if (!motionSize) {
      mControl |= kFailResource;
      return false;
    }
  }
  if (!allocElementBlock(n, capacities, sizes, motionSize)) return false;
  setTransMode(0);
  for (u32 i = 0, k = 0; i < sets; ++i) {
    if (!passesEntryFilter(list->getEntry(i))) continue;
    // i is the place in the list and k the place in the block. They drift apart as soon as an
    // entry is filtered out, so k advances for accepted entries alone.
    ElementWork* e = &mpElementWork[k];
    if (!initElementFromListEntry(e, i, k)) {
      mControl |= kFailElement;
      releaseWork();
      return false;
    }
    // The elements share one view buffer size, so it must suit the one that needs the most
    // scratch.
    if (e->mScratchSize > mViewBufferSize) mViewBufferSize = e->mScratchSize;
    ++k;
  }
  if (mpMotionElement && !initMotionElement(mpMotionElement)) {
    mControl |= kFailElement;
    releaseWork();
    return false;
  }
  mSetUp = 1;
  return true;
}

bool uEffectEdit::initElementFromSetData(ElementWork* e) {
  const rEffectSetData& data = *mpSetData;
  const u8* param = data.getElementParam();
  e->mpLinks = &data.getLinks();
  e->mIndex = 0;
  e->mpParam = param;
  e->mpLifeParam = data.getLifeParam();
  e->mpRelationParam = data.getRelationParam();
  // A set without spawn offsets has none: the next block is not one.
  e->mpSpawnOffsets = param[rEffectSetData::kRecSpawnOffsetNum] ? data.getSpawnOffsets() : nullptr;
  e->mpKeyTableA = data.getKeyBlockA();
  e->mpKeyTableB = data.getKeyBlockB();
  rEffectSetData::Layout layout;
  const bool laidOut = rEffectSetData::layoutOfRecord(param, data.mParamBuffSize, &layout) && layout.hasKeyA;
  // Table A reaches to table B, or to the end of the data when there is no B. Without a valid
  // layout no key track counts as good, but the element is still built.
  e->mKeyGood = laidOut ? checkKeyTable(e->mpKeyTableA, (layout.hasKeyB ? layout.keyB : layout.end) - layout.keyA, false) : 0;
  e->mSeed = pickSeed(field<s32>(param, 8), -1);
  e->mRandomCounter = e->mSeed;
  e->mMode = u8(e->mMode & ~(7u << ElementWork::kModeEntryKindShift));
  e->mStartDelay = 0;
  // An element built from plain set data has no joint; list entries bring their own number.
  e->mJoint = -1;
  e->mAxisCode = param[115];
  return layoutElement(e);
}

bool uEffectEdit::initElementFromListEntry(ElementWork* e, u32 entryNo, u32 index) {
  const rEffectSetDataList& list = *mpSetDataList;
  const rEffectSetDataList::Entry& entry = list.getEntry(entryNo);
  const u8* param = list.getSetParam(entryNo);
  rEffectSetData::Layout layout;
  // An offset past the set area gives 0 bytes instead of an underflow to a huge size, which the
  // layout check would accept as room.
  const u64 available = entry.mOffset < list.getSetAreaSize() ? list.getSetAreaSize() - entry.mOffset : 0;
  // Unlike the plain set data path, a record whose layout does not fit fails the element.
  if (entryNo >= list.getLinksNum() || !rEffectSetData::layoutOfRecord(param, available, &layout)) return false;
  e->mpLinks = &list.getLinks(entryNo);
  e->mIndex = u16(index);
  e->mpParam = param;
  e->mpLifeParam = layout.hasLife ? param + layout.life : nullptr;
  e->mpRelationParam = layout.hasRelation ? param + layout.relation : nullptr;
  // A set without spawn offsets has none: the next block is not one.
  e->mpSpawnOffsets = param[rEffectSetData::kRecSpawnOffsetNum] ? param + layout.spawn : nullptr;
  e->mpKeyTableA = layout.hasKeyA ? param + layout.keyA : nullptr;
  e->mpKeyTableB = layout.hasKeyB ? param + layout.keyB : nullptr;
  e->mKeyGood = layout.hasKeyA ? checkKeyTable(e->mpKeyTableA, (layout.hasKeyB ? layout.keyB : layout.end) - layout.keyA, false) : 0;
  // The entry's seed takes precedence over the one stored in the set record.
  e->mSeed = pickSeed(entry.mSeed, field<s32>(param, 8));
  e->mRandomCounter = e->mSeed;
  // The start delay is the element's first draw.
  mpRandomCounter = &e->mRandomCounter;
  e->mStartDelay = u16(randomRange(entry.mStartDelay, entry.mStartDelayRange));
  // The low three bits of mKind go into the mode and its high byte is the axis code: 0x0203 gives
  // kind 3 and axis 2.
  e->mMode = u8((e->mMode & ~(7u << ElementWork::kModeEntryKindShift)) |
                ((entry.mKind & 7) << ElementWork::kModeEntryKindShift));
  e->mAxisCode = u8(entry.mKind >> 8);
  e->mJoint = entry.mJointNo;
  std::memcpy(e->mOffset, entry.mOffsetVec, sizeof e->mOffset);
  std::memcpy(e->mAngles, entry.mAngleVec, sizeof e->mAngles);
  return layoutElement(e);
}

// Shared end of both element paths. The key slots must be in place before resetElement, which
// looks up the first two of them.
bool uEffectEdit::layoutElement(ElementWork* e) {
  const u8* param = e->mpParam;
  e->setLayout(param);
  setTransMode(getTransMode() | param[kParamPassMask]);
  std::memcpy(e->mKeySlots, effectset::kElementKeySlots, sizeof e->mKeySlots);
  // The block was allocated with its motion element before any element is laid out, so this
  // pointer is already final even though the motion element is filled last.
  e->mLinkBits = u8(mpMotionElement ? (e->mLinkBits | ElementWork::kLinkHasMotion)
                                    : (e->mLinkBits & ~ElementWork::kLinkHasMotion));
  resetElement(e);
  return setupElementExtras(e);
}

// Returns the element to frame 0 from its record. The random counter goes back to the seed first,
// so the draws made here repeat on each reset.
void uEffectEdit::resetElement(ElementWork* e) {
  const u8* param = e->mpParam;
  e->mRandomCounter = e->mSeed;
  mpRandomCounter = &e->mRandomCounter;
  e->mEmitWord = field<u16>(param, 44);
  std::memcpy(e->mEmitBytes, param + 40, 4);
  // Points into the record rather than copying it, so the set data must outlive the element.
  e->mpEmitRecord = param + 16;
  e->mSourceBytes[0] = param[112];
  e->mSourceBytes[1] = param[113];
  e->mSourceBytes[2] = param[114];
  e->mSourceBytes[3] = param[178];
  u8 mode = u8(e->mMode & ~(ElementWork::kModeParity | 0x2 | ElementWork::kModeBurstNumbering));
  if (param[43] & 1) mode |= ElementWork::kModeBurstNumbering;
  e->mElementFrame = 0;
  e->mState &= u16(~(ElementWork::kStateCountKey | ElementWork::kStatePositionKey));
  // The random word is drawn just when a count key exists, so adding or removing that track shifts
  // the draws that follow.
  if (getKeyRecord(*e, e->mKeySlots[0])) {
    e->mState |= ElementWork::kStateCountKey;
    e->mCountKeyRandom = u16(randomWord());
  }
  if (getKeyRecord(*e, e->mKeySlots[1])) e->mState |= ElementWork::kStatePositionKey;
  static constexpr f32 kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(e->mWorldMatrix, kIdentity, sizeof kIdentity);
  e->mMode = mode;
  updateElementFrame(e);
  if (e->mType < effectset::kMotion) e->mDrawFlags = calcDrawFlags(param);
  const u8 kind = e->mRelationKind;
  // The range test depends on the enumeration order from kStripPath to kPointPathHit. The model
  // frame also needs a model that is present and bound.
  const bool modelFrame = (kind == effectset::kFixed || (kind >= effectset::kStripPath && kind <= effectset::kPointPathHit)) &&
                          getModel() && mModelBound;
  e->mMode = u8(modelFrame ? (mode | ElementWork::kModeModelFrame) : (mode & ~ElementWork::kModeModelFrame));
  resetElementRuntime(e, param, e->mpLifeParam, false);
}

// The motion element takes the links record that follows those of the sets, hence the set count as
// its index.
bool uEffectEdit::initMotionElement(ElementWork* e) {
  const rEffectSetDataList& list = *mpSetDataList;
  const u8* lp = list.getListParam();
  // The list's seed, offset by the unit's motion seed (mRandomCounter
  // starts at it).
  return initMotionRecord(e, list.getSetDataNum(), lp[0], lp[50] != 0, list.getRelation1(),
                          u16(pickSeed(field<s32>(lp, 144), -1) + mRandomCounter), effectset::kMotionKeySlots);
}

bool uEffectEdit::initMotionRecord(ElementWork* e, u32 linksAt, u8 kind, bool keys, const u8* relation, u16 seed,
                                   const u8* keySlots) {
  const rEffectSetDataList& list = *mpSetDataList;
  const u8* lp = list.getListParam();
  if (linksAt >= list.getLinksNum()) return false;
  e->mpLinks = &list.getLinks(linksAt);
  e->mIndex = 0;
  e->mType = effectset::kMotion;
  e->mLifeMode = effectset::kLifeNoBlock;
  e->mRelationKind = kind;
  e->mKeyFlags = keys ? 0x2 : 0;
  // The motion element has no set record, so code shared with the other elements must cope with a
  // null mpParam, as oscillate does.
  e->mpParam = nullptr;
  e->mpLifeParam = nullptr;
  e->mpRelationParam = relation;
  // Points at a member of the unit, so the unit must not move while the block is in use.
  e->mpSpawnOffsets = reinterpret_cast<const u8*>(&mMotionOffset);
  e->mpKeyTableA = list.getKeyBlock();
  e->mpKeyTableB = nullptr;
  e->mKeyGood = checkKeyTable(e->mpKeyTableA, field<u32>(lp, rEffectSetDataList::kListKeySize), true);
  e->mSeed = seed;
  e->mRandomCounter = e->mSeed;
  e->mLinkBits = u8(e->mLinkBits | ElementWork::kLinkIsMotion);
  e->mRelationOffset = u16(kMotionHead);
  e->mRecordSize = 0;
  std::memcpy(e->mKeySlots, keySlots, sizeof e->mKeySlots);
  resetMotionElement(e);
  return setupElementExtras(e);
}

// Does the work of resetElement for the motion element, reading the list parameters, where the
// same values lie at other offsets. The scattered bytes are gathered so that mEmitBytes and
// mSourceBytes have the usual order.
void uEffectEdit::resetMotionElement(ElementWork* e) {
  const u8* lp = mpSetDataList->getListParam();
  e->mRandomCounter = e->mSeed;
  mpRandomCounter = &e->mRandomCounter;
  e->mEmitWord = field<u16>(lp, 4);
  const u8 emit[4] = {lp[2], lp[3], lp[52], lp[53]};
  std::memcpy(e->mEmitBytes, emit, 4);
  e->mpEmitRecord = lp + 8;
  const u8 source[4] = {lp[60], lp[61], lp[62], lp[48]};
  std::memcpy(e->mSourceBytes, source, 4);
  u8 mode = u8(e->mMode & ~(ElementWork::kModeParity | 0x2 | ElementWork::kModeBurstNumbering));
  // Byte 3 of the gathered emit bytes plays the part that byte 43 has in a set record.
  if (e->mEmitBytes[3] & 1) mode |= ElementWork::kModeBurstNumbering;
  e->mMode = mode;
  e->mElementFrame = 0;
  e->mState &= u16(~(ElementWork::kStateCountKey | ElementWork::kStatePositionKey));
  if (getKeyRecord(*e, e->mKeySlots[0])) {
    e->mState |= ElementWork::kStateCountKey;
    e->mCountKeyRandom = u16(randomWord());
  }
  if (getKeyRecord(*e, e->mKeySlots[1])) e->mState |= ElementWork::kStatePositionKey;
  e->mDrawFlags = 0;
  resetElementRuntime(e, lp, nullptr, true);
  std::memcpy(e->mDirection, &mDir, sizeof e->mDirection);
  // Clears the particle's head alone; the move block behind it is not touched here.
  std::memset(static_cast<void*>(getMotionParticle(e)), 0, kMotionHead);
}

namespace {

// The stride of the key kind each slot is read as (0: not read here; such
// a slot is checked with the widest stride, which keeps any reader inside
// the block).
constexpr u32 kF = sEffect::KeyF32::kStride, kV = sEffect::KeyVec3F32::kStride, kS = sEffect::KeyVec3S16::kStride,
              kW = sEffect::KeyU16::kStride, kC = sEffect::KeyColor::kStride;
// Indexed by key slot. A changed slot layout must change these tables too, or tracks are checked
// with the wrong key size.
constexpr u32 kElementStrides[20] = {0, kV, kC, kW, kW, kW, kF, kF, kS, kW, kF, kV, kS, kF, kF, kF, 0, kF, kW, kC};
constexpr u32 kMotionStrides[14] = {0, kV, 0, 0, 0, 0, 0, kV, kS, kF, kF, kF, 0, kW};

}  // namespace

// Returns a mask with bit n set when the track in slot n may be read. A null table gives 0, so no
// channel is keyed.
u32 uEffectEdit::checkKeyTable(const u8* table, u64 size, bool motion) {
  if (!table) return 0;
  const u32 bounded = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : u32(size);
  u32 good = 0;
  // The table starts with up to 32 offsets of 4 bytes, and the loop stops where the next one would
  // leave the block: with 40 bytes, slots 0 to 9 are looked at.
  for (u32 slot = 0; slot < 32 && 4u * slot + 4 <= bounded; ++slot) {
    const u32 offset = field<u32>(table, 4 * slot);
    // An offset of 0 marks a slot without a track; its bit stays clear.
    if (!offset) continue;
    u32 stride = motion ? (slot < 14 ? kMotionStrides[slot] : 0) : (slot < 20 ? kElementStrides[slot] : 0);
    if (!stride) stride = sEffect::KeyVec3F32::kStride;
    // A track outside the block or broken inside it is not read: the
    // channel takes its value from the record.
    if (sEffect::validateKeyTrack(table, bounded, offset, stride) == sEffect::kTrackGood) good |= 1u << slot;
  }
  return good;
}
