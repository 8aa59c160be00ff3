// The order set's item, map, tutorial and player orders: the live user's key
// items and further items, the players' map switches, tutorial pages over the
// play with the player held in its tutorial pose, rank points, and the tests
// of a player's state and place that the machines wait on.
#include <cmath>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"

namespace orderitems {
// Order callbacks read their record from the agent, find the player, live game info or screen unit
// it names, and act on it; the ones that test something answer through report and, in the player
// check, clearReport. A tutorial spans several calls: entering with mActType 0 opens a page, hands
// it to the order set's owned units and stops the player, the update then watches for a reason to
// end, and entering with a non-zero mActType kills the page and releases the player. The record's
// mPosed carries state from the entry to the updates.
constexpr s32 kPlayerNum = 4;
// "mActType" of the item orders.
constexpr u8 kItemTest = 0, kItemGive = 1, kItemTake = 2;
// The map target that names every player.
constexpr u8 kAllMaps = 4;
// Tutorial pages: the move line, the kind that stands for an unknown one,
// the player's tutorial pose and its priority, and the pad buttons that end
// a page.
constexpr u32 kTutorialLine = 26;
constexpr u32 kTutorialKindMax = 4, kTutorialKindOther = 6;
constexpr s32 kTutorialPose = 105;
constexpr s32 kPosePriority = 255;
constexpr u32 kEndButtons = 0x8001;
// Player selectors of "PlayerCheck": the owner, the player nearest the owner.
constexpr s8 kCheckOwner = 4, kCheckNearest = 5;
constexpr f32 kNearestStart = 1e8f;
constexpr f32 kDegToRad = 3.14159265f / 180.0f;

uPlayer* playerOf(s32 slot) {
  sPlayer* players = sPlayer::get();
  // Gives null for a slot outside 0 to 3, so callers can pass in the -1 of selectedSlot without
  // testing it first.
  return players && slot >= 0 && slot < kPlayerNum ? players->getPlayer(slot) : nullptr;
}

// Slot 0-3, or the starter for 10; -1 for anything else.
s32 selectedSlot(s32 selector, u32 starter) {
  if (selector >= 0 && selector < kPlayerNum) return selector;
  // The compare is unsigned, so a starter of 0xFFFFFFFF is refused like a 4 and cannot turn into a
  // negative slot.
  if (selector == cFSMOrder::kSelectorStarter && starter < u32(kPlayerNum)) return s32(starter);
  return -1;
}

bool hasKeyItem(u8 id) {
  sInfoMan* info = sInfoMan::get();
  return info && info->getLiveGameInfo().mStage.hasListedNo(id);
}

bool hasEtcItem(u8 id) {
  sInfoMan* info = sInfoMan::get();
  return info && info->getLiveGameInfo().mStage.containsB(id);
}

// Kinds 0 to 4 stay as they are and higher ones share 6, so a type of 5 or 9 gives 6. Opening,
// closing and the update's search must all use this mapping, or a page stored as 6 would not be
// found again under its raw type.
u32 tutorialKind(u8 type) { return type <= kTutorialKindMax ? type : kTutorialKindOther; }
}  // namespace orderitems

using namespace orderitems;

// ---- Items

void cFSMOrder::orderKeyItemEnter(cAIFSMAgent* agent) {
  const FuncParamKeyItem* param = getParam<FuncParamKeyItem>(agent);
  sInfoMan* info = sInfoMan::get();
  if (!param || !info) return;
  // Giving and taking happen once, on entry. A test record matches neither line and is answered by
  // the update instead.
  if (param->mActType == kItemGive) info->addListedNo(param->mKeyID);
  if (param->mActType == kItemTake) info->removeSetValue(param->mKeyID);
}

void cFSMOrder::orderKeyItemUpdate(cAIFSMAgent* agent) {
  const FuncParamKeyItem* param = getParam<FuncParamKeyItem>(agent);
  // The test reports once the item is held and never clears the flag.
  if (param && param->mActType == kItemTest && hasKeyItem(param->mKeyID)) report(*param);
}

void cFSMOrder::orderEtcItem(cAIFSMAgent* agent) {
  const FuncParamEtcItem* param = getParam<FuncParamEtcItem>(agent);
  sInfoMan* info = sInfoMan::get();
  if (!param || !info) return;
  switch (param->mActType) {
    case kItemTest:
      // While the item is missing nothing is cleared, so a report made earlier stands.
      if (hasEtcItem(param->mEtcID)) report(*param);
      break;
    case kItemGive:  // every frame while the state is current
      info->addListedNo2(param->mEtcID);
      break;
    case kItemTake:
      info->removeEtcItem(param->mEtcID);
      break;
    default:
      break;
  }
}

// ---- Maps

void cFSMOrder::orderMap(cAIFSMAgent* agent) {
  const FuncParamMap* param = getParam<FuncParamMap>(agent);
  // The action type is used as an index into mSwitch below, so it has to be refused here when it
  // reaches kSwitchNum.
  if (!param || param->mTarget > kAllMaps || param->mActType >= uIdMap00::kSwitchNum) return;
  for (s32 slot = 0; slot < kPlayerNum; ++slot) {
    if (param->mTarget != kAllMaps && slot != param->mTarget) continue;
    // A slot without a player is passed over before its map is looked up, so a target of 4
    // switches the maps of the players present.
    uIdMap00* map = playerOf(slot) ? uIdMap00::getForPlayer(slot) : nullptr;
    if (map) map->mSwitch[param->mActType] = param->mEnable ? 1 : 0;
  }
}

// ---- Tutorials

namespace orderitems {
// The newest page of the kind that the set owns; null when none.
uIdTutorial00* newestTutorial(const std::vector<cUnitHandle>& owned, u32 kind, size_t* at) {
  // The test comes before the decrement, so three units are visited as 2, 1, 0 and an empty list
  // is not entered. Going backwards makes the last matching page win.
  for (size_t n = owned.size(); n-- > 0;) {
    cUnit* unit = owned[n].get();
    auto* page = unit ? unit->castTo<uIdTutorial00>() : nullptr;
    if (page && page->mTutoKind == kind) {
      // Written only on a match; the caller's index is meaningful only when a page is returned.
      if (at) *at = n;
      return page;
    }
  }
  return nullptr;
}

void openTutorial(cFSMOrder& order, const cFSMOrder::FuncParamTutorial& param, uPlayer& player) {
  ZeObject* made = uIdTutorial00::DTI.newInstance();
  auto* page = made ? made->castTo<uIdTutorial00>() : nullptr;
  if (!page) {
    // Covers both failures: deleting null does nothing when no object was made, and an object of
    // the wrong type is freed here.
    delete made;
    return;
  }
  sNoxCamera* cameras = sNoxCamera::get();
  // A negative mCamNo opens the page without starting a list camera.
  if (uCameraCtrl* camera = player.getCameraCtrl(); camera && cameras && param.mCamNo >= 0)
    cameras->startListCamera(camera, param.mCamNo);
  page->mTutoKind = tutorialKind(param.mTutoType);
  page->mViewKey = u32(player.getViewKey());
  page->mViewMask = cameras ? u8(cameras->getViewMaskOfPlayer(player.getViewKey())) : 0;
  sUnit* units = sUnit::get();
  // The page still belongs to this function when the unit system is absent or refuses it, so it is
  // deleted directly. Returning here also skips the stop below, so the player is not held for a
  // page that was never added.
  if (!units || !units->addUnit(kTutorialLine, page)) {
    delete page;
    return;
  }
  order.addOwnedUnit(page);
  if (aGame* game = aGame::get()) game->setPlayerStop(player.getViewKey(), true, false);
}

void closeTutorial(std::vector<cUnitHandle>& owned, const cFSMOrder::FuncParamTutorial& param, uPlayer& player) {
  sNoxCamera* cameras = sNoxCamera::get();
  if (uCameraCtrl* camera = player.getCameraCtrl(); camera && cameras) cameras->queryController(camera);
  size_t at = 0;
  // The page is killed and its handle dropped in one step, so a later search cannot find it. What
  // follows runs even when no page was found, which frees the player if the page has already gone.
  if (uIdTutorial00* page = newestTutorial(owned, tutorialKind(param.mTutoType), &at)) {
    page->kill();
    owned.erase(owned.begin() + std::ptrdiff_t(at));
  }
  // Only a player still in the tutorial pose is sent back to action 0; one that has moved on to
  // another action keeps it.
  if (player.mActionNo == kTutorialPose) player.requestAction(0, 0, nullptr, -1, 0);
  if (aGame* game = aGame::get()) game->setPlayerStop(player.getViewKey(), false, false);
}
}  // namespace orderitems

void cFSMOrder::orderTutorialEnter(cAIFSMAgent* agent) {
  FuncParamTutorial* param = getParam<FuncParamTutorial>(agent);
  if (!param) return;
  // Cleared on every entry so that the update can request the pose again when the state is entered
  // a second time.
  param->mPosed = 0;
  uPlayer* player = playerOf(selectedSlot(param->mPlType, mAHStarter));
  if (!player) return;
  if (!param->mActType)
    openTutorial(*this, *param, *player);
  else
    closeTutorial(mOwnedUnitList, *param, *player);
}

void cFSMOrder::orderTutorialUpdate(cAIFSMAgent* agent) {
  FuncParamTutorial* param = getParam<FuncParamTutorial>(agent);
  // A closing record finishes its work on entry, so the update neither waits for it nor reports
  // it.
  if (!param || param->mActType) return;
  uIdTutorial00* page = newestTutorial(mOwnedUnitList, tutorialKind(param->mTutoType), nullptr);
  // A missing page counts as finished; otherwise a page that failed to open would leave the
  // machine waiting.
  bool done = !page || !page->isAlive();
  uPlayer* player = playerOf(selectedSlot(param->mPlType, mAHStarter));
  // With no player the view is -1, which switches off the message and pad tests below while the
  // tests on the page still apply.
  const s32 view = player ? player->getViewKey() : -1;
  if (player && (player->mEventState & uPlayer::kEventSkip)) done = true;
  if (const sMessage* messages = sMessage::get(); messages && view >= 0 && messages->isMessageShown(u32(view)))
    done = true;
  // The pad lookup takes the view as a player number, so it is bounded to 0 to 3 first.
  if (view >= 0 && view < kPlayerNum) {
    const aGame* game = aGame::get();
    const sNoxPad* pad = sNoxPad::get();
    if (game && (game->getPlayerPad(view) & kEndButtons)) done = true;
    if (page && !page->mbNeedKeyboard && pad && pad->isKeyboardCancelTrg()) done = true;
  }
  if (page && page->mbEnded) done = true;
  // The pose waits for the first update in which the player is free of events, which may be well
  // after entry. mPosed then keeps it from being requested again each frame.
  if (param->mPosed == 0 && player && player->isEventFree()) {
    player->mRequestPriority = kPosePriority;
    player->requestAction(kTutorialPose, 0, nullptr, -1, 0);
    param->mPosed = 1;
  }
  if (done) report(*param);
}

// ---- Players

void cFSMOrder::orderPlayerPoint(cAIFSMAgent* agent) {
  const FuncParamPlayerPoint* param = getParam<FuncParamPlayerPoint>(agent);
  aGame* game = aGame::get();
  if (!param || !game) return;
  switch (param->mSetType) {
    case 0:
      game->addRankPointsDirect(param->mPlNo, param->mAddPoint, false);
      break;
    case 1:
      game->setRankPoints(param->mPlNo, param->mAddPoint);
      break;
    case 2:
      // A range upside down, or one asked for during a demo play, is ignored.
      if (param->mRankMax >= param->mRankMin && !sPlayer::isDemoPlayRunning())
        game->setLevelRange(param->mRankMin, param->mRankMax);
      break;
    default:
      break;
  }
}

namespace orderitems {
uPlayer* checkedPlayer(s8 selector, const uPawn* owner, cUnit* ownerUnit) {
  if (selector >= 0 && selector < kPlayerNum) return playerOf(selector);
  // An owner that is not a player gives null, and the check then leaves its report untouched.
  if (selector == kCheckOwner) return ownerUnit ? ownerUnit->castTo<uPlayer>() : nullptr;
  if (selector != kCheckNearest || !owner) return nullptr;
  uPlayer* nearest = nullptr;
  f32 best = kNearestStart;
  for (s32 slot = 0; slot < kPlayerNum; ++slot) {
    uPlayer* player = playerOf(slot);
    if (!player) continue;
    // Squared lengths order the same way as lengths and need no root. The start value of 1e8 is
    // the square of 10000, so a player that far away or farther is not chosen, and on a tie the
    // lower slot stays.
    const f32 distance = (player->mPos - owner->mPos).lengthSq();
    if (distance < best) {
      best = distance;
      nearest = player;
    }
  }
  return nearest;
}

bool isInFront(const uPawn& owner, const uPlayer& player, f32 halfAngle, f32 offset) {
  const f32 toPlayer = cSub::yawOfVector(player.mPos - owner.mPos);
  // The yaw difference is in radians while the record's angles are in degrees. With the owner at
  // yaw 0, the player at 20 degrees and an offset of 15, the turn is 35 degrees: inside a half
  // angle of 40, outside one of 30.
  const f32 turn = cSub::wrapAngle(toPlayer - owner.getAngleY()) + offset * kDegToRad;
  return std::fabs(turn) < halfAngle * kDegToRad;
}
}  // namespace orderitems

void cFSMOrder::orderPlayerCheck(cAIFSMAgent* agent) {
  const FuncParamPlayerCheck* param = getParam<FuncParamPlayerCheck>(agent);
  if (!param) return;
  const uPawn* owner = getOwnerPawn();
  const uPlayer* player = checkedPlayer(param->mPlNo, owner, getOwnerUnit());
  // Without a player the report is neither made nor cleared, so it keeps its last state.
  if (!player) return;
  bool met = false;
  switch (param->mCheckType) {
    case 0:
      met = player->isEventIdle();
      break;
    case 1:
      met = owner && (player->mPos - owner->mPos).length() < param->mNear;
      break;
    case 2:
      met = (player->mEventState & uPlayer::kEventSkip) != 0;
      break;
    case 3:
      met = owner && isInFront(*owner, *player, param->mFront, param->mOffSet);
      break;
    case 4:
      met = player->isComputerControlled();
      break;
    default:
      break;
  }
  // An unknown check type, or a distance or facing test without an owner, leaves met false and
  // therefore clears the report.
  met ? report(*param) : clearReport(*param);
}
