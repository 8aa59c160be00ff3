// One step of an element: its emission state machine, the frame, the
// relation preparation (path lengths and point paths), the spawns and the
// particle pass.
#include <algorithm>
#include <cstring>

#include "core/app/sMain.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "geometry/ZeCurve.h"
#include "render/model/uModel.h"

using effectset::ElementWork;
using effectset::field;
using effectset::Particle;

namespace {

f32 pathDistance(const ZeVector3& a, const ZeVector3& b) { return (b - a).length(); }

// The point of the cubic through v0..v3 (parameters 0..3) at f of the
// whole range.
ZeVector3 pathCubicAt(const ZeVector4 c[5], f32 f) {
  const f32 u = 3.0f * f;
  ZeVector3 out;
  for (int k = 0; k < 3; ++k) out[k] = ((c[4][k] * u + c[3][k]) * u + c[2][k]) * u + c[1][k];
  return out;
}

}  // namespace

f32 uEffectEdit::measureHermiteSegment(const ZeVector3* p, u32 steps, f32* out, f32 start) {
  if (steps == 0) return start;
  f32 length = start;
  ZeVector3 last = p[0];
  const ZeVector3 t0 = p[1] - p[0], t1 = p[2] - p[1];
  for (u32 i = 1; i < steps; ++i) {
    const f32 u = f32(i) / f32(steps), u2 = u * u, u3 = u2 * u;
    const ZeVector3 q = p[0] * (2 * u3 - 3 * u2 + 1) + t0 * (u3 - 2 * u2 + u) + p[1] * (3 * u2 - 2 * u3) + t1 * (u3 - u2);
    length += pathDistance(last, q);
    out[i - 1] = length;
    last = q;
  }
  length += pathDistance(last, p[1]);
  out[steps - 1] = length;
  return length;
}

f32 uEffectEdit::measureCurveSegment(const ZeVector3* p, u32 segment, f32* out, f32 start, u32 steps) {
  ZeVector4 c[5];
  ZeCurve::cubicCoefficients(p, c);
  f32 length = start;
  const f32 from = f32(segment) / 3.0f;
  ZeVector3 last = pathCubicAt(c, from);
  for (u32 i = 1; i <= steps; ++i) {
    const ZeVector3 q = pathCubicAt(c, from + f32(i) / (3.0f * f32(steps)));
    length += pathDistance(last, q);
    out[i - 1] = length;
    last = q;
  }
  return length;
}

void uEffectEdit::buildStripPathLengths(ElementWork* e, bool first) {
  const u8* r = e->mpRelationParam;
  const rEffectStrip* strip = e->mpLinks ? e->mpLinks->mpRelationStrip : nullptr;
  const u32 size = getStripSegmentCount(*e);
  if (!r || !strip || !e->mpRelationBuffer || size == 0) return;
  f32* table = reinterpret_cast<f32*>(e->mpRelationBuffer);
  const u32 word = field<u32>(r, 112);
  const u32 part = word & 0xFF;
  const bool closed = word & 0x80000;
  const u32 n = strip->getPointNum(part);
  const bool posed = getModel() && (word & 0x400000);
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
  const u32 w = field<u32>(r, 116);
  auto at = [&](u32 i) -> const ZeVector3& { return points[i % n]; };
  switch (r[113]) {
    case 1: {
      f32 total = 0;
      for (u32 i = 0; i + 1 < n; ++i) table[i] = total += pathDistance(points[i], points[i + 1]);
      if (closed) table[n - 1] = total + pathDistance(points[n - 1], points[0]);
      break;
    }
    case 2: {
      if (w == 0) break;
      f32 total = 0;
      u32 k = 0;
      const u32 segments = closed ? n : n - 1;
      for (u32 i = 0; i < segments && k + w <= size; ++i, k += w) {
        if (!closed && i + 2 >= n) {
          // The open path's last segment is straight, in w equal parts.
          const f32 step = pathDistance(points[n - 2], points[n - 1]) / f32(w);
          for (u32 j = 0; j < w; ++j) table[k + j] = total += step;
          continue;
        }
        const ZeVector3 window[3] = {at(i), at(i + 1), at(i + 2)};
        total = measureHermiteSegment(window, w, table + k, total);
      }
      break;
    }
    case 3: {
      if (w == 0) break;
      f32 total = 0;
      u32 k = 0;
      const u32 segments = closed ? n : n - 1;
      for (u32 i = 0; i < segments && k + w <= size; ++i, k += w) {
        // The four-point window around segment i and which third it is.
        u32 start = i == 0 ? 0 : i - 1, third = i == 0 ? 0 : 1;
        if (closed) {
          start = i + n - 1, third = 1;
        } else if (n < 4) {
          start = 0, third = std::min(i, 2u);
        } else if (i + 2 >= n) {
          start = n - 4, third = 2;
        }
        const ZeVector3 window[4] = {at(start), at(start + 1), at(start + 2), at(start + 3)};
        total = measureCurveSegment(window, third, table + k, total, w);
      }
      break;
    }
    default: break;
  }
}

void uEffectEdit::prepareRelation(ElementWork* e, bool skipRefresh) {
  const bool strip = e->mRelationKind == effectset::kStripPath || e->mRelationKind == effectset::kStripPathHit;
  const bool path = e->mRelationKind == effectset::kPointPath || e->mRelationKind == effectset::kPointPathHit;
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
        if (e->mEmitTimer) --e->mEmitTimer;
        if (e->mEmitTimer == 0) {
          pickEmissionInterval(e, param, list);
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
  if (e->mLinkBits & ElementWork::kLinkSkipSpawn) {
    e->mLinkBits &= u8(~ElementWork::kLinkSkipSpawn);
    return 0;
  }
  if (n < 2) {
    if (mModeBits & kDecreaseWaitMode) e->mLinkBits |= ElementWork::kLinkSkipSpawn;
    return n;
  }
  if (e->mLinkBits & ElementWork::kLinkOddPending) {
    e->mLinkBits &= u8(~ElementWork::kLinkOddPending);
    return n / 2 + 1;
  }
  if (n & 1) e->mLinkBits |= ElementWork::kLinkOddPending;
  return n / 2;
}

bool uEffectEdit::moveElement(ElementWork* e) {
  e->mMode ^= ElementWork::kModeParity;
  mpRandomCounter = &e->mRandomCounter;
  hookBeforeElement(e);
  const u32 n = stepEmission(e);
  updateElementFrame(e);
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
  if (e->mLiveNum != 0) return true;
  if (!(e->mState & ElementWork::kStateFinished)) return true;
  e->mState &= u16(~(ElementWork::kStateRunning | ElementWork::kStateReset));
  return false;
}
