// The test objects: the damage target's shake and last hit, the prompt
// targets' zones, prompts and input count.
#include "game/object/uOmTest.h"

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rHit.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"

ZE_DTI_DEFINE_NOINSTANCE(uOmTest, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm0000Damage, uOmTest, 0, 0x06000000u)
ZE_DTI_DEFINE(uOmTestAct, uOmTest, 0, 0x060000ffu)
#define GW_OM_TEST_ACT_DEFINE(Name, kind) ZE_DTI_DEFINE(Name, uOmTestAct, 0, kind)
GW_OM_TEST_ACT_CLASSES(GW_OM_TEST_ACT_DEFINE)
#undef GW_OM_TEST_ACT_DEFINE
ZE_DTI_DEFINE(cOmTestAction, cAction, 0, 0)
ZE_DTI_DEFINE(cOmTestAction_om_act_wait, cOmTestAction, 0, 0)
ZE_DTI_DEFINE(cOmTestAction_om_act_damage, cOmTestAction, 0, 0)
ZE_DTI_DEFINE(cOmTestAction_om_act_die, cOmTestAction, 0, 0)
ZE_DTI_DEFINE(cOmTestAction_om_act_dummy, cOmTestAction, 0, 0)

namespace {

const uWork::ResourceRow kTestResources[3] = {
    {"pawn\\om\\om0000\\model\\om0000", &rModel::DTI},
    {"pawn\\om\\om0000\\motion\\Om0000", &rMotionList::DTI},
    {"pawn\\om\\om0000\\soft\\om0000", &rHit::DTI},
};

const uPawn::ActionRow kTestRows[uOmTest::kActionNum] = {
    {&cOmTestAction_om_act_wait::DTI, 0},
    {&cOmTestAction_om_act_damage::DTI, 0},
    {&cOmTestAction_om_act_die::DTI, 0},
};

// The prompt's zone: a rotated box 200 on a side, 100 below the object.
constexpr s32 kZoneRotatedBox = 5;
// The low four bits are clear because setupObject ORs in one bit for the player's number: player 2
// gets 0x0b000010 | 1 << 2 = 0x0b000014.
constexpr u32 kZoneFlags = 0x0b000010u;
constexpr f32 kZoneSize = 200.0f, kZoneDrop = -100.0f;
// The prompt's button kind and mode words.
constexpr s32 kPromptKind = 33, kPromptMode = 3;
// Turns degrees into the radians setAngle is given; 10 degrees become about 0.1745.
constexpr f32 kDegree = 3.14159265f / 180.0f;
constexpr u32 kAttackEntry = 0;

}  // namespace

uOmTest::uOmTest() {
  mLife = mLifeMax = kLife;
  mHitSetGroup[0] = kHitWordA;
  mHitSetGroup[1] = kHitWordB;
}

uOmTest::~uOmTest() { clearActions(); }

void uOmTest::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kGroup, "OmTest");
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void uOmTest::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
}

// Each prompt goes before its zone, because the prompt was registered with a pointer to that zone.
void uOmTest::preDelete() {
  for (s32 i = 0; i < 4; ++i) {
    mpPrompt[i].remove();
    mpZone[i].remove();
  }
  clearActions();
}

const uWork::ResourceRow* uOmTest::getResourceTable() { return kTestResources; }

const uPawn::ActionRow* uOmTest::getActionTable() { return kTestRows; }

void uOmTest::startIdleMotion(f32 blend) { setMotion(0, 0, blend, 0.0f, 1.0f, 0); }

// The owner comes back as a plain cUnit, so it is cast first; a null owner, another class of unit
// or a player who has left leaves the count as it is.
void uOmTest::onInputDone(cUnit* owner, s32 player, s32, s32, f32) {
  sPlayer* players = sPlayer::get();
  uOmTest* self = owner ? owner->castTo<uOmTest>() : nullptr;
  if (self && players && players->getPlayer(player)) ++self->mInputCount;
}

s32 uOmTest::isAlwaysUsable(cUnit*, s32, s32) { return 1; }

// ---- The damage target

bool uOm0000Damage::setupObject() {
  uObjModel::setupObject();
  startIdleMotion(0.0f);
  requestAction(kActWait, 0, nullptr, -1, 0);
  return false;
}

// The action steps before the end word is read at the bottom, so the bit the die action raises
// while stepping ends the routine in the same frame.
void uOm0000Damage::stepActionHook() {
  stepAction();
  mHit.enableAttackNode(0, true, kHitWordA, s32(kAttackEntry));
  countDownMuteki(getObjectStep());
  const DmgInfo* record = mHit.getDmgInfo();
  // A hit whose attacker is gone has no unit to tell from this one: not taken.
  const uCoord* attacker = record && record->Flag ? cHit::getAttackerRoot(record) : nullptr;
  // A null attacker stands for three cases: no record, a record with Flag 0, or an attacker that
  // no longer exists. The comparison with this keeps the target from reacting to a hit of its own.
  if (mMutekiTimer <= 0.0f && attacker && attacker != this) {
    mLastHitPoint = record->DmgPoint;
    mLastHitValue = record->CriticalRatio;
    mLastHitFlag[0] = record->Attribute1;
    mLastHitFlag[1] = record->Attribute2;
    mLastHitFlag[2] = record->Attribute3;
    // No life comes off and no invincibility is set: every fresh hit counts.
    requestAction(mLife > 0 ? kActDamage : kActDie, 0, nullptr, -1, 0);
  }
  if (mEndRequest & kEndRequest) setRoutine(kRoutineEnd, 0);
}

// ---- The prompt targets

uOmTestAct::Prompt uOmTestAct::promptOf(u32 variant) {
  // Rows 1 to 8 are indexed by the variant itself and row 0 is the fallback. Variant 5 gives kind
  // 0x0614, art 28 and extra 15; variants 0, 9 or 200 give kind 0x0101, art 3 and extra 0.
  static constexpr Prompt kPrompts[9] = {
      {0x0101, 3, 0},  {0x0109, 3, 0},  {0x0313, 24, 0}, {0x0416, 66, 4}, {0x0516, 183, 0},
      {0x0614, 28, 15}, {0x071c, 41, 0}, {0x081b, 71, 0}, {0x091a, 71, 0},
  };
  return variant >= 1 && variant <= 8 ? kPrompts[variant] : kPrompts[0];
}

bool uOmTestAct::setupObject() {
  uObjModel::setupObject();
  sPlayer* players = sPlayer::get();
  sAreaHit* zones = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  // All three managers are needed to make a zone with its prompt, so nothing is made when one is
  // absent.
  if (!players || !zones || !buttons) return false;
  const Prompt prompt = promptOf(getVariant());
  for (s32 i = 0; i < 4; ++i) {
    const uPlayer* player = players->getPlayer(i);
    // A slot whose zone is still alive is passed over, so running the set-up again adds no second
    // zone or prompt for that player.
    if (!player || !players->isPlayer(player) || mpZone[i].get()) continue;
    const s32 n = player->mPlayerNo;
    // The number becomes a shift count and the prompt's player below, so it must lie in 0 to 3; a
    // larger one would spill into the other zone flags.
    if (n < 0 || n > 3) continue;
    sAreaHit::Desc desc;
    desc.mType = kZoneRotatedBox;
    desc.mFlags = kZoneFlags | 1u << n;
    desc.mPos = ZeVector3(0.0f, kZoneDrop, 0.0f);
    desc.mBoxSize = ZeVector3(kZoneSize, kZoneSize, kZoneSize);
    cAreaHit* zone = zones->createFromDesc(desc, this);
    mpZone[i].set(zone);
    mpPrompt[i].set(buttons->entry(this, 1, n, kPromptKind, kPromptMode, prompt.mKind, prompt.mArt,
                                   f32(prompt.mExtra), zone, nullptr, 0, nullptr, -1, &uOmTest::onInputDone, 0, 0,
                                   0.0f, &uOmTest::isAlwaysUsable, 0));
  }
  return false;
}

// ---- Actions

namespace {

// Null for an action without an owner or with an owner of another class; start, move and end then
// do nothing.
uOmTest* testOwner(const cAction& action) {
  cUnit* owner = action.getOwner();
  return owner ? owner->castTo<uOmTest>() : nullptr;
}

}  // namespace

void cOmTestAction::start() {
  if (uOmTest* owner = testOwner(*this)) {
    // The steps are cleared before startWith runs. Without this a second damage action on the same
    // object would find mStep[0] at 1 and carry on with its old timer, and a second die action
    // would never raise its bit.
    for (u8& step : mStep) step = 0;
    owner->mEndRequest = 0;
    startWith(*owner);
  }
}

void cOmTestAction::move() {
  if (uOmTest* owner = testOwner(*this)) moveWith(*owner);
}

void cOmTestAction::end() {
  if (uOmTest* owner = testOwner(*this)) endWith(*owner);
}

void cOmTestAction_om_act_wait::startWith(uOmTest& owner) { owner.startIdleMotion(10.0f); }

void cOmTestAction_om_act_damage::startWith(uOmTest& owner) { owner.startIdleMotion(10.0f); }

// The first move after a start resets the timer, and the frame's step is added after the angles
// are set. With an object step of 0.125 s the fourth move reaches 0.5 and ends the shake.
void cOmTestAction_om_act_damage::moveWith(uOmTest& owner) {
  if (mStep[0] == 0) {
    mTimer = 0.0f;
    mStep[0] = 1;
  }
  // Scales a 32-bit unsigned draw to 0 to 1: a draw of 0 gives -10 degrees below, and 0x80000000
  // gives 0.5 and so 0 degrees.
  const f32 r0 = f32(ZeRandom::next()) * 0x1p-32f;
  const f32 r1 = f32(ZeRandom::next()) * 0x1p-32f;
  owner.setAngle(ZeVector3((r0 * 20.0f - 10.0f) * kDegree, (r1 * 20.0f - 10.0f) * kDegree, 0.0f));
  mTimer += owner.getObjectStep();
  if (mTimer >= kShakeSec) {
    // Each frame sets the angles outright, so the last random tilt would stay on the object
    // without this reset.
    owner.setAngle(ZeVector3(0.0f, 0.0f, 0.0f));
    owner.requestAction(uOmTest::kActWait, 0, nullptr, -1, 0);
  }
}

void cOmTestAction_om_act_die::startWith(uOmTest& owner) { owner.startIdleMotion(10.0f); }

void cOmTestAction_om_act_die::moveWith(uOmTest& owner) {
  // The bit is raised once per run; uOm0000Damage::stepActionHook reads it and moves the routine
  // to its end.
  if (mStep[0] != 0) return;
  owner.mEndRequest |= uOmTest::kEndRequest;
  mStep[0] = 1;
}
