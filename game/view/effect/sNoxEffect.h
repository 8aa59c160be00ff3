// The game's effect system: the engine's effect system that the main system
// makes, with what the game asks of it so far: spawning a core effect by key
// at a point, the hit effect of a physics contact, the stage's area effects
// and the event mode.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"
#include "effect/system/sEffectVFR.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "resource/cResourceRef.h"

class cUnit;
class uAdhesion;
class uNoxEffect;
class AHEffectColor;
class EffectArrayElement;
class ZeDTI;
class ZeString;

class sNoxEffect : public sEffectVFR {
  ZE_DTI_DECLARE(sNoxEffect)
public:
  // The move line of effects spawned from a list.
  static constexpr u32 kEffectLine = 21;

  // Owner kinds of an effect key: the folder under "effect\efl" and the move line.
  enum KeyKind : u32 {
    kKindCore,
    kKindStage,
    kKindPlayer,
    kKindEnemy,
    kKindObject,
    kKindWeapon,
    kKindItem,
    kKindNpc,
    kKindEvent,
    kKindScreen,
    kKindNum
  };
  // Owner kind, id high byte, id low byte or stage number, effect number.
  // All zero is the core effect 0x00 number 0x00.
  struct EffectKey {
    enum Word : u32 { kKind, kIdHigh, kIdLow, kNo };
    u32 mWord[4] = {};
    // From the object's class name and ancestry and the number; a null
    // object (or a name of no owner kind) gives the all-zero key.
    void set(const cUnit* object, s32 number);
    // The same from a class record: stage areas "aS" and three decimal
    // digits, objects "uOm" and four hex digits, players, enemies and
    // weapons "u" two letters and two hex digits.
    static EffectKey fromClass(const ZeDTI* record, u32 number);
  };
  // The effect list's path of the key (no extension); empty for an unknown kind.
  static void makeEffectPath(ZeString& out, const EffectKey& key);
  // The same into a buffer, which no key's path fills (no heap text per spawn).
  static constexpr u32 kEffectPathMax = 96;
  static void makeEffectPath(char (&out)[kEffectPathMax], const EffectKey& key);
  // The move line effects of a kind run on (11, an unused line, for others).
  static u32 lineOfKind(u32 kind);

  // The weapon records of the effects, one per weapon id 0x100-0x1FF (word
  // 46: the hit-effect mask). The parameter system fills them at start-up.
  struct EffectParam {
    static constexpr u32 kWordNum = 80, kHitEffectMaskWord = 46;
    u32 mWord[kWordNum] = {};
  };
  static constexpr u32 kEffectParamNum = 256;
  // The record of an id whose bits 8-15 are 1 (its low byte's), else null;
  // higher bytes are ignored, so a weapon class id shifted right by 8 finds it.
  static EffectParam* getEffectParam(u32 id);

  // The held stage area-effect entry of the lowest Priority that has effect
  // data of the kind (0 wind, 1 colour, 2 rain, 3 effect lists; a colour
  // with a non-zero id must have ColorCorrectType 0 or the id) and whose
  // shape holds the point; null for none.
  EffectArrayElement* findParamEntry(const ZeVector3& point, u32 kind, u32 id) const;

  // Resources held for the stage, each once with one reference; the array
  // grows to twice its capacity plus two. releaseAll gives them back.
  void addResource(cResource* resource);
  u32 getResourceNum() const { return mResourceNum; }
  u32 getResourceCapacity() const { return mResourceCapacity; }
  cResource* getResource(u32 n) const { return n < mResourceNum ? mpResourceList[n] : nullptr; }
  void releaseAll();
  // What every spawn takes: the new effect's two generator selection masks,
  // its scale and its time coefficient.
  struct SpawnParam {
    // Spelt out (not member initialisers) so that the spawns below can take
    // a default parameter before this class is complete.
    SpawnParam()
        : mGeneratorMaskA(0xFFFFFFFFu), mGeneratorMaskB(0xFFFFFFFFu), mScale(1.0f, 1.0f, 1.0f), mDeltaTimeCoef(1.0f) {}
    u32 mGeneratorMaskA;
    u32 mGeneratorMaskB;
    ZeVector3 mScale;
    f32 mDeltaTimeCoef;
    void copy(const SpawnParam& from) { *this = from; }
  };
  // The move line of the key spawns' second forms.
  static constexpr u32 kGroup20Line = 20;
  // Free bytes the unit heap must keep for a new effect unit, and the
  // buffer size value a new unit is given.
  static constexpr u32 kNewUnitFreeMin = 0x100000, kNewUnitBufferSize = 16;
  // Slot 16: a new game effect unit, null when the unit heap is short.
  virtual uNoxEffect* newEffectUnit();
  u64 mUnitHeapFree = 0;  // the unit heap's largest free block as last measured, less the units made since
  // Slots 19-21: the particle collision kind and the two mask words.
  static constexpr u32 kParticleCollisionKind = 2, kParticleCollisionMask = 0x3FFFEF00,
                       kParticleCollisionMask2 = 0xFFFF7FFF, kParticleCollisionWord2 = 0x8000D000;
  virtual u32 getParticleCollisionKind() const { return kParticleCollisionKind; }
  virtual u32 getParticleCollisionMask() const { return kParticleCollisionMask; }
  virtual u32 getParticleCollisionWord2() const { return mParticleCollisionWord2; }
  // Slot 5 (also at construction): the area-hit list released, the engine's
  // cleanup, the particle filters set again, every listed effect killed.
  void cleanup() override;

  // The spawns of an effect list (0: no list or no unit made), each
  // listing the new unit, setting it up with the parameter and putting it
  // on the move line: at a position along a direction; at a world matrix;
  // at a position with an offset; on a unit's joint with an offset (with a
  // direction and a control nibble; as an auto effect kept in events).
  s32 spawnEffect(cResource* list, const ZeVector3& position, const ZeVector3& direction, u8 axisType,
                  const SpawnParam& param, u32 line);
  s32 spawnEffectAtMatrix(cResource* list, const ZeMatrix& matrix, const SpawnParam& param, u32 line);
  s32 spawnEffectWithOffset(cResource* list, const ZeVector3& position, const ZeVector3& offset,
                            const SpawnParam& param, u32 line);
  s32 attachEffectLight(cResource* list, cUnit* unit, s32 joint, const ZeVector3& offset, u8 axisType,
                        const SpawnParam& param, u32 line);
  s32 spawnOnJointDir(cResource* list, cUnit* unit, s32 joint, const ZeVector3& offset, const ZeVector3& direction,
                      u8 axisType, const SpawnParam& param, u32 line, s32 control);
  s32 spawnAutoOnJoint(cResource* list, cUnit* unit, s32 joint, const ZeVector3& offset, u8 axisType,
                       const SpawnParam& param, u32 line);
  // The key spawns: the key's effect list loaded now (a missing file gives
  // 0), spawned on the move line of the key's kind or on line 20. Most
  // callers take no direction, no joint or offset, axis type 4 and the
  // default parameter.
  static constexpr u8 kDefaultAxisType = 4;
  s32 spawnById(const EffectKey& key, const ZeVector3& position, const ZeVector3& direction = ZeVector3(0, 0, 0),
                u8 axisType = kDefaultAxisType, const SpawnParam& param = SpawnParam());
  s32 spawnByIdGroup20(const EffectKey& key, const ZeVector3& position,
                       const ZeVector3& direction = ZeVector3(0, 0, 0), u8 axisType = kDefaultAxisType,
                       const SpawnParam& param = SpawnParam());
  s32 spawnByIdAtMatrix(const EffectKey& key, const ZeMatrix& matrix, const SpawnParam& param);
  s32 spawnByIdOnModel(const EffectKey& key, const ZeMatrix& matrix, const SpawnParam& param);
  s32 spawnByIdWithOffset(const EffectKey& key, const ZeVector3& position, const ZeVector3& offset,
                          const SpawnParam& param);
  s32 spawnByIdWithOffsetGroup20(const EffectKey& key, const ZeVector3& position, const ZeVector3& offset,
                                 const SpawnParam& param);
  s32 spawnOnUnit(const EffectKey& key, cUnit* unit, s32 joint = -1, const ZeVector3& offset = ZeVector3(0, 0, 0),
                  u8 axisType = kDefaultAxisType, const SpawnParam& param = SpawnParam());
  s32 spawnOnUnitGroup20(const EffectKey& key, cUnit* unit, s32 joint = -1,
                         const ZeVector3& offset = ZeVector3(0, 0, 0), u8 axisType = kDefaultAxisType,
                         const SpawnParam& param = SpawnParam());
  s32 spawnOnUnitJoint(const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset,
                       const ZeVector3& direction, u8 axisType, const SpawnParam& param);
  s32 spawnOnUnitJointGroup20(const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset,
                              const ZeVector3& direction, u8 axisType, const SpawnParam& param);
  s32 spawnAutoOnUnit(const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset,
                      const ZeVector3& direction, u8 axisType, const SpawnParam& param);
  s32 spawnAutoOnUnitGroup20(const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset,
                             const ZeVector3& direction, u8 axisType, const SpawnParam& param);
  // The key's effect list with one reference of the caller's; null for a
  // missing file. A key whose file was missing is remembered (each look-up
  // of a missing file reads a folder) while the resource folders stay the
  // same, until cleanup or releaseAll, or forgetMissingLists: whoever writes
  // a list file while the game runs calls it.
  static cResource* loadKeyList(const EffectKey& key);
  void forgetMissingLists();
  // The weapons whose effects the holding player's own view does not draw
  // (uWp20, uWp05, uWp1c held by a player of slot state 0 or 1).
  static void hideFromOwnViewport(cUnit* owner, uNoxEffect* effect);
  // Kills the given effect unit by its own handle; null does nothing.
  void findByUnitHandle(uNoxEffect* effect);

  // ---- Decal records (sNoxEffectDecal.cpp): one per placed decal group,
  // holding its decal records of the shared decal unit and fading them.
  class ADHParam : public AdhesionParam {
    ZE_DTI_DECLARE(ADHParam)
  public:
    static constexpr u32 kAdhMax = 16;
    ~ADHParam() override { mpSrcParam = nullptr; }
    const AdhesionParam* mpSrcParam = nullptr;
    u32 mAdhNo[kAdhMax] = {};
    u32 mAdhNum = 0;
    u8 mbAlive = 1;
    ZeVector3 mHitPos{0, 0, 0};
    ZeVector4 mHitRot{0, 1, 0, 0};
    f32 mDecalSize = 0.0f;
    f32 mDecalAngle = 0.0f;
    ZeVector4 mUVRect{0, 0, 1, 1};
    u8 mbClamp = 0;
    ZeVector4 mClampRect{0, 0, 0, 0};
    f32 mUVCurve[16] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
    f32 mUVScale = 0.0f;
    f32 mFadeTimer = 0.0f;
    u32 mDecalColor = 0;
  };
  static constexpr u32 kAdhParamMax = 512, kAdhRecordNum = 512, kAdhTriangleNum = 1024, kAdhesionLine = 19,
                       kAdhesionLightGroup = 0x8020;
  // The stage's decal unit, made on first use (512 records, 1024 triangle
  // nodes, unkillable, on line 19); true while it is alive.
  bool getAdhesion();
  bool hasAdhesion() { return getAdhesion(); }
  uAdhesion* getAdhesionUnit() const;
  // Decal n's triangles removed and its record freed.
  void releaseDecal(u32 n);
  u32 getAdhParamNum() const { return mpAdhesion.get() ? mAdhParamNum : 0; }
  ADHParam* getAdhParam(u32 n) const { return n < mAdhParamNum ? mpAdhParams[n] : nullptr; }
  u32 addAdhParam(ADHParam* record);
  // Slot n (below the count) takes the record; the one there is deleted.
  void setAdhParam(ADHParam* record, u32 n);
  // A decal of the parameter at the point, projected on the stage triangles
  // around it. Nothing in the fast mode, with the "Adhesion" setting 0, for
  // a null parameter or point, or for a hit record (the words of the line
  // test's hit polygon, null for none) whose fifth word has bit 0x8000. The
  // direction is not used; the rotation defaults to (0, 1, 0, 0).
  static constexpr u32 kNoDecalHitWord = 4, kNoDecalHitBit = 0x8000;
  void placeDecal(const AdhesionParam* param, const ZeVector3* point, const ZeVector3* direction,
                  const ZeVector4* rotation, const u32* hitWords, u32 unused = 0);
  // The placement itself: a new group record, its size and angle drawn (in
  // that order), its decals projected on each stage triangle of the box
  // query around the point. A bent or moving area places no decal.
  static constexpr u32 kDecalQueryKind = 2, kDecalQueryMask = 0x8000D000, kDecalQueryMax = 10,
                       kDecalQueryLimit = 8, kDecalDrawFlags = 0x880;
  static constexpr f32 kDecalMinDot = 0.5f;
  void placeDecalAt(const AdhesionParam* param, const u32* hitWords, const ZeVector3& point,
                    const ZeVector4& rotation);
  // The unit's group-2 decal for the mask on the ground below the point (a
  // line 15 above to 185 below), placed 15 above the hit. Non-zero only when
  // the fast mode stopped it.
  static constexpr f32 kGroundDecalRise = 15.0f, kGroundDecalDepth = 185.0f;
  u32 placeGroundDecal(cUnit* unit, const ZeVector3& point, u32 mask);
  // The fade of a decal group t seconds after placement: rising over the
  // appear time, held, falling over the vanish time. An appear time of 0 or
  // less starts full; a vanish time of 0 or less ends the fade at once.
  static f32 decalFade(f32 t, f32 appear, f32 keep, f32 vanish);
  // Each frame: the timers advance by the frame time, every held decal
  // takes its group's faded colour, and groups whose fade is over are freed.
  void updateDecalFades(f32 deltaTime);
  // Clears the decal unit's unkillable flag, kills it and forgets it.
  void killAdhesion();
  // The main system's "Adhesion" setting (on without a main state).
  static bool decalsEnabled();

  sNoxEffect();
  ~sNoxEffect() override;
  static sNoxEffect* get() { return spInstance; }

  // Lets the effect of the handle finish: it stops emitting and leaves the
  // list (nothing more for an unknown handle).
  void endOwnerEffect(s32 handle);
  // The listed effect of the handle, null when none bears it.
  uNoxEffect* findOwnerEffect(s32 handle);
  // Unlinks the effect of the handle, clears its handle and kills it at once
  // (an effect no move line holds is deleted here); nothing for an unknown handle.
  void killOwnerEffect(s32 handle);
  // An owner's end of an effect that lasts as long as it: unlinked, then
  // ended for good (uNoxEffect::endOwned), so that on an effect line held
  // past a stage's end it cannot outlive its owner. Nothing for an unknown
  // handle. Only from the main thread outside the lines' moves.
  void endOwnedEffect(s32 handle);
  // The effect of the handle lasts as long as `owner`: it watches the owner
  // and ends at its first move once the owner is no longer alive, whoever
  // ends the owner. The effect, null for an unknown handle.
  uNoxEffect* watchOwner(s32 handle, cUnit* owner);
  void unlinkEffect(uNoxEffect* effect);
  // Kills every listed effect; handles then start again at 1.
  void killAllEffects();
  // The ground probe of a unit's ground effects: the stage floor under the
  // position, its point and surface attribute; false where there is none.
  bool findGround(const ZeVector3& position, ZeVector3* point, u32* attr) const;
  void setWaterSurface(bool on, f32 height) {
    mbWaterSurface = on;
    mWaterHeight = height;
  }

  // The colour of the held area-effect entry at a point for a colour
  // correction channel (0: any); false where no entry colours it.
  virtual bool findAreaHitColor(const ZeVector3& position, s32 channel, AHEffectColor* out);

  // ---- Common effects of units (sNoxEffectCommon.cpp): the numbered sets of
  // a unit's common-effect resource, spawned whole on a hit, a contact, a
  // shot's hit or a surface. The second generator mask selects each list's
  // generators by the kind of hit or surface. A hit record is the six words
  // of a stage hit polygon: word 0 the flag word, word 4 bit 0x8000 no decal.
  static SpawnParam maskB(u32 mask) {
    SpawnParam param;
    param.mGeneratorMaskB = mask;
    return param;
  }
  // Set 1 at a hit: the shot distance is the vector's length. Mask B is the
  // override, else the attacker weapon's hit-effect mask (8 becomes 4 at
  // range band 2 or more). Player, enemy and object attackers first spawn
  // the set with mask B 8 (unless overridden); doors and the named objects
  // then take it at the point (axis type 4), other units at their matrix.
  static constexpr u32 kHitSet = 1, kHitFirstMask = 8, kHitFarMask = 4;
  void spawnHitEffects(cUnit* unit, const ZeVector3& point, const ZeVector3& vector, u32 attackerId,
                       const u32* maskOverride, u8 axisType);
  // The hit sound of a shot or blow by the hitting unit's class; 0 with
  // "mEnableSE" off or when nothing played, else 1.
  s32 playHitSound(cUnit* unit, const ZeVector3& point, const ZeVector3& vector, const u32* hitRecord);
  // Set 2 with mask B the surface attribute (given, else the unit's own
  // ground test): at a point along a direction (axis type 2), or at a matrix.
  static constexpr u32 kSurfaceSet = 2;
  void spawnUnitCommonEffects(cUnit* unit, const ZeVector3& point, const ZeVector3& direction, const u32* surface);
  void spawnWeaponEffects(cUnit* unit, const ZeMatrix& matrix, const u32* surface);
  // Set n at the point, or on the surface 60 above it when the unit's ground
  // attribute has bit 0x80000; answers that attribute.
  static constexpr u32 kWaterAttr = 0x80000;
  static constexpr f32 kWaterProbeRise = 60.0f;
  u32 spawnCommonEffectOnGround(cUnit* unit, const ZeVector3& point, const ZeVector3& unused, u32 set);
  // Every entry of set 5, 8 or 9 on the unit as a camera-space effect
  // (effect flag 0x400 set, 0x80 cleared, forced update); set 8 answers the
  // last handle. The general form takes any set and joint, and keeps the
  // world-space flags for sets other than 5, 8 and 9.
  static constexpr u32 kCommonSetLine = 19, kCameraSpaceFlag = 0x400, kWorldSpaceFlag = 0x80;
  s32 spawnCommonEffectSet(cUnit* unit, u32 set, s32 joint = -1);
  void spawnCommonEffectSet5(cUnit* unit) { spawnCommonEffectSet(unit, 5); }
  s32 spawnCommonEffectSet8(cUnit* unit) { return spawnCommonEffectSet(unit, 8); }
  void spawnCommonEffectSet9(cUnit* unit) { spawnCommonEffectSet(unit, 9); }
  // One list on the unit's joint nearest the point (nearer than 10000; from
  // joint 1 when there are several), the point taken into the joint's space
  // as the offset. Answers the handle, 0 when nothing was spawned.
  static constexpr f32 kContactReachSq = 10000.0f, kMinScale = 0.0001f;
  static constexpr u32 kContactMaskKeep = 0xFFF3CFFF;
  s32 spawnContactEffectOnJoint(cResource* list, cUnit* unit, u32 attackerId, const ZeVector3& point,
                                const ZeVector3& direction);
  // A physics or hit contact: objects and weapons only; a weapon leaves a
  // contact decal; set 0 of the hit unit on its nearest joint.
  void onHavokContact(cUnit* unit, u32 attackerId, const ZeVector3& point, const ZeVector3& direction);
  // The surface under a pawn's feet between `high` and `low` above it: on a
  // water attribute (0x80000) the core splash of the mode (0 feet, 1, 2) at
  // each leg above it or at the hit, and the step's sound. 1 when a surface
  // was found, else 0.
  static constexpr f32 kMotionShallow = 60.0f;
  u32 spawnMotionEffect(cUnit* unit, f32 low, f32 high, u32 mode, s32 soundStep, bool turned);
  // A shot's hit: set 4 at the point with mask B the hit flag word, the
  // unit's decal of group 0 for that word, and the hit sound. Held weapons
  // other than the blades and the stun rod, non-finite points and a zero
  // flag word place nothing; the unit's effect timer restarts.
  static constexpr u32 kBulletSet = 4;
  void spawnBulletHit(cUnit* unit, const ZeVector3& point, const ZeVector3& direction, const u32* hitRecord);
  // The weapon's move: the effect timer runs down; at 0 every active attack
  // node that touched the stage spawns its shot hit.
  void updateWeaponEffectTimer(cUnit* unit);
  u32 mWeaponTimerSteps = 0;  // the timer steps of living weapons, counted

  // The collision spheres a running effect reports (a beam's body): the
  // number it holds answered, at most `max` written. Until the effect units
  // report theirs, the one effect with spheres is given them here.
  struct EffectSphere {
    ZeVector3 mCenter{0, 0, 0};
    f32 mRadius = 0.0f;
  };
  static constexpr u32 kEffectSphereMax = 32;
  void setEffectSpheres(s32 handle, const EffectSphere* spheres, u32 n) {
    mSphereHandle = handle;
    mSphereNum = n < kEffectSphereMax ? n : kEffectSphereMax;
    for (u32 i = 0; i < mSphereNum; ++i) mSpheres[i] = spheres[i];
    mSphereTotal = n;
  }
  u32 getEffectSpheres(s32 handle, EffectSphere* out, u32 max) const {
    if (handle == 0 || handle != mSphereHandle) return 0;
    for (u32 i = 0; i < mSphereNum && i < max; ++i) out[i] = mSpheres[i];
    return mSphereTotal;
  }

  // The stage's area effects ("aef"), held by one reference and linked in
  // ascending Priority; the same list again changes nothing; null drops it.
  void setStageEffectList(cResource* resource);
  cResource* getStageEffectList() const { return mStageEffectList.get(); }

  // Event (cut-scene) mode, which effect units, players and weapons read.
  // On: the game camera's controllers reset, the game effects of line 18
  // and those of line 19 not kept in events die. Off: those of line 17 die
  // and the stage-environment lines show and run again.
  void setEventMode(bool on);
  bool mIsEventMode = false;
  // Stage-environment effects masked: lines 20 and 21 not drawn, line 20 paused.
  void setMaskFxEnv(bool on);
  bool mMaskFxEnv = false;
  // The event effect volume: 3 gives the engine back the volume kept when
  // another value was set; any other value keeps the engine's and takes its place.
  void setEventEffectVolume(u32 volume);
  u32 mSavedEffectVolume = 0;
  u32 mEventEffectVolume = 0;
  // Every game effect unit of lines 18-21 dies, unkillable ones too.
  void killAllEffectUnits();
  // When a stage starts: the culling distances, and the fast mode (no
  // decals) of the versus stages 400 and 407.
  static constexpr f32 kStageCullDist[sEffectVFR::kCullGroupNum] = {500000.0f, 8000.0f, 4000.0f, 2000.0f};
  void applyStageSettings();
  bool mFastMode = false;

  // The "NoxEffect Parameter" group after the engine's properties.
  void registerProperties(ZePropertyList* list) override;
  bool getEventMode() const { return mIsEventMode; }
  bool getMaskFxEnv() const { return mMaskFxEnv; }
  u32 getEventEffectVolume() const { return mEventEffectVolume; }
  // Game effect units read the first each move; hit sounds play only under the second.
  bool mEnableDeltaTimeRate = false;
  bool mEnableSE = true;
  // Handed to the stage's own effect units when the stage area base makes them.
  bool mBoundaryPauseMode = false;

  // The live list, oldest first. A unit that is neither starting nor
  // active is refused (-1); else it takes the next handle.
  static constexpr u32 kListMax = 512;
  s32 registerEffect(uNoxEffect* effect);
  u32 getEffectNum() const { return mEffectNum; }
  // The oldest listed effect; the others follow by their list link.
  uNoxEffect* getEffectTop() const { return mpEffectTop; }
  // The main system's stop bit that holds every effect line and the decal fades.
  static constexpr u32 kStopEffects = 0x8000000;
  // Each frame: dead parents detached, dead effects killed, every listed
  // effect past the 512th killed; then, unless the stop bit holds the
  // effect lines, the engine's move.
  void move() override;
  // Before the frame's moves: dead effects leave the list.
  void moveExtra() override;
  // The move lines of the units effects create: 18 for emitters' and the
  // laser sight's, 17 for particles' lights and decals, 21 for the rest.
  u32 getUnitMoveLine(u32 slot) const override;
  // The effect system's pause state: effects hold still, and timelines that
  // play beside them (a projectile's or bomb's after-effect) end at once.
  bool mPause = false;
  // The effect system's view option byte: at kViewOptionOne the common
  // enemies lock their view number to 1 at init, as with several viewports.
  static constexpr u8 kViewOptionOne = 1;
  u8 mViewOption = 0;
  bool mbWaterSurface = false;
  f32 mWaterHeight = 0.0f;

private:
  // The unit's own ground test: its surface attribute, 0 without a stage.
  static u32 checkUnitGround(cUnit* unit);
  s32 mSphereHandle = 0;
  u32 mSphereNum = 0, mSphereTotal = 0;
  EffectSphere mSpheres[kEffectSphereMax];
  cResourceRef mStageEffectList;
  // Held weakly: the unit manager deletes the unit when it goes first.
  cUnitHandle mpAdhesion;
  // The held lists grow to twice their capacity plus two when full.
  template <class T>
  static void growWhenFull(T**& list, u32 num, u32& capacity) {
    if (num < capacity) return;
    capacity = capacity * 2 + 2;
    T** grown = new T*[capacity];
    for (u32 n = 0; n < num; ++n) grown[n] = list[n];
    delete[] list;
    list = grown;
  }
  ADHParam** mpAdhParams = nullptr;
  u32 mAdhParamNum = 0, mAdhParamCapacity = 0;
  cResource** mpResourceList = nullptr;
  u32 mResourceNum = 0, mResourceCapacity = 0;
  // The next handle, 1 ... 0x7FFFFFFF then 1 again: never 0 or -1. Under the lock.
  s32 takeHandle();
  // The shared tail of the list spawns: listed, set up, on the line.
  s32 startEffect(uNoxEffect* effect, const SpawnParam& param, u32 line);

  friend struct sNoxEffectTestAccess;
  static sNoxEffect* spInstance;
  // Every effect's handle comes from one counter, so ending one never ends
  // another; see takeHandle.
  s32 mNextHandle = 0;
  uNoxEffect* mpEffectTop = nullptr;  // the listed effects
  uNoxEffect* mpEffectTail = nullptr;  // the newest, where spawns join
  // Listed effects by handle: the slot of a handle's low bits holds the first
  // effect listed there while it lives. One listed while its slot was taken
  // stays out (counted), and only then does a look-up walk the list.
  static constexpr u32 kHandleSlots = 2048;
  uNoxEffect* mHandleSlot[kHandleSlots] = {};
  u32 mUnindexedNum = 0;
  uNoxEffect*& handleSlot(s32 handle) { return mHandleSlot[u32(handle) & (kHandleSlots - 1)]; }
  bool isListed(const uNoxEffect* effect);
  u32 mEffectNum = 0;
  // Keys of missing list files, the oldest replaced once the table is full;
  // under the lock. Valid for the resource folders of `mMissingGeneration`.
  static constexpr u32 kMissingListMax = 32;
  EffectKey mMissingList[kMissingListMax];
  u32 mMissingListNum = 0, mMissingListNext = 0;
  u32 mMissingGeneration = 0;
  bool isMissingList(const EffectKey& key, u32 generation);
  void noteMissingList(const EffectKey& key, u32 generation);
};
