// The pawn's order set: its gate, its display values and its eight orders
// ("Motion" and its event action are in cFSMOrderPawnMotion.cpp).
#include "game/flow/script/order/cFSMOrderPawn.h"

#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "geometry/ZeGeom.h"

// Runs script orders against the pawn that owns the set and keeps a display copy of that pawn's
// place and life. registerOrders hands the manager a table of names and handlers, and move lets
// the base class run only while canRunScript holds. A handler fetches its owner and, where it
// takes one, its parameter record, and does nothing when either is missing. Orders that wait for
// something clear their report on entry and raise it later, either from an update handler or from
// an event action given to the pawn. Helpers shared with the motion action work out who hit the
// pawn and where its neck looks.
ZE_DTI_DEFINE(cFSMOrderPawn, cFSMOrder, 0, 0)

namespace orderpawn {
// Kind bytes of the class id word.
constexpr u32 kKindEnemy = 3, kKindObject = 6, kKindLastWithHits = 8;
constexpr s32 kPlayerSlots = 4;
constexpr f32 kNearestStart = 100000.0f;
constexpr f32 kLookHeight = 165.0f;
constexpr f32 kTouchRadius = 100.0f;

// The kind is the top byte of the class id, so an id of 0x03000012 gives 3, an enemy. The unit is
// used unchecked and must not be null.
u32 kindOf(const ZeObject* unit) { return unit->getDTI()->getId() >> 24; }

// The humanoid enemies that watch their attackers and answer their intel's
// think request: ids 0x10-0x24 but 0x16-0x1C, 0x20 and 0x22.
bool isWatchingEnemy(const uPawn* pawn) {
  // The kind must be tested here because isHitByPlayer casts the pawn to uEnemy on a true answer
  // without checking again.
  if (kindOf(pawn) != kKindEnemy) return false;
  const u32 id = pawn->getKindGroup();
  return id >= 0x10 && id <= 0x24 && !(id >= 0x16 && id <= 0x1C) && id != 0x20 && id != 0x22;
}

uPlayer* playerAt(s32 slot) {
  const sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(slot) : nullptr;
}

// Masking with 3 keeps the shift inside the four player bits: number 2 gives 4, and number 5 would
// wrap to bit 1.
u32 playerBit(const uPlayer* player) { return 1u << (player->mPlayerNo & 3u); }

// The pawn's slot among the players 0-3, or -1.
s32 slotOf(const uPawn* pawn) {
  // An empty slot reads as null, so a null pawn would match it; callers pass a live pawn.
  for (s32 slot = 0; slot < kPlayerSlots; ++slot)
    if (playerAt(slot) == pawn) return slot;
  return -1;
}

// Detached from any parent (joint -1), as both placements do first; after
// them the push-out helper restarts there and a player leaves its action.
void placeBegin(uPawn* pawn) { pawn->setParent(nullptr, -1); }
void placeEnd(uPawn* pawn) {
  pawn->syncScrAdj();
  // Action 0 is requested only when the player is in another one, so a player already there is not
  // restarted.
  if (pawn->castTo<uPlayer>() && pawn->mActionNo != 0) pawn->requestAction(0, 1, nullptr, -1, 0);
}

// The pawn's recorded hitters that are players, as player bits.
u32 hitterPlayerBits(const uPawn* pawn, s32 onlyNo) {
  u32 mask = 0;
  // The pawn's count may run past the array, so the loop is capped at the array's size.
  const u32 n = pawn->mHitterNum < uPawn::kHitterNum ? pawn->mHitterNum : uPawn::kHitterNum;
  for (u32 i = 0; i < n; ++i) {
    // A hitter may be gone since the hit, in which case its handle gives null and it is passed
    // over.
    cUnit* unit = pawn->mHitter[i].get();
    uPlayer* player = unit ? unit->castTo<uPlayer>() : nullptr;
    // A negative onlyNo accepts every player; with onlyNo 1 the mask can only be 0 or 2.
    if (player && (onlyNo < 0 || player->mPlayerNo == onlyNo)) mask |= playerBit(player);
  }
  return mask;
}
}  // namespace orderpawn


cFSMOrderPawn::cFSMOrderPawn(uPawn* owner) : cFSMOrder(owner) {}

// ---- The set

void cFSMOrderPawn::registerProperties(ZePropertyList* list) {
  cFSMOrder::registerProperties(list);
  orderparam::openPage(list, this, "PAWN INFO");
  list->addMember(this, "mPos.x", ZeProperty::kF32, &mPos.x);
  list->addMember(this, "mPos.y", ZeProperty::kF32, &mPos.y);
  list->addMember(this, "mPos.z", ZeProperty::kF32, &mPos.z);
  list->addMember(this, "mAngle.x", ZeProperty::kF32, &mAngle.x);
  list->addMember(this, "mAngle.y", ZeProperty::kF32, &mAngle.y);
  list->addMember(this, "mAngle.z", ZeProperty::kF32, &mAngle.z);
  // Only an address is passed, so the type tag must match the member's declared type: mLifeVal is
  // an s16 and is listed as kS16.
  list->addMember(this, "mLifeVal", ZeProperty::kS16, &mLifeVal);
  list->addMember(this, "mLifeRate", ZeProperty::kF32, &mLifeRate);
  orderparam::closePage(list, this);
}

bool cFSMOrderPawn::canRunScript() const {
  uPawn* pawn = getOwner();
  return pawn && pawn->isMove() && !pawn->mbHold && pawn->isScriptAllowed();
}

void cFSMOrderPawn::move() {
  // With the gate closed the base step is skipped whole for that call, and nothing is queued for
  // later.
  if (canRunScript()) cFSMOrder::move();
}

void cFSMOrderPawn::reset() {
  cFSMOrder::reset();
  mPos = ZeVector3(0, 0, 0);
  mAngle = ZeVector3(0, 0, 0);
  mLifeVal = 0;
  mLifeRate = 0.0f;
}

void cFSMOrderPawn::stop() {
  cFSMOrder::stop();
  // The pawn is returned to normal before it is told that the script stopped, so onScriptStop runs
  // after that request. The owner can already be gone.
  if (uPawn* pawn = getOwner()) {
    pawn->requestNormal();
    pawn->onScriptStop();
  }
}

void cFSMOrderPawn::updateTimers() {
  cFSMOrder::updateTimers();
  uPawn* pawn = getOwner();
  // Without an owner the last values stay on display; only reset clears them.
  if (!pawn) return;
  mPos = pawn->mPos;
  mAngle = pawn->getAngle();
  mLifeVal = pawn->mLife;
  // A percentage: life 30 of 120 gives 25.0. The casts come before the division, which would
  // otherwise be done in integers and give 0, and a maximum of 0 shows 0 instead of dividing by
  // it.
  mLifeRate = pawn->mLifeMax > 0 ? f32(pawn->mLife) / f32(pawn->mLifeMax) * 100.0f : 0.0f;
}

void cFSMOrderPawn::registerTable(const ZeDTI* owner, const OrderRow* rows, u32 count) {
  cAIFSMManager* manager = getFSMManager();
  if (!manager) return;
  // Record classes are looked up by name at this point, so renaming one means changing its row as
  // well. Rows without a class name register null.
  for (u32 n = 0; n < count; ++n)
    manager->registerAction(rows[n].mName, owner, rows[n].mEnter, rows[n].mUpdate,
                            rows[n].mpParamClass ? ZeDTI::findByName(rows[n].mpParamClass, nullptr) : nullptr);
}

void cFSMOrderPawn::registerOrders() {
  using F = cAIFSMFunc::Function;
  // Rows with a null third column act once on entry. The casts bring the handlers to the base
  // function type, which holds only while they are called on a cFSMOrderPawn; since they are
  // virtual, a derived set's override is the one that runs.
  static const OrderRow kRows[] = {
      {"Motion", static_cast<F>(&cFSMOrderPawn::motionEnter), static_cast<F>(&cFSMOrderPawn::motionUpdate), "cFSMOrderPawn::FuncParamMotion"},
      {"EventAct", static_cast<F>(&cFSMOrderPawn::eventActEnter), nullptr, "cFSMOrderPawn::FuncParamEventAct"},
      {"Normal", static_cast<F>(&cFSMOrderPawn::normal), nullptr, nullptr},
      {"Position", static_cast<F>(&cFSMOrderPawn::position), nullptr, "cFSMOrderPawn::FuncParamPosition"},
      {"Sound", static_cast<F>(&cFSMOrderPawn::sound), nullptr, "cFSMOrderPawn::FuncParamSound"},
      {"Effect", static_cast<F>(&cFSMOrderPawn::effect), nullptr, "cFSMOrderPawn::FuncParamEffect"},
      {"Damage", static_cast<F>(&cFSMOrderPawn::damageEnter), static_cast<F>(&cFSMOrderPawn::damageUpdate), "cFSMOrderPawn::FuncParamDamage"},
      {"ObjAdj", static_cast<F>(&cFSMOrderPawn::objAdj), nullptr, "cFSMOrderPawn::FuncParamObjAdj"},
  };
  registerTable(&cFSMOrderPawn::DTI, kRows, u32(std::size(kRows)));
}

// ---- Helpers

void cFSMOrderPawn::pushAction(uPawn* pawn, cFSMAct* action, s32 argument, const cAIFSMFuncParam* record) {
  // The action is bound to its pawn and given its record before the pawn receives it, because an
  // action's start may read both, as the motion action does.
  action->init(pawn, argument);
  action->setParam(record);
  pawn->setEventAction(action, nullptr);
}

u32 cFSMOrderPawn::getAttackerMask(uPawn* pawn, u32 wanted) {
  // The heavy enemies 0x12 and 0x24 keep their hits in their own record too;
  // their linked parts' records come with those kinds.
  if (!pawn || orderpawn::kindOf(pawn) > orderpawn::kKindLastWithHits) return 0;
  const DmgInfo* record = pawn->mHit.getDmgInfo();
  // Without a living attacker handle the answer is 0, even when any attacker would do.
  if (!record || !record->mpAttacker.get()) return 0;
  // The any-attacker bit is settled before the root is looked up, so it still counts when no root
  // is found.
  u32 result = wanted & kAttackerAny;
  uCoord* root = cHit::getAttackerRoot(record);
  if (!root) return result;
  // Players are matched by slot against the attacker's root. With wanted 0x13 and the player of
  // slot 1 as root, the result is 0x2; a root in slot 2 gives 0, as its bit was not asked for.
  for (s32 slot = 0; slot < orderpawn::kPlayerSlots; ++slot) {
    const u32 bit = 1u << slot;
    if ((wanted & kAttackerPlayers & bit) && orderpawn::playerAt(slot) == root) result |= bit;
  }
  if ((wanted & kAttackerEnemy) && orderpawn::kindOf(root) == orderpawn::kKindEnemy) result |= kAttackerEnemy;
  if ((wanted & kAttackerObject) && orderpawn::kindOf(root) == orderpawn::kKindObject) result |= kAttackerObject;
  return result;
}

bool cFSMOrderPawn::isHitByPlayer(uPawn* pawn) {
  if (!pawn) return false;
  const bool enemy = orderpawn::kindOf(pawn) == orderpawn::kKindEnemy;
  // Asking also switches the enemy's attack watch on, so this test is not free of side effects.
  if (orderpawn::isWatchingEnemy(pawn)) static_cast<uEnemy*>(pawn)->setAttackWatch(1);
  // Only an enemy narrows the test to players 0-3; for the other kinds a hit by any attacker is
  // enough.
  return getAttackerMask(pawn, enemy ? kAttackerPlayers : kAttackerAny) != 0;
}

bool cFSMOrderPawn::askEnemyIntel(uPawn* pawn) {
  if (!pawn || !orderpawn::isWatchingEnemy(pawn)) return false;
  uEnemy* enemy = pawn->castTo<uEnemy>();
  uEmIntel* intel = enemy ? enemy->getIntel() : nullptr;
  // Each call puts a new request to the intel, and an enemy without one answers false.
  return intel && intel->requestThink158();
}

void cFSMOrderPawn::lookAtNearestPlayer(uPawn* pawn) {
  uCharacter* character = pawn ? pawn->castTo<uCharacter>() : nullptr;
  if (!character) return;
  uPlayer* nearest = nullptr;
  // The search starts from this distance, so a player that far away or farther is not chosen.
  f32 best = orderpawn::kNearestStart;
  for (s32 slot = 0; slot < orderpawn::kPlayerSlots; ++slot) {
    uPlayer* player = orderpawn::playerAt(slot);
    // Empty slots and players without life left are not looked at.
    if (!player || player->mLife <= 0) continue;
    const f32 d = (player->mPos - character->mPos).length();
    // The strict comparison leaves a tie with the lower slot.
    if (d < best) {
      best = d;
      nearest = player;
    }
  }
  cNeck* neck = character->mpNeck;
  // When nobody qualifies the neck keeps its former mode and target.
  if (!nearest || !neck) return;
  // The motion action sets the neck to type 1 when it starts; this puts it back to 0 so that the
  // target below is followed, and leaves it alone on later frames.
  if (neck->getActionType() != 0) neck->setActionType(0);
  neck->TARGET_WORLD_POS = nearest->mPos + ZeVector3(0, orderpawn::kLookHeight, 0);
}

// ---- Orders

void cFSMOrderPawn::eventActEnter(cAIFSMAgent* agent) {
  uPawn* pawn = getOwner();
  FuncParamEventAct* param = pawn ? getParam<FuncParamEventAct>(agent) : nullptr;
  if (!param) return;
  // A report left from an earlier run must go before the new action starts.
  clearReport(*param);
  aStageBase* stage = getStageArea();
  aStageBase::cStageAct* act = stage ? stage->buildAct(s32(param->mEvActNo)) : nullptr;
  // With no stage, or no act for the number, nothing is pushed and the report stays cleared.
  if (act) pushAction(pawn, act, s32(param->mEvActParam), param);
}

void cFSMOrderPawn::normal(cAIFSMAgent*) {
  if (uPawn* pawn = getOwner()) pawn->requestNormal();
}

void cFSMOrderPawn::position(cAIFSMAgent* agent) {
  uPawn* pawn = getOwner();
  const FuncParamPosition* param = pawn ? getParam<FuncParamPosition>(agent) : nullptr;
  if (!param) return;
  // Type 0 places the pawn at the record's own values; position and angle are applied
  // independently.
  if (param->mSetType == 0) {
    orderpawn::placeBegin(pawn);
    if (param->mSetPos) pawn->setPosChecked(param->getPos());
    if (param->mSetAngle) pawn->setAngle(param->getAngle());
    orderpawn::placeEnd(pawn);
    return;
  }
  if (param->mSetType != 1) return;
  // Type 1 uses the stage's start positions, which are chosen by player slot, so a pawn that is
  // not a player is left where it is.
  const s32 slot = orderpawn::slotOf(pawn);
  const cStartPosTable* table = cStartPosTable::get();
  sInfoMan* info = sInfoMan::get();
  if (slot < 0 || !table || !info) return;
  const s32 stage = info->getLiveGameInfo().mProgress.mStage;
  // The stage number splits into hundreds and remainder: 304 looks up 3 and 4. The lookup comes
  // before placeBegin so that a missing record does not leave the pawn detached.
  const cStartPosTable::Record* record = table->getRecord(stage / 100, stage % 100, s32(param->mStartPosNo));
  if (!record) return;
  orderpawn::placeBegin(pawn);
  if (param->mSetPos)
    pawn->setPosChecked(slot == 1 ? record->partnerPos() : ZeVector3(record->mPos.x, record->mPos.y, record->mPos.z));
  // Slot 1 takes the partner's yaw and the other slots the main one; pitch and roll become 0.
  if (param->mSetAngle) pawn->setAngle(ZeVector3(0, slot == 1 ? record->partnerYaw() : record->mAngle.y, 0));
  orderpawn::placeEnd(pawn);
}

void cFSMOrderPawn::sound(cAIFSMAgent* agent) {
  if (uPawn* pawn = getOwner()) applySound(agent, pawn);
}

void cFSMOrderPawn::effect(cAIFSMAgent* agent) {
  if (uPawn* pawn = getOwner()) applyEffect(agent, pawn);
}

void cFSMOrderPawn::damageEnter(cAIFSMAgent* agent) {
  const FuncParamDamage* param = getOwner() ? getParam<FuncParamDamage>(agent) : nullptr;
  // damageUpdate only ever raises the report, so it has to be cleared here.
  if (param) clearReport(*param);
}

void cFSMOrderPawn::damageUpdate(cAIFSMAgent* agent) {
  uPawn* pawn = getOwner();
  const FuncParamDamage* param = pawn ? getParam<FuncParamDamage>(agent) : nullptr;
  if (!param) return;
  const u32 wanted = param->mAttacker;
  u32 mask = 0;
  switch (param->mActType) {
    case 0:
      mask = getAttackerMask(pawn, wanted);
      break;
    case 1:
      // Type 1 looks at all recorded hitters, not just the last hit that type 0 reads.
      mask = orderpawn::hitterPlayerBits(pawn, -1) & wanted;
      break;
    case 2: {
      const sPlayer* players = sPlayer::get();
      if (!players) break;
      ZeVector3 centre;
      pawn->copyPos(&centre);
      const ZeSphere around(centre, orderpawn::kTouchRadius);
      // The first wanted player found touching ends the search, so the mask holds at most one bit.
      for (s32 slot = 0; slot < orderpawn::kPlayerSlots && !mask; ++slot) {
        uPlayer* player = players->getPlayer(slot);
        ZeCapsule body;
        // The body shape is filled in by the call before the sphere test, so the order of these
        // conditions matters.
        if (player && (wanted & orderpawn::playerBit(player)) && player->getBodyShape(&body) &&
            ZeGeom::testSphereCapsule(around, body))
          mask = orderpawn::playerBit(player);
      }
      break;
    }
    case 3:
    case 4:
      // Type 3 becomes player number 0 and type 4 number 1.
      mask = orderpawn::hitterPlayerBits(pawn, param->mActType - 3);
      break;
    case 5:
    case 6:
      // The wanted player bits are replaced by one: 0x1F with type 6 asks for 0x12. The final test
      // still uses the record's mask, so that player's bit must be set there too.
      mask = getAttackerMask(pawn, (wanted & ~kAttackerPlayers) | (param->mActType == 5 ? 1u : 2u));
      break;
    default:
      break;
  }
  if (mask & wanted) report(*param);
}

void cFSMOrderPawn::setAction(cAIFSMAgent* agent) {
  const FuncParamSetAction* param = getOwner() ? getParam<FuncParamSetAction>(agent) : nullptr;
  // Both steps are virtual, so a derived set can change the number's mapping or the way it is
  // requested.
  if (param) requestMapped(mapActionNo(s32(param->mActionNo)));
}

void cFSMOrderPawn::requestMapped(s32 no) {
  if (uPawn* owner = getOwner()) owner->requestAction(no, 1, nullptr, -1, 0);
}

void cFSMOrderPawn::objAdj(cAIFSMAgent* agent) {
  uPawn* pawn = getOwner();
  FuncParamObjAdj* param = pawn ? getParam<FuncParamObjAdj>(agent) : nullptr;
  if (!param) return;
  cObjAdj& set = pawn->mObjAdj;
  bool hasNode = false;
  // A pawn whose push-out nodes are all empty is left untouched, whatever the type.
  for (u32 n = 0; n < set.getNum() && !hasNode; ++n) hasNode = set.getNode(n) != nullptr;
  if (!hasNode) return;
  // The state is saved only while the record's byte is empty, so running the order again with the
  // same record keeps the first state.
  if (param->mSavedSkip == kNotSaved) param->mSavedSkip = set.mbSleep ? 1 : 0;
  // The switch is saved inverted: on is stored as 0 and off as 1, and type 4 inverts it back.
  if (param->mSavedSwitch == kNotSaved) param->mSavedSwitch = pawn->mbObjAdjSwitch ? 0 : 1;
  switch (param->mType) {
    case 0:
      pawn->mbObjAdjSwitch = 1;
      break;
    case 1:
      pawn->mbObjAdjSwitch = 0;
      break;
    case 2:
    case 3:
      pawn->mbObjAdjSwitch = 0;
      // Type 2 wakes every node and type 3 skips them; both turn the switch off first, while types
      // 0 and 1 do not touch the skip state.
      set.setAllSkip(param->mType == 3);
      break;
    case 4:
      if (param->mSavedSkip != kNotSaved) set.setAllSkip(param->mSavedSkip != 0);
      if (param->mSavedSwitch != kNotSaved) pawn->mbObjAdjSwitch = param->mSavedSwitch ? 0 : 1;
      break;
    default:
      break;
  }
}
