// The player's orders and read-only values.
#include "game/flow/script/order/cFSMOrderPlayer.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/sScenario.h"
#include "game/pawn/player/uPlayer.h"

// Adds orders and read-only values that make sense only for a player. Everything reaches the owner
// through getPlayer, which gives null for any other pawn, and the orders then do nothing while the
// values read false. The zone order is checked on each update and reports its result, while the
// others run once on entry. The weapon and hit orders change the player at once and also record
// the choice in the shared flag word mPlFlag.
ZE_DTI_DEFINE(cFSMOrderPlayer, cFSMOrderCharacter, 0, 0)

namespace orderplayer {
using F = cAIFSMFunc::Function;
constexpr s32 kScenarioZoneList = 2;
constexpr s32 kPlayerSlots = 4;
constexpr s32 kPartnerVoiceBase = 10;
constexpr s32 kVoiceTail[3] = {14, 15, 13};
}  // namespace orderplayer


uPlayer* cFSMOrderPlayer::getPlayer() const {
  uPawn* pawn = getOwner();
  return pawn ? pawn->castTo<uPlayer>() : nullptr;
}

bool cFSMOrderPlayer::getPartnerReady() const {
  const uPlayer* player = getPlayer();
  // A player without a partner reads as not ready.
  const uPlayer* partner = player ? player->getPartner(1) : nullptr;
  return partner && (partner->mStatus & kStatusReady);
}

bool cFSMOrderPlayer::getPlMale() const {
  const uPlayer* player = getPlayer();
  // False also covers an owner that is not a player, so it does not by itself mean a female one.
  return player && player->mbFemale == 0;
}

bool cFSMOrderPlayer::getVehicleRide() const {
  const uPlayer* player = getPlayer();
  return player && (player->mRideState & kRideVehicle);
}

void cFSMOrderPlayer::registerProperties(ZePropertyList* list) {
  constexpr u16 kReadOnly = ZeProperty::kAttrAccessor | ZeProperty::kAttrReadOnly;
  cFSMOrderCharacter::registerProperties(list);
  orderparam::openPage(list, this, "PLAYER INFO");
  // These values are worked out from the player whenever they are read, so there is no stored copy
  // to refresh.
  list->addAccessor<&cFSMOrderPlayer::getPartnerReady, &cFSMOrderPlayer::ignoreBool>(this, "mbPartnerReady",
                                                                                   ZeProperty::kBool, kReadOnly);
  list->addAccessor<&cFSMOrderPlayer::getPlMale, &cFSMOrderPlayer::ignoreBool>(this, "PlMale", ZeProperty::kBool,
                                                                             kReadOnly);
  list->addAccessor<&cFSMOrderPlayer::getVehicleRide, &cFSMOrderPlayer::ignoreBool>(this, "VehicleRide",
                                                                                  ZeProperty::kBool, kReadOnly);
  orderparam::closePage(list, this);
}

void cFSMOrderPlayer::registerOrders() {
  // AreaHitPl has only an update handler, so nothing clears its report on entry; its first
  // completed check sets or clears it.
  static const OrderRow kRows[] = {
      {"AreaHitPl", nullptr, static_cast<orderplayer::F>(&cFSMOrderPlayer::areaHitPl), "cFSMOrderPlayer::FuncParamAreaHitPl"},
      {"addOrderFSM", static_cast<orderplayer::F>(&cFSMOrderPlayer::addOrderFSM), nullptr, "cFSMOrderPlayer::FuncParamOrderFSM"},
      {"subOrderFSM", static_cast<orderplayer::F>(&cFSMOrderPlayer::subOrderFSM), nullptr, "cFSMOrderPlayer::FuncParamOrderFSM"},
      {"Voice", static_cast<orderplayer::F>(&cFSMOrderPlayer::voice), nullptr, "cFSMOrderPlayer::FuncParamVoice"},
      {"WeaponTrans", static_cast<orderplayer::F>(&cFSMOrderPlayer::weaponTrans), nullptr, "cFSMOrderPlayer::FuncParamWeaponTrans"},
      {"Muteki", static_cast<orderplayer::F>(&cFSMOrderPlayer::muteki), nullptr, "cFSMOrderPlayer::FuncParamMuteki"},
  };
  registerTable(&cFSMOrderPlayer::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderPlayer::areaHitPl(cAIFSMAgent* agent) {
  uPlayer* player = getPlayer();
  const FuncParamAreaHitPl* param = player ? getParam<FuncParamAreaHitPl>(agent) : nullptr;
  uPlayer* partner = param ? player->getPartner(1) : nullptr;
  // A partner is needed even when the record asks about the player itself. This and the checks
  // below return before the report is touched, so the previous result stands.
  if (!partner || param->mTarget > 1) return;
  const s32 number = param->mTarget == 0 ? player->mPlayerNo : partner->mPlayerNo;
  const sScenario* scenario = sScenario::get();
  SCE_AH_LIST* zones = scenario ? scenario->getAHList(orderplayer::kScenarioZoneList) : nullptr;
  if (number >= orderplayer::kPlayerSlots || !zones) return;
  // Check 0 asks only whether the zone is enabled, whoever the target is; check 1 asks for the
  // zone's state for the target's number. Any other check leaves this false and clears the report.
  bool condition = false;
  if (param->mCheck == 0)
    condition = zones->isEnable(param->mAreaHitNo);
  else if (param->mCheck == 1)
    condition = zones->checkState(param->mAreaHitNo, number);
  if (condition)
    report(*param);
  else
    clearReport(*param);
}

// Both look up the player's control unit and change nothing: machines that
// list them run unchanged.
void cFSMOrderPlayer::addOrderFSM(cAIFSMAgent* agent) {
  if (uPlayer* player = getPlayer(); player && getParam<FuncParamOrderFSM>(agent)) (void)player->getPlIntel();
}

void cFSMOrderPlayer::subOrderFSM(cAIFSMAgent* agent) {
  if (uPlayer* player = getPlayer(); player && getParam<FuncParamOrderFSM>(agent)) (void)player->getPlIntel();
}

s32 cFSMOrderPlayer::getVoiceNo(u32 n, s32 partnerId) {
  // Numbers 1, 2 and 3 give voices 14, 15 and 13, and anything above 3 gives -1, for no voice.
  if (n > 3) return -1;
  if (n > 0) return orderplayer::kVoiceTail[n - 1];
  // Number 0 depends on the partner: id 2 gives voice 12, and an id outside 0-3 falls back to 10.
  return orderplayer::kPartnerVoiceBase + (partnerId >= 0 && partnerId <= 3 ? partnerId : 0);
}

void cFSMOrderPlayer::voice(cAIFSMAgent* agent) {
  uPlayer* player = getPlayer();
  const FuncParamVoice* param = player ? getParam<FuncParamVoice>(agent) : nullptr;
  if (!param) return;
  const uPlayer* partner = player->getPartner(1);
  // A missing partner is passed as -1, so number 0 still plays voice 10.
  const s32 voice = getVoiceNo(param->mVoiceNo, partner ? s32(partner->getKindGroup()) : -1);
  if (voice >= 0) player->playVoice(voice, 0, 1, 0);
}

void cFSMOrderPlayer::weaponTrans(cAIFSMAgent* agent) {
  uPlayer* player = getPlayer();
  const FuncParamWeaponTrans* param = player ? getParam<FuncParamWeaponTrans>(agent) : nullptr;
  if (!param) return;
  player->setWeaponDraw(param->mbTrans ? 1 : 0, 1, 1);
  // The flag has the opposite sense of the record: showing the weapon clears the hidden bit and
  // hiding it sets the bit. It must agree with the draw state set just above.
  player->mPlFlag = param->mbTrans ? player->mPlFlag & ~kOverrideWeaponHidden : player->mPlFlag | kOverrideWeaponHidden;
}

void cFSMOrderPlayer::muteki(cAIFSMAgent* agent) {
  uPlayer* player = getPlayer();
  const FuncParamMuteki* param = player ? getParam<FuncParamMuteki>(agent) : nullptr;
  if (!param) return;
  if (param->mbMuteki) {
    // The two override bits exclude each other, so setting one clears the other in the same step.
    // Once this order has run, one of them is set whichever way the record goes; it does not
    // return the player to having neither.
    player->mPlFlag = (player->mPlFlag | kOverrideHitsOff) & ~kOverrideHitsOn;
    // Hits are switched at once as well, with the opposite value of mbMuteki: 0 here, 1 in the
    // other branch.
    player->setHitEnable(0, 1);
  } else {
    player->mPlFlag = (player->mPlFlag | kOverrideHitsOn) & ~kOverrideHitsOff;
    player->setHitEnable(1, 1);
  }
}
