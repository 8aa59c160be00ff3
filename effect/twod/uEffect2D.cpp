// The 2D effect unit: properties, resource, build, time base and commands.
#include "effect/twod/uEffect2D.h"

#include <cmath>
#include <cstring>

#include "core/app/sMain.h"
#include "core/math/ZeRandom.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "effect/resource/EffectDataBlock.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffectVFR.h"
#include "effect/twod/EffectCurve.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransTexture.h"

ZE_DTI_DEFINE(uEffect2D, cUnit, 0, 0)

using namespace effectBytes;

namespace {

// The result is always above 0, because move() may divide by it.
f32 mainFps() {
  const sMain* main = sMain::get();
  return main && main->mFps > 0.0f ? main->mFps : 60.0f;
}

template <class T>
T readAt(const u8* p, u32 at) {
  // The copy through memcpy allows a field at any alignment.
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

// 17 becomes 32, and 32 stays 32. The addition is done in 64 bits so that it cannot wrap.
u32 roundUp16(u64 v) { return u32((v + 15) & ~u64(15)); }

// Bytes of a curve block at `at` in the data when its keys lie there too; 0
// for a curve outside the data, without keys, or cubic with fewer than four.
bool curveFits(const rEffect2D& r, u64 at, u32 keySize) {
  // The header word must lie inside the data before it is read. The 64-bit position keeps the sum
  // from wrapping.
  if (at + 4 > r.getDataSize()) return false;
  const u32 header = getU32(r.getData() + at);
  const u32 n = header & 0xFF, kind = (header >> 27) & 7;
  if (n == 0 || (kind == EffectCurve::kCubic && n < 4)) return false;
  // Three float keys take 4 + 3 x 12 = 40 bytes, all of which must end within the data.
  return at + EffectCurve::blockSize(header, keySize) <= r.getDataSize();
}

// A curve named by a u32 offset field of a block (0: none).
bool curveFieldFits(const rEffect2D& r, const u8* block, u32 field, u32 keySize) {
  // The offset counts from the start of the block that holds the field, not from the start of the
  // data.
  const u32 offset = getU32(block + field);
  return offset == 0 || curveFits(r, u64(r.offsetOf(block)) + offset, keySize);
}

}  // namespace

uEffect2D::uEffect2D() {
  setTransMode(0);
  if (sEffectVFR* effects = sEffectVFR::get()) mpRandom = effects->getRandom();
  mBaseFps = mainFps();
}

uEffect2D::~uEffect2D() {
  freeGenerators();
  // The temporary texture goes first: its release passes getName(), which reads the path of the
  // resource let go on the next line.
  releaseTempTexture();
  if (mpEffect2D) mpEffect2D->release();
  mpEffect2D = nullptr;
}

void uEffect2D::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  using P = ZeProperty;
  constexpr u16 kEdit = 0x80, kReadOnly = 0x81, kGroupAttr = 6, kEventAttr = 10;
  list->addMember(this, "mPos", P::kFloat2, &mPos, 0x600);
  list->addMarker(this, P::kGroup, "Mode", kGroupAttr);
  list->addAccessor<&uEffect2D::isSleep, &uEffect2D::setSleep>(this, "SleepMode", P::kBool, kEdit);
  list->addAccessor<&uEffect2D::getControlBit<kSchedulerMode>, &uEffect2D::setControlBit<kSchedulerMode>>(
      this, "SchedulerMode", P::kBool, kEdit);
  // Event mode has a setter of its own because changing the bit must also switch the random
  // source.
  list->addAccessor<&uEffect2D::getControlBit<kEventMode>, &uEffect2D::setEventMode>(this, "EventMode",
                                                                                     P::kBool, kEdit);
  list->addAccessor<&uEffect2D::getControlBit<kTimerControlMode>,
                    &uEffect2D::setControlBit<kTimerControlMode>>(this, "TimerControlMode", P::kBool, kEdit);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Flag", kGroupAttr);
  list->addAccessor<&uEffect2D::isRestart, &uEffect2D::setRestart>(this, "RestartFlag", P::kBool, kEdit);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Control", kGroupAttr);
  list->addMember(this, "mDeltaTimeCoef", P::kF32, &mDeltaTimeCoef, kEdit);
  list->addMember(this, "mBaseFps", P::kF32, &mBaseFps, 1);
  list->addMember(this, "mTimeRestorationRate", P::kF32, &mTimeRestorationRate, kEdit);
  list->addMember(this, "mTimeInterpolationRate", P::kF32, &mTimeInterpolationRate, 1);
  list->addAccessor<&uEffect2D::getTimer, &uEffect2D::setTimer>(this, "mTimer", P::kU32, kEdit);
  list->addAccessor<&uEffect2D::getLoopFrame, &uEffect2D::setLoopFrame>(this, "mLoopFrame", P::kU32, kEdit);
  list->addAccessor<&uEffect2D::getLifeFrame, &uEffect2D::setLifeFrame>(this, "mLifeFrame", P::kU32, kEdit);
  list->addAccessor<&uEffect2D::getWaitFrame, &uEffect2D::setWaitFrame>(this, "mWaitFrame", P::kU32, kEdit);
  list->addEvent<&uEffect2D::runFinish>(this, "Finish", kEventAttr);
  list->addEvent<&uEffect2D::runRestart>(this, "Restart", kEventAttr);
  list->addEvent<&uEffect2D::runClear>(this, "Clear", kEventAttr);
  list->addAccessor<&uEffect2D::getKillNo, &uEffect2D::setKillNo>(this, "mKillNo", P::kU32, kEdit);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Resource", kGroupAttr);
  list->addCustomAccessor<&uEffect2D::getEffect2DRef, &uEffect2D::setEffect2DRef>(this, "mpEffect2D",
                                                                                  "resource", kEdit);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "ResourceFlag", 2);
  list->addArrayAccessor<&uEffect2D::getGroupBit, &uEffect2D::setGroupBit, &uEffect2D::getMaskBitNum>(
      this, "Group", P::kBool, 0xA0);
  list->addArrayAccessor<&uEffect2D::getMaterialBit, &uEffect2D::setMaterialBit, &uEffect2D::getMaskBitNum>(
      this, "Material", P::kBool, 0xA0);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Generator", kGroupAttr);
  list->addAccessor<&uEffect2D::getGeneratorNum>(this, "mGeneratorNum", P::kU32, kReadOnly);
  list->addAccessor<&uEffect2D::getGeneratorMoveNum>(this, "mGeneratorMoveNum", P::kU32, kReadOnly);
  list->addAccessor<&uEffect2D::getGeneratorBuffSize>(this, "mGeneratorBuffSize", P::kU32, kReadOnly);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "RenderTarget", kGroupAttr);
  list->addMember(this, "mRTBaseMapColor", P::kColor, &mRTBaseMapColor, 0);
  list->addMember(this, "mRTMaskMapAlpha", P::kU32, &mRTMaskMapAlpha, kEdit);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMember(this, "mpTempTexture", P::kClassRef, &mpTempTexture, 1);
}

void uEffect2D::setLifeFrame(u32 v) {
  // The comparison uses the value cut to 16 bits. Setting the same life again leaves the countdown
  // running, so a repeated write does not extend the effect. A life of 0 means no limit in move().
  if (u16(v) == mLifeFrame) return;
  mLifeFrame = mLifeFrameRest = u16(v);
}

void uEffect2D::setGroupBit(bool on, u32 n) {
  // Shifting a 32-bit value by 32 or more is undefined, so larger bit numbers are ignored. The
  // masks are read by build(), so a change does not affect generators that already exist.
  if (n < 32) mGroup = on ? (mGroup | (1u << n)) : (mGroup & ~(1u << n));
}

void uEffect2D::setMaterialBit(bool on, u32 n) {
  if (n < 32) mMaterial = on ? (mMaterial | (1u << n)) : (mMaterial & ~(1u << n));
}

void uEffect2D::setEventMode(bool on) {
  setControl(kEventMode, on);
  if (sEffectVFR* effects = sEffectVFR::get())
    mpRandom = on ? effects->getEventRandom() : effects->getRandom();
}

void uEffect2D::setEffect2DRef(cResource* r) {
  // A resource of another type is treated like null, and so drops the current one.
  setEffect2D(r && r->isKindOf(&rEffect2D::DTI) ? static_cast<rEffect2D*>(r) : nullptr);
}

const char* uEffect2D::getName() {
  if (!mpEffect2D) return "uEffect2D";
  const char* path = mpEffect2D->getPath();
  // A path of "a\b\fire" gives "fire". The pointer leads into the resource's own path string, so
  // it must not be kept after the resource is released.
  const char* last = std::strrchr(path, '\\');
  return last ? last + 1 : path;
}

void* uEffect2D::allocate(u32 size) { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(size, 32); }

void uEffect2D::release(void* block) {
  // Blocks go back to the same allocator slot that allocate() took them from.
  if (block) ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(block);
}

// The counter runs on freely and the mask folds it into the 4,096 table entries, so a counter of
// 4095 moves on to entry 0. randomUnit() advances the same counter: adding, removing or reordering
// a draw changes the values of those after it.
u32 uEffect2D::randomWord() { return uEffectEdit::sRandomWord[++*mpRandomCounter & 4095]; }
f32 uEffect2D::randomUnit() { return uEffectEdit::sRandomUnit[++*mpRandomCounter & 4095]; }

f32 uEffect2D::pickFloat(const u8* pair) {
  // A number is drawn even when the range is 0, which keeps the sequence independent of the data.
  // Base 1, range 3 and a draw of 0.5 give 2.5.
  const f32 r = randomUnit();
  return readAt<f32>(pair, 0) + readAt<f32>(pair, 4) * r;
}

uEffectVFR::RangePair uEffect2D::readPair(const u8* pair) { return {getU16(pair), getU16(pair + 2)}; }

// ---- Resource and build

void uEffect2D::freeGenerators() {
  // Generators and their particle pools share one block, so this single release frees them all,
  // and no pointer to a generator or particle may be used afterwards. The kBuiltGenerators bit is
  // left to the caller.
  if (mGeneratorBlock) release(mGeneratorBlock);
  mGeneratorBlock = nullptr;
  mGeneratorNum = 0;
  mKillNo = 0;
  mpRandomCounter = &mRandomCounter;
}

void uEffect2D::releaseTempTexture() {
  if (mpTempTexture)
    if (sRender* render = sRender::get()) render->releaseTempTexture(mpTempTexture, kPoolName, getName());
  mpTempTexture = nullptr;
}

void uEffect2D::setEffect2D(rEffect2D* resource) {
  // The scheduler sets its resource track again every frame: the same
  // resource keeps the effect playing.
  if (resource && resource == mpEffect2D) return;
  freeGenerators();
  // With the bit cleared, move() builds the new resource if the call below does not.
  mBuilt &= ~kBuiltGenerators;
  // The unit holds one reference to its resource, taken here and given back when it is replaced,
  // cleared or the unit is destroyed.
  if (resource) resource->addRef();
  if (mpEffect2D) mpEffect2D->release();
  mpEffect2D = resource;
  if (resource) {
    mBaseFps = resource->getBaseFps();
    // In scheduler mode the build waits for the first move(). The result is not needed here, as a
    // failed build leaves its reason in mControl.
    if (!(mControl & kSchedulerMode)) build();
  } else {
    mControl |= kNoEntry;
    mBaseFps = mainFps();
  }
}

const rEffectAnim* uEffect2D::animOf(const Generator& g) const {
  return g.mpLinks ? static_cast<const rEffectAnim*>(g.mpLinks->mpAnim) : nullptr;
}

// Checks the blocks, curves and animation records an entry refers to before a generator is made
// from it. The curve evaluators do no bounds checks of their own, so a curve field newly read
// during play needs its check here, with the key size its evaluator uses.
bool uEffect2D::checkEntry(u32 entry) const {
  const rEffect2D& r = *mpEffect2D;
  const u32 genRef = r.getReference(entry, rEffect2D::kRefGenerator);
  const u32 partRef = r.getReference(entry, rEffect2D::kRefParticle);
  const u32 lifeRef = r.getReference(entry, rEffect2D::kRefLife);
  const u32 motionRef = r.getReference(entry, rEffect2D::kRefMotion);
  const u8* gen = r.blockAt(genRef, rEffect2D::kGeneratorSize);
  const u8* part = r.blockAt(partRef, rEffect2D::kParticleSize);
  if (!gen || !part) return false;
  if (!curveFieldFits(r, gen, 96, EffectCurve::kIntKeySize) ||
      !curveFieldFits(r, gen, 100, EffectCurve::kFloat2KeySize))
    return false;
  for (u32 field : {64u, 72u, 104u})
    if (!curveFieldFits(r, part, field, EffectCurve::kFloatKeySize)) return false;
  if (!curveFieldFits(r, part, 68, EffectCurve::kVectorKeySize) ||
      !curveFieldFits(r, part, 416, EffectCurve::kFloat2KeySize))
    return false;
  // A reference holds its kind in the low 8 bits and its offset in the data in the upper 24.
  const u32 lifeKind = lifeRef & 0xFF;
  if (lifeKind == 1 || lifeKind == 2) {
    const u8* life = r.blockAt(lifeRef, rEffect2D::kEnvelopeSize);
    if (!life) return false;
    // The lowest bit is not part of the offset: 0x31 leads to offset 0x30. An offset of 0 means
    // there is no curve.
    const u32 hold = getU16(life + 12) & 0xFFFE;
    if (hold && !curveFits(r, u64(r.offsetOf(life)) + hold, EffectCurve::kIntKeySize)) return false;
  } else if (lifeKind == 3 || lifeKind == 4) {
    // For these kinds the reference leads straight to a float curve with no block in between, and
    // the curve is required.
    if ((lifeRef >> 8) == 0 || !curveFits(r, lifeRef >> 8, EffectCurve::kFloatKeySize)) return false;
  }
  const u32 motionKind = motionRef & 0xFF;
  if (motionKind == 1 || motionKind == 2) {
    const u8* motion = r.blockAt(motionRef, rEffect2D::kMotionSize);
    if (!motion) return false;
    // Kind 2 needs only its block; the three curve fields belong to kind 1.
    if (motionKind == 1 && (!curveFieldFits(r, motion, 32, EffectCurve::kFloatKeySize) ||
                            !curveFieldFits(r, motion, 36, EffectCurve::kFloatKeySize) ||
                            !curveFieldFits(r, motion, 40, EffectCurve::kFloat2KeySize)))
      return false;
  }
  // The animation records the particles may pick, and their frame tables,
  // lie in the animation's block.
  const rEffect2D::EntryLinks* links = r.getLinks(entry);
  if (links && links->mpAnim) {
    const auto* anim = static_cast<const rEffectAnim*>(links->mpAnim);
    // Byte 81 counts the records after the first, and the last one is included: 4 and 2 check
    // records 4, 5 and 6. The sum is a u32, so it does not wrap at 255.
    const u32 last = u32(part[80]) + part[81];
    for (u32 n = part[80]; n <= last; ++n) {
      rEffectAnim::Sequence s;
      if (!anim->getSequence(n, &s) || s.mFrameNum == 0) return false;
      // Each frame table entry takes 8 bytes. The widening keeps a large offset from wrapping past
      // the check.
      if (u64(s.mFrameOffset) + u64(s.mFrameNum) * 8 > anim->getDataSize()) return false;
    }
  }
  return true;
}

// Returns the number of particles in the pool and stores the bytes of one particle record. A
// record size of 0 marks an entry that cannot be played, and build() refuses it.
u32 uEffect2D::entryPoolSize(u32 entry, u32* recordSize) const {
  const rEffect2D& r = *mpEffect2D;
  const u32 partRef = r.getReference(entry, rEffect2D::kRefParticle);
  *recordSize = 0;
  if ((partRef >> 8) == 0 || (partRef & 0xFF) != 0) return 0;
  const u32 lifeRef = r.getReference(entry, rEffect2D::kRefLife);
  const u32 lifeKind = lifeRef & 0xFF;
  // A record is the particle followed by its optional life and motion states. Each part is rounded
  // up separately, so the next one starts at a multiple of 16; a part of 40 bytes takes 48.
  u32 size = roundUp16(sizeof(Particle));
  if ((lifeRef >> 8) && lifeKind >= 1 && lifeKind <= 4) size += roundUp16(sizeof(LifeState));
  switch (r.getReference(entry, rEffect2D::kRefMotion) & 0xFF) {
    case 0:
      size += roundUp16(sizeof(MotionOffset));
      break;
    case 1:
      size += roundUp16(sizeof(MotionPolar));
      break;
    case 2:
      size += roundUp16(sizeof(MotionLinear));
      break;
    default:
      break;
  }
  *recordSize = size;
  const u8* gen = r.blockAt(r.getReference(entry, rEffect2D::kRefGenerator), rEffect2D::kGeneratorSize);
  return gen ? getU32(gen + 8) : 0;
}

// Makes one block holding the n generators followed by their pools in the same order. On failure
// the counts are 0 and kAllocFailed is set.
bool uEffect2D::allocGenerators(const u32* recordSizes, const u32* poolSizes, u32 n) {
  u64 size = roundUp16(u64(sizeof(Generator)) * n);
  bool fits = true;
  for (u32 k = 0; k < n; ++k) {
    // A pool the generator's 16-bit count cannot hold, or bytes past the cap,
    // is refused before anything is allocated.
    if (poolSizes[k] > 0xFFFF) fits = false;
    // This must match the step of the pool pointer below, or the pools would run past the block.
    // 100 records of 96 bytes add 9,600.
    size += (u64(poolSizes[k]) * recordSizes[k] + 15) & ~u64(15);
  }
  void* block = fits && size <= kPoolBytesMax ? allocate(u32(size)) : nullptr;
  if (!block) {
    mGeneratorNum = mGeneratorMoveNum = 0;
    mGeneratorBuffSize = 0;
    mControl |= kAllocFailed;
    return false;
  }
  // No constructors run on this memory, so the generators start from all-zero bytes.
  std::memset(block, 0, size_t(size));
  mGeneratorBlock = static_cast<u8*>(block);
  mGeneratorNum = mGeneratorMoveNum = u16(n);
  mGeneratorBuffSize = u32(size);
  u8* pool = mGeneratorBlock + roundUp16(u64(sizeof(Generator)) * n);
  for (u32 k = 0; k < n; ++k) {
    getGenerator(k)->initPool(pool, recordSizes[k], poolSizes[k]);
    pool += (u64(poolSizes[k]) * recordSizes[k] + 15) & ~u64(15);
  }
  return true;
}

void uEffect2D::setupTarget() {
  const u8* screen = mpEffect2D->getData();
  if (mpEffect2D->getRenderTargetNum() != 0) {
    setTransMode(1);
    mPrimGroup = kPrimGroupTargets;
    mPassNum = 3;
    releaseTempTexture();
    // The temporary texture takes its size from target 1. It is made only when the screen data
    // asks for it and that target exists.
    auto* target = static_cast<rTexture*>(mpEffect2D->getRenderTarget(1));
    if (screen[rEffect2D::kScrTempMode] != 0 && target)
      if (sRender* render = sRender::get())
        mpTempTexture = render->getTempTexture(kPoolName, getName(), target->mWidth, target->mHeight, 1,
                                               kTempTextureFormat, 0, 0);
  } else {
    setTransMode(screen[rEffect2D::kScrTransMode]);
    // A value other than 0 or 1 leaves mPrimGroup as it was.
    if (screen[rEffect2D::kScrPrimGroup] == 0) mPrimGroup = kPrimGroupDirect;
    if (screen[rEffect2D::kScrPrimGroup] == 1) mPrimGroup = kPrimGroupTargets;
    mPassNum = 1;
  }
  mRTBaseMapColor = getU32(screen + rEffect2D::kScrBaseColor);
  mRTMaskMapAlpha = screen[rEffect2D::kScrMaskAlpha];
}

bool uEffect2D::build() {
  // A build starts the unit afresh: awake, with old failures forgotten and the next move() taken
  // as the first.
  mControl = u16((mControl | kFirstMove) & ~(kSleepMode | kRestartFlag | kFailureBits));
  mLifeFrameRest = mLifeFrame;
  mTimeInterpolationRate = 1.0f;
  mTimer = 0;
  const u32 listNum = mpEffect2D ? mpEffect2D->getListNum() : 0;
  if (listNum == 0) {
    mControl |= kNoEntry;
    return false;
  }
  // Scratch: the selected entries and their pool sizes, in the slice of the
  // calling thread (a thread without a job-thread number has a slice of its
  // own past the eight).
  u32 n = 0;
  for (u32 e = 0; e < listNum; ++e) {
    // Only the two mask words are read here, so 8 bytes are enough. An entry is chosen when it
    // shares at least one bit with mGroup and one with mMaterial.
    const u8* gen = mpEffect2D->blockAt(mpEffect2D->getReference(e, rEffect2D::kRefGenerator), 8);
    if (gen && (getU32(gen) & mGroup) && (getU32(gen + 4) & mMaterial)) ++n;
  }
  sEffectVFR* effects = sEffectVFR::get();
  const s32 thread = sMain::getJobThreadNo();
  const u32 need = 12 * n;  // entry index, record size and pool size
  // The scratch holds three arrays of n words. With 5 entries that is 60 bytes, with record sizes
  // from word 5 and pool sizes from word 10.
  auto* scratch = n && effects ? static_cast<u32*>(effects->getViewRecord(
                                     thread < 0 ? sEffectBase::kNoThreadRecord : thread, need))
                               : nullptr;
  if (!scratch) {
    mControl |= kNoEntry;
    return false;
  }
  u32* recordSizes = scratch + n;
  u32* poolSizes = scratch + 2 * n;
  u32 k = 0;
  for (u32 e = 0; e < listNum; ++e) {
    const u8* gen = mpEffect2D->blockAt(mpEffect2D->getReference(e, rEffect2D::kRefGenerator), 8);
    // This test must stay the same as the one in the counting loop. If it let more entries
    // through, the writes below would run past the arrays.
    if (!gen || !(getU32(gen) & mGroup) || !(getU32(gen + 4) & mMaterial)) continue;
    scratch[k] = e;
    poolSizes[k] = entryPoolSize(e, &recordSizes[k]);
    // One bad entry refuses the whole effect. Nothing has been allocated yet, so there is nothing
    // to undo.
    if (recordSizes[k] == 0 || !checkEntry(e)) {
      mControl |= kNoEntry;
      return false;
    }
    ++k;
  }
  if (!allocGenerators(recordSizes, poolSizes, n)) return false;
  setupTarget();
  for (k = 0; k < n; ++k)
    if (!setupGenerator(k, scratch[k])) {
      // The generators set up so far go too, since they share the block.
      mControl |= kSetupFailed;
      freeGenerators();
      return false;
    }
  // The bit is set only when every generator is ready, because move() takes it as leave to skip
  // the build.
  mBuilt |= kBuiltGenerators;
  return true;
}

// ---- Ending and commands

bool uEffect2D::end() {
  // A unit in scheduler mode is put to sleep instead of killed, so it stays available. The result
  // tells whether the unit was killed.
  if (mControl & kSchedulerMode) {
    setSleep(true);
    return false;
  }
  kill();
  return true;
}

// Starts the effect over with the block it already has: the pools are emptied and reused, with no
// allocation and no new reading of the group and material masks.
void uEffect2D::restart() {
  for (u32 k = 0; k < mGeneratorNum; ++k) {
    Generator& g = *getGenerator(k);
    g.mFlags = kGenActive | kGenVisible;
    g.mState = kEmitStart;
    g.freeAllParticles();
    g.reset();
  }
  // Only the control bits in the mask survive. kFirstMove makes the next step count come from
  // mLoopFrame again.
  mControl = u16((mControl & 0x8FCC) | kFirstMove);
  mTimer = 0;
  mGeneratorMoveNum = mGeneratorNum;
  mTimeInterpolationRate = 1.0f;
  mLifeFrameRest = mLifeFrame;
}

void uEffect2D::finish() {
  for (u32 k = 0; k < mGeneratorNum; ++k) {
    Generator& g = *getGenerator(k);
    // kGenActive is left set and no particle is freed, so move() keeps updating the generator. The
    // unit ends once no generator's update returns true.
    g.mFlags |= kGenDone;
    g.mState = kEmitDone;
    g.mBits &= ~kBitsSustain;
  }
}

void uEffect2D::clear() {
  freeGenerators();
  // This comes before the resource is released because it needs the resource's name.
  releaseTempTexture();
  mBuilt &= ~kBuiltGenerators;
  if (mpEffect2D) mpEffect2D->release();
  mpEffect2D = nullptr;
  mGroup = mMaterial = 0xFFFFFFFFu;
}

// ---- Move

void uEffect2D::move() {
  // Catches a resource whose build was put off, as in scheduler mode, or failed earlier.
  if (!(mBuilt & kBuiltGenerators) && mpEffect2D && !build()) {
    end();
    return;
  }
  if (mGeneratorNum == 0) {
    if (mControl & kFailureBits) end();
    return;
  }
  // A kill number of 0 belongs to no kill group, so the lookup is skipped.
  if (mKillNo != 0)
    if (const sEffectVFR* effects = sEffectVFR::get(); effects && effects->isKilled(mKillNo)) {
      end();
      return;
    }
  // The restart comes before the step count is chosen, so it takes effect in this same call.
  if (mControl & kRestartFlag) restart();
  if (mControl & kSleepMode) return;
  mpRandomCounter = &mRandomCounter;
  if (mControl & kFirstMove) {
    mControl &= ~kFirstMove;
    // build() and restart() leave the rate at 1, so the first move runs mLoopFrame steps: a value
    // of 5 shows the effect already 5 steps old.
    mStepNum = u8(u32(mTimeInterpolationRate) + mLoopFrame - 1);
  } else {
    const sEffectVFR* effects = sEffectVFR::get();
    const f32 reference = effects && effects->mEffectFpsEnable ? effects->mEffectFps : mainFps();
    // An effect made for 30 frames a second and played at 60 gets a rate of 0.5 when the other
    // factors are 1. The sum then goes 0.5, 1.0, and a step runs on every second call.
    const f32 rate = mBaseFps / reference * mDeltaTimeCoef * mDeltaTime;
    mTimeInterpolationRate += rate;
    // At a rate of exactly 1, a fraction left from earlier uneven frames is worked off a little
    // per call. A leftover of 0.25 makes 1.25, and a restoration rate of 0.1 brings it to 1.15.
    // Stopping at 1 keeps the correction from crossing to the other side.
    if (mTimeInterpolationRate != 1.0f && rate == 1.0f) {
      if (mTimeInterpolationRate < 1.0f) {
        mTimeInterpolationRate += mTimeRestorationRate;
        if (mTimeInterpolationRate > 1.0f) mTimeInterpolationRate = 1.0f;
      } else {
        mTimeInterpolationRate -= mTimeRestorationRate;
        if (mTimeInterpolationRate < 1.0f) mTimeInterpolationRate = 1.0f;
      }
    }
    mStepNum = u8(u32(mTimeInterpolationRate));
  }
  // The whole part has become steps; the fraction is carried into the next call.
  mTimeInterpolationRate = std::fmod(mTimeInterpolationRate, 1.0f);
  mBuilt = mTimeInterpolationRate != 0.0f ? u16(mBuilt | kBuiltFraction) : u16(mBuilt & ~kBuiltFraction);
  if (mLifeFrame != 0) {
    // Life is counted in steps, not calls. With 10 left and 3 steps a call it goes 7, 4, 1, and
    // the fourth call ends the effect before updating any generator.
    if (mLifeFrameRest <= mStepNum) {
      mLifeFrameRest = 0;
      end();
      return;
    }
    mLifeFrameRest = u16(mLifeFrameRest - mStepNum);
  }
  for (u32 step = 0; step < mStepNum; ++step) {
    // The count starts again for each step, so after the loop it describes the last step alone.
    mGeneratorMoveNum = 0;
    for (u32 k = 0; k < mGeneratorNum; ++k) {
      Generator& g = *getGenerator(k);
      if ((g.mFlags & kGenActive) && g.update(*this)) ++mGeneratorMoveNum;
    }
  }
  // When no step ran, the count is still the one from an earlier call or from the build, so a call
  // without a step does not end the effect.
  if (mGeneratorMoveNum == 0) end();
}

void uEffect2D::moveAfter() {
  // Uses the step count move() has just chosen, so it must run after it. The timer stands still
  // during sleep and when timer control mode leaves it to others to set.
  if (!(mControl & (kSleepMode | kTimerControlMode))) mTimer += mStepNum;
}
