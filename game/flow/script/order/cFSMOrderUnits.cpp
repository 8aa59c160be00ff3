// The order set's enemy and unit orders: spawning placed enemies from lists,
// keeping a number of them alive, killing and releasing them, counting the
// enemies or objects of a list for the machine's conditions, killing and
// ending units, the stage's collision parts, the links' machines and
// positions, and the scenario triggers' checks.
#include "core/math/ZeRandom.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"

namespace orderflow {
bool isSessionHost();
}  // namespace orderflow

namespace orderunits {

// Kind bytes: the top byte of a unit's class id.
constexpr u32 kKindPlayer = 1;
constexpr u32 kKindEnemy = 3;
constexpr u32 kKindObject = 6;
constexpr u32 kKindPawnLimit = 9;  // below: a pawn
// The test that counts the placements the manager's data holds.
constexpr u32 kTestPlaced = 4096;

// Shifting the class id right by 24 leaves its top byte: an id of 0x03001234 gives 3, which is
// kKindEnemy. A null unit gives 0, which matches none of the named kinds.
u32 kindOf(const cUnit* unit) { return unit ? unit->getDTI()->getId() >> 24 : 0; }

// Without the main state no placement counts as killed.
bool isKilledMark(s32 group, s32 no) {
  const cNoxMainState* main = cNoxMainState::get();
  return main && main->checkSetFlag(u32(group), u32(no));
}

// The lookup narrows the group to 8 bits and the number to 16, so both must fit: group 256 would
// be searched as group 0. The killed mark is asked for with the full values.
uNoxModel* placedEnemy(s32 group, s32 no) {
  sEnemy* enemies = sEnemy::get();
  return enemies ? enemies->findBySetNo(u8(group), s16(no)) : nullptr;
}

uNoxModel* placedObject(s32 group, s32 no) {
  sObjModel* objects = sObjModel::get();
  return objects ? objects->findBySetNo(u8(group), s16(no)) : nullptr;
}

// A null unit and a unit that is no pawn both give 0, so a caller must know that it holds a pawn
// before it reads 0 as dead.
s16 lifeOf(cUnit* unit) {
  const uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
  return pawn ? pawn->mLife : 0;
}

// The empty working list takes a copy of every stock enemy whose placement
// is neither marked killed nor present, then is shuffled when asked.
void buildWorkList(const cLinkUnit& stock, cLinkUnit& work, bool shuffle) {
  // The stock list is left untouched and each build starts from it again, so a second run offers
  // every enemy that is by then neither marked killed nor present.
  work.clearTargets();
  for (u32 n = 0; n < stock.getTargetCount(); ++n) {
    const cLinkUnit::cTarget* target = stock.getLink(n);
    if (!target || target->mType != cLinkUnit::kEnemy) continue;
    if (isKilledMark(target->mNo0, target->mNo1) || placedEnemy(target->mNo0, target->mNo1)) continue;
    // addTarget refuses a key already present; the copy keeps every entry.
    auto* copy = new cLinkUnit::cTarget(target->mType, target->mNo0, target->mNo1);
    // After a failed push nothing else holds the copy, so it is freed here.
    if (!work.mArray.push(copy)) delete copy;
  }
  if (shuffle) work.shuffle();
}

void spawnPlaced(s32 group, s32 no) {
  if (sEnemy* enemies = sEnemy::get()) enemies->spawnEnemy(group, no, false);
}

// Clears the placement's killed mark, so that the enemy may come again.
void unmarkPlacement(s32 group, s32 no) {
  if (sEnemy* enemies = sEnemy::get()) enemies->clearSetDone(group, no);
}

// Hands the unit to the enemy manager for removal.
void releaseEnemy(cUnit* unit) {
  sEnemy* enemies = sEnemy::get();
  uNoxModel* model = unit ? unit->castTo<uNoxModel>() : nullptr;
  if (enemies && model) enemies->remove(model);
}

// The first enemy target of the working list is spawned and dropped; false
// when none is left.
bool spawnOne(cLinkUnit& work) {
  // True means that a target was used up, not that an enemy appeared, since the spawn reports
  // nothing back. The loop returns right after the removal and so does not walk on over a changed
  // list.
  for (u32 n = 0; n < work.getTargetCount(); ++n) {
    cLinkUnit::cTarget* target = work.getLink(n);
    if (!target || target->mType != cLinkUnit::kEnemy) continue;
    spawnPlaced(target->mNo0, target->mNo1);
    work.removeTarget(target);
    return true;
  }
  return false;
}

bool hasEnemyTarget(const cLinkUnit& work) {
  for (u32 n = 0; n < work.getTargetCount(); ++n)
    if (const cLinkUnit::cTarget* target = work.getLink(n); target && target->mType == cLinkUnit::kEnemy)
      return true;
  return false;
}

// The random part is centred on mWaitTimer: with mWaitTimer 3, mWaitRandom 1 and r 0.25 the wait
// is 3 + 2 * (0.25 - 0.5) = 2.5. It can come out negative when mWaitRandom is larger than
// mWaitTimer; callers test for more than 0, so that means no wait.
f32 randomWait(const cFSMOrder::FuncParamAddEnemy& param) {
  const f32 r = ZeRandom::nextFloat();
  return param.mWaitTimer + param.mWaitRandom * 2.0f * (r - 0.5f);
}

bool enemyTest(u32 test, s32 group, s32 no, s32 arg0, s32 arg1) {
  // The tests of marks and placement data look no unit up.
  if (test == 2) return isKilledMark(group, no);
  if (test == kTestPlaced) {
    sEnemy* enemies = sEnemy::get();
    return enemies && enemies->hasSetInfo(group, no);
  }
  cUnit* unit = placedEnemy(group, no);
  // The null test has to stay: kindOf gives 0 for a null unit, and 0 is below the pawn limit.
  const bool pawn = unit && kindOf(unit) < kKindPawnLimit;
  switch (test) {
    case 0:
      return pawn;
    case 1:
      return pawn && unit->isAlive() && lifeOf(unit) > 0;
    case 3:
      // Dead is either a pawn still there with no life left or a killed mark. The mark keeps the
      // answer true once the unit can no longer be found.
      if (pawn && unit->isAlive() && lifeOf(unit) <= 0) return true;
      return isKilledMark(group, no);
    case 4: {
      const uEnemy* enemy = unit && kindOf(unit) == kKindEnemy ? unit->castTo<uEnemy>() : nullptr;
      // An enemy without a target fails the test, because kindOf turns null into 0 and kKindPlayer
      // is 1.
      return enemy && kindOf(enemy->getTarget()) == kKindPlayer;
    }
    case 5: {
      if (!unit || kindOf(unit) != kKindEnemy) return false;
      const sScenario* scenario = sScenario::get();
      const SCE_AH_LIST* hits = scenario ? scenario->getAHList(arg0) : nullptr;
      // arg0 chooses the area hit list and arg1 the entry in it. A negative arg1 is refused before
      // the cast, which would turn -1 into 0xFFFFFFFF.
      return hits && arg1 >= 0 && hits->checkUnit(u32(arg1), unit);
    }
    default:
      return false;
  }
}

// Apart from kTestPlaced these test numbers are not those of enemyTest: 2 asks for the object's
// flag here but for the killed mark there, so a check flag cannot be moved from one kind of check
// to the other.
bool objectTest(u32 test, s32 group, s32 no) {
  if (test == kTestPlaced) {
    sObjModel* objects = sObjModel::get();
    return objects && objects->hasSetInfo(group, no);
  }
  uNoxModel* unit = placedObject(group, no);
  switch (test) {
    case 1:
      return unit && unit->isAlive();
    case 2: {
      uObjModel* object = unit && kindOf(unit) == kKindObject ? unit->castTo<uObjModel>() : nullptr;
      return object && object->getOmFlag();
    }
    default:
      return false;
  }
}

// A placement listed twice counts twice. Since the checks count both the test and the placed total
// over the same list, the comparison still holds.
u32 countEnemies(const cLinkUnit& list, u32 test, s32 arg0, s32 arg1) {
  u32 count = 0;
  for (u32 n = 0; n < list.getTargetCount(); ++n)
    if (const cLinkUnit::cTarget* target = list.getLink(n); target && target->mType == cLinkUnit::kEnemy)
      count += enemyTest(test, target->mNo0, target->mNo1, arg0, arg1) ? 1 : 0;
  return count;
}

u32 countObjects(const cLinkUnit& list, u32 test) {
  u32 count = 0;
  for (u32 n = 0; n < list.getTargetCount(); ++n)
    if (const cLinkUnit::cTarget* target = list.getLink(n); target && target->mType == cLinkUnit::kObject)
      count += objectTest(test, target->mNo0, target->mNo1) ? 1 : 0;
  return count;
}

}  // namespace orderunits

using namespace orderunits;

// ---- Enemies

void cFSMOrder::orderAttackRights(cAIFSMAgent* agent) {
  const FuncParamS32* param = getParam<FuncParamS32>(agent);
  sEnemy* enemies = sEnemy::get();
  if (param && enemies) enemies->setAttackerLimit(param->mS32);
}

void cFSMOrder::orderEnemySet(cAIFSMAgent* agent) {
  FuncParamSetEnemy* param = getParam<FuncParamSetEnemy>(agent);
  if (!param) return;
  for (u32 n = 0; n < param->mSetList.getTargetCount(); ++n) {
    const cLinkUnit::cTarget* target = param->mSetList.getLink(n);
    if (!target || target->mType != cLinkUnit::kEnemy) continue;
    const s32 group = target->mNo0, no = target->mNo1;
    // Acts 1 and 2 spawn, 3 kills and clears the mark, 4 releases the unit and leaves the mark
    // alone.
    switch (param->mActType) {
      case 1:
      case 2:  // the held spawn has no placement hook of its own here
        spawnPlaced(group, no);
        break;
      case 3:
        if (cUnit* unit = placedEnemy(group, no)) unit->kill();
        // This runs after the kill and also when no unit was found, so an enemy that died earlier
        // can be spawned again too.
        unmarkPlacement(group, no);
        break;
      case 4:
        releaseEnemy(placedEnemy(group, no));
        break;
      default:
        break;
    }
  }
}

void cFSMOrder::orderEnemyAddEnter(cAIFSMAgent* agent) {
  if (!orderflow::isSessionHost()) return;
  // State 0 makes the next update rebuild the working list, so entering the order again restarts
  // it from the full stock.
  if (FuncParamAddEnemy* param = getParam<FuncParamAddEnemy>(agent)) param->mState = 0;
}

void cFSMOrder::orderEnemyAddUpdate(cAIFSMAgent* agent) {
  if (!orderflow::isSessionHost()) return;
  FuncParamAddEnemy* param = getParam<FuncParamAddEnemy>(agent);
  if (!param) return;
  FuncParamAddEnemy& p = *param;
  // State 0 prepares, 1 spawns and 2 is finished. Preparing takes an update of its own, so the
  // first enemy comes in the next update at the earliest.
  if (p.mState == 0) {
    buildWorkList(p.mStockList, p.mWorkList, p.mIsRandom);
    clearReport(p);
    p.mWait = randomWait(p);
    p.mState = 1;
  } else if (p.mState == 1) {
    u32 live = 0;
    if (p.mCheckType == 0) {
      // Test 0 asks only for a present pawn, so an enemy whose life has run out still fills a
      // place for as long as the manager finds it.
      live = countEnemies(p.mStockList, 0, 0, 0);
    } else if (p.mCheckType == 1) {
      const sEnemy* enemies = sEnemy::get();
      // This takes the manager's whole number, so enemies that are not in the stock list count as
      // well. With a check type other than 0 and 1 live stays 0.
      live = enemies ? u32(enemies->getWorkNum()) : 0;
    }
    const f32 dt = getDeltaTime();
    switch (p.mActType) {
      case 1:  // keep
        // The wait runs only while enemies are lacking. With live 2, mKeepEmNum 5 and waits of 0,
        // three spawn in one update; with a positive wait, one spawns, the new wait loses its
        // first dt and the loop ends until the next update.
        while (live < p.mKeepEmNum) {
          if (p.mWait > 0.0f) {
            p.mWait -= dt;
            break;
          }
          const bool spawned = spawnOne(p.mWorkList);
          p.mWait = randomWait(p);
          // The report comes when a spawn is due and the list has run out, not when the last enemy
          // is taken from it.
          if (!spawned) {
            report(p);
            p.mState = 2;
            break;
          }
          // live was counted before the loop, so each spawn is added by hand; otherwise the loop
          // would go on until the list was empty or a wait stopped it.
          ++live;
        }
        break;
      case 2:  // minimum
        if (live < p.mMinEmNum) {
          if (p.mWait > 0.0f) {
            p.mWait -= dt;
          } else {
            bool spawned = false;
            // The last try of the batch decides. With mAddEmNum 3 and two enemies left, two spawn,
            // the third try fails and the order reports; with three left all spawn, and the report
            // waits for a later batch.
            for (u32 n = 0; n < p.mAddEmNum; ++n) spawned = spawnOne(p.mWorkList);
            p.mWait = randomWait(p);
            if (!spawned) {
              report(p);
              p.mState = 2;
            }
          }
        }
        break;
      case 3:  // refill when empty
        if (live == 0) {
          if (p.mWait > 0.0f) {
            p.mWait -= dt;
          } else {
            // The whole remaining list is spawned within this one update, and the order then
            // finishes, even if the list was empty from the start.
            while (spawnOne(p.mWorkList)) {
            }
            report(p);
            p.mState = 2;
          }
        }
        break;
      default:
        break;
    }
  }
  // The number of enemies still waiting is written in every state, the finished one included. An
  // index of kFreeNum or more means that no register is wanted.
  if (p.mRemainEmNum < kFreeNum) mFreeIns[p.mRemainEmNum] = s32(p.mWorkList.getTargetCount());
}

void cFSMOrder::orderEnemyRandom(cAIFSMAgent* agent) {
  if (!orderflow::isSessionHost()) return;
  FuncParamRandomEnemy* param = getParam<FuncParamRandomEnemy>(agent);
  if (!param) return;
  buildWorkList(param->mSetList, param->mWorkList, true);
  for (u32 n = 0; n < param->mWorkList.getTargetCount(); ++n) {
    const cLinkUnit::cTarget* target = param->mWorkList.getLink(n);
    if (!target || target->mType != cLinkUnit::kEnemy) continue;
    // The list has just been shuffled, so its first mSetNum entries are a random choice: of 5
    // entries with mSetNum 2, entries 0 and 1 spawn and 2 to 4 take the other branch. If mSetNum
    // exceeds the length, all of them spawn.
    if (n < param->mSetNum) {
      spawnPlaced(target->mNo0, target->mNo1);
    } else {
      if (cUnit* unit = placedEnemy(target->mNo0, target->mNo1)) unit->kill();
      unmarkPlacement(target->mNo0, target->mNo1);
    }
  }
}

void cFSMOrder::orderEnemyKill(cAIFSMAgent* agent) {
  const FuncParamKillEnemy* param = getParam<FuncParamKillEnemy>(agent);
  if (!param) return;
  // Kill types 2 and 3 act on the unit that owns this order set and ignore the group filter; 0 and
  // 1 go through the manager's enemies. In each pair the first kills and the second releases.
  if (param->mKillType == 2 || param->mKillType == 3) {
    cUnit* owner = getOwnerUnit();
    if (!owner || !owner->isKindOf(&uEnemy::DTI)) return;
    if (param->mKillType == 2)
      owner->kill();
    else
      releaseEnemy(owner);
    return;
  }
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return;
  // A release takes the unit out of the list at once: the same index is
  // examined again.
  for (s32 n = 0; n < enemies->getWorkNum();) {
    uNoxModel* unit = enemies->getWork(n);
    const uEnemy* enemy = unit ? unit->castTo<uEnemy>() : nullptr;
    // With mGroupType 1 a unit must be a uEnemy of the given attack group. With other values the
    // group is ignored and a living unit of another class is chosen too.
    const bool chosen =
        unit && unit->isAlive() && (param->mGroupType != 1 || (enemy && enemy->mAtkGroup == param->mGroupNo));
    if (chosen && param->mKillType == 0) {
      unit->kill();
    } else if (chosen && param->mKillType == 1) {
      const s32 before = enemies->getWorkNum();
      enemies->remove(unit);
      // The index stays only if the number really fell. Without this test a unit that was not
      // taken out at once would be examined again without end.
      if (enemies->getWorkNum() < before) continue;
    }
    ++n;
  }
}

void cFSMOrder::orderEnemyCheck(cAIFSMAgent* agent) {
  const FuncParamCheckEnemy* param = getParam<FuncParamCheckEnemy>(agent);
  if (!param) return;
  const u32 a = countEnemies(param->mCheckList, param->mCheckFlag, param->mArg0, param->mArg1);
  // Placements the manager has no data for cannot pass as placed, so they do not hold up the "all"
  // check: of 4 targets with 3 in the data, 3 passes are enough. An empty list gives 0 >= 0 and
  // reports.
  const u32 b = countEnemies(param->mCheckList, kTestPlaced, 0, 0);
  if (param->mCheckType == 0)
    a >= b ? report(*param) : clearReport(*param);
  else if (param->mCheckType == 1)
    a > 0 ? report(*param) : clearReport(*param);
  // The count is stored even for a check type other than 0 and 1, which leaves the report as it
  // was.
  if (param->mResultNum < kFreeNum) mFreeIns[param->mResultNum] = s32(a);
}

void cFSMOrder::orderObjModelCheck(cAIFSMAgent* agent) {
  const FuncParamCheckObjModel* param = getParam<FuncParamCheckObjModel>(agent);
  if (!param) return;
  const u32 a = countObjects(param->mCheckList, param->mCheckFlag);
  const u32 b = countObjects(param->mCheckList, kTestPlaced);
  if (param->mCheckType == 0)
    a >= b ? report(*param) : clearReport(*param);
  else if (param->mCheckType == 1)
    a > 0 ? report(*param) : clearReport(*param);
  if (param->mResultNum < kFreeNum) mFreeIns[param->mResultNum] = s32(a);
}

// ---- Units

void cFSMOrder::orderKill(cAIFSMAgent* agent) {
  FuncParamUnitKill* param = getParam<FuncParamUnitKill>(agent);
  if (!param) return;
  for (u32 n = 0; n < param->mUnitList.getTargetCount(); ++n)
    if (cUnit* unit = param->mUnitList.getLinkedUnit(n)) unit->kill();
}

namespace orderunits {
// A pawn's own effects follow it: shown and moving while it is on.
void switchPawn(uPawn& pawn, bool on) {
  if (sNoxEffect* effects = sNoxEffect::get())
    for (s32 handle : pawn.mEffectHandle)
      if (uNoxEffect* effect = handle >= 0 ? effects->findOwnerEffect(handle) : nullptr) {
        effect->setMove(on);
        effect->setDraw(on);
      }
  // Pawns go through their own enable calls, while orderOnOff sets the move and draw flags of
  // other units directly.
  pawn.setMoveEnable(on);
  pawn.setDrawEnable(on);
  // Off, its hits end with it.
  if (DmgInfo* record = on ? nullptr : pawn.mHit.getDmgInfo()) record->Flag = false;
}
}  // namespace orderunits

void cFSMOrder::orderOnOff(cAIFSMAgent* agent) {
  FuncParamUnitOnOff* param = getParam<FuncParamUnitOnOff>(agent);
  if (!param) return;
  for (u32 n = 0; n < param->mUnitList.getTargetCount(); ++n) {
    cUnit* unit = param->mUnitList.getLinkedUnit(n);
    if (!unit) continue;
    if (uPawn* pawn = unit->castTo<uPawn>()) {
      switchPawn(*pawn, param->mEnable);
    } else {
      unit->setMove(param->mEnable);
      unit->setDraw(param->mEnable);
    }
  }
}

void cFSMOrder::orderNpcIgnoreUnit(cAIFSMAgent* agent) {
  FuncParamNpcIgnoreUnit* param = getParam<FuncParamNpcIgnoreUnit>(agent);
  if (!param) return;
  for (u32 n = 0; n < param->mUnitList.getTargetCount(); ++n) {
    cUnit* unit = param->mUnitList.getLinkedUnit(n);
    uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
    if (!pawn) continue;
    // Only the kNpcIgnore bits change; the rest of the word keeps its value.
    pawn->mNpcIgnore = param->mEnable ? (pawn->mNpcIgnore | uPawn::kNpcIgnore) : (pawn->mNpcIgnore & ~uPawn::kNpcIgnore);
  }
}

void cFSMOrder::orderOmEnd(cAIFSMAgent* agent) {
  FuncParamOmEnd* param = getParam<FuncParamOmEnd>(agent);
  if (!param) return;
  for (u32 n = 0; n < param->mUnitList.getTargetCount(); ++n) {
    cUnit* unit = param->mUnitList.getLinkedUnit(n);
    if (uObjModel* object = unit && kindOf(unit) == kKindObject ? unit->castTo<uObjModel>() : nullptr)
      object->onScriptHook();
  }
}

void cFSMOrder::orderCollision(cAIFSMAgent* agent) {
  const FuncParamCollision* param = getParam<FuncParamCollision>(agent);
  aStageBase* stage = getStageArea();
  if (param && stage) stage->setCollisionPartEnable(s32(param->mType), param->mNo, param->mFlag);
}

namespace {
// Every link of the list of that class applies itself to all its targets.
void applyLinks(ZeArray& list, const ZeDTI* linkClass) {
  for (u32 n = 0; n < list.mLength; ++n) {
    ZeObject* element = list.at(n);
    // The array holds plain ZeObject elements, so the class test must come before the static cast.
    // Null elements and links of another class are skipped.
    cLinkUnit* link = element && element->isKindOf(linkClass) ? static_cast<cLinkUnit*>(element) : nullptr;
    if (link) link->applyAll();
  }
}
}  // namespace

void cFSMOrder::orderApplyFSM(cAIFSMAgent* agent) {
  if (FuncParamApplyFSM* param = getParam<FuncParamApplyFSM>(agent))
    applyLinks(param->mTargetList, &cLinkUnitFSM::DTI);
}

void cFSMOrder::orderApplyPosition(cAIFSMAgent* agent) {
  if (FuncParamApplyPos* param = getParam<FuncParamApplyPos>(agent))
    applyLinks(param->mTargetList, &cLinkUnitPosAngle::DTI);
}

// ---- The boss mark

void cFSMOrder::orderBossMarkEnter(cAIFSMAgent* agent) {
  if (FuncParamBossMark* param = getParam<FuncParamBossMark>(agent)) param->mState = 0;
}

void cFSMOrder::orderBossMarkUpdate(cAIFSMAgent* agent) {
  FuncParamBossMark* param = getParam<FuncParamBossMark>(agent);
  if (!param || param->mState != 0) return;
  cUnit* boss = param->mTarget.getLinkedUnit(0);
  if (!boss || !boss->isKindOf(&uEnemy::DTI)) return;  // tried again next frame
  // Set once the boss exists and before the maps are visited, so the mark is handled a single time
  // after each enter, even if no map was found.
  param->mState = 1;
  sPlayer* players = sPlayer::get();
  for (s32 slot = 0; slot < uIdMap00::kPlayerNum; ++slot) {
    // Slots without a player are skipped, and so are players who have no map.
    uIdMap00* map = players && players->getPlayer(slot) ? uIdMap00::getForPlayer(slot) : nullptr;
    if (!map) continue;
    if (param->mSetType == 0) {
      // In slot order: the boss met first ends the scan, else the first free
      // slot takes it (setTrackedUnit stores it there).
      for (u32 n = 0; n < uIdMap00::kTrackNum; ++n) {
        if (map->getTracked(n) == boss) break;
        if (!map->getTracked(n)) {
          map->setTrackedUnit(boss, n);
          break;
        }
      }
    } else if (param->mSetType == 1) {
      map->removeTrackedUnit(boss);
    }
  }
}

// ---- Scenario triggers

void cFSMOrder::orderAreaHitEnter(cAIFSMAgent* agent) {
  FuncParamAreaHit* param = getParam<FuncParamAreaHit>(agent);
  if (!param) return;
  // Switching the trigger off or on happens here, once per enter; the acts from 2 up are answered
  // in the update.
  if (cScenario* trigger = param->mpAreaHit ? param->mpAreaHit->getTrigger() : nullptr) {
    if (param->mAct == 0) trigger->setActive(false);
    if (param->mAct == 1) trigger->setActive(true);
  }
  // The report is cleared for every act, so a result from an earlier run cannot be read before the
  // first update.
  clearReport(*param);
}

namespace {
bool isInsideShape(const AreaHitShape& shape, const uPawn* pawn) {
  return pawn && shape.isInside(pawn->mPos);
}
}  // namespace

void cFSMOrder::orderAreaHitUpdate(cAIFSMAgent* agent) {
  FuncParamAreaHit* param = getParam<FuncParamAreaHit>(agent);
  cScenario* trigger = param && param->mpAreaHit ? param->mpAreaHit->getTrigger() : nullptr;
  // A trigger can only come from a valid param, so past this line the lambda may use param without
  // a test.
  if (!trigger) return;
  const AreaHitShape* shape = trigger->getShape();
  auto write = [&](bool met) { met ? report(*param) : clearReport(*param); };
  switch (param->mAct) {
    case 2:
      write(trigger->hasFired());
      return;
    case 3:
      write(trigger->isFlagConditionMet());
      return;
    case 6:
      write(trigger->isFiredNow());
      return;
    case 4: {
      // Returning here leaves the report unchanged, which is not the same as writing false.
      if (!shape || param->mTargetCheckType > 1) return;
      const bool all = param->mTargetCheckType == 0;
      // All: at least one pawn, none outside; any: one inside.
      bool met = false;
      for (u32 n = 0; n < param->mTarget.getTargetCount(); ++n) {
        cUnit* unit = param->mTarget.getLinkedUnit(n);
        const uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
        // Targets that are missing or no pawns are left out, so they do not make the "all" check
        // fail; if no pawn remains, false is written.
        if (!pawn) continue;
        const bool inside = isInsideShape(*shape, pawn);
        if (all && !inside) {
          met = false;
          break;
        }
        if (inside) {
          met = true;
          if (!all) break;
        }
      }
      write(met);
      return;
    }
    case 5: {
      sPlayer* players = sPlayer::get();
      // Larger values would turn negative as an s32 (0xFFFFFFFF becomes -1), so they are taken as
      // no starter and the report stays as it is.
      uPlayer* player = players && mAHStarter <= 0x7FFFFFFFu ? players->getPlayer(s32(mAHStarter)) : nullptr;
      if (!shape || !player) return;
      write(isInsideShape(*shape, player));
      return;
    }
    case 7: {
      uPawn* owner = getOwnerPawn();
      if (!shape || !owner) return;
      write(isInsideShape(*shape, owner));
      return;
    }
    default:
      return;
  }
}
