// The game's effect unit: the engine effect unit with what the game adds.
// Effects the effect system spawns are listed there under a handle, by which
// game code finds and kills them later. Its particles are lit and pushed by
// the stage's area effect zones (or by the light linker while it runs), hit
// effects are spawned where particles strike certain surfaces, move type 16
// shakes the play cameras, group sounds play through the game's sound system
// (silent in event mode), and near-normal speeds step at the normal rate.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "effect/particle/uEffectVFR.h"

class EffectArrayElement;

class uNoxEffect : public uEffectVFR {
  ZE_DTI_DECLARE(uNoxEffect)
public:
  // Bit of the effect flag word that a pawn's restart switches on.
  static constexpr u32 kEffectFlagRestart = 0x10;
  // The frame step snaps to the normal rate within this of speed 1.
  static constexpr f32 kSnapRange = 0.3f;
  // A wind zone's blend rises by this per unit of delta time.
  static constexpr f32 kWindBlendStep = 0.1f;
  // Surface attributes that stop a particle and spawn its hit effect (unless
  // the collision flags hold both kHitKeep bits), and the one that only spawns it.
  static constexpr u32 kAttrStop = 0x80400, kAttrSpawnOnly = 0x40000, kHitKeep = 0x400 | 0x80000;
  static constexpr u32 kHitEffectLine = 19, kHitEffectRelation = 4;
  // Zone data kinds of the area effect entries.
  enum ZoneKind : u32 { kZoneWind, kZoneColor, kZoneRain, kZoneEfl };
  static constexpr u32 kQuakeKey = 8;
  static constexpr f32 kQuakeFrameRate = 30.0f;
  // Move type 16's camera quake, in the game's own part of a type-16
  // particle block, after the part every type shares: the no-quake byte,
  // then the attack, hold and release frame counts (s32, at 30 a second),
  // the amplitude (three f32), the wave's start radius, speed and
  // attenuation, the life (s32 frames), roll and pivot, and the flag word
  // (bit 0 separate target, bit 1 strong table).
  struct QuakeField {
    static constexpr u32 kNoQuake = 424, kAttack = 428, kHold = 432, kRelease = 436, kAmplitude = 440,
                         kStartRadius = 452, kSpeed = 456, kAttenuation = 460, kLife = 464, kRoll = 468,
                         kPivot = 472, kFlags = 476, kEnd = 480;
  };

  // A group's zone record, filled from the zones at its emitter (wind) and at
  // the unit (colour) when the groups are built.
  struct ZoneRecord {
    ZeVector4 mColor{0, 0, 0, 0};  // "Color", each byte / 255
    f32 mColorRate = 0.0f;         // "R"
    f32 mIntensity = 0.0f;         // "Intensity"
    f32 mIntensityRate = 0.0f;     // "R2"
    s32 mChannel = 0;              // "ColorCorrectType"
    f32 mEnvMapPower = 0.0f;
    ZeVector3 mWindDir{0, 0, 0};
    f32 mWindPower = 0.0f;
    u8 mbWindValid = 0;
  };

  uNoxEffect();
  // Leaves the effect system's list (when the system is still there).
  ~uNoxEffect() override;

  virtual void setRestart(bool on) {
    mEffectFlags = on ? (mEffectFlags | kEffectFlagRestart) : (mEffectFlags & ~kEffectFlagRestart);
  }

  // Registers with the effect system while unlisted.
  void init() override;
  // The parent's viewport byte copied in, the engine move, a dead parent let go.
  void move() override;

  void* allocWork(u32 size) override { return uEffectVFR::allocWork(size); }
  void freeWork(void* block) override { uEffectVFR::freeWork(block); }
  uEffectVFR* createChildUnit() override;
  bool buildGroups() override;
  void updateDeltaTimeRate() override;
  void updateGroup(Group& group) override;
  // Slot 40: the group's wind, blended toward the zone's wind by a share
  // kept in the particle's user bytes.
  u32 applyWind(Group& group, u8* moveData, ZeVector3& position) override;
  // Slot 41: the stage's segment query by the effect system's kind and mask.
  HitInfo* testSegment(HitInfo* hit, u8* flags, const ZeSegment& segment, const u8* childParam) override;
  // Slot 47: the zone lighting of each colour word.
  void onParticleUpdated(Group& group, u32* colours, u32 colourNum, void* key, ZeVector3* position) override;
  // Slot 48: the zone's environment map power.
  f32 adjustSpawnValue(Group& group, const ZeVector3& position, f32 value) override {
    return blendEnvMapPower(group, position, value);
  }
  // The routines behind the slots.
  s32 pushByWind(Group& group, u8* blend, ZeVector3& position, f32 scale);
  bool testParticleCollision(ParticleHit* hit, u8* outFlag, const ZeSegment& segment, const CollisionDef* def);
  void lightParticle(Group& group, u32& colour, u32 selector, f32& intensity, const ZeVector3& position);
  f32 blendEnvMapPower(Group& group, const ZeVector3& position, f32 value);
  void initCustomParticle(Group& group, u8* particle, f32 value) override;
  void playGroupSound(Group& group, cResource* request, u32 number) override;
  void stopGroupSound(Group& group, cResource* request, u32 number) override;

  ZoneRecord* getZoneRecord(const Group& group) const { return static_cast<ZoneRecord*>(group.mpZone); }
  // The unit's world position (joint -1).
  ZeVector3 getUnitWorldPos() const;
  // The shortest turn from +Z onto the unit direction d; nearly opposite
  // (dot below -0.999), the half turn about +Y.
  static ZeQuaternion arcFromZ(const ZeVector3& d);
  // Ends an owned effect unit for good: its keep flag cleared, then killed;
  // on a held move line it leaves the line and is deleted at once instead,
  // and so is a unit that no line holds.
  // The game holds the effect lines from the stop of its leave until the
  // next stage loads (the title plays with them held), so a unit killed
  // there when its stage or its player goes would outlive every owner.
  // Only from the main thread outside the lines' moves.
  static void endOwned(uNoxEffect* effect);

  // Zone lighting is asked for by the first group's generator options word
  // (bit 30), and the per-use zone lookup with it (bit 31).
  static constexpr u32 kZoneLighting = 0x40000000u, kZonePerUse = 0x80000000u;
  u8 mbZoneLighting = 0;
  u8 mbZonePerUse = 0;
  uNoxEffect* mpNext = nullptr;  // link in the effect system's list
  uNoxEffect* mpPrev = nullptr;  // the link back, so ending one needs no walk
  s32 mHandle = -1;              // -1 while not listed
  // Every move copies the parent's viewport byte into the unit's own.
  u8 mbInheritViewMask = 1;
  // Survives the event mode's clearing of line 19 (auto effects set it).
  u8 mbKeepInEvent = 0;
  u32 mEffectFlags = 0;
  cUnitHandle mpCharacter;  // the character a pawn's common effect belongs to

  // What a particle's hit on a surface of attribute word `attr` does: bit 0
  // set stops it (the out flag), and the number of hit effects it spawns
  // (0-2) in bits 1-2.
  static u32 hitOutcome(u32 attr, u32 collisionFlags);
  // The hit effect of a collision definition at the point (nothing for an
  // empty path or a list that cannot be had).
  static void spawnHitEffect(const CollisionDef& def, const ZeVector3& point);

protected:
  // The light linker's effect queries run (its effect switch is on).
  static bool isLinkerActive();
  // The zone entry of the kind at the point for the channel, null for none.
  static EffectArrayElement* findZone(const ZeVector3& point, u32 kind, u32 channel);
};

// An effect spawned on a pawn: fades out in the views the pawn is faded in,
// keeps running in event mode and always updates. The owner is let go when
// it dies or stops being a pawn.
class uAutoEffect : public uNoxEffect {
  ZE_DTI_DECLARE(uAutoEffect)
public:
  static constexpr f32 kFadeSlope = 0.15f;
  uAutoEffect();
  void move() override;
  void draw(cTrans* context) override;
  // The fade of view fade c: c - (1 - c) x 0.15, never below 0.
  static f32 fadeOf(f32 c);
  // Draw types that take the fade and the view record.
  static bool takesFade(u32 type);
  static bool takesViewRecord(u32 type);
  cUnitHandle mpOwnerPawn;
};
