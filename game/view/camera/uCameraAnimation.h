// The key-framed camera (the controller's mAnim, also made on its own through
// its class record): a list of key poses (eye, target, roll and field of view
// at a time, each with an interpolation type) turned once into eight cubic
// Hermite channels, which the camera evaluates against its own timer.
#pragma once

#include "game/view/camera/uCameraBase.h"

class uCameraAnimation : public uCameraBase {
  ZE_DTI_DECLARE(uCameraAnimation)
public:
  // Key records kept, and keys a channel has room for.
  static constexpr u32 kKeyMax = 32;
  static constexpr u32 kChannelKeyMax = 15;
  static constexpr u32 kChannelNum = 8;
  static constexpr f32 kDefaultFov = 40.0f;
  // Interpolation types of a key.
  enum KeyType : u32 { kSmooth = 0, kSlope = 1, kStep = 2 };

  // One key pose; a field of view of 0 or less means 40.
  struct Key {
    ZeVector3 mEye{0, 0, 0};
    ZeVector3 mTarget{0, 0, 0};
    f32 mRoll = 0.0f;  // degrees
    f32 mFov = 0.0f;   // degrees
    f32 mTime = 0.0f;  // seconds
    u32 mType = kSmooth;
  };

  // The channels, self-contained: a header, then eight channels of n key
  // times and n triples (value, in-tangent, out-tangent). Channel positions
  // are offsets in words from the start of the channel data until relocate
  // turns them into pointers.
  struct ChannelBlock {
    static constexpr u32 kChannelWords = 1 + 4 * kChannelKeyMax;
    u32 mZero = 0;
    u32 mRelocated = 0;
    f32 mEnd = 0.0f;
    u32 mChannelNum = 0;
    u32 mOffset[kChannelNum] = {};
    const u32* mpChannel[kChannelNum] = {};
    u32 mWords[kChannelNum * kChannelWords] = {};
  };
  // What an evaluation gives.
  struct Pose {
    ZeVector3 mEye{0, 0, 0};
    ZeVector3 mTarget{0, 0, 0};
    f32 mRoll = 0.0f;
    f32 mFov = 0.0f;
  };

  uCameraAnimation() { reset(); }
  void registerProperties(ZePropertyList* list) override;
  // Aims = the current pose, no keys and no channels, time 0, a cut and a
  // blend of 0 s asked for, no tracking and no wall push.
  void reset() override;
  // Plays the channels at Timer; a camera without channels is never updated
  // (the controller sets them before it makes this its base camera).
  void update(f32 dt) override;

  // Copies the key to the next record; false once all 32 are in use.
  bool addKey(const Key& key);
  u32 getKeyNum() const { return mKeyNum; }
  const Key& getKey(u32 n) const { return mKey[n]; }
  // Builds this camera's own block from its keys, relocates it and plays it.
  void buildOwnChannels();
  // Writes the channels of the first min(n, 15) keys; none with n 0.
  static void buildChannels(u32 keyNum, const Key* keys, ChannelBlock* block);
  static void relocate(ChannelBlock* block);
  // The pose at `time` (clamped to the end); false when the block is not
  // relocated or the time lies beyond the end.
  static bool evaluate(const ChannelBlock* block, f32 time, Pose* out);
  void setAnimation(const ChannelBlock* block) { mpAnimation = block; }
  const ChannelBlock* getAnimation() const { return mpAnimation; }

  f32 Timer = 0.0f;

private:
  const ChannelBlock* mpAnimation = nullptr;
  ChannelBlock mBlock;
  Key mKey[kKeyMax];
  u32 mKeyNum = 0;
};
