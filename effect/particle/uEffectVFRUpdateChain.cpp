// The updates of the particle types that carry a run of points: the point
// chains (types 1, 3 and 4, and 12, 13 and 14 with them), whose points the
// point-chain kind moves after the shared steps, and the ribbon (type 15),
// whose edges and trail of edge pairs follow the particle.
#include <algorithm>
#include <cstring>

#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/EffectUpdateSteps.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"

namespace {

using effectbytes::at;

using RF = uEffectVFR::RibbonField;
// The edge histories are found by a byte offset from the start of the record, so a change in this
// struct's size stops the build here.
static_assert(sizeof(uEffectVFR::RibbonParticle) == 288, "type 15 fills its record");
static_assert(sizeof(uEffectVFR::ChainWidthParticle) <= 208 && sizeof(uEffectVFR::ChainParticle) <= 176 &&
                  sizeof(uEffectVFR::PlainChainParticle) <= 144,
              "the chain types fit their records");

// The two edge histories of the ribbon: A, then B, each `n` points.
ZeVector4* history(const uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle) {
  // mBlockOffset[0] is in bytes from the start of the record, and 0 stands for no history, so a
  // caller tests it first. A's points take entries 0 to n - 1 and B's take n to 2n - 1.
  return reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(&particle) + group.mBlockOffset[0]);
}
ZeVector4 point(const ZeVector3& p) { return ZeVector4(p.x, p.y, p.z, 0.0f); }
// The ribbon's codes, split and history length are read at fixed offsets without further tests, so
// this check has to pass before such a read.
bool hasRibbonBlock(const uEffectVFR::Group& group) {
  return group.mpParticleBlock && group.mParticleRoom >= RF::kRoom;
}

}  // namespace

// Works out the two edge points of one key from that key's own position, size, angles and width.
// These must already be up to date, and the result goes to mEdge[key] alone, not into the
// histories.
void uEffectVFR::calcRibbonEdges(Group& group, u32 stepBits, ParticleRecord& particle, u32 key,
                                 const ZeVector3& direction) {
  if (!hasRibbonBlock(group)) return;
  auto& p = static_cast<RibbonParticle&>(particle);
  const u32 codes = at<u32>(group.mpParticleBlock, RF::kCodes);
  const f32 split = at<f32>(group.mpParticleBlock, RF::kSplit);
  ZeMatrix m;
  // The codes word packs three 4-bit codes. With 0x321, axis code 1 is turned below, while 2 and 3
  // go to the matrix, before and after the angles.
  calcParticleMatrixRef(&m, group, p.mSize[key], (codes >> 4) & 0xF,
                        ZeVector3(p.mAngle[key][0], p.mAngle[key][1], p.mAngle[key][2]), (codes >> 8) & 0xF, direction,
                        stepBits);
  ZeVector3 a;
  getAxisByCode(&a, codes & 0xF);
  // The axis goes through the first three matrix rows without the translation row, as it is a
  // direction. It is not normalised, so any length the matrix gives it also scales the width.
  const ZeVector3 axis(a.x * m.m[0].x + a.y * m.m[1].x + a.z * m.m[2].x, a.x * m.m[0].y + a.y * m.m[1].y + a.z * m.m[2].y,
                       a.x * m.m[0].z + a.y * m.m[1].z + a.z * m.m[2].z);
  const f32 width = p.mKeyRecord[key][1];
  // The split shares the width between the two sides of the position. With a split of 0.25 and a
  // width of 8, edge 0 lies 6 along the axis and edge 1 lies 2 against it, so they stay 8 apart.
  p.mEdge[key][0] = p.mPos[key] + axis * ((1.0f - split) * width);
  p.mEdge[key][1] = p.mPos[key] - axis * (split * width);
}

// Puts the current key's edges at the front of both histories and returns how many pairs are
// filled, a count kept in mSpare. Without a block or a history offset nothing moves and the old
// count comes back.
u32 uEffectVFR::pushRibbonEdges(ParticleRecord& particle, Group& group, const ZeVector3& direction, u32 stepBits) {
  if (!hasRibbonBlock(group) || !group.mBlockOffset[0]) return particle.mSpare;
  // The reset runs before the push, so the count drops to 0 and this same step's pair makes it 1.
  if (mMode & kChainResetFlag) resetRibbonHistory(direction, particle, group, stepBits);
  auto& p = static_cast<RibbonParticle&>(particle);
  const u32 k = p.mKeySelect & 1;
  calcRibbonEdges(group, stepBits, particle, k, direction);
  // In a following group the other key's edges are rebuilt too, from that key's own values but
  // with this step's direction and bits.
  if (group.mFlags & Group::kFollow) calcRibbonEdges(group, stepBits, particle, k ^ 1, direction);
  const u32 n = group.mpParticleBlock[RF::kHistoryLength];
  // With n at 0 the unsigned n - 1 below would wrap round to a huge index, so an empty history
  // leaves here.
  if (n == 0) return p.mSpare;
  ZeVector4* a = history(group, particle);
  ZeVector4* b = a + n;
  // Runs from the oldest entry down so that each one is copied before it is overwritten. With n =
  // 3, entry 1 goes to 2, then 0 to 1, and entry 0 is free for the new pair.
  for (u32 i = n - 1; i > 0; --i) {
    a[i] = a[i - 1];
    b[i] = b[i - 1];
  }
  a[0] = point(p.mEdge[k][0]);
  b[0] = point(p.mEdge[k][1]);
  // The count stops at the history length: with n = 4, pushes after a reset give 1, 2, 3, 4, 4.
  if (p.mSpare < n) ++p.mSpare;
  return p.mSpare;
}

// Collapses the ribbon onto key 0's edges: the other key and every history entry get the same
// pair, so no piece of the trail reaches back to an earlier place. The count returns to 0 although
// the entries hold valid points.
void uEffectVFR::resetRibbonHistory(const ZeVector3& direction, ParticleRecord& particle, Group& group,
                                    u32 stepBits) {
  if (!hasRibbonBlock(group)) return;
  auto& p = static_cast<RibbonParticle&>(particle);
  calcRibbonEdges(group, stepBits, particle, 0, direction);
  p.mEdge[1][0] = p.mEdge[0][0];
  p.mEdge[1][1] = p.mEdge[0][1];
  const u32 n = group.mpParticleBlock[RF::kHistoryLength];
  if (group.mBlockOffset[0]) {
    ZeVector4* a = history(group, particle);
    for (u32 i = 0; i < n; ++i) {
      a[i] = point(p.mEdge[0][0]);
      a[n + i] = point(p.mEdge[0][1]);
    }
  }
  p.mSpare = 0;
}

namespace {

using ChainField = uEffectVFR::ChainField;
namespace eu = effectupdate;

// The particle flag the ribbon's angle curve sets, and the width's.
constexpr u16 kAngleCurve = 0x80, kWidthCurve = 0x4000, kWidthGrows = 0x1000;

// A width factor: its curve (never below 0), or grown by its speed (0 or
// less: false, the particle ends).
bool stepWidth(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, u32 curveField,
               u16 curveFlag, u16 growsFlag, f32* factor, f32 velocity) {
  // The curve flag wins over the growth flag. If the flag is set but no curve is found, the factor
  // stays as it was and the particle lives on.
  if (particle.mFlags & curveFlag) {
    if (const u8* curve = eu::paramCurve<u32>(group, curveField, EffectCurve::kFloatKeySize))
      *factor = std::max(uEffectVFR::evalCurveFloat(
                             curve, unit.getCurveFrameForRecord(eu::readAt<u32>(curve, 0), group, particle), velocity),
                         0.0f);
    return true;
  }
  if (!(particle.mFlags & growsFlag)) return true;
  *factor += velocity;
  // Reaching exactly 0 ends the particle as well: a factor of 0.5 with a velocity of -0.25
  // survives one step at 0.25 and ends on the next.
  return *factor > 0.0f;
}

// Step 6 of the chain types: the point-chain kind's operation on the
// current key. A block too short for its chain parameters moves no points.
bool stepPoints(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, u32 type,
                const ZeVector3& direction, u32 bits, f32 breakDistance) {
  // The chain word and the chain parameters sit at offsets that depend on the particle type, so
  // both are looked up anew for the type at hand.
  const u32 wordAt = uEffectVFR::getChainWordAt(type), paramsAt = uEffectVFR::getChainParamsAt(type);
  if (!group.mBlockOffset[0] || group.mParticleRoom < paramsAt + uEffectVFR::ChainParamField::kSize) return true;
  const u8* word = group.mpParticleBlock + wordAt;
  // Types 12-14 keep the segment state whatever the byte says: their point
  // block has room for nothing else.
  const u32 kind = type >= 12 ? 5 : word[ChainField::kShape];
  // The flag has to be on the particle before updatePointChain runs, as that call receives the
  // particle and not the reset request itself.
  if (kind == 5 && (unit.mMode & uEffectVFR::kChainResetFlag))
    particle.mFlags = u16(particle.mFlags | uEffectVFR::kChainSegmentState);
  return unit.updatePointChain(kind, group, particle, word[ChainField::kPointNum], group.mpParticleBlock + paramsAt,
                               direction, bits, breakDistance);
}

// Reads the block without a test of its own, so callers check the block pointer first. The low
// four bits of the byte decide.
bool secondColourInUse(const uEffectVFR::Group& group, u32 type) {
  return group.mpParticleBlock[uEffectVFR::getChainWordAt(type) + ChainField::kSecondColour] & 0xF;
}

}  // namespace

// Runs the shared steps, then the second colour, the two widths, the points and the hook, in that
// order. The key record holds the value at 0, the widths at 1 and 2 and the pattern frame at 3. A
// failure at any stage ends the particle before the hook.
bool uEffectVFR::updateChainTwoColour(Group& group, ParticleRecord& record) {
  auto& p = static_cast<ChainWidthParticle&>(record);
  if (!group.mpParticleBlock || group.mParticleRoom < ChainField::kWidthBCurve + 4) return eu::endParticle(p);
  const u32 k = p.mKeySelect & 1;
  f32* key = p.mValues[k];
  f32 fade = 1.0f;
  ZeVector3 direction(0, 0, 0);
  // The initialisers are matched by position, so their order must follow the struct. Most are
  // pointers into this record, through which the shared steps work directly on the current key.
  const eu::SharedFields f{&p.mCounter,     &key[3],          p.mPatternRandom, true,          false,
                           &p.mValue,       0.0f,             p.mValueRandom,   &key[0],       &p.mBaseColour[0],
                           p.mColourRandom[0], &p.mColour[k][0], &p.mSize[k],    &p.mSize[k ^ 1], nullptr,
                           &p.mSizeVelocity, &direction, false, &fade};
  u32 bits = 0;
  if (!eu::runSharedSteps(*this, group, p, f, &bits)) return eu::endParticle(p);
  const u32 type = group.mParticleType;
  eu::updateSecondColour<u32>(*this, group, p, secondColourInUse(group, type), ChainField::kSecondColourCurve, bits,
                          fade, &p.mBaseColour[1], p.mColourRandom[1], p.mColour[k]);
  // Read after the shared steps, which are given mSize[k] to update; an earlier read would scale
  // the widths by an old size.
  const f32 size = p.mSize[k];
  if (!stepWidth(*this, group, p, ChainField::kWidthACurve, kChainWidthACurve, kChainWidthAGrows, &p.mWidthA,
                 p.mWidthAVelocity))
    return eu::endParticle(p);
  // The factor is kept apart from the scaled width so that the size does not compound from step to
  // step. A factor of 0.5 gives 2 at size 4 and 3 at size 6.
  key[1] = p.mWidthA * size;
  if (group.mpParticleBlock[getChainWordAt(type) + ChainField::kSecondWidth] & 0xF) {
    if (!stepWidth(*this, group, p, ChainField::kWidthBCurve, kChainWidthBCurve, kChainWidthBGrows, &p.mWidthB,
                   p.mWidthBVelocity))
      return eu::endParticle(p);
    key[2] = p.mWidthB * size;
  } else {
    // Without a second width both ends of the key record get the first one, so readers of key[2]
    // need no special case.
    key[2] = key[1];
  }
  p.mFrame[k] = key[3];
  if (!stepPoints(*this, group, p, type, direction, bits, p.mChainLength)) return eu::endParticle(p);
  eu::finishSteps(*this, group, p, p.mColour[k], 2, key);
  return true;
}

// Follows the same path as updateChainTwoColour but has no widths, and keeps its value and frame
// in arrays per key instead of one key record.
bool uEffectVFR::updateChain(Group& group, ParticleRecord& record) {
  auto& p = static_cast<ChainParticle&>(record);
  if (!group.mpParticleBlock || group.mParticleRoom < getChainParamsAt(3)) return eu::endParticle(p);
  const u32 k = p.mKeySelect & 1;
  f32 fade = 1.0f;
  ZeVector3 direction(0, 0, 0);
  const eu::SharedFields f{&p.mCounter,       &p.mFrameValue[k], p.mPatternRandom, true,          false,
                           &p.mValueBase,     0.0f,              p.mValueRandom,   &p.mValue[k],  &p.mBaseColour[0],
                           p.mColourRandom[0], &p.mColour[k][0], &p.mSize[k],      &p.mSize[k ^ 1], nullptr,
                           &p.mSizeVelocity, &direction, false, &fade};
  u32 bits = 0;
  if (!eu::runSharedSteps(*this, group, p, f, &bits)) return eu::endParticle(p);
  const u32 type = group.mParticleType;
  // The second colour's curve field is read as u16 here, at an offset that moves with the type;
  // the type with two widths reads a u32 at a fixed offset.
  eu::updateSecondColour<u16>(*this, group, p, secondColourInUse(group, type),
                          getChainWordAt(type) + ChainField::kPlainColourCurve, bits, fade, &p.mBaseColour[1],
                          p.mColourRandom[1], p.mColour[k]);
  p.mFrame[k] = p.mFrameValue[k];
  if (!stepPoints(*this, group, p, type, direction, bits, p.mChainLength)) return eu::endParticle(p);
  // The hook takes the current value as its key record.
  eu::finishSteps(*this, group, p, p.mColour[k], 2, &p.mValue[k]);
  return true;
}

bool uEffectVFR::updateChainPlain(Group& group, ParticleRecord& record) {
  auto& p = static_cast<PlainChainParticle&>(record);
  if (!group.mpParticleBlock || group.mParticleRoom < getChainParamsAt(4)) return eu::endParticle(p);
  const u32 k = p.mKeySelect & 1;
  // No pattern: a counter of its own that nothing reads.
  FrameCounter unused{};
  // Gives the shared steps somewhere to write a frame; it is dropped at the end, and mFrame is
  // left alone.
  f32 frame = 0.0f;
  f32 fade = 1.0f;
  ZeVector3 direction(0, 0, 0);
  const eu::SharedFields f{&unused,           &frame,           0.0f,           false,         false,
                           &p.mValueBase,     0.0f,             p.mValueRandom, &p.mValue[k],  &p.mBaseColour[0],
                           p.mColourRandom[0], &p.mColour[k][0], &p.mSize[k],   &p.mSize[k ^ 1], nullptr,
                           &p.mSizeVelocity, &direction, false, &fade};
  u32 bits = 0;
  if (!eu::runSharedSteps(*this, group, p, f, &bits)) return eu::endParticle(p);
  const u32 type = group.mParticleType;
  eu::updateSecondColour<u16>(*this, group, p, secondColourInUse(group, type),
                          getChainWordAt(type) + ChainField::kPlainColourCurve, bits, fade, &p.mBaseColour[1],
                          p.mColourRandom[1], p.mColour[k]);
  // A false result leaves before finishSteps, so the hook does not see a particle whose chain has
  // just ended it.
  if (!stepPoints(*this, group, p, type, direction, bits, p.mChainLength)) return eu::endParticle(p);
  eu::finishSteps(*this, group, p, p.mColour[k], 2, &p.mValue[k]);
  return true;
}

// The angles and the width of the current key are settled first, because the edges pushed near the
// end are computed from them. The hook then receives the finished key.
bool uEffectVFR::updateRibbon(Group& group, ParticleRecord& record) {
  auto& p = static_cast<RibbonParticle&>(record);
  if (!hasRibbonBlock(group)) return eu::endParticle(p);
  const u32 k = p.mKeySelect & 1;
  f32* key = p.mKeyRecord[k];
  const f32* last = p.mKeyRecord[k ^ 1];
  const EffectList::EntryResources* res = group.mpResources;
  // The pattern runs only with an animation resource that is present and not marked missing.
  const bool anim = res && res->mpAnimOrModel && !(res->mMissing & EffectList::EntryResources::kMissAnim);
  f32 fade = 1.0f;
  ZeVector3 direction(0, 0, 0);
  const eu::SharedFields f{&p.mCounter,       &key[3],          p.mPatternRandom, anim,          false,
                           &p.mValue,         0.0f,             p.mValueRandom,   &key[0],       &p.mBaseColour[0],
                           p.mColourRandom[0], &p.mColour[k][0], &p.mSize[k],     &p.mSize[k ^ 1], nullptr,
                           &p.mSizeVelocity, &direction, false, &fade};
  u32 bits = 0;
  if (!eu::runSharedSteps(*this, group, p, f, &bits)) return eu::endParticle(p);
  const u8* r = group.mpParticleBlock;
  eu::updateSecondColour<u16>(*this, group, p, r[RF::kHistoryLength + 1] & 0xF, RF::kSecondColourCurve, bits, fade,
                          &p.mBaseColour[1], p.mColourRandom[1], p.mColour[k]);
  // Both the curve flag and the velocities are cleared, so the branch below adds 0 and the angles
  // hold from now on. Clearing the flag alone would let the velocities go on turning the ribbon.
  if (bits & kStepStopRotation) {
    p.mFlags = u16(p.mFlags & ~kAngleCurve);
    for (f32& v : p.mAngularVelocity) v = 0.0f;
  }
  // The bare kAngleCurve is the particle flag 0x80, while RF::kAngleCurve is the curve's field in
  // the block. The width names below pair up the same way.
  const u8* angles = (p.mFlags & kAngleCurve)
                         ? eu::paramCurve<u16>(group, RF::kAngleCurve, EffectCurve::kScaledVectorKeySize)
                         : nullptr;
  if (angles) {
    ZeVector3 v;
    evalCurveVectorSeeded(angles, p.mAngularVelocity, &v,
                          getCurveFrameForRecord(eu::readAt<u32>(angles, 0), group, p), nullptr);
    p.mAngle[k][0] = v.x, p.mAngle[k][1] = v.y, p.mAngle[k][2] = v.z;
  } else {
    for (u32 a = 0; a < 3; ++a) p.mAngle[k][a] = p.mAngle[k ^ 1][a] + p.mAngularVelocity[a];
  }
  const u8* width =
      (p.mFlags & kWidthCurve) ? eu::paramCurve<u16>(group, RF::kWidthCurve, EffectCurve::kFloatKeySize) : nullptr;
  // A curve value below 0 becomes 0 and the particle lives, while growth down to 0 ends it. Unlike
  // stepWidth, a flagged curve that is not found falls through to the growth test.
  if (width) {
    key[1] = std::max(
        evalCurveFloat(width, getCurveFrameForRecord(eu::readAt<u32>(width, 0), group, p), p.mWidthVelocity), 0.0f);
  } else if (p.mFlags & kWidthGrows) {
    key[1] = last[1] + p.mWidthVelocity;
    if (!(key[1] > 0.0f)) return eu::endParticle(p);
  } else {
    // The width must be carried over even when nothing changes it, or this key would keep whatever
    // it held before.
    key[1] = last[1];
  }
  p.mFrame[k] = key[3];
  // The returned count is not needed here, as it also stays in mSpare.
  pushRibbonEdges(p, group, direction, bits);
  eu::finishSteps(*this, group, p, p.mColour[k], 2, key);
  return true;
}
