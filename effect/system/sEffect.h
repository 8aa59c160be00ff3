// The effect system of the effect set units: the fixed seed of event
// playback, the creation services through which actor-model emitters and
// spawning elements make effect and generator units, and the one shared
// radial-blur screen filter that effect elements claim by priority.
#pragma once

#include <cstdint>

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "effect/system/sEffectBase.h"

class cResource;
class cUnit;
class rEffectSetDataList;
class uCoord;
class uEffectEdit;
class uEffectGenerator;
class uRadialBlurFilter;

class sEffect : public sEffectBase {
  ZE_DTI_DECLARE(sEffect)
public:
  static constexpr u32 kEventRandomSeed = 0x19700709;
  static constexpr u32 kEmitterNum = 8;
  static constexpr f32 kBaseFps = 60.0f;

  // Keys of a claim are pointer-width: elements use their own addresses.
  using Key = std::uintptr_t;

  // What an effect element hands over with its radial blur each frame.
  struct RadialBlurParams {
    u32 mFadeFlags = 0;  // kFade* bits
    u32 mPriority = 4100;
    u16 mPass = 5;
    f32 mBlurStart = 1.0f, mBlurWidth = -0.1f;
    f32 mStartZ = 0.0f, mEndZ = 10000.0f;
    f32 mStartW = 0.5f, mEndW = 1.0f;
    f32 mStartH = 0.5f, mEndH = 1.0f;
    u8 mSrcBlend = 5, mDstBlend = 2, mBlendOp = 0, mSamples = 16;
    f32 mBrightThreshold = 0.0f;
    ZeVector4 mColor{1, 1, 1, 1};
  };
  enum : u32 { kFadeColor = 0x1, kFadeAlpha = 0x2, kFadeBlurWidth = 0x4 };

  // The shared radial blur: who holds it, with which keys and priority, and
  // the parameters the holder last set. Owner and filter are handles, so a
  // deleted unit reads as gone rather than as a stale pointer.
  class RadialBlurControl {
  public:
    RadialBlurControl() { reset(); }
    virtual ~RadialBlurControl() = default;
    // Forgets the claim and the filter (an existing filter is not killed)
    // and restores the parameter defaults.
    virtual void reset();
    virtual bool claim(cUnit* owner, Key key1, Key key2, u32 priority, u32 fallbackLine);
    virtual bool release(cUnit* owner, Key key1, Key key2);
    // Once per move: drops a dead owner or filter, ends a filter nobody
    // holds, and copies the parameters to a held filter.
    virtual void update();
    bool setParams(cUnit* owner, Key key1, Key key2, const ZeVector3& position, f32 fade,
                   const RadialBlurParams& params);
    bool isHeld() const { return mOwner.get() || mKey1 != 0 || mKey2 != 0; }

    cUnitRef<uRadialBlurFilter> mFilter;
    cUnitHandle mOwner;
    Key mKey1 = 0, mKey2 = 0;
    u32 mClaimPriority = 0;
    RadialBlurParams mParams;
    ZeVector3 mPosition{0, 0, 0};
    f32 mFade = 1.0f;
    u32 mSourceWord = 0;

  private:
    bool matches(cUnit* owner, Key key1, Key key2) const;
    void copyToFilter(uRadialBlurFilter* filter) const;
  };

  sEffect();
  ~sEffect() override;
  static sEffect* get() { return spInstance; }

  // One key of an element's key array: the value its drawing reads, the
  // control byte (duration in bits 0-4, begin marker 0x20 acted on walking
  // backward, end marker 0x40 acted on walking forward, stop 0x80) and the
  // keys a marker without the stop bit jumps.
  struct KeyEntry {
    static constexpr u8 kDurationMask = 0x1F, kBeginMarker = 0x20, kEndMarker = 0x40, kStop = 0x80;
    u16 mValue = 0;
    u8 mControl = 0;
    u8 mJump = 0;
  };
  // An element's place in its key array. The first five fields are the
  // element record's; the array's bounds are kept beside them so that key
  // data breaking its markers stops the cursor at the array's ends instead
  // of walking off them.
  struct KeyCursor {
    static constexpr u8 kFlagRunning = 0x80, kFlagEnded = 0x40, kFlagBackward = 0x01;
    const KeyEntry* mpKey = nullptr;
    u8 mSequence = 0;
    u8 mStartKey = 0;
    u8 mFlags = 0;
    u8 mCounter = 0;
    const KeyEntry* mpKeys = nullptr;
    u32 mKeyNum = 0;
    // The owner's set-up at emission: key `index` of the array (first key of
    // the sequence + start key), the counter at its duration plus one (8-bit).
    // An index outside the array leaves the cursor ended on no key.
    void start(const KeyEntry* keys, u32 keyNum, u32 index, u8 sequence, u8 startKey, u8 flags);
    bool isRunning() const { return mFlags & kFlagRunning; }
    bool isEnded() const { return mFlags & kFlagEnded; }
  };
  // One step of an element's key cursor: false only at the call that stops
  // the sequence at its end (running cleared, ended set); true otherwise,
  // also when the cursor is not running.
  static bool stepElementDelay(KeyCursor& cursor);
  // True when keys [first, first + count) of the array form a sequence that
  // the cursor can walk in the given direction without leaving it: every
  // move, a marker's jump as well, lands inside the sequence (so a forward
  // walk ends with an end marker and a backward one begins with a begin
  // marker). The effect data's loader refuses a sequence that fails.
  static bool validateKeySequence(const KeyEntry* keys, u32 keyNum, u32 first, u32 count, bool backward);

  // --- key tracks
  // A key track inside a key block: an 8-byte header (u16 key count, u8
  // loop, u8 interpolation kind 0 linear / 1 Hermite / 2 four-point cubic,
  // a free byte, u8 time base, u8 spawn-only, a free byte), then its keys,
  // each starting with its u32 frame. Tracks are read in place (the
  // block's alignment is not assumed); the evaluators trust a track that
  // validateKeyTrack accepted and keep no state.
  enum : u32 { kKeyTrackHeader = 8 };
  enum : u32 { kInterpLinear = 0, kInterpHermite = 1, kInterpCubic = 2 };
  struct KeyTrackHeader {
    u16 mKeyNum = 0;
    u8 mLoop = 0, mInterp = 0, mFree0 = 0, mTimeBase = 0, mSpawnOnly = 0, mFree1 = 0;
    static KeyTrackHeader read(const u8* track);
  };
  // The key strides by kind.
  struct KeyF32 { static constexpr u32 kStride = 12; };
  struct KeyVec3F32 { static constexpr u32 kStride = 28; };
  struct KeyVec3S16 {
    static constexpr u32 kStride = 16;
    // centre + (w mod (2 spread + 1)) - spread per axis, cut to 16 bits.
    static ZeVector3 pick(const u8* key, u32 wx, u32 wy, u32 wz);
  };
  struct KeyU16 {
    static constexpr u32 kStride = 8;
    // base + (low 16 bits of w mod (spread + 1)).
    static f32 pick(const u8* key, u32 w);
  };
  struct KeyS16 {
    static constexpr u32 kStride = 8;
    static f32 pick(const u8* key, u32 w);
  };
  struct KeyColor { static constexpr u32 kStride = 12; };
  // The random words a particle keeps for a vector track.
  struct KeyWords {
    u32 x = 0, y = 0, z = 0;
  };
  struct KeyPos {
    u32 index = 0;
    f32 fraction = 0;  // 0: the frame sits on key `index`
  };
  static KeyPos findKey(const u8* track, u32 stride, u32 frame);
  static f32 evalKeyFloat(const u8* track, u32 frame, f32 r);
  static ZeVector3 evalKeyVec3F(const u8* track, u32 frame, f32 rx, f32 ry, f32 rz);
  static ZeVector3 evalKeyVec3S16(const u8* track, u32 frame, const KeyWords& words);
  static ZeVector3 evalVectorKey(const u8* track, u32 frame, const KeyWords& words) {
    return evalKeyVec3S16(track, frame, words);
  }
  // An angle track's three angles at `clock`, in radians: the track holds
  // 4,096ths of a turn, each component times 2 pi / 4096 in single precision.
  static ZeVector3 evalAngleKey(u32 clock, const u8* track, const KeyWords& words);
  static constexpr f32 kAngleKeyUnit = 0.0015339808f;
  // 0 below zero, else cut toward zero (65535 at most).
  static u16 evalKeyU16(const u8* track, u32 frame, u32 w);
  // Cut toward zero, no clamp to 16 bits.
  static s32 evalKeyS16(const u8* track, u32 frame, u32 w);
  static u32 evalKeyColor(const u8* track, u32 frame, f32 r);
  // Red, green, blue, alpha, each clamped to 0-255 and cut toward zero,
  // into 0xAARRGGBB.
  static u32 packColor(const f32 rgba[4]);

  // The build's check of one track at `offset` of a key block of `size`
  // bytes, keys of `stride` bytes: kTrackGood, kTrackConstant (readable
  // key 0 but broken otherwise: frames not rising, a loop of no length, a
  // cubic window past the keys, an unknown interpolation kind is fine),
  // or kTrackOutside (header or key 0 outside the block).
  enum KeyTrackCheck : u8 { kTrackGood, kTrackConstant, kTrackOutside };
  static KeyTrackCheck validateKeyTrack(const u8* block, u32 size, u32 offset, u32 stride);
  // What the build puts in place of a kTrackConstant track: its header
  // with one key, then its key 0 (kKeyTrackHeader + stride bytes to `out`).
  static void flattenKeyTrack(const u8* track, u32 stride, u8* out);
  // The track of directory slot `slot` of a key table, or null (no table,
  // offset 0).
  static const u8* getKeyTrack(const u8* table, u32 slot);

  void registerProperties(ZePropertyList* list) override;  // slot 3: the base's list
  void cleanup() override;                                 // slot 5
  void move() override;                                    // slot 6

  // Slot 16: the default base rate of every effect set unit.
  virtual f32 getBaseFps() const { return kBaseFps; }
  // Slots 17-19: new effect and generator units, not yet on a move line
  // (the caller adds them); null when the "Unit" heap refuses. Position,
  // direction and model may be null; motionSeed -1 means none. A unit whose
  // set-up failed has already ended itself; the caller gets it all the same.
  virtual uEffectEdit* createEffectEditFromList(rEffectSetDataList* list, const ZeVector3* position,
                                                const ZeVector3* direction, uCoord* model, u32 jointNo,
                                                u32 synchroFlag, s32 groupNo, s32 materialNo, s32 motionSeed,
                                                bool decrease);
  virtual uEffectEdit* createEffectEdit(cResource* setData, const ZeVector3* position,
                                        const ZeVector3* direction, uCoord* model, u32 jointNo,
                                        u32 synchroFlag, bool decrease);
  virtual uEffectGenerator* createGenerator(const ZeVector3* direction, rEffectSetDataList* list,
                                            const ZeVector3* position, uCoord* model, u32 jointNo,
                                            u32 synchroFlag, s32 groupNo, s32 materialNo, bool decrease);
  // Slot 20: emitters an actor model carries.
  virtual u32 getEmitterNum() const { return kEmitterNum; }
  // The move line given to new effects (base slot 11).
  u32 getDefaultMoveLine() const { return getUnitMoveLine(11); }

  // The shared radial blur, under the system's lock. A claim of lower
  // priority than the holder's fails; an equal or higher one takes over and
  // keeps the filter. The first successful claim makes the filter (on the
  // owner's move line + 1); a claim whose filter cannot be made fails.
  bool claimRadialBlur(cUnit* owner, Key key1, Key key2, u32 priority);
  // Only the holder (owner and both keys) releases or sets parameters.
  bool releaseRadialBlur(cUnit* owner, Key key1, Key key2);
  bool setRadialBlurParams(cUnit* owner, Key key1, Key key2, const ZeVector3& position, f32 fade,
                           const RadialBlurParams& params);
  const RadialBlurControl& getRadialBlurControl() const { return mRadialBlur; }

private:
  RadialBlurControl mRadialBlur;
  static sEffect* spInstance;
};
