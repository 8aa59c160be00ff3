// Sound system: voices played through a speaker set. Each channel sounds from
// its own virtual speaker (an emitter), placed and weighted for every listener
// by the set, then panned from where it lies as seen by the listeners.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/unit/uCoord.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundSpeakerSetXml.h"
#include "sound/sSoundN.h"

// A voice's copy of the one set it plays through, as set entry 0 of tables in
// the speaker set's own form.
struct sSoundN::SpeakerSetTables {
  rSoundSpeakerSetXml::Tables mTables;
};

namespace speakerset {
enum : u32 { kFL, kFR, kFC, kLFE, kBL, kBR };
constexpr u32 kMainChannels[5] = {kFL, kFR, kFC, kBL, kBR};
constexpr u32 kLfeChannel = 3;  // a voice's channel 3 is its low-frequency channel

// Table words hold floats as raw bits, so 0x3F800000 reads as 1.0; the copy avoids aliasing
// trouble.
f32 floatOf(u32 bits) {
  f32 v;
  std::memcpy(&v, &bits, sizeof(v));
  return v;
}

// The sum is done in 64 bits, so a huge count cannot wrap round and pass. With size 10, first 8
// and count 2 fit, while count 3 does not; a negative first never fits.
bool rangeFits(s32 first, u64 count, u64 size) { return first >= 0 && u64(first) + count <= size; }

void setIdentity(f32* m) {
  std::fill(m, m + 16, 0.0f);
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

f32 finiteOrZero(f32 x) { return std::isfinite(x) ? x : 0.0f; }

// Copies set `index` of the request's tables into `out` as its only set. A
// speaker count other than 1, 2 and 6, or speakers or points outside the
// tables, leave the set without them: their channels stay silent.
void copySet(const SoundSpeakerTables& in, u32 index, rSoundSpeakerSetXml::Tables& out) {
  out.mSets.clear();
  out.mSpeakers.clear();
  out.mCurves.clear();
  out.mPoints.clear();
  // The index is not checked here: bindSpeakerSet has already proved that it lies inside m1.
  const SoundSpeakerTables::Entry1& set = in.m1[index];
  rSoundSpeakerSetXml::SetEntry entry;
  entry.mCoordinate = set.mWords[0];
  // Only the low byte of the word is the speaker count.
  const u32 count = set.mWords[1] & 0xFF;
  const bool known = count == 1 || count == 2 || count == 6;
  if (known && rangeFits(set.mNext, count, in.m2.size())) {
    entry.mSpeakerNum = u8(count);
    entry.mFirstSpeaker = 0;
  }
  // Speakers that name the same request curve share one local copy. If speakers 0 and 1 both name
  // curve 7, the first adds it as local curve 0 and the second finds it there. A speaker adds at
  // most one curve, so the array needs one slot per speaker.
  s32 curveOf[rSoundSpeakerSetXml::kSpeakerMax] = {};  // the request's curve index of each local curve
  for (u32 k = 0; k < entry.mSpeakerNum; ++k) {
    const SoundSpeakerTables::Entry2& from = in.m2[u32(set.mNext) + k];
    rSoundSpeakerSetXml::SpeakerEntry speaker;
    for (u32 a = 0; a < 3; ++a) {
      speaker.mPosition[a] = floatOf(from.mWords[a]);
      speaker.mOrientation[a] = floatOf(from.mWords[3 + a]);
    }
    if (from.mNext >= 0 && u32(from.mNext) < in.m3.size()) {
      const s32* listed = std::find(curveOf, curveOf + out.mCurves.size(), from.mNext);
      if (listed == curveOf + out.mCurves.size()) {
        const SoundSpeakerTables::Entry3& c = in.m3[u32(from.mNext)];
        // The curve starts with no points and first point -1, and stays so when its point range
        // does not fit the table.
        rSoundSpeakerSetXml::CurveEntry curve{0, floatOf(c.mWords[1]), floatOf(c.mWords[2]), -1};
        if (c.mWords[0] && rangeFits(c.mNext, c.mWords[0], in.m4.size())) {
          curve.mPointNum = c.mWords[0];
          curve.mFirstPoint = s32(out.mPoints.size());
          for (u32 p = 0; p < c.mWords[0]; ++p) {
            const SoundSpeakerTables::Entry4& point = in.m4[u32(c.mNext) + p];
            out.mPoints.push_back({floatOf(point.mWords[0]), floatOf(point.mWords[1])});
          }
        }
        curveOf[out.mCurves.size()] = from.mNext;
        out.mCurves.push_back(curve);
      }
      // The search finds the entry just added or the earlier one, and its offset is the local
      // curve index. Speakers whose curve index is out of range keep the default mCurve.
      speaker.mCurve = s32(std::find(curveOf, curveOf + out.mCurves.size(), from.mNext) - curveOf);
    }
    out.mSpeakers.push_back(speaker);
  }
  out.mSets.push_back(entry);
}
}  // namespace speakerset


sSoundN::Voice::~Voice() { delete mpSpeakerTables; }

// Expects mpSpeakerSet to point at an entry of tables.m1 and copies that set, so later calls read
// the voice's own tables and not the request's. A pointer outside m1 unbinds the set.
void sSoundN::bindSpeakerSet(Voice& voice, const SoundSpeakerTables& tables) {
  const auto* entry = static_cast<const SoundSpeakerTables::Entry1*>(voice.mpSpeakerSet);
  if (!entry) return;
  if (tables.m1.empty() || entry < tables.m1.data() || entry >= tables.m1.data() + tables.m1.size()) {
    voice.mpSpeakerSet = nullptr;
    return;
  }
  // The tables are allocated once per voice and refilled on later binds; the voice's destructor
  // frees them.
  if (!voice.mpSpeakerTables) voice.mpSpeakerTables = new SpeakerSetTables;
  speakerset::copySet(tables, u32(entry - tables.m1.data()), voice.mpSpeakerTables->mTables);
  for (auto& emitter : voice.mEmitterPositions) std::fill(std::begin(emitter), std::end(emitter), 0.0f);
  // With the distances at zero, the first speakerSetChange counts the full distance as change: a
  // lone emitter 5 units away gives 5.
  std::fill(std::begin(voice.mEmitterDistances), std::end(voice.mEmitterDistances), 0.0f);
}

// Gives the unit the voice is attached to, or null when there is none, it is no longer alive or it
// is not a uCoord. A dead unit's reference is cleared on the way.
uCoord* sSoundN::jointUnitOf(Voice& voice) {
  cUnit* unit = voice.mJointUnit.get();
  if (unit && !unit->isAlive()) {
    voice.mJointUnit.clear();
    unit = nullptr;
  }
  return unit ? unit->castTo<uCoord>() : nullptr;
}

// Moves the emitters to their place for this update and returns the mean change in their distance
// over the channels. Two channels going from 10 to 12 and from 10 to 11 give (2 + 1) / 2 = 1.5.
// speakerSetGains reads the positions and distances stored here, so this has to run first.
f32 sSoundN::speakerSetChange(Voice& voice) {
  if (!voice.mpSpeakerTables) return 0.0f;
  f32 attach[16];
  speakerset::setIdentity(attach);
  // Mode 1 attaches by position alone, written to the translation row; mode 2 takes the whole
  // joint matrix. Other modes, and mode 2 without a usable unit, keep the identity.
  if (voice.mPositionMode == 1) {
    std::copy(voice.mPosition, voice.mPosition + 3, attach + 12);
  } else if (voice.mPositionMode == 2) {
    if (uCoord* unit = jointUnitOf(voice)) {
      const ZeMatrix& joint = unit->getJointMatrix(voice.mJoint);
      for (u32 i = 0; i < 16; ++i) attach[i] = joint.m[i / 4][i % 4];
    }
  }
  std::copy(attach, attach + 16, voice.mAttachMatrix);
  // Cleared first, so a channel that no listener can place ends with weight 0 and speakerSetGains
  // skips it.
  for (auto& emitter : voice.mEmitterPositions) std::fill(std::begin(emitter), std::end(emitter), 0.0f);

  const rSoundSpeakerSetXml::Tables& tables = voice.mpSpeakerTables->mTables;
  const u32 listeners = listenersOf(voice);
  const u32 channels = std::min<u32>(voice.mChannelCount, kChannelMax);
  f32 change = 0.0f;
  for (u32 j = 0; j < channels; ++j) {
    f32 sum[4] = {};
    u32 used = 0;
    for (u32 i = 0; i < kListenerNum; ++i) {
      if (!(listeners & (1u << i))) continue;
      f32 position[3], weight;
      // Channels beyond the set's speakers, and sets of an unknown frame,
      // have no emitter: they stay silent.
      if (!rSoundSpeakerSetXml::evaluateSpeaker(tables, 0, j, mListeners[i].mInverse, attach, position,
                                                &weight))
        continue;
      for (u32 k = 0; k < 3; ++k) sum[k] += position[k];
      sum[3] += weight;
      ++used;
    }
    // Position and weight are averaged over the listeners that placed the speaker: x of 2 for one
    // and 4 for another gives 3. With none, the emitter stays at the origin and its distance
    // becomes 0.
    f32* emitter = voice.mEmitterPositions[j];
    if (used)
      for (u32 k = 0; k < 4; ++k) emitter[k] = sum[k] / f32(used);
    const f32 previous = voice.mEmitterDistances[j];
    const f32 distance = std::sqrt(emitter[0] * emitter[0] + emitter[1] * emitter[1] + emitter[2] * emitter[2]);
    voice.mEmitterDistances[j] = distance;
    change += distance - previous;
  }
  return channels ? change / f32(channels) : 0.0f;
}

// Fills one row of output gains and one send level per voice channel, from the emitters that
// speakerSetChange left. Rows and sends are zeroed before any test, so unused channels hold no
// gains from an earlier call.
void sSoundN::speakerSetGains(Voice& voice, f32 vol, f32 snd, f32 lfe) {
  static const f32 kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const u32 listeners = listenersOf(voice);
  const u32 channels = std::min<u32>(voice.mChannelCount, kChannelMax);
  for (u32 e = 0; e < kChannelMax; ++e) {
    f32* row = voice.mChannelGains[e];
    std::fill(row, row + kChannelMax, 0.0f);
    voice.mChannelSends[e] = 0.0f;
    // An emitter whose weight is 0 (no speaker behind it included) adds nothing.
    const f32 weight = voice.mEmitterPositions[e][3];
    if (e >= channels || !(weight != 0.0f)) continue;
    // Emitter positions are already relative to the listener, so the angle is taken against the
    // identity matrix.
    const s32 angle = angleOf(kIdentity, voice.mEmitterPositions[e]);
    const f32 distance = voice.mEmitterDistances[e];
    const f32 v = weight * directionalFactor(voice.mDirectionalCurveID, angle);
    const f32 volume = curveFactor(voice.mVolumeCurveID, 0, distance);
    const f32 effect = curveFactor(voice.mEffectCurveID, 1, distance);
    const f32 low = curveFactor(voice.mLfeCurveID, 2, distance);
    f32 totals = 0.0f, largest = 0.0f;
    u32 used = 0;
    for (u32 i = 0; i < kListenerNum; ++i) {
      if (!(listeners & (1u << i))) continue;
      const f32 factor = voice.mChannelVolumes[e][i];
      // The low-frequency channel feeds only the LFE output. It takes the loudest listener rather
      // than a sum, and neither vol nor the volume curve applies to it.
      if (e == speakerset::kLfeChannel) {
        row[speakerset::kLFE] = std::max(row[speakerset::kLFE], factor * v * low * lfe);
      } else {
        f32 g[kChannelMax];
        shapeGains(voice, angle, g, distance, true);
        const f32 h = v * volume * vol * factor;
        f32 total = 0.0f;
        for (u32 c : speakerset::kMainChannels) {
          row[c] += h * g[c];
          total += h * g[c];
        }
        // A mono voice has no low-frequency channel of its own, so its single channel feeds the
        // LFE output as well.
        if (channels == 1) row[speakerset::kLFE] = std::max(row[speakerset::kLFE], v * low * lfe * factor);
        totals += total;
        largest = std::max(largest, total);
        ++used;
      }
      voice.mChannelSends[e] = std::max(voice.mChannelSends[e], factor * v * effect * snd);
    }
    // Summing over several listeners would make the voice louder than any one of them hears it.
    // The row is scaled back to the loudest total: totals of 0.6 and 0.4 add up to 1.0, and the
    // factor 0.6 / 1.0 brings the row down to 0.6 while keeping the blended panning.
    if (used > 1 && totals > 0.0f)
      for (u32 c : speakerset::kMainChannels) row[c] *= largest / totals;
    // One infinite or NaN gain would spoil the whole mix, so such values become silence.
    for (u32 c = 0; c < kChannelMax; ++c) row[c] = speakerset::finiteOrZero(row[c]);
    voice.mChannelSends[e] = speakerset::finiteOrZero(voice.mChannelSends[e]);
  }
}

void sSoundN::getCallbackChannelPosition(f32 out[3], u32 n) const {
  out[0] = out[1] = out[2] = 0.0f;
  const Voice* voice = mpCallbackVoice;
  if (!voice || !voice->mpSpeakerSet || !voice->mpSpeakerTables || n >= kChannelMax) return;
  const f32* emitter = voice->mEmitterPositions[n];
  const auto& sets = voice->mpSpeakerTables->mTables.mSets;
  // In a listener-space set the emitter is returned as it stands, with no way back to the world.
  if (sets.empty() || sets[0].mCoordinate == rSoundSpeakerSetXml::kListenerSpace) {
    std::copy(emitter, emitter + 3, out);
    return;
  }
  // Back to the world through each listener the voice hears through.
  const u32 listeners = listenersOf(*voice);
  u32 used = 0;
  for (u32 i = 0; i < kListenerNum; ++i) {
    if (!(listeners & (1u << i))) continue;
    const f32* m = mListeners[i].mMatrix;
    // Row vector times matrix, with the translation in elements 12 to 14. The results are averaged
    // below; without listeners the output stays at zero.
    for (u32 k = 0; k < 3; ++k) out[k] += emitter[0] * m[k] + emitter[1] * m[4 + k] + emitter[2] * m[8 + k] + m[12 + k];
    ++used;
  }
  if (used)
    for (u32 k = 0; k < 3; ++k) out[k] /= f32(used);
}

// Gives the speaker's point as the set defines it, not the averaged emitter. Only attach-space
// points are moved, by the joint matrix or, without a live unit, by the voice's position.
void sSoundN::getCallbackSpeakerPosition(f32 out[3], u32 n) const {
  out[0] = out[1] = out[2] = 0.0f;
  Voice* voice = mpCallbackVoice;
  if (!voice || !voice->mpSpeakerSet || !voice->mpSpeakerTables) return;
  const rSoundSpeakerSetXml::Tables& tables = voice->mpSpeakerTables->mTables;
  if (tables.mSets.empty() || n >= tables.mSets[0].mSpeakerNum) return;
  const f32* point = tables.mSpeakers[u32(tables.mSets[0].mFirstSpeaker) + n].mPosition;
  std::copy(point, point + 3, out);
  if (tables.mSets[0].mCoordinate != rSoundSpeakerSetXml::kAttachSpace) return;
  uCoord* unit = voice->mJointUnit.get() && voice->mJointUnit.get()->isAlive()
                     ? voice->mJointUnit.get()->castTo<uCoord>()
                     : nullptr;
  if (unit) {
    const ZeMatrix& m = unit->getJointMatrix(voice->mJoint);
    for (u32 k = 0; k < 3; ++k)
      out[k] = point[0] * m.m[0][k] + point[1] * m.m[1][k] + point[2] * m.m[2][k] + m.m[3][k];
  } else {
    for (u32 k = 0; k < 3; ++k) out[k] += voice->mPosition[k];
  }
}
