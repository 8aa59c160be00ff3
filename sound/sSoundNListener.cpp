// Sound system: listeners, the speaker layout, panning between speakers, the
// interior spread of close sources, distance and directional factors and the
// doppler shift. The per-voice parts run in the SE voices' jobs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/app/sMain.h"
#include "core/unit/uCoord.h"
#include "geometry/ZeGeomMath.h"
#include "sound/rSoundCurveSet.h"
#include "sound/rSoundDirectionalSet.h"
#include "sound/sSoundN.h"

namespace {
// Works out how loud a voice is in each speaker channel and how far its pitch shifts as it moves.
// updateVoice3D refreshes a voice's position, listener distances and doppler shift;
// updateVoiceGains then reads those distances, so it belongs after it for positioned voices. For a
// mono voice shapeGains pans between two neighbouring speakers, spreads sources close to the
// listener, redistributes the centre and lifts middling gains. Angles run 4096 to a turn: 0 is
// left, 1024 straight ahead, 2048 right and 3072 behind. The listener matrices and speaker layout
// are shared by the voices.
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kAngleScale = 651.8986f;  // 4096 / 2 pi
constexpr f32 kInteriorTotal = 1.475f;  // the five gains' sum at the listener
constexpr f32 kInteriorKept = 0.295f;   // what the arc's own speakers tend to there
constexpr u32 kBumpSize = 128;
// The index order of the gain arrays. The speaker arrays have their own order of four, so kBL (4)
// goes with speaker 2 and kBR (5) with speaker 3.
enum : u32 { kFL, kFR, kFC, kLFE, kBL, kBR };
// The five main channels, and the speaker (LF, RF, LR, RR) behind FL, FR, BL, BR.
constexpr u32 kMainChannels[5] = {kFL, kFR, kFC, kBL, kBR};

// Entry i = 0.105 sin(pi i / 128) to six decimals; the last entry is 0.
struct BumpTable {
  f32 mValues[kBumpSize];
  // The curve peaks at 0.105 for i = 64. The formula would leave 0.002577 in the last entry;
  // setting it to 0 means that a full gain, like a zero gain, gets no lift.
  BumpTable() {
    for (u32 i = 0; i + 1 < kBumpSize; ++i)
      mValues[i] = f32(std::round(0.105 * std::sin(3.14159265358979323846 * i / 128.0) * 1.0e6) / 1.0e6);
    mValues[kBumpSize - 1] = 0.0f;
  }
};
const BumpTable kBump;

// The bump entry of a gain: trunc(g x 127), kept within the table even when
// the interior spread has left a gain negative or above 1.
f32 bumpOf(f32 gain) {
  // A gain of 0.5 gives 63.5, entry 63, which is 0.104968.
  const f32 x = gain * 127.0f;
  // Written as a negation so that NaN lands here too; converting NaN or a negative value to u32
  // would be undefined.
  if (!(x >= 0.0f)) return kBump.mValues[0];
  return kBump.mValues[x >= 127.0f ? 127u : u32(x)];
}

f32 finiteOrZero(f32 x) { return std::isfinite(x) ? x : 0.0f; }

// A unit-length check that also refuses NaN: trunc(x x 1000) must be one of
// low, low + 1, low + 2.
bool lengthAccepted(f32 squared, f32 low) {
  // With low = 999 this takes squared lengths from 0.999 up to just under 1.002.
  const f32 x = squared * 1000.0f;
  return x >= low && x < low + 3.0f;
}

f32 rowLengthSquared(const f32* m, u32 row) {
  f32 sum = 0.0f;
  for (u32 c = 0; c < 4; ++c) sum += m[row * 4 + c] * m[row * 4 + c];
  return sum;
}

// Clamps into [low, high]; NaN gives low.
f32 clampAngle(f32 value, f32 low, f32 high) {
  if (!(value >= low)) return low;
  return value > high ? high : value;
}
s32 clampIndex(s32 value, s32 low, s32 high) { return value < low ? low : value > high ? high : value; }
}  // namespace

bool sSoundN::setListener(const f32 matrix[16], u32 n) {
  if (n >= kListenerNum || !matrix) return false;
  const f32 a = rowLengthSquared(matrix, 1);
  const f32 b = rowLengthSquared(matrix, 2);
  // The sum is held to a tighter band than its parts: two rows of 1.0015 each pass alone, but
  // together give 2003, beyond the 2002 limit. A refused matrix leaves the listener as it was,
  // with matrix and inverse still matching.
  if (!lengthAccepted(a, 999.0f) || !lengthAccepted(b, 999.0f) || !lengthAccepted(a + b, 1999.0f))
    return false;
  std::memcpy(mListeners[n].mMatrix, matrix, sizeof(mListeners[n].mMatrix));
  // A singular matrix inverts to the identity.
  ZeMatrix rows;
  for (u32 i = 0; i < 16; ++i) rows.m[i / 4][i % 4] = matrix[i];
  // angleOf needs the inverse to bring world positions into the listener's space; computing it
  // here does that once per listener change and not once per voice.
  const ZeMatrix inverse = ZeGeomMath::inverse(rows);
  for (u32 i = 0; i < 16; ++i) mListeners[n].mInverse[i] = inverse.m[i / 4][i % 4];
  return true;
}

// Angles are fractions of a half turn away from straight ahead, so 0.25 is 45 degrees. A layout of
// 0.25, 0.25, 0.75, 0.75 gives the indices 512, 1536, 3584 and 2560.
void sSoundN::setSpeakerAngles(f32 leftFront, f32 rightFront, f32 leftRear, f32 rightRear) {
  mLeftFront = clampAngle(leftFront, 0.0f, 0.5f);
  mRightFront = clampAngle(rightFront, 0.0f, 0.5f);
  mLeftRear = clampAngle(leftRear, 0.5f, 1.0f);
  mRightRear = clampAngle(rightRear, 0.5f, 1.0f);
  // The four ranges do not overlap and leave out 1024, the centre speaker. speakerGains relies on
  // this: each of its arcs has a nonzero length to divide by.
  mSpeakerAngleIndex[0] = clampIndex(s32((1.0f - mLeftFront) * 2048.0f) - 1024, 0, 1023);
  mSpeakerAngleIndex[1] = clampIndex(1024 + s32(mRightFront * 2048.0f), 1025, 2047);
  mSpeakerAngleIndex[2] = clampIndex(3072 + s32((1.0f - mLeftRear) * 2048.0f), 3072, 4095);
  mSpeakerAngleIndex[3] = clampIndex(1024 + s32(mRightRear * 2048.0f), 2048, 3071);
  for (u32 i = 0; i < 4; ++i) {
    const f32 theta = f32(mSpeakerAngleIndex[i]) * kPi / 2048.0f;
    // Unit vectors with x to the right and z ahead, kept for the distance weights of
    // interiorSpread.
    mSpeakerDirections[i][0] = -std::cos(theta);
    mSpeakerDirections[i][1] = 0.0f;
    mSpeakerDirections[i][2] = std::sin(theta);
    mSpeakerDirections[i][3] = 0.0f;
  }
}

s32 sSoundN::angleOf(const f32 inverse[16], const f32 position[3]) {
  // The position as a row vector times the inverse. Height is left out, since panning works in the
  // horizontal plane.
  const f32 x = position[0] * inverse[0] + position[1] * inverse[4] + position[2] * inverse[8] + inverse[12];
  const f32 z = position[0] * inverse[2] + position[1] * inverse[6] + position[2] * inverse[10] + inverse[14];
  // A source exactly at the listener has no direction, so it counts as straight ahead, as does one
  // with a non-finite position.
  if ((x == 0.0f && z == 0.0f) || !std::isfinite(x) || !std::isfinite(z)) return 1024;
  // In listener space ahead is negative z: (0, -1) gives atan2 = 0 and index 1024, and x = 1 gives
  // -pi/2 and 2048. Adding 4096 keeps the value positive before it is cut to an integer; the mask
  // then wraps it into one turn.
  return s32(4096.0f - std::atan2(-x, -z) * kAngleScale + 1024.0f) & 4095;
}

// Fades linearly between the two speakers on either side of the angle; their gains sum to 1 and
// the rest stay 0. With the left front at 512, an angle of 768 gives FL and FC 0.5 each.
void sSoundN::speakerGains(s32 a, f32 out[kChannelMax]) const {
  std::fill(out, out + kChannelMax, 0.0f);
  const s32 lf = mSpeakerAngleIndex[0], rf = mSpeakerAngleIndex[1];
  const s32 lr = mSpeakerAngleIndex[2], rr = mSpeakerAngleIndex[3];
  if (lf < a && a <= 1024) {
    const f32 t = f32(a - lf) / f32(1024 - lf);
    out[kFC] = t;
    out[kFL] = 1.0f - t;
  } else if (1024 < a && a <= rf) {
    const f32 t = f32(a - 1024) / f32(rf - 1024);
    out[kFR] = t;
    out[kFC] = 1.0f - t;
  } else if (rf < a && a <= rr) {
    const f32 t = f32(a - rf) / f32(rr - rf);
    out[kBR] = t;
    out[kFR] = 1.0f - t;
  } else if (rr < a && a <= lr) {
    const f32 t = f32(a - rr) / f32(lr - rr);
    out[kBL] = t;
    out[kBR] = 1.0f - t;
  } else {  // the arc through the left side
    // This arc crosses the wrap from 4095 to 0, so indices are taken relative to 1024 to make it
    // continuous. For speakers at 512 and 3584, angle 0 gives (3072 - 3584) / (2560 - 3584) = 0.5.
    const s32 l = (lf - 1024) & 4095;
    const s32 at = (a - 1024) & 4095;
    const f32 t = f32(at - l) / f32(((lr - 1024) & 4095) - l);
    out[kBL] = t;
    out[kFL] = 1.0f - t;
  }
}

// Spreads a source inside its interior distance over the five main speakers, where u is 0 at the
// listener and 1 at the edge. At u = 1 the gains come out as they went in, so crossing the edge
// makes no jump.
void sSoundN::interiorSpread(f32 g[kChannelMax], f32 u, s32 a) const {
  const s32 lf = mSpeakerAngleIndex[0], rf = mSpeakerAngleIndex[1];
  const s32 lr = mSpeakerAngleIndex[2], rr = mSpeakerAngleIndex[3];
  const f32 l = 1.0f - u;
  f32 h = g[kFL] + g[kFR] + g[kFC] + g[kBL] + g[kBR];
  // The target sum slides from the panned sum at the edge to kInteriorTotal at the listener.
  h = (kInteriorTotal - h) * l + h;
  const f32 theta = f32(a) * kPi / 2048.0f;
  // The source's place inside the unit circle of speakers, at radius u.
  const f32 m = -std::cos(theta) * u;
  const f32 o = std::sin(theta) * u;
  auto distanceTo = [m, o](f32 x, f32 z) { return std::sqrt((m - x) * (m - x) + (o - z) * (o - z)); };
  f32 d[kChannelMax] = {};
  d[kFL] = distanceTo(mSpeakerDirections[0][0], mSpeakerDirections[0][2]);
  d[kFR] = distanceTo(mSpeakerDirections[1][0], mSpeakerDirections[1][2]);
  d[kBL] = distanceTo(mSpeakerDirections[2][0], mSpeakerDirections[2][2]);
  d[kBR] = distanceTo(mSpeakerDirections[3][0], mSpeakerDirections[3][2]);
  d[kFC] = distanceTo(0.0f, 1.0f);
  // The speakers of the source's arc.
  bool kept[kChannelMax] = {};
  if (a > lr || a <= lf)
    kept[kFL] = kept[kBL] = true;
  else if (a <= 1023)
    kept[kFL] = kept[kFC] = true;
  else if (a == 1024)
    kept[kFC] = true;
  else if (a <= rf)
    kept[kFR] = kept[kFC] = true;
  else if (a <= rr)
    kept[kFR] = kept[kBR] = true;
  else
    kept[kBL] = kept[kBR] = true;
  f32 keptSum = 0.0f, weightSum = 0.0f;
  for (u32 c : kMainChannels) {
    if (kept[c]) {
      // At u = 0 a kept speaker has 0.295 whatever the angle, so the direction fades out as the
      // source closes in.
      g[c] = (g[c] - kInteriorKept) * u + kInteriorKept;
      keptSum += g[c];
    } else {
      // Neither point lies outside the unit circle, so a distance is at most about 2 and nearer
      // speakers weigh more. At the listener the distances are all 1 and the rest is shared
      // evenly.
      weightSum += 2.0f - d[c];
    }
  }
  const f32 rest = h - keptSum;
  for (u32 c : kMainChannels)
    if (!kept[c]) g[c] = weightSum > 0.0f ? rest * (2.0f - d[c]) / weightSum : 0.0f;
  // Moves level from the three front speakers to the two rear ones with the sum unchanged. At u =
  // 0 it is 3 x 0.04917 out and 2 x 0.07375 in, which leaves half the total on each side.
  const f32 front = h * (0.2f - 0.5f * 0.33333f) * l;
  const f32 back = h * (0.25f - 0.2f) * l;
  g[kFL] -= front;
  g[kFR] -= front;
  g[kFC] -= front;
  g[kBL] += back;
  g[kBR] += back;
}

void sSoundN::gainBump(f32 g[kChannelMax], f32 w, s32 centerVolume) {
  // Read before the loop below changes g[kFC]. With a centre gain present, the front lift is
  // scaled from 1 at centre volume 0 down to 0.82 at 127.
  const f32 k = g[kFC] == 0.0f ? 1.0f : (1.0f - f32(centerVolume) / 127.0f) * 0.18f + 0.82f;
  for (u32 c : {kFL, kFR, kFC}) g[c] += bumpOf(g[c]) * k * w;
  for (u32 c : {kLFE, kBL, kBR}) g[c] += bumpOf(g[c]) * w;
}

// The curve and directional sets are evaluated by their own classes; without
// one every factor is 1.
// The angle folded into 0..pi (0 straight ahead) as a fraction of pi.
f32 sSoundN::directionalFactor(s32 curveId, s32 angle) const {
  const rSoundDirectionalSet* set =
      mpDirectionalSet ? mpDirectionalSet->castTo<rSoundDirectionalSet>() : nullptr;
  if (!set || curveId == -1) return 1.0f;
  // Left and right mirror each other: 2048 and 0 both give 0.5, and 3072, straight behind, gives
  // 1.
  s32 t = (angle - 1024) & 4095;
  if (t > 2048) t = 4096 - t;
  return set->evaluate(u32(curveId), f32(t) / 2048.0f);
}

f32 sSoundN::curveFactor(s32 curveId, u32 kind, f32 distance) const {
  const rSoundCurveSet* set = mpCurveSet ? mpCurveSet->castTo<rSoundCurveSet>() : nullptr;
  return set ? set->factor(curveId, kind, distance) : 1.0f;
}

u32 sSoundN::listenersOf(const Voice& voice) const {
  // A voice's own mask wins over the active listener; bits past the four listeners are dropped.
  if (voice.mListenerMask) return voice.mListenerMask & 15u;
  // The property writes the index as is: one past the four means listener 0.
  return mActiveListeningIndex < kListenerNum ? 1u << mActiveListeningIndex : 1u;
}

void sSoundN::updateVoice3D(Voice& voice) {
  f32 change = 0.0f;
  if (voice.mpSpeakerSet) {
    change = speakerSetChange(voice);
  } else {
    // In position mode 2 a mono voice follows a joint. If no unit is found, the last position
    // stays in use.
    uCoord* unit = voice.mPositionMode == 2 ? jointUnitOf(voice) : nullptr;
    if (unit && voice.mChannelCount == 1) {
      const ZeMatrix& joint = unit->getJointMatrix(voice.mJoint);
      for (u32 k = 0; k < 3; ++k) voice.mPosition[k] = joint.m[3][k];
    }
    const u32 listeners = listenersOf(voice);
    f32 previous = 0.0f, current = 0.0f;
    u32 used = 0;
    for (u32 i = 0; i < kListenerNum; ++i) {
      if (!(listeners & (1u << i))) continue;
      const f32* at = mListeners[i].mMatrix + 12;
      const f32 dx = voice.mPosition[0] - at[0], dy = voice.mPosition[1] - at[1],
                dz = voice.mPosition[2] - at[2];
      const f32 distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      // The stored distance is last update's value and has to be added before it is overwritten
      // below.
      previous += voice.mDistances[i];
      current += distance;
      voice.mDistances[i] = distance;
      ++used;
    }
    voice.mPreviousDistance = used ? previous / f32(used) : 0.0f;
    change = used ? current / f32(used) - voice.mPreviousDistance : 0.0f;
  }
  voice.mDopplerShift = 0;
  if (voice.mDopplerScaler > 0.0f) {
    // The distance change per second: per frame, times the frames per second.
    f32 fps = mFixedFps > 0.0f ? mFixedFps : 1000.0f / mFrameTime, frameFactor = 1.0f;
    if (mFixedFps <= 0.0f && sMain::get()) {
      fps = sMain::get()->mFps;
      frameFactor = sMain::get()->mDeltaTime > 0.0f ? sMain::get()->mDeltaTime : 1.0f;
    }
    // A change of 2 units in a frame at 60 fps with a factor of 2 is 60 units per second. Positive
    // means the source is receding.
    const f32 speed = change * fps / frameFactor;
    // The floor keeps the logarithm's argument positive for very fast approaches and limits the
    // rise to about 3986 cents before scaling. Approaching at half the sonic speed gives +1200
    // cents, receding at a tenth of it about -165.
    const f32 f = std::max(mSonicSpeed + speed, 0.1f * mSonicSpeed);
    const f32 cents = 1200.0f * std::log2(mSonicSpeed / f) * mDopplerMasterScaler * voice.mDopplerScaler;
    voice.mDopplerShift = std::isfinite(cents) ? s32(cents) : 0;
  }
}

void sSoundN::shapeGains(const Voice& voice, s32 angle, f32 g[kChannelMax], f32 distance, bool interior) const {
  speakerGains(angle, g);
  f32 w = 1.0f;
  if (interior && voice.mInteriorDistance > distance) {
    // The test above guarantees a divisor greater than 0 and a u below 1.
    const f32 u = distance / voice.mInteriorDistance;
    interiorSpread(g, u, angle);
    w = u;
  }
  const f32 centre = f32(voice.mCenterVolume) / 127.0f;
  // What the centre volume takes from the centre goes half to each front side: a centre gain of
  // 0.8 at volume 0 becomes 0.4 more in FL and in FR.
  const f32 spill = (1.0f - centre) * g[kFC] / 2.0f;
  g[kFL] += spill;
  g[kFR] += spill;
  g[kFC] *= centre;
  // Last, because the lift depends on the final split. w shrinks it to nothing at the listener.
  gainBump(g, w, voice.mCenterVolume);
}

void sSoundN::updateVoiceGains(Voice& voice, f32 factor) {
  // A category out of range gives a master volume of 0, which silences the voice.
  const f32 master = voice.mCategory < kCategoryNum ? f32(mMasterVol[voice.mCategory]) : 0.0f;
  const f32 b = factor * master / 127.0f;
  const f32 vol = b * f32(voice.mVolume) / 127.0f;
  const f32 snd = b * f32(voice.mEffectSend) / 127.0f;
  const f32 lfe = b * f32(voice.mLfeSend) / 127.0f;
  f32* out = voice.mGains;
  // Cleared first, since a channel count that no branch below handles must end up silent.
  std::fill(out, out + kChannelMax, 0.0f);
  voice.mEffectSendGain = 0.0f;
  auto shape = [&](s32 angle, f32 g[kChannelMax], f32 distance, bool interior) {
    shapeGains(voice, angle, g, distance, interior);
  };
  if (voice.mpSpeakerSet) {
    speakerSetGains(voice, vol, snd, lfe);
  } else if (voice.mChannelCount == 2) {
    // Stereo goes straight to the front pair, without panning, listener volumes or distance
    // curves.
    out[kFL] = out[kFR] = vol;
    out[kLFE] = lfe;
    voice.mEffectSendGain = snd;
  } else if (voice.mChannelCount == 6) {
    for (u32 c : kMainChannels) out[c] = vol;
    out[kLFE] = lfe;
    voice.mEffectSendGain = snd;
  } else if (voice.mChannelCount == 1 && voice.mPositionMode == 0) {
    // Pan has 256 steps to a turn, so 64 is straight ahead. The voice has no place in the world
    // here: distance curves and the interior spread do not apply.
    const s32 angle = voice.mPan * 16;
    const f32 t = directionalFactor(voice.mDirectionalCurveID, angle);
    f32 g = 1.0f;
    const u32 listeners = listenersOf(voice);
    for (u32 i = 0; i < kListenerNum; ++i)
      if (listeners & (1u << i)) g *= voice.mListenerVolumes[i];
    shape(angle, out, 0.0f, false);
    for (u32 c : kMainChannels) out[c] *= g * t * vol;
    out[kLFE] = g * t * lfe;
    voice.mEffectSendGain = g * t * snd;
  } else if (voice.mChannelCount == 1) {
    const u32 listeners = listenersOf(voice);
    f32 totals = 0.0f, largest = 0.0f;
    u32 used = 0;
    for (u32 i = 0; i < kListenerNum; ++i) {
      if (!(listeners & (1u << i))) continue;
      // Angles are refreshed just while the voice is marked dirty and otherwise reused. A pan of
      // -1 asks for the angle from the position; another value fixes it.
      if (voice.mb3DDirty)
        voice.mAngles[i] =
            voice.mPan == -1 ? angleOf(mListeners[i].mInverse, voice.mPosition) : voice.mPan * 16;
      const s32 angle = voice.mAngles[i];
      const f32 distance = voice.mDistances[i];
      const f32 o = directionalFactor(voice.mDirectionalCurveID, angle);
      const f32 listenerVolume = voice.mListenerVolumes[i];
      f32 g[kChannelMax];
      shape(angle, g, distance, true);
      const f32 h = listenerVolume * o * curveFactor(voice.mVolumeCurveID, 0, distance) * vol;
      f32 total = 0.0f;
      for (u32 c : kMainChannels) {
        out[c] += h * g[c];
        total += h * g[c];
      }
      // LFE and the effect send take the loudest listener's value, so they need no scaling down
      // after the loop.
      out[kLFE] = std::max(out[kLFE], listenerVolume * o * curveFactor(voice.mLfeCurveID, 2, distance) * lfe);
      voice.mEffectSendGain = std::max(
          voice.mEffectSendGain, listenerVolume * o * curveFactor(voice.mEffectCurveID, 1, distance) * snd);
      // The sums let the main channels be scaled back afterwards: listeners giving 0.6 and 0.2 add
      // up to 0.8, which is multiplied by 0.6 / 0.8 back to 0.6.
      totals += total;
      largest = std::max(largest, total);
      ++used;
    }
    // Several listeners sound as loud as the loudest one alone.
    if (used > 1 && totals > 0.0f)
      for (u32 c : kMainChannels) out[c] *= largest / totals;
  }
  // A NaN or infinity from a position, curve or volume becomes silence here and does not stay in
  // the voice's gains.
  for (u32 c = 0; c < kChannelMax; ++c) out[c] = finiteOrZero(out[c]);
  voice.mEffectSendGain = finiteOrZero(voice.mEffectSendGain);
}
