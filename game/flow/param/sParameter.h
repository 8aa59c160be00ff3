// The parameter system: the game's block of tuning values and the lookups
// into the compiled-in parameter tables (enemies, items, weapons, weapon
// levels, player characters, melee attacks, hits, stages, story sections).
// The record classes of the tables are in sParameterRecords.h.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"

class cUnit;
class HIT_PARAM;

class sParameter : public cSystem {
  ZE_DTI_DECLARE(sParameter)
public:
  // Record classes of the tables (sParameterRecords.h).
  class ENEMY_INFO_STRUCT;
  class ITEM_INFO_STRUCT;
  class ITEM_EQUIP_OFS_INFO_STRUCT;
  class PLAYER_INFO_STRUCT;
  class ITEM_WORK;
  class EX_ATTACK_STRUCT;
  class STAGE_INFO_STRUCT;
  class SCENO_INFO_STRUCT;
  class RANGE_PARAM;
  class WEAPON_INFO_STRUCT;
  class WEAPON_MOUSE_AIM_STRUCT;
  class LEVEL_PARAM_F;
  class LEVEL_PARAM_S;
  class WEAPON_LEVEL_STRUCT;
  struct LOADOUT;
  struct HIT_TABLE;

  // Row counts of the tables.
  static constexpr u32 kEnemyRows = 52;
  static constexpr u32 kItemTableNum = 8;
  static constexpr u32 kItemRows[kItemTableNum] = {1, 144, 18, 19, 129, 64, 16, 16};
  static constexpr u32 kEquipOfsRows = 57;
  static constexpr u32 kPlayerRows = 22;
  static constexpr u32 kItemWorkNum = 12;  // entries of a default item list and of a loadout
  static constexpr u32 kItemListNum = 7;
  static constexpr u32 kLoadoutNum = 54;
  static constexpr u32 kHitTable0Rows = 154;
  static constexpr u32 kHitTable1Rows = 54;
  static constexpr u32 kHitTableNum = 31;
  // Table 30 (the placed objects') holds rows of several kinds; the bits are
  // the rows built in here, the others answer no row.
  static constexpr u32 kObjectHitTable = 30;
  static constexpr u32 kObjectHitRows = 39;
  static constexpr u64 kObjectHitRowsBuilt = 1ull << 0x01 | 1ull << 0x02 | 1ull << 0x03 | 1ull << 0x04 |
                                             1ull << 0x05 | 1ull << 0x06 | 1ull << 0x0e | 1ull << 0x0f |
                                             1ull << 0x15 | 1ull << 0x1a | 1ull << 0x1b | 1ull << 0x1c |
                                             1ull << 0x1d | 1ull << 0x1f;
  static constexpr u32 kExAttackGroupNum = 4;
  static constexpr u32 kExAttackNum = 23;  // attacks of one group
  static constexpr u32 kStageRows = 99;
  static constexpr u32 kScenoRows = 120;
  static constexpr u32 kScenoNone = 120;  // getScenoIndex when no section holds the progress number
  static constexpr u32 kMouseAimRows = 9;
  static constexpr u32 kWeaponRows = 144;
  static constexpr u32 kWeaponLevelRows = 336;
  static constexpr u32 kLevelNum = 14;
  static constexpr u32 kNoItem = 0xffff;
  static constexpr u32 kWeaponIdBase = 0x100;
  // Weapon level rows past this id exist in the table but are never looked up.
  static constexpr u32 kWeaponLevelIdEnd = 0x150;
  static constexpr u32 kEnemyWepGroup = 0x0fffffff;

  sParameter();
  ~sParameter() override;
  static sParameter* get() { return spInstance; }

  // ---- Lookups. None allocates, locks or reads the instance's state; a key
  // ---- outside its table answers none (null, or 0 for values).

  // Item row of an item id: high byte the table, low byte the row.
  static const ITEM_INFO_STRUCT* findItemInfo(u32 itemId);
  // Weapon row of a weapon id 0x100-0x18f.
  static const WEAPON_INFO_STRUCT* findWeaponInfo(u32 weaponId);
  // Level value of one column of a weapon, levels 0-13; 0 for ids outside
  // 0x100-0x14f and for other levels.
  static f32 getWeaponLevelParam(LEVEL_PARAM_F WEAPON_LEVEL_STRUCT::*column, u32 weaponId, u32 level);
  static s32 getWeaponLevelParam(LEVEL_PARAM_S WEAPON_LEVEL_STRUCT::*column, u32 weaponId, u32 level);
  static const WEAPON_LEVEL_STRUCT* findWeaponLevel(u32 weaponId);
  static const ITEM_EQUIP_OFS_INFO_STRUCT* findEquipOfsInfo(u32 row);  // an item's mEquipOfsTblNo
  static const WEAPON_MOUSE_AIM_STRUCT* findMouseAimInfo(u32 row);    // a weapon's mMouseAimTblNo
  static const EX_ATTACK_STRUCT* findExAttack(u32 group, u32 attack);
  static const LOADOUT* findLoadout(u32 number);

  // Key searches: the first row from row 0 that matches.
  static const ENEMY_INFO_STRUCT* findEnemyInfo(u32 id, u32 variant);
  static const PLAYER_INFO_STRUCT* findPlayerInfo(u32 id, u32 costume);
  static const STAGE_INFO_STRUCT* findStageInfo(u32 stageNo);
  // The story section that holds a progress number: the first row i of rows
  // 0-118 with mSceNo(i) <= progress < mSceNo(i + 1); none (index 120) else.
  static const SCENO_INFO_STRUCT* findScenoInfo(u32 progress);
  static u32 findScenoIndex(u32 progress);
  // The same for the live game's progress number (the information manager's
  // current user), read without its lock; none without an information manager.
  static const SCENO_INFO_STRUCT* getScenoInfo();
  static u32 getScenoIndex();

  // Weapon group bit of a weapon class, kEnemyWepGroup for an enemy class, 0
  // for any other class id and for ids with no registered class.
  static u32 getWepGroupOf(u32 classId);
  static u32 getWepGroupOfUnit(const cUnit* unit);
  // The hit-effect mask of an attacker class: word 46 of the effect system's
  // weapon record for a weapon class, kEnemyHitEffectMask for an enemy
  // class, 0 for every other class and for ids with no registered class.
  static constexpr u32 kEnemyHitEffectMask = 0x0fffffff;
  static u32 getDropItemOf(u32 classId);
  static u32 getDropItemOfUnit(const cUnit* unit);
  // mEmLevel of an enemy unit's row; 0 for null, non-enemy units and enemies
  // without a row.
  u32 getEnemyLevel(const cUnit* unit) const;
  // A loadout's slot remap: b for inventory slots 0-8, any other a unchanged.
  s32 mapTableNo(s32 a, s32 b) const { return a >= 0 && a < 9 ? b : a; }
  // A per-character entry of the tuning block: character ids 0-3 index the
  // array, any other id takes entry 0.
  static s32 getCharaValue(const s32 (&values)[4], u32 charaId) { return values[charaId < 4 ? charaId : 0]; }

  // ---- The tuning block: 326 values (282 f32, 43 s32, one u16; a vector
  // ---- counts three), constant after construction.
#define GW_TUNE_S32(name, value) s32 name = value;
#define GW_TUNE_U16(name, value) u16 name = value;
#define GW_TUNE_F32(name, value) f32 name = value;
#define GW_TUNE_S32_ARRAY(name, count, ...) s32 name[count] = {__VA_ARGS__};
#define GW_TUNE_F32_ARRAY(name, count, ...) f32 name[count] = {__VA_ARGS__};
#define GW_TUNE_VECTOR3(name, x, y, z) ZeVector3 name = {x, y, z};
#include "game/flow/param/sParameterTuning.inc"
#undef GW_TUNE_S32
#undef GW_TUNE_U16
#undef GW_TUNE_F32
#undef GW_TUNE_S32_ARRAY
#undef GW_TUNE_F32_ARRAY
#undef GW_TUNE_VECTOR3
  // Beside the numbered block: the delay before a placed mine arms, seconds,
  // read at every reset of a mine.
  static constexpr f32 kMineArmDelayDefault = 3.0f;
  f32 mMineArmDelay = kMineArmDelayDefault;
  // Also beside the block: blend frames of the locomotion actions' wait
  // motions and of their walk, run and back motions.
  f32 mWaitBlend = 30.0f;
  f32 mMoveBlend = 30.0f;
  // Beside the block, shared by the stage objects: the action-button
  // half-angle in degrees (a prompt box's check range is twice it, in
  // radians), the ladder reach (a standing ladder's kick zone is 30 deeper)
  // and the blend frames of a player's event motions.
  f32 mActionButtonHalfAngle = 80.0f;
  f32 mLadderReach = 150.0f;
  f32 mEventMotionBlend = 30.0f;
  // Beside the block: the height added to the joint a player's head looks at
  // (the partner's or an enemy's).
  f32 mLookJointRaise = 20.0f;
  // Beside the block: the shoulder camera's stick-play pitch speed (look
  // value per second at full deflection), its tracking while aiming, its yaw
  // windows around the player's reference direction (degrees; reference
  // kind other than 1, then kind 1) and the camera distance value.
  f32 mStickPlayPitchSpeed = 2.5f;
  f32 mReadyTracking = 0.8f;
  f32 mYawLimitWindow[2][2] = {{-25.0f, 70.0f}, {-70.0f, 25.0f}};
  f32 mCameraDistance = 100.0f;
  // Also beside the block: the player's damage actions. The wait timers
  // (4, 1 and the get-up 6) and the guard's; the two flash mixes and their
  // lengths in frames (60 a second); the ice's melt time, mash bonus and
  // help-zone radius; the blow's probe frame and landing drop.
  struct DamageTuning {
    f32 mWaitLong = 4.0f, mWaitShort = 1.0f, mWaitGetUp = 6.0f, mGuardWait = 4.0f;
    f32 mFlashMix[2][3] = {{5.0f, 80.0f, 200.0f}, {5.0f, 30.0f, 200.0f}};
    f32 mFlashLength[2] = {200.0f, 100.0f};
    f32 mIceMeltTime = 5.0f, mIceMashBonus = 5.0f, mIceZoneRadius = 300.0f;
    f32 mBlowProbeFrame = 25.0f, mBlowLandingDrop = 20.0f;
  };
  DamageTuning mDamage;
  // Also beside the block: the emotion gesture's frame from which it may be
  // cut short, and the frames the standing motion skips ahead when the
  // gesture plays over it on layer 1.
  f32 mEmotionCancelFrame = 20.0f;
  f32 mEmotionStandSkip = 2.0f;
  // Also beside the block: the item actions' frames. The sync frame of each
  // first action by item (where it holds the pose for the answer), the get's
  // end frames and the offset past the sync frame a second action plays on from.
  struct ItemFrames {
    f32 mSecondOffset = 2.0f;
    f32 mGet = 30.0f, mGetChargeSpot = 32.0f, mGetCharge = 27.0f, mGetHand = 27.0f, mGet134 = 27.0f,
        mGetAmmo = 30.0f, mGetEnd = 55.0f, mGetEndSpecial = 1000.0f, mGetEndHand = 48.0f;
    f32 mPut = 46.0f, mPutHand = 46.0f, mPutCharge = 46.0f, mPutChargeSpot = 32.0f, mPut134 = 32.0f,
        mPutAmmo = 30.0f, mPutMine = 30.0f;
    f32 mDump = 12.0f, mDumpAmmo = 32.0f;
    f32 mUseKind1 = 22.0f, mUseKind4 = 75.0f, mUsePartner = 22.0f, mHand = 20.0f;
    f32 mLoad = 30.0f, mLoadAmmo = 22.0f;
  };
  ItemFrames mItemFrames;
  // Also beside the block: the firearm, cover and knife actions' frames and
  // speeds. The ready loop's foot-motion length and ready begin's cancel
  // frame without a weapon row; the frames at which a thrown item leaves the
  // hand, a released item goes, a scope of kind 1 closes after a shot and the
  // automatic-fire bit rises; the seconds between shots of fire mode 4; the
  // weapon change's swap and cancel frames (plain, in cover, the alternative
  // motion), the frame at which change-ready starts its aim layers and the
  // aim rate it leaves; the motion speed of stepping out from the wall and
  // back; the frames at which the knife is taken and hidden.
  struct WeaponActionTuning {
    f32 mReadyLoopLength = 41.0f, mReadyBeginCancelFrame = 0.0f;
    f32 mThrowReleaseFrame = 11.0f, mReleaseFrame2 = 30.0f, mScopeOffFrame = 30.0f;
    f32 mShotFramesAutoFire = 20.0f, mAutoFireInterval = 0.2f;
    f32 mChangeSwapFrame = 8.0f, mChangeCancelFrame = 20.0f;
    f32 mChangeSwapFrameCover = 18.0f, mChangeCancelFrameCover = 18.0f;
    f32 mChangeReadyShowFrame = 15.0f, mChangeSwapFrameAlt = 12.0f, mChangeReadyAimRate = 0.8f;
    f32 mCoverStepSpeed = 1.3f;
    f32 mKnifeSwapFrame = 9.0f, mKnifeHideFrame = 10.0f;
  };
  WeaponActionTuning mWeaponAction;
  // The live parameter system's, or the compiled-in values without one.
  static const WeaponActionTuning& weaponActionTuning();

  // ---- The tables: constant after start-up (rows of the tools' editors are
  // ---- the only writers). Read them through the lookups above.
  static ENEMY_INFO_STRUCT sEnemyTable[kEnemyRows];
  static ITEM_INFO_STRUCT* const sItemTableList[kItemTableNum];
  static ITEM_EQUIP_OFS_INFO_STRUCT sEquipOfsTable[kEquipOfsRows];
  static PLAYER_INFO_STRUCT sPlayerTable[kPlayerRows];
  static ITEM_WORK sItemListTable[kItemListNum][kItemWorkNum];
  static const LOADOUT sLoadoutTable[kLoadoutNum];
  static HIT_PARAM sHitTable0[kHitTable0Rows];
  static HIT_PARAM sHitTable1[kHitTable1Rows];
  static const HIT_TABLE sHitTableList[kHitTableNum];
  static EX_ATTACK_STRUCT sExAttackTable[kExAttackGroupNum * kExAttackNum];
  static STAGE_INFO_STRUCT sStageTable[kStageRows];
  static SCENO_INFO_STRUCT sScenoTable[kScenoRows];
  static WEAPON_MOUSE_AIM_STRUCT sMouseAimTable[kMouseAimRows];
  static WEAPON_INFO_STRUCT sWeaponTable[kWeaponRows];
  static WEAPON_LEVEL_STRUCT sWeaponLevelTable[kWeaponLevelRows];

private:
  static sParameter* spInstance;
};

// The record classes and the inline lookups.
#include "game/flow/param/sParameterRecords.h"
