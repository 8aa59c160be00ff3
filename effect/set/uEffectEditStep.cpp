// One step of an element: its emission state machine, the frame, the
// relation preparation (path lengths and point paths), the spawns and the
// particle pass.
#include <algorithm>
#include <cstring>

#include "core/app/sMain.h"
#include "effect/particle/EffectPathLengths.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "render/model/uModel.h"

using effectset::ElementWork;
using effectset::field;
using effectset::Particle;

f32 uEffectEdit::measureHermiteSegment(const ZeVector3* p, u32 steps, f32* out, f32 start) {
  return EffectPath::measureHermiteSegment(p, steps, out, start);
}

f32 uEffectEdit::measureCurveSegment(const ZeVector3* p, u32 segment, f32* out, f32 start, u32 steps) {
  return EffectPath::measureCubicSegment(p, segment, out, start, steps);
}

void uEffectEdit::buildStripPathLengths(ElementWork* e, bool first) {
  const u8* r = e->mpRelationParam;
  const rEffectStrip* strip = e->mpLinks ? e->mpLinks->mpRelationStrip : nullptr;
  const u32 size = getStripSegmentCount(*e);
  if (!r || !strip || !e->mpRelationBuffer || size == 0) return;
  f32* table = reinterpret_cast<f32*>(e->mpRelationBuffer);
  // The low byte of this word is the strip part, bit 19 closes the part and bit 22 has the model
  // pose it. r[113], read further down, is the byte right after the part number.
  const u32 word = field<u32>(r, 112);
  const u32 part = word & 0xFF;
  const bool closed = word & 0x80000;
  const u32 n = strip->getPointNum(part);
  const bool posed = getModel() && (word & 0x400000);
  // An unposed strip cannot move, so its table is built once and later calls leave it alone; a
  // posed one is measured again at each call.
  if (!posed && !first) return;
  ZeVector3* points = nullptr;
  if (posed) {
    points = reinterpret_cast<ZeVector3*>(e->mpRelationBuffer + effectset::roundUp16(4 * u64(size)));
  } else {
    // The calling job thread's slice, so that units stepped on different
    // threads share no scratch.
    sEffect* effects = sEffect::get();
    const s32 thread = sMain::getJobThreadNo();
    points = effects ? static_cast<ZeVector3*>(effects->getViewRecord(
                           thread < 0 ? sEffectBase::kNoThreadRecord : thread, u32(sizeof(ZeVector3) * n)))
                     : nullptr;
  }
  uModel* model = posed ? dynamic_cast<uModel*>(getModel()) : nullptr;
  if (!points) {
    std::memset(table, 0, 4u * size);
    return;
  }
  // Its answer is the world flag; the part's n points fit the room given.
  strip->getPartPositions(part, ZeVector3(1, 1, 1), model, mJntNo, points, n);
  // A polyline's table holds one length a point, the curves' w a segment.
  EffectPath::measurePath(points, n, r[113], closed, field<u32>(r, 116), 1, table, size);
}

void uEffectEdit::prepareRelation(ElementWork* e, bool skipRefresh) {
  const bool strip = e->mRelationKind == effectset::kStripPath || e->mRelationKind == effectset::kStripPathHit;
  const bool path = e->mRelationKind == effectset::kPointPath || e->mRelationKind == effectset::kPointPathHit;
  // The first call builds the lengths or the path, and later calls carry on from that state.
  // skipRefresh holds back only the point path, and only once it has been built.
  if (e->mRelationPrepared) {
    if (strip) buildStripPathLengths(e, false);
    if (path && !skipRefresh) refreshPointPath(e);
    return;
  }
  if (strip) buildStripPathLengths(e, true);
  if (path) buildPointPath(e);
  e->mRelationPrepared = 1;
}

u32 uEffectEdit::stepEmission(ElementWork* e) {
  const bool motion = e->mLinkBits & ElementWork::kLinkIsMotion;
  const u8* list = motion && mpSetDataList ? mpSetDataList->getListParam() : nullptr;
  const u8* param = motion ? nullptr : e->mpParam;
  const u8* r = list ? list : param;
  if (!r) return 0;
  // Each is the offset of a pair of u16 range ends, the spawn count of a step and the number of
  // bursts; the list and the parameter block keep them at different places.
  const u32 spawnAt = list ? 32 : 128, burstAt = list ? 36 : 132;
  auto finishBurst = [&]() {
    // A burst count of 0 never runs out.
    if (e->mBurstsLeft != 0 && --e->mBurstsLeft == 0) {
      e->mState |= ElementWork::kStateFinished;
      e->mEmitState = ElementWork::kEmitFinished;
      return true;
    }
    e->mEmitState = ElementWork::kEmitBurstSetUp;
    return false;
  };
  // States that take no time use continue, so one call can pass through several of them: with a
  // start delay of 0 the first call already reaches kEmitting and returns a count. With a delay of
  // 2, two calls return 0 and the third emits.
  for (;;) {
    switch (e->mEmitState) {
      case ElementWork::kEmitStart:
        e->mLinkBits &= u8(~(ElementWork::kLinkSkipSpawn | ElementWork::kLinkOddPending));
        e->mElementFrame = e->mEmitted = e->mBurstsEmitted = 0;
        e->mEmitTimer = e->mStartDelay;
        e->mEmitState = ElementWork::kEmitDelay;
        continue;
      case ElementWork::kEmitDelay:
        if (e->mEmitTimer != 0) {
          // The delay does not advance mElementFrame, which therefore counts from the first
          // emitting step.
          --e->mEmitTimer;
          return 0;
        }
        e->mBurstsLeft = u16(randomRange(field<u16>(r, burstAt), field<u16>(r, burstAt + 2)));
        e->mEmitState = ElementWork::kEmitBurstSetUp;
        continue;
      case ElementWork::kEmitBurstSetUp:
        pickEmissionPeriod(e, param, list);
        e->mEmitState = ElementWork::kEmitting;
        continue;
      case ElementWork::kEmitting: {
        u32 n;
        const u8* track = (e->mState & ElementWork::kStateCountKey) ? getKeyRecord(*e, e->mKeySlots[0]) : nullptr;
        if (track)
          n = sEffect::evalKeyU16(track, getEmissionCount(sEffect::KeyTrackHeader::read(track).mTimeBase, *e),
                                  e->mCountKeyRandom);
        else
          n = randomRange(field<u16>(r, spawnAt), field<u16>(r, spawnAt + 2));
        if (mControl & kDecreaseMode) n = thinSpawnCount(e, n);
        // The timer counts the emitting steps left. A period of 3 emits on three steps, and 0
        // emits on one just as 1 does, since the count is drawn before the timer is tested.
        if (e->mEmitTimer) --e->mEmitTimer;
        if (e->mEmitTimer == 0) {
          pickEmissionInterval(e, param, list);
          // An interval of 0 ends the burst in this same step, so the next burst follows without a
          // silent step.
          if (e->mEmitTimer != 0)
            e->mEmitState = ElementWork::kEmitInterval;
          else
            finishBurst();
        }
        ++e->mElementFrame;
        return n;
      }
      case ElementWork::kEmitInterval:
        if (e->mEmitTimer) --e->mEmitTimer;
        if (e->mEmitTimer == 0) finishBurst();
        ++e->mElementFrame;
        return 0;
      default:
        ++e->mElementFrame;
        return 0;
    }
  }
}

u32 uEffectEdit::thinSpawnCount(ElementWork* e, u32 n) const {
  // The step after a marked one spawns nothing, whatever its count; in wait mode this turns counts
  // of 1, 1, 1, 1 into 1, 0, 1, 0.
  if (e->mLinkBits & ElementWork::kLinkSkipSpawn) {
    e->mLinkBits &= u8(~ElementWork::kLinkSkipSpawn);
    return 0;
  }
  if (n < 2) {
    if (mModeBits & kDecreaseWaitMode) e->mLinkBits |= ElementWork::kLinkSkipSpawn;
    return n;
  }
  // The half lost in rounding down is made good at the next step that halves: counts of 5 and 5
  // give 2 and then 3, so 5 of 10 are kept.
  if (e->mLinkBits & ElementWork::kLinkOddPending) {
    e->mLinkBits &= u8(~ElementWork::kLinkOddPending);
    return n / 2 + 1;
  }
  if (n & 1) e->mLinkBits |= ElementWork::kLinkOddPending;
  return n / 2;
}

bool uEffectEdit::moveElement(ElementWork* e) {
  // Flipped once a step and before prepareRelation, because stepElementPath picks the position set
  // to write by this bit.
  e->mMode ^= ElementWork::kModeParity;
  // The element's own counter stands in until the unit's is put back below, ahead of both returns.
  mpRandomCounter = &e->mRandomCounter;
  hookBeforeElement(e);
  const u32 n = stepEmission(e);
  updateElementFrame(e);
  // Comes before the spawns so that new particles find this step's lengths and points.
  if (e->mpRelationBuffer) prepareRelation(e, false);
  for (u32 i = 0; i < n; ++i) {
    // A spent pool skips the spawn; the burst still counts.
    Particle* p = takeParticle(e);
    if (!p) continue;
    spawnParticle(e, p);
    ++e->mEmitted;
    if (!p->mAlive) effectset::retireParticle(*e, p);
  }
  if (n != 0) ++e->mBurstsEmitted;
  e->mLiveNum = 0;
  if (e->mpLiveFirst) runParticlePass(e);
  mpRandomCounter = &mRandomCounter;
  // Finished emission alone does not end the element: it keeps running until the pass leaves no
  // live particle.
  if (e->mLiveNum != 0) return true;
  if (!(e->mState & ElementWork::kStateFinished)) return true;
  e->mState &= u16(~(ElementWork::kStateRunning | ElementWork::kStateReset));
  return false;
}
