// The variants of the common humanoid enemy: other models and voices on the
// uEm10 body, each answering its own behaviour type, and the few rules of
// their own that the damage intake asks them for (armour, helmets, head
// gear and the damage multipliers).
#pragma once

#include <array>

#include "game/enemy/humanoid/uEm10.h"

// The plain enemy's resource rows with some rows replaced: (row, path) pairs
// keep the row's class, the neck row is added as the last row when asked.
struct uEmVariantRows {
  struct Patch {
    u32 mRow;
    const char* mpPath;
  };
  static std::array<uWork::ResourceRow, uEm10::kResourceNum> make(uEm10* plain, const Patch* patches,
                                                                  u32 count, bool neckRow);
};

// The hit filter of the armoured and large kinds' own hit tables: hits made
// by object units (kind byte 6) and by hand weapons (kind byte 7, id byte 1)
// are refused; everything else, the kind's own units and players among it,
// comes through.
struct uEmHitFilter {
  static bool refuses(u32 attackerKindId);
};

class uEm11 : public uEm10 {
  ZE_DTI_DECLARE(uEm11)
public:
  static constexpr u32 kKindId = kKindEm11;
  const char* getName() override { return "Em11"; }
  s32 getBaseType() const override { return 0x11; }
  const ResourceRow* getResourceTable() override;
};

class uEm21 : public uEm10 {
  ZE_DTI_DECLARE(uEm21)
public:
  static constexpr u32 kKindId = kKindEm21;
  const char* getName() override { return "Em21"; }
  s32 getBaseType() const override { return 0x10; }
  const ResourceRow* getResourceTable() override;
};

class uEm13 : public uEm10 {
  ZE_DTI_DECLARE(uEm13)
public:
  static constexpr u32 kKindId = kKindEm13;
  static constexpr f32 kScale = 1.1f;
  const char* getName() override { return "Em13"; }
  s32 getBaseType() const override { return 0x13; }
  const ResourceRow* getResourceTable() override;
  void init() override;
  void initRenderFlags() override;
};

class uEm92 : public uEm10 {
  ZE_DTI_DECLARE(uEm92)
public:
  static constexpr u32 kKindId = kKindEm92;
  const char* getName() override { return "Em92"; }
  s32 getBaseType() const override { return 0x11; }
  const ResourceRow* getResourceTable() override;
  void initRenderFlags() override;
  // uEm10's init, then the joint helper's tuning (3.0, 1.0, modes 2 and 2)
  // and its reset; the last position (1, 1, 1) so the first frame resets
  // the chain; the model's light offset.
  void init() override;
  static constexpr f32 kJointExTuning[2] = {3.0f, 1.0f};
  static constexpr u32 kJointExMode = 2;
  static constexpr f32 kLightOffset = -50.0f;
  // uEm10's update, then the chain put back on the pose when the unit moved
  // or the chain's anchor sank to within 30 above it, and let go and put
  // back when a motion that throws the body about starts.
  void update() override;
  static constexpr f32 kAnchorLow = 30.0f;
  static bool releasesChain(u32 motionNo);
  // uEm10's; part 1 hidden while the head stump is carried.
  void moveAfter() override;

  ZeVector3 mLastPos{1, 1, 1};
  u8 mChainByte[2] = {0, 0};
  u32 mLastMotion = 0;
};

// The helmeted enemy: up to three head-gear units carried; the first is the
// helmet that guards the head.
class uEm12 : public uEm10 {
  ZE_DTI_DECLARE(uEm12)
public:
  static constexpr u32 kKindId = kKindEm12;
  static constexpr s32 kNoHeadGear = -1;
  uEm12();
  // The mask type its placement gives (-1: none).
  s32 mMaskType = -1;
  const char* getName() override { return "Em12"; }
  s32 getBaseType() const override { return 0x12; }
  const ResourceRow* getResourceTable() override;
  void init() override;
  bool hasHeadGear() const override { return mpHeadGear[0].get() != nullptr; }
  // True while the head is bare.
  bool queryHeadState() override { return !hasHeadGear(); }
  // The helmet class a head-gear kind chooses: 0-3 the four helmets, other
  // values none.
  static const ZeDTI* headGearClass(s32 kind);
  // The helmet of mHeadGearKind made by the object system and carried
  // (joint -1, drawing on); false when the kind names none or none was made.
  bool wearHeadGear();
  // The model part of the bare head for a montage: 11, 21, 31 or 1.
  static s32 headPartOf(s32 montage);
  // The head part (bit n of the part flags for part n) shown only while no
  // helmet is worn; push-out node 1 on only for a live enemy holding weapon
  // type 8 or 13 with its second weapon alive.
  void moveAfter() override;
  void updateHeadPart();
  void updateSecondWeaponNode();
  // uEm10's move, then a helmet the owner broke (enemy flag 0x800) breaks here.
  void move() override;
  // uEm10's, then the helmet dropped and the other head gear gone.
  void attachHeadStump() override;
  // The helmet is off: its link let go, the bare head shown, joint 3 back to
  // scale 1 (once), enemy flag 0x800 for the peer; the helmet itself goes on
  // its own.
  void dropHelmet();
  static constexpr u32 kEnemyFlagHelmetOff = 0x800;
  void destroy() override;
  void setMoveEnable(bool on) override;
  void setDrawEnable(bool on) override;
  void clearHitFlag() override;
  void applyMove() override;

  cUnitRef<uPawn> mpHeadGear[3];
  s32 mHeadGearKind = kNoHeadGear;
  // The head-gear bytes: a helmet hit this frame, the helmet dropped.
  enum GearByte : u32 { kGearHit = 0, kGearDropped = 1 };
  u8 mHeadGearByte[2] = {0, 0};

  // ---- The bytes the intel's rider reactions read. The notice byte is the
  // helmet-hit byte; the stagger byte is set when the helmet comes off and,
  // like the hit byte, lasts until the next move (the dropped byte stays for
  // the head-stump rule, and a lasting stagger would never let go).
  bool isNoticeSet() const { return mHeadGearByte[kGearHit] != 0; }
  bool isStaggerSet() const { return mbStagger != 0; }
  u8 mbStagger = 0;
};

// The large enemy: never wears a helmet, guards its head and takes little
// damage from most hits.
class uEm24 : public uEm12 {
  ZE_DTI_DECLARE(uEm24)
public:
  static constexpr u32 kKindId = kKindEm24;
  static constexpr f32 kScale = 1.4f;
  static constexpr f32 kPushOutRadius = 50.0f, kPushOutHeight = 100.0f;
  static constexpr u32 kPushOutMask = 0x3fffff00;
  const char* getName() override { return "Em24"; }
  s32 getBaseType() const override { return 0x24; }
  const ResourceRow* getResourceTable() override;
  void init() override;
  bool isGuarded(s32 partKind, const ZeVector3&) override { return partKind == 2; }
  bool queryHeadState() override { return false; }
  s32 scaleVariantDamage(const DmgInfo* record, s32 d) override;
  void initRenderFlags() override;
  // The own hit table's filter before uEm10's intake.
  bool onHit(DmgInfo* record) override;
  // Node 0 of the hit set is armoured.
  static constexpr u32 kArmouredNode = 0;
};

// The armoured enemy: its montage chooses which of head, body and limbs its
// armour covers.
class uEm14 : public uEm10 {
  ZE_DTI_DECLARE(uEm14)
public:
  static constexpr u32 kKindId = kKindEm14;
  static constexpr s32 kMontageNum = 56;
  // The attack type its placement gives.
  u32 mAttackType = 0;
  const char* getName() override { return "Em14"; }
  s32 getBaseType() const override { return 0x14; }
  const ResourceRow* getResourceTable() override;
  // The three guard bytes of a montage (head, body, limbs); none for a
  // montage outside 0-55.
  static const u8* armourRow(s32 montage);
  // Whether the armour of `montage` stops a hit on a part kind from the
  // front or from behind.
  static bool guards(s32 montage, s32 partKind, bool fromBehind);
  // By the montage's armour and the side of the unit the hit point lies on.
  bool isGuarded(s32 partKind, const ZeVector3& pos) override;
  bool queryHeadState() override;
  // Damage node 24 on while alive in montages 22-25; push-out node 1 as the
  // helmeted enemy's; node 0 off while a parasite head is out.
  void moveAfter() override;

  // The hit table a montage chooses: the plain one, or one of B-H that
  // flags its armoured damage nodes and filters what may hit.
  enum HitTable : u8 { kTablePlain, kTableB, kTableC, kTableD, kTableE, kTableF, kTableG, kTableH };
  static constexpr u32 kArmourNodeMax = 5;
  struct HitTableRow {
    HitTable mTable;
    u8 mNodeNum;
    u8 mNode[kArmourNodeMax];
  };
  static const HitTableRow& hitTableOf(s32 montage);
  // uEm10's init, then the montage's hit table.
  void init() override;
  void applyHitTable();
  // Every table but the plain one refuses objects and weapons.
  bool onHit(DmgInfo* record) override;
  HitTable mHitTable = kTablePlain;

  cUnitRef<uPawn> mpCarried;
  s32 mCarriedWord = -1;
};

// The gun-armed heavy: three armour pieces (part bits 0x2, 0x4 the helmet,
// 0x8) that head hits can knock off on the machine that owns it.
class uEm23 : public uEm10 {
  ZE_DTI_DECLARE(uEm23)
public:
  static constexpr u32 kMotionLayers = 6;
  uEm23();
  void initRenderFlags() override;
  static constexpr u32 kKindId = kKindEm23;
  static constexpr u32 kPieceNum = 3;
  static constexpr f32 kScale = 1.22f;
  // Montage 1 wears the helmet look: part bit 0x10 on, 0x6 off.
  static constexpr u32 kPartHelmetLook = 0x10, kPartHelmetLookOff = 0x6;
  // The helmet's light-link kinds and the model's light offset.
  static constexpr u32 kLinkLamp = 14, kLinkGlow = 3;
  static constexpr f32 kLightOffset = -50.0f;
  const char* getName() override { return "Em23"; }
  s32 getBaseType() const override { return 0x23; }
  const ResourceRow* getResourceTable() override;
  // Scale 1.22 (body and push-out nodes), no region requests, the montage's
  // helmet look.
  void init() override;
  // True while the helmet piece is on.
  bool queryHeadState() override { return (mPartFlag & 0x4) != 0; }
  s32 scaleVariantDamage(const DmgInfo* record, s32 d) override;
  // A peer's copy drops the pieces whose break the owner has sent.
  void afterAction() override;
  // The piece a head hit knocks off for the random word (0-2), or -1: the
  // first piece still on whose test the word passes.
  static s32 pickPiece(u32 partFlag, u32 random);
  // Part bit cleared, its region bit raised, its break effect (and for the
  // helmet its sound).
  void breakPiece(u32 piece);
  // The piece's effect and sound only.
  void playPieceBreak(u32 piece);

  u8 mByte = 0;
};
