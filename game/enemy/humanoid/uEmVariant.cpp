// The humanoid variants' class records and their own rules.
#include "game/enemy/humanoid/uEmVariant.h"

#include <algorithm>

#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/enemy/humanoid/uOm120a.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/adjust/rNeck.h"
#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"

// Turns the common humanoid into its variants: each kind runs uEm10's step first in most
// overrides, then adds its own scale, armour, head gear or chain handling. Resource tables start
// as a copy of the plain enemy's rows with a short patch list laid over them. A hit passes onHit,
// where the armoured kinds may refuse it, while the guard queries and the damage multipliers are
// separate hooks. Montage number, part flags and enemy flags are the shared state: init derives
// the look and armour from them, and later steps keep the model parts and hit nodes in line. On a
// network the host decides which armour pieces break, and guests follow the region bits.
ZE_DTI_DEFINE(uEm11, uEm10, 0, uEm11::kKindId)
ZE_DTI_DEFINE(uEm12, uEm10, 0, uEm12::kKindId)
ZE_DTI_DEFINE(uEm24, uEm12, 0, uEm24::kKindId)
ZE_DTI_DEFINE(uEm13, uEm10, 0, uEm13::kKindId)
ZE_DTI_DEFINE(uEm14, uEm10, 0, uEm14::kKindId)
ZE_DTI_DEFINE(uEm23, uEm10, 0, uEm23::kKindId)
ZE_DTI_DEFINE(uEm21, uEm10, 0, uEm21::kKindId)
ZE_DTI_DEFINE(uEm92, uEm10, 0, uEm92::kKindId)

namespace em_variant {
constexpr s32 kPartHead = 2;
// The value of getHitDirectionSector that the armour and damage rules below treat as a hit from
// behind.
constexpr s32 kSectorBehind = 2;
bool anyOf(u32 word, u32 bits) { return (word & bits) != 0; }
// Damage points times a factor, truncated toward zero.
s32 scaled(s32 d, f32 factor) { return s32(f32(d) * factor); }
// An empty or stale reference is just cleared, so a caller may pass any slot without testing it
// first. The fix is taken off before the kill, and the slot is null afterwards, so a second call
// does nothing.
void killUnit(cUnitRef<uPawn>& ref) {
  if (uPawn* unit = ref.get()) {
    unit->setFix(false);
    unit->kill();
  }
  ref = nullptr;
}
// The machine that decides the enemy's damage: the host, or a lone machine.
bool decidesHere() {
  // A missing network object counts as a lone machine, so single play decides its own damage.
  const sNoxNetwork* net = sNoxNetwork::get();
  return !net || !net->isGuest();
}
}  // namespace em_variant

// ---- Draw settings and the hit filter

namespace em_variant {
// uEnemy's render set-up, then the enemy pass's draw word.
void initEnemyPassRenderFlags(uEm10* e) {
  // The call names uEnemy outright: a plain virtual call would land in the variant's override,
  // which calls this helper again and would never end. It also passes over uEm10's level, so the
  // draw word has to be set here.
  e->uEnemy::initRenderFlags();
  e->mDrawWord = uEm10::kDrawWordEnemyPass;
}
// Draw pass 15 and render mode 16: the heavy kinds' and the parasite heads'.
void setHeavyDrawPass(uEm10* e) {
  e->setTransMode(uEm10::kHeavyDrawPass);
  e->mRenderInfo.mRenderMode = uEm10::kHeavyRenderMode;
}
constexpr u32 kKindByteObject = 6, kKindByteWeapon = 7, kWeaponIdByte = 1;
}  // namespace em_variant

bool uEmHitFilter::refuses(u32 attackerKindId) {
  // The top byte is the kind and the next one the id. 0x07010000 gives kind 7, id 1 and is
  // refused; 0x07020000 gives id 2 and passes; an enemy such as 0x03001d00 gives kind 3 and
  // passes. For kind 6 the id does not matter.
  const u32 kind = attackerKindId >> 24;
  if (kind == em_variant::kKindByteObject) return true;
  return kind == em_variant::kKindByteWeapon && ((attackerKindId >> 16) & 0xFFu) == em_variant::kWeaponIdByte;
}

void uEm13::initRenderFlags() { em_variant::initEnemyPassRenderFlags(this); }
void uEm23::initRenderFlags() { em_variant::initEnemyPassRenderFlags(this); }
void uEm24::initRenderFlags() { em_variant::initEnemyPassRenderFlags(this); }
void uEm92::initRenderFlags() { em_variant::initEnemyPassRenderFlags(this); }

// ---- Resource rows

std::array<uWork::ResourceRow, uEm10::kResourceNum> uEmVariantRows::make(uEm10* plain, const Patch* patches,
                                                                         u32 count, bool neckRow) {
  std::array<uWork::ResourceRow, uEm10::kResourceNum> rows;
  // Named as uEm10's own version because the variants' overrides are what call make; a virtual
  // call would come straight back here.
  const uWork::ResourceRow* base = plain->uEm10::getResourceTable();
  // All the plain rows are copied first, so a row that no patch names keeps the common enemy's
  // file and class.
  for (u32 i = 0; i < uEm10::kResourceNum; ++i) rows[i] = base[i];
  // Only the path changes, never the class. A null path leaves the row in place without a file,
  // which keeps the row numbers of the others fixed. A row number past the end is skipped.
  for (u32 i = 0; i < count; ++i)
    if (patches[i].mRow < uEm10::kResourceNum) rows[patches[i].mRow].mpPath = patches[i].mpPath;
  // Written after the patches, so the neck wins over both the plain row and any patch in the last
  // place.
  if (neckRow) rows[uEm10::kResourceNum - 1] = {"pawn\\em\\em10\\soft\\em10", &rNeck::DTI};
  return rows;
}

namespace em_variant {
// Rows of the plain table: 0 low model, 1 model, 2 montage, 5 sound requests,
// 16 shape, 17 shape weight, 22 motion sounds, 23 attribute sounds, 24
// adhesion, 25 common effect.
constexpr uEmVariantRows::Patch kEm11Rows[] = {
    {0, nullptr},
    {1, "pawn\\em\\em11\\model\\em1100"},
    {2, "pawn\\em\\em11\\model\\em1100"},
    {5, "sound\\se\\em\\se_em11"},
    {16, "pawn\\em\\em11\\model\\em1100"},
    {17, "pawn\\em\\em11\\model\\em1100"},
    {22, "sound\\se\\em\\se_em11"},
    {23, "sound\\se\\em\\se_em11"},
    {24, "effect\\adh\\em\\em11"},
    {25, "effect\\cef\\em\\em11"},
};
// Rows 16 and 17 are not listed, so this kind keeps the plain enemy's shape files although its
// model differs.
constexpr uEmVariantRows::Patch kEm21Rows[] = {
    {0, nullptr},
    {1, "pawn\\em\\em10\\model\\em2100"},
    {2, "pawn\\em\\em10\\model\\em2100"},
    {5, "sound\\se\\em\\se_em21"},
    {22, "sound\\se\\em\\se_em21"},
    {23, "sound\\se\\em\\se_em21"},
    {24, "effect\\adh\\em\\em21"},
    {25, "effect\\cef\\em\\em21"},
};

// Rows without a file: the motion lists but g07, and the shapes.
#define GW_NO_MOTION_LISTS_BUT_G07                                                                     \
  {6, nullptr}, {7, nullptr}, {8, nullptr}, {9, nullptr}, {10, nullptr}, {11, nullptr}, {12, nullptr}, \
      {13, kG07}, {14, nullptr}, {                                                                     \
    15, nullptr                                                                                        \
  }
// May stand below the macro that uses it, since the name is looked up only where the macro is
// expanded, in the tables further down.
constexpr const char* kG07 = "pawn\\em\\em10\\motion\\em10_g07";
// Made without the neck row, so the last row stays the plain enemy's. Of the motion lists only 8,
// 13 and 15 change.
constexpr uEmVariantRows::Patch kEm12Rows[] = {
    {0, "pawn\\em\\em12\\model\\em1200_low"},
    {1, "pawn\\em\\em12\\model\\em1200"},
    {2, "pawn\\em\\em12\\model\\em1200"},
    {4, "pawn\\em\\em12\\soft\\em12"},
    {5, "sound\\se\\em\\se_em12"},
    {8, nullptr},
    {13, kG07},
    {15, nullptr},
    {16, nullptr},
    {17, nullptr},
    {22, "sound\\se\\em\\se_em12"},
    {23, "sound\\se\\em\\se_em12"},
    {24, "effect\\adh\\em\\em12"},
    {25, "effect\\cef\\em\\em12"},
};
// Laid over the plain table, not over uEm12's, although the class derives from uEm12. Whatever
// both need, such as rows 8, 13 and 15, must therefore be repeated here, and rows 16 and 17 keep
// the plain files that uEm12 drops.
constexpr uEmVariantRows::Patch kEm24Rows[] = {
    {0, nullptr},
    {1, "pawn\\em\\em24\\model\\em2400"},
    {2, nullptr},
    {3, "pawn\\em\\em24\\soft\\em24"},
    {4, "pawn\\em\\em24\\soft\\em24"},
    {5, "sound\\se\\em\\se_em24"},
    {8, nullptr},
    {13, kG07},
    {15, nullptr},
    {22, "sound\\se\\em\\se_em24"},
    {23, "sound\\se\\em\\se_em24"},
    {24, "effect\\adh\\em\\em24"},
    {25, "effect\\cef\\em\\em24"},
};
constexpr uEmVariantRows::Patch kEm13Rows[] = {
    {0, nullptr},
    {1, "pawn\\em\\em13\\model\\em1300"},
    {2, "pawn\\em\\em13\\model\\em1300"},
    {5, "sound\\se\\em\\se_em13"},
    {21, "pawn\\em\\em13\\model\\em13"},
    {22, "sound\\se\\em\\se_em13"},
    {23, "sound\\se\\em\\se_em13"},
    {24, "effect\\adh\\em\\em13"},
    {25, "effect\\cef\\em\\em13"},
};
// The armoured enemy's extra motion list takes the free g07 row.
constexpr uEmVariantRows::Patch kEm14Rows[] = {
    {0, "pawn\\em\\em14\\model\\em1400_low"},
    {1, "pawn\\em\\em14\\model\\em1400"},
    {2, "pawn\\em\\em14\\model\\em1400"},
    {3, "pawn\\em\\em14\\soft\\em14"},
    {4, "pawn\\em\\em14\\soft\\em14"},
    {5, "sound\\se\\em\\se_em14"},
    {8, "pawn\\em\\em14\\motion\\em14_g11"},
    {13, "pawn\\em\\em14\\motion\\em14_g12"},
    {16, nullptr},
    {17, nullptr},
    {22, "sound\\se\\em\\se_em14"},
    {23, "sound\\se\\em\\se_em14"},
    {24, "effect\\adh\\em\\em14"},
    {25, "effect\\cef\\em\\em14"},
};
// The macro fills rows 6 to 15, leaving g07 in row 13 as the only motion list with a file. Rows 23
// to 25 are not listed and stay the plain enemy's.
constexpr uEmVariantRows::Patch kEm1dRows[] = {
    {0, nullptr},
    {1, "pawn\\em\\em10\\model\\em1001"},
    {2, "pawn\\em\\em10\\model\\em1001"},
    {4, "pawn\\em\\em10\\soft\\em1d"},
    {5, "sound\\se\\em\\se_em1d"},
    GW_NO_MOTION_LISTS_BUT_G07,
    {16, "pawn\\em\\em10\\model\\em1001"},
    {22, "sound\\se\\em\\se_em1d"},
};
// Model, attribute sounds and effects are borrowed from em11; only rows 5 and 22 carry this kind's
// own sounds.
constexpr uEmVariantRows::Patch kEm1eRows[] = {
    {0, nullptr},
    {1, "pawn\\em\\em11\\model\\em1100"},
    {2, "pawn\\em\\em11\\model\\em1100"},
    {5, "sound\\se\\em\\se_em1e"},
    GW_NO_MOTION_LISTS_BUT_G07,
    {16, "pawn\\em\\em11\\model\\em1100"},
    {22, "sound\\se\\em\\se_em1e"},
    {23, "sound\\se\\em\\se_em11"},
    {24, "effect\\adh\\em\\em11"},
    {25, "effect\\cef\\em\\em11"},
};
#undef GW_NO_MOTION_LISTS_BUT_G07
// Row 15 borrows the list that uEm14 keeps in its row 13, so the same file sits under different
// row numbers in the two kinds.
constexpr uEmVariantRows::Patch kEm23Rows[] = {
    {0, nullptr},
    {1, "pawn\\em\\em23\\model\\em2300"},
    {2, nullptr},
    {3, "pawn\\em\\em23\\soft\\em23"},
    {4, "pawn\\em\\em23\\soft\\em23"},
    {5, "sound\\se\\em\\se_em23"},
    {8, "pawn\\em\\em23\\motion\\em23_g23"},
    {15, "pawn\\em\\em14\\motion\\em14_g12"},
    {21, "pawn\\em\\em23\\model\\em23"},
    {22, "sound\\se\\em\\se_em23"},
    {23, "sound\\se\\em\\se_em23"},
    {24, "effect\\adh\\em\\em23"},
    {25, "effect\\cef\\em\\em23"},
};
// The last row holds the neck, so the chain's collision has no row here.
constexpr uEmVariantRows::Patch kEm92Rows[] = {
    {0, nullptr},
    {1, "pawn\\em\\em92\\model\\em9200"},
    {2, "pawn\\em\\em92\\model\\em9200"},
    {5, "sound\\se\\em\\se_em92"},
    {18, "pawn\\em\\em92\\model\\em92"},
    {22, "sound\\se\\em\\se_em92"},
    {23, "sound\\se\\em\\se_em92"},
    {24, "effect\\adh\\em\\em92"},
    {25, "effect\\cef\\em\\em92"},
};
}  // namespace em_variant

const uWork::ResourceRow* uEm11::getResourceTable() {
  // Built on the first call and then shared by every unit of the kind, so the returned pointer
  // stays good after the unit that asked is gone. The unit passed in serves only to reach the
  // plain table. The other kinds' getResourceTable work the same way.
  static const auto kRows =
      uEmVariantRows::make(this, em_variant::kEm11Rows, std::size(em_variant::kEm11Rows), true);
  return kRows.data();
}

const uWork::ResourceRow* uEm21::getResourceTable() {
  static const auto kRows =
      uEmVariantRows::make(this, em_variant::kEm21Rows, std::size(em_variant::kEm21Rows), true);
  return kRows.data();
}

const uWork::ResourceRow* uEm12::getResourceTable() {
  static const auto kRows =
      uEmVariantRows::make(this, em_variant::kEm12Rows, std::size(em_variant::kEm12Rows), false);
  return kRows.data();
}

const uWork::ResourceRow* uEm24::getResourceTable() {
  static const auto kRows =
      uEmVariantRows::make(this, em_variant::kEm24Rows, std::size(em_variant::kEm24Rows), true);
  return kRows.data();
}

const uWork::ResourceRow* uEm13::getResourceTable() {
  static const auto kRows =
      uEmVariantRows::make(this, em_variant::kEm13Rows, std::size(em_variant::kEm13Rows), true);
  return kRows.data();
}

const uWork::ResourceRow* uEm14::getResourceTable() {
  // The false leaves out the neck row, as for uEm12; the last row stays the plain enemy's.
  static const auto kRows =
      uEmVariantRows::make(this, em_variant::kEm14Rows, std::size(em_variant::kEm14Rows), false);
  return kRows.data();
}

const uWork::ResourceRow* uEm1d::getResourceTable() {
  static const auto kRows =
      uEmVariantRows::make(this, em_variant::kEm1dRows, std::size(em_variant::kEm1dRows), true);
  return kRows.data();
}

const uWork::ResourceRow* uEm1e::getResourceTable() {
  static const auto kRows =
      uEmVariantRows::make(this, em_variant::kEm1eRows, std::size(em_variant::kEm1eRows), true);
  return kRows.data();
}

const uWork::ResourceRow* uEm23::getResourceTable() {
  static const auto kRows =
      uEmVariantRows::make(this, em_variant::kEm23Rows, std::size(em_variant::kEm23Rows), true);
  return kRows.data();
}

const uWork::ResourceRow* uEm92::getResourceTable() {
  static const auto kRows =
      uEmVariantRows::make(this, em_variant::kEm92Rows, std::size(em_variant::kEm92Rows), true);
  return kRows.data();
}

// ---- uEm12

uEm12::uEm12() {
  mScale = ZeVector3(1, 1, 1);
  mSavedScale = mScale;
}

// The default branch also catches kNoHeadGear (-1), which is how a kind asks for no helmet at all.
const ZeDTI* uEm12::headGearClass(s32 kind) {
  switch (kind) {
    case 0:
      return &uOm120a::DTI;
    case 1:
      return &uOm120b::DTI;
    case 2:
      return &uOm120c::DTI;
    case 3:
      return &uOm120d::DTI;
    default:
      return nullptr;
  }
}

bool uEm12::wearHeadGear() {
  const ZeDTI* dti = headGearClass(mHeadGearKind);
  sObjModel* objects = sObjModel::get();
  // Tested before anything is created, so a kind without a helmet makes no unit.
  if (!dti || !objects) return false;
  uNoxModel* made = objects->create(dti, sObjModel::kMoveLine, true, 0);
  uPawn* gear = made ? made->castTo<uPawn>() : nullptr;
  if (!gear) return false;
  gear->setParent(this, -1);
  gear->setDrawEnable(true);
  // The slot is filled last, so hasHeadGear turns true only once the helmet has its parent and is
  // drawn.
  mpHeadGear[0] = gear;
  return true;
}

void uEm12::init() {
  uEm10::init();
  // The test keeps a repeated init from making a second helmet while the first is still held.
  if (!hasHeadGear()) wearHeadGear();
}

s32 uEm12::headPartOf(s32 montage) {
  if (montage < 1 || montage > 15) return 1;
  // The low two bits choose the head, so the choice repeats every four montages: 5 gives 11, 6
  // gives 21, 7 gives 31 and 4 gives 1. Montages outside 1 to 15 have already left with 1.
  switch (montage & 3) {
    case 1:
      return 11;
    case 2:
      return 21;
    case 3:
      return 31;
    default:
      return 1;
  }
}

namespace em_variant {
// Takes a uEm10 so that uEm12 and uEm14 can share the rule. It runs in every moveAfter, so the
// node goes off by itself once the enemy or its second weapon dies or the weapon is lost.
void updateSecondWeaponNode(uEm10* e) {
  const bool on = (e->mWepType == 8 || e->mWepType == 13) && !e->isDead() && e->mpSubWeapon.get() &&
                  !e->mpSubWeapon.get()->isDead();
  e->mObjAdj.setNodeEnable(1, on);
}
}  // namespace em_variant

void uEm12::updateHeadPart() {
  // Montage 6 gives part 21, so bit 0x200000. Part 31 needs the top bit of the word, which is why
  // the shift is unsigned.
  const u32 bit = 1u << u32(headPartOf(mMontageNo));
  if (hasHeadGear())
    mPartFlag &= ~bit;
  else
    mPartFlag |= bit;
}

void uEm12::updateSecondWeaponNode() { em_variant::updateSecondWeaponNode(this); }

void uEm12::moveAfter() {
  uEm10::moveAfter();
  updateSecondWeaponNode();
  updateHeadPart();
}

void uEm12::move() {
  uEm10::move();
  // Cleared after uEm10's move, so anything that runs inside that move still sees what was set
  // since the last one.
  mHeadGearByte[kGearHit] = 0;
  mbStagger = 0;
  // The flag stays up once set. What stops the break from being asked for again is the empty slot:
  // after dropHelmet the lookup gives null and nothing happens.
  if (!(mEnemyFlags & kEnemyFlagHelmetOff)) return;
  uPawn* gear = mpHeadGear[0].get();
  if (uOm120a* helmet = gear ? gear->castTo<uOm120a>() : nullptr) helmet->breakNow();
}

void uEm12::dropHelmet() {
  // Must come before updateHeadPart, which asks hasHeadGear: with the slot still filled, the bare
  // head would be hidden instead of shown.
  mpHeadGear[0] = nullptr;
  updateHeadPart();
  // The dropped byte is tested here and set further down, so the joint's scale is restored on the
  // first drop only. A later call, say from attachHeadStump, leaves alone whatever scale the neck
  // has been given since.
  if (!mHeadGearByte[kGearDropped])
    if (uModel::Joint* neck = getJoint(3)) neck->mScale = {1, 1, 1};
  mEnemyFlags |= kEnemyFlagHelmetOff;
  mHeadGearByte[kGearDropped] = 1;
  mbStagger = 1;
}

void uEm12::attachHeadStump() {
  uEm10::attachHeadStump();
  // Letting go of the slot would leave the helmet alive on its own, so it is killed first.
  // dropHelmet still has to follow for the head part, the flag and the stagger byte; it copes with
  // a slot that is already empty.
  em_variant::killUnit(mpHeadGear[0]);
  dropHelmet();
  em_variant::killUnit(mpHeadGear[1]);
}

void uEm12::destroy() {
  uEm10::destroy();
  for (cUnitRef<uPawn>& gear : mpHeadGear) em_variant::killUnit(gear);
}

void uEm12::setMoveEnable(bool on) {
  uEm10::setMoveEnable(on);
  for (cUnitRef<uPawn>& gear : mpHeadGear)
    if (uPawn* unit = gear.get()) unit->setMoveEnable(on);
}

void uEm12::setDrawEnable(bool on) {
  uEm10::setDrawEnable(on);
  for (cUnitRef<uPawn>& gear : mpHeadGear)
    if (uPawn* unit = gear.get()) unit->setDrawEnable(on);
}

void uEm12::clearHitFlag() {
  uEm10::clearHitFlag();
  // Only the helmet in slot 0 has its flag cleared; the other slots are not touched.
  if (uPawn* helmet = mpHeadGear[0].get()) helmet->clearHitFlag();
}

void uEm12::applyMove() {
  // The position is kept so that the gear can be shifted by what uEm10 really moved the body: from
  // x 10 to x 13 shifts each gear model by 3. Without this the gear would not follow that step.
  const ZeVector3 before = mPos;
  uEm10::applyMove();
  const ZeVector3 delta = mPos - before;
  for (cUnitRef<uPawn>& gear : mpHeadGear)
    if (uPawn* unit = gear.get()) unit->shiftModel(delta);
}

// ---- uEm24

void uEm24::init() {
  // Has to be set before uEm12's init, which wears whatever helmet the kind names; -1 names none.
  mHeadGearKind = kNoHeadGear;
  uEm12::init();
  mScale = ZeVector3(kScale, kScale, kScale);
  mSavedScale = mScale;
  mBreakRegionReq = 0;
  mScrAdj.mRadius = kPushOutRadius;
  mScrAdj.mHeight = kPushOutHeight;
  setPushOutMask(kPushOutMask);
  // The flag is added to the node's other attribute bits, and a hit set without this node is left
  // as it is.
  if (cHitTree::Node* node = mHit.getNode(kArmouredNode)) node->mAttr2 |= uOm120a::kArmourNodeFlag;
  em_variant::setHeavyDrawPass(this);
}

bool uEm24::onHit(DmgInfo* record) {
  // A refused hit returns here and never reaches uEm10's intake. A null record is not judged and
  // goes on to the base.
  if (record && uEmHitFilter::refuses(record->mAttackerKindId)) return false;
  return uEm12::onHit(record);
}

// ---- uEm92

void uEm92::init() {
  uEm10::init();
  // The helper may be absent. Its reset comes last, after the tuning and modes are in place.
  if (mpJointEx) {
    mpJointEx->mTuning[0] = kJointExTuning[0];
    mpJointEx->mTuning[1] = kJointExTuning[1];
    mpJointEx->mModeWord[0] = mpJointEx->mModeWord[1] = kJointExMode;
    mpJointEx->mTuningWord = 0;
    mpJointEx->reset();
  }
  mLastPos = ZeVector3(1, 1, 1);
  mLightOfs = kLightOffset;
}

bool uEm92::releasesChain(u32 motionNo) {
  static constexpr u32 kMotions[] = {1301, 1303, 1306, 1311, 1316, 1317, 1342, 1364,
                                     1365, 1366, 1367, 1536, 1550, 1596, 1610};
  return std::find(std::begin(kMotions), std::end(kMotions), motionNo) != std::end(kMotions);
}

void uEm92::update() {
  uEm10::update();
  uChainEx* chain = getChain();
  // An exact comparison, so the smallest step counts as movement.
  const bool moved = !(mPos == mLastPos);
  mLastPos = mPos;
  // With the unit at height 100, an anchor at 130 or lower puts the chain back and one at 131 does
  // not. An anchor below the unit gives a negative difference and also counts.
  if (chain && (moved || chain->mAnchorPos.y - mPos.y <= kAnchorLow)) resetChain();
  const u32 motion = mMotion[0].mMotionNo;
  // The change of motion is what counts, so the chain is let go once as the motion starts and not
  // on each frame of it. The motion is recorded below even without a chain, so a chain that
  // appears later in the same motion is not let go.
  if (motion != mLastMotion && releasesChain(motion) && chain) {
    chain->mbHold = false;
    resetChain();
  }
  mLastMotion = motion;
}

void uEm92::moveAfter() {
  uEm10::moveAfter();
  // Bit n stands for part n, so part 1 is 0x2. It is cleared anew after each uEm10 step, in case
  // that step turned it on.
  if (mpHeadStump.get()) mPartFlag &= ~0x2u;
}

// ---- uEm13

void uEm13::init() {
  uEm10::init();
  mScale = ZeVector3(kScale, kScale, kScale);
  mSavedScale = mScale;
}

s32 uEm24::scaleVariantDamage(const DmgInfo* record, s32 d) {
  // The rules stack, and each step drops its fraction. 100 points on the trunk from behind become
  // 120, then 60 for an ordinary hit, 39 with a 0x1800 bit, or stay 120 with 0x80000. A single
  // point ends as 0 on the halving branch.
  const u32 hit = record->Attribute2;
  const s32 partKind = getPartKind(record->NodeNo);
  const bool trunk = partKind == 1 || (partKind >= 3 && partKind <= 6);
  if (trunk && getHitDirectionSector(record->DmgVec, mWorldMat, 0) == em_variant::kSectorBehind)
    d = em_variant::scaled(d, 1.2f);
  // The first matching test wins: a hit that carries both a 0x1800 bit and 0x80000 is still cut to
  // a third.
  if (em_variant::anyOf(hit, 0x1800)) {
    d = em_variant::scaled(d, 0.33f);
  } else if (em_variant::anyOf(hit, 0x2000)) {
    const s32 stage = sItem::getStageNo();
    d = em_variant::scaled(d, stage >= 300 && stage <= 399 ? 0.65f : 0.8f);
  } else if (!em_variant::anyOf(hit, 0x80000)) {
    d = em_variant::scaled(d, 0.5f);
  }
  // Comes last so that it overrides every factor above: a head hit without bit 0x1 does nothing,
  // whatever its strength.
  if (partKind == em_variant::kPartHead && !em_variant::anyOf(hit, 0x1)) d = 0;
  return d;
}

// ---- uEm14

namespace em_variant {
struct ArmourSpan {
  s32 mFirst, mLast;
  u8 mGuard[3];  // head (part kind 2), body (1), limbs (7 and 8)
};
// The spans do not overlap, so their order is free. Montages 0 to 22 and 24 lie in none and count
// as unarmoured. kHitTableSpans further down repeats the same coverage as hit nodes, so the two
// must change together.
constexpr ArmourSpan kArmourSpans[] = {
    {23, 23, {1, 0, 0}}, {25, 31, {1, 0, 0}}, {32, 33, {1, 1, 1}}, {34, 37, {0, 1, 1}}, {38, 41, {1, 0, 1}},
    {42, 43, {1, 1, 0}}, {44, 47, {1, 0, 0}}, {48, 51, {0, 1, 0}}, {52, 55, {0, 0, 1}},
};
constexpr u8 kUnarmoured[3] = {0, 0, 0};
}  // namespace em_variant

const u8* uEm14::armourRow(s32 montage) {
  if (montage < 0 || montage >= kMontageNum) return nullptr;
  for (const em_variant::ArmourSpan& span : em_variant::kArmourSpans)
    if (montage >= span.mFirst && montage <= span.mLast) return span.mGuard;
  // A valid montage without armour gives a row of zeros; only a number out of range gives null.
  // Callers must test for null before reading a byte.
  return em_variant::kUnarmoured;
}

// Montage 33 guards all three: head and body hold from both sides, the limbs only from the front.
// In montages 26 to 31 the head is open from behind, while 23 and 25 guard it all round. Other
// part kinds, 3 to 6 among them, are never guarded.
bool uEm14::guards(s32 montage, s32 partKind, bool fromBehind) {
  const u8* row = armourRow(montage);
  if (!row) return false;
  if (partKind == em_variant::kPartHead) return row[0] && !(fromBehind && montage >= 26 && montage <= 31);
  if (partKind == 1) return row[1] != 0;
  if (partKind == 7 || partKind == 8) return row[2] && !fromBehind;
  return false;
}

bool uEm14::isGuarded(s32 partKind, const ZeVector3& pos) {
  // The sector of the hit point about the unit, as if the shot travelled
  // from the point into the body.
  const bool behind = getHitDirectionSector(mPos - pos, mWorldMat, 0) == em_variant::kSectorBehind;
  return guards(mMontageNo, partKind, behind);
}

namespace em_variant {
struct HitTableSpan {
  s32 mFirst, mLast;
  uEm14::HitTableRow mRow;
};
// Each node list spells out the guard bytes of the same montages: node 0 for the head, 1 and 2 for
// the body, 9 and 11 for the limbs. So 38 to 41, with head and limbs, list 0, 9 and 11. The number
// before the list must match its length, since the loop in applyHitTable trusts it.
constexpr HitTableSpan kHitTableSpans[] = {
    {32, 33, {uEm14::kTableB, 5, {0, 1, 2, 9, 11}}},
    {34, 37, {uEm14::kTableC, 4, {1, 2, 9, 11}}},
    {38, 41, {uEm14::kTableD, 3, {0, 9, 11}}},
    {42, 43, {uEm14::kTableE, 3, {0, 1, 2}}},
    {48, 51, {uEm14::kTableF, 2, {1, 2}}},
    {52, 55, {uEm14::kTableG, 2, {9, 11}}},
    {23, 23, {uEm14::kTableH, 1, {0}}},
    {25, 31, {uEm14::kTableH, 1, {0}}},
    {44, 47, {uEm14::kTableH, 1, {0}}},
};
// Also the answer for montages out of range. Its count of 0 means no node is flagged.
constexpr uEm14::HitTableRow kPlainTable = {uEm14::kTablePlain, 0, {}};
}  // namespace em_variant

const uEm14::HitTableRow& uEm14::hitTableOf(s32 montage) {
  for (const em_variant::HitTableSpan& span : em_variant::kHitTableSpans)
    if (montage >= span.mFirst && montage <= span.mLast) return span.mRow;
  return em_variant::kPlainTable;
}

void uEm14::init() {
  uEm10::init();
  // Reads mMontageNo, so the montage must be settled by the end of uEm10's init.
  applyHitTable();
}

void uEm14::applyHitTable() {
  const HitTableRow& row = hitTableOf(mMontageNo);
  mHitTable = row.mTable;
  // Flags are only added. Calling this again for another montage would leave the earlier montage's
  // nodes armoured as well.
  for (u32 i = 0; i < row.mNodeNum; ++i)
    if (cHitTree::Node* node = mHit.getNode(row.mNode[i])) node->mAttr2 |= uOm120a::kArmourNodeFlag;
}

bool uEm14::onHit(DmgInfo* record) {
  // Goes by the table stored in applyHitTable, not by the montage at the time of the hit.
  if (record && mHitTable != kTablePlain && uEmHitFilter::refuses(record->mAttackerKindId)) return false;
  return uEm10::onHit(record);
}

void uEm14::moveAfter() {
  uEm10::moveAfter();
  mHit.enableDamageNode(24, !isDead() && mMontageNo >= 22 && mMontageNo <= 25, 0, 0);
  em_variant::updateSecondWeaponNode(this);
  // This method only switches node 0 off; nothing in it turns the node on again.
  if (getSkarnHead()) mHit.enableDamageNode(0, false, 0, 0);
}

bool uEm14::queryHeadState() {
  const u8* row = armourRow(mMontageNo);
  return row && row[0];
}

// ---- uEm23

namespace em_variant {
// Two separate sets of bits: mPartBit belongs to the model's part flags and mRegionBit to the
// break regions shared with guests. Each region bit here is twice its part bit, so mixing them up
// would hit the neighbouring piece.
struct Piece {
  u32 mPartBit;
  u8 mRegionBit;
  u32 mEffect;
};
constexpr Piece kPieces[uEm23::kPieceNum] = {{0x2, 0x4, 48}, {0x4, 0x8, 50}, {0x8, 0x10, 49}};
constexpr s32 kHelmetPiece = 1;
constexpr s32 kHelmetJoint = 4;
constexpr s32 kSeHelmetBreak = 28;
}  // namespace em_variant

// Random word 24 with all pieces on drops piece 0; with that gone, 24 & 7 is 0 and piece 1 falls;
// with both gone, 24 % 36 is not 0 and the answer is -1. Every multiple of 36 is one of 12 too, so
// piece 2 cannot fall while piece 0 is on.
s32 uEm23::pickPiece(u32 partFlag, u32 random) {
  // Each test counts only while its piece is on: otherwise a lost first
  // piece would leave the third one never to fall.
  if ((partFlag & em_variant::kPieces[0].mPartBit) && random % 12u == 0) return 0;
  if ((partFlag & em_variant::kPieces[1].mPartBit) && (random & 7u) == 0) return 1;
  if ((partFlag & em_variant::kPieces[2].mPartBit) && random % 36u == 0) return 2;
  return -1;
}

void uEm23::playPieceBreak(u32 piece) {
  if (piece >= kPieceNum) return;
  // Effects and sound are each optional; a missing manager skips its own part and the piece still
  // breaks.
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = u32(getBaseType()),
    key.mWord[3] = em_variant::kPieces[piece].mEffect;
    effects->spawnOnUnit(key, this);
  }
  if (piece == em_variant::kHelmetPiece)
    if (sNoxSound* sound = sNoxSound::get())
      sound->playSeOnJoint(mSoundResource.get(), em_variant::kSeHelmetBreak, this, this, em_variant::kHelmetJoint);
}

void uEm23::breakPiece(u32 piece) {
  if (piece >= kPieceNum) return;
  // With the part bit off, pickPiece can no longer choose this piece, so it breaks once.
  mPartFlag &= ~em_variant::kPieces[piece].mPartBit;
  setBreakRegionBit(em_variant::kPieces[piece].mRegionBit);
  playPieceBreak(piece);
}

s32 uEm23::scaleVariantDamage(const DmgInfo* record, s32 d) {
  const u32 hit = record->Attribute2;
  if (em_variant::anyOf(hit, 0x400))
    d = em_variant::scaled(d, 0.25f);
  else if (!em_variant::anyOf(hit, 0x80000))
    d = em_variant::scaled(d, 0.33f);
  // The break is a side effect of asking for the damage: it does not change d and can happen even
  // when d has been cut to 0. Guests skip it, or their own pick could differ from the host's; they
  // wait for afterAction.
  if (em_variant::decidesHere() && getPartKind(record->NodeNo) == em_variant::kPartHead) {
    const s32 piece = pickPiece(mPartFlag, mActRandom);
    if (piece >= 0) breakPiece(u32(piece));
  }
  return d;
}

uEm23::uEm23() { setMotionLayerNum(kMotionLayers); }

void uEm23::init() {
  uEm10::init();
  mScale = ZeVector3(kScale, kScale, kScale);
  mSavedScale = mScale;
  mObjAdj.scaleNodes(kScale);
  mBreakRegionReq = 0;
  if (mMontageNo == 1) {
    // The mask takes off 0x2 and 0x4, the part bits of pieces 0 and 1: flags 0xE become 0x18. In
    // montage 1 only piece 2 is left to be knocked off, and queryHeadState answers false.
    mPartFlag = (mPartFlag | kPartHelmetLook) & ~kPartHelmetLookOff;
    // The helmet's two lights: its lamp (with its flag) and its glow.
    mLightLink[kLinkLamp].mColor = ZeVector4(0.75f, 0.0f, 0.35f, 1.0f);
    mLightLink[kLinkLamp].mFlag = 1;
    mLightLink[kLinkGlow].mColor = ZeVector4(0.4f, 0.53f, 0.66f, 1.0f);
  } else {
    mPartFlag &= ~kPartHelmetLook;
  }
  em_variant::setHeavyDrawPass(this);
  mLightOfs = kLightOffset;
}

void uEm23::afterAction() {
  uEm10::afterAction();
  const sNoxNetwork* net = sNoxNetwork::get();
  // Host and lone machine stop here, since breakPiece has already dropped the piece and played its
  // effect there.
  if (!net || !net->isGuest()) return;
  for (u32 i = 0; i < kPieceNum; ++i) {
    // A piece goes only while it is still on and its region is marked broken. The region bit may
    // stay up; clearing the part bit below keeps the effect from playing again on later frames.
    if (!(mPartFlag & em_variant::kPieces[i].mPartBit) ||
        !(mBreakRegionBit & em_variant::kPieces[i].mRegionBit))
      continue;
    mPartFlag &= ~em_variant::kPieces[i].mPartBit;
    playPieceBreak(i);
  }
}
