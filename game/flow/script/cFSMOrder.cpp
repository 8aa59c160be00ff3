// Scripted orders: the enable property and the orders' registration.
#include "game/flow/script/cFSMOrder.h"

#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/sAI.h"
#include "game/pawn/work/uPawn.h"

// Exposes an order's enable bit as a property and enters the scripted orders' names and parameter
// classes in the AI system's state-machine registry. registerAllOrderClasses drives the
// registration: it handles cFSMOrder itself, then walks the class records derived from it, where a
// short-lived instance calls its virtual registerOrders. Both steps reach the registry through
// getFSMManager and do nothing without one, so the AI system and its manager must exist before the
// start-up call.
ZE_DTI_DEFINE(cFSMOrder, ZeObject, 0, 0)

const cFSMOrder::OrderName cFSMOrder::kOrders[kRegistrationNum] = {
    {"Finish", nullptr},
    {"End", nullptr},
    {"FreeIns", "cFSMOrder::FuncParamFreeS"},
    {"FreeReal", "cFSMOrder::FuncParamFreeF"},
    {"Flag", "cFSMOrder::FuncParamSetFlag"},
    {"Flag", "cFSMOrder::FuncParamSetFlag"},
    {"Timer", "cFSMOrder::FuncParamTimer"},
    {"SceNo", "cFSMOrder::FuncParamS32"},
    {"AttackRights", "cFSMOrder::FuncParamS32"},
    {"JumpArea", "cFSMOrder::FuncParamJumpArea"},
    {"Event", "cFSMOrder::FuncParamEvent"},
    {"Chapter", "cFSMOrder::FuncParamChapter"},
    {"CineSco", "cFSMOrder::FuncParamBool"},
    {"GameOver", "cFSMOrder::FuncParamGameOver"},
    {"ActionButton", "cFSMOrder::FuncParamActBtn"},
    {"ActionButtonHide", "cFSMOrder::FuncParamActBtnHide"},
    {"EnemySet", "cFSMOrder::FuncParamSetEnemy"},
    {"EnemyAdd", "cFSMOrder::FuncParamAddEnemy"},
    {"EnemyRandom", "cFSMOrder::FuncParamRandomEnemy"},
    {"EnemyKill", "cFSMOrder::FuncParamKillEnemy"},
    {"EnemyCheck", "cFSMOrder::FuncParamCheckEnemy"},
    {"ObjModelCheck", "cFSMOrder::FuncParamCheckObjModel"},
    {"On/Off", "cFSMOrder::FuncParamUnitOnOff"},
    {"Kill", "cFSMOrder::FuncParamUnitKill"},
    {"OmEnd", "cFSMOrder::FuncParamOmEnd"},
    {"NpcIgnoreUnit", "cFSMOrder::FuncParamNpcIgnoreUnit"},
    {"Collision", "cFSMOrder::FuncParamCollision"},
    {"ApplyFSM", "cFSMOrder::FuncParamApplyFSM"},
    {"ApplyPosition", "cFSMOrder::FuncParamApplyPos"},
    {"ApplySound", "cFSMOrder::FuncParamApplySound"},
    {"ApplyEffect", "cFSMOrder::FuncParamApplyEffect"},
    {"AreaHit", "cFSMOrder::FuncParamAreaHit"},
    {"Message", "cFSMOrder::FuncParamMessage"},
    {"MessageNPC", "cFSMOrder::FuncParamMessageNPC"},
    {"MessageSce", "cFSMOrder::FuncParamMessageSce"},
    {"MessageClr", "cFSMOrder::FuncParamMessageClr"},
    {"Camera", "cFSMOrder::FuncParamCamera"},
    {"CameraArea", "cFSMOrder::FuncParamCameraArea"},
    {"CameraQuake", "cFSMOrder::FuncParamCameraQuake"},
    {"BenchCamera", "cFSMOrder::FuncParamBenchCamera"},
    {"KeyItem", "cFSMOrder::FuncParamKeyItem"},
    {"EtcItem", "cFSMOrder::FuncParamEtcItem"},
    {"BGM", "cFSMOrder::FuncParamBGM"},
    {"BattleBGM", "cFSMOrder::FuncParamBattleBGM"},
    {"SoundStream", "cFSMOrder::FuncParamBGM"},
    {"EventTask", "cFSMOrder::FuncParamEventTask"},
    {"Map", "cFSMOrder::FuncParamMap"},
    {"BossMark", "cFSMOrder::FuncParamBossMark"},
    {"Fade", "cFSMOrder::FuncParamFade"},
    {"Tutorial", "cFSMOrder::FuncParamTutorial"},
    {"PlayerPoint", "cFSMOrder::FuncParamPlayerPoint"},
    {"PlayerCheck", "cFSMOrder::FuncParamPlayerCheck"},
};

void cFSMOrder::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "FSM Agent");
  // The property goes through accessors because the enable state is only bit 0 of mFlag: switching
  // 0x06 on gives 0x07 and switching it off gives 0x06 again, with the other bits kept.
  list->addAccessor<&cFSMOrder::getIsEnable, &cFSMOrder::setIsEnable>(this, "IsEnable", ZeProperty::kBool,
                                                                      0x80);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// A null order, an order without a unit and a unit that is not a pawn all give null, so a caller
// cannot tell these cases apart by the result.
uPawn* cFSMOrder::getOwnerPawn(const cFSMOrder* order) {
  cUnit* owner = order ? order->getOwnerUnit() : nullptr;
  return owner ? owner->castTo<uPawn>() : nullptr;
}

cAIFSMManager* cFSMOrder::getFSMManager() {
  sAI* ai = sAI::get();
  return ai ? ai->findFSMManager(nullptr) : nullptr;
}

// The order functions join the registrations when the orders are built; the
// parameter classes are found by name as they register.
void cFSMOrder::registerOrders() {
  // Rows are entered from first to last, so the table's order is the registration order. They go
  // in under cFSMOrder's own record whatever class the object has; a derived class with orders of
  // its own has to override this method.
  cAIFSMManager* manager = getFSMManager();
  if (!manager) return;
  for (const OrderName& order : kOrders)
    manager->registerAction(order.mName, &cFSMOrder::DTI, nullptr, nullptr,
                            order.mpParamClass ? ZeDTI::findByName(order.mpParamClass, nullptr) : nullptr);
}

namespace {
// Every class below `record`, depth first: a child, then its own children,
// then the child's later siblings.
void registerOrdersOfChildren(cAIFSMManager* manager, const ZeDTI* record) {
  for (ZeDTI* child = record->getChild(); child; child = child->getNext()) {
    // The owner info is asked for before an instance is tried, so a class that newInstance cannot
    // make still gets this call and still has its children walked.
    manager->getOwnerInfo(child);
    if (ZeObject* object = child->newInstance()) {
      if (cFSMOrder* orders = object->castTo<cFSMOrder>()) orders->registerOrders();
      // The instance serves only to reach the virtual registerOrders. It dies here, so an override
      // must not leave the registry a pointer to the object.
      delete object;
    }
    registerOrdersOfChildren(manager, child);
  }
}
}  // namespace

void cFSMOrder::registerAllOrderClasses() {
  cAIFSMManager* manager = getFSMManager();
  if (!manager) return;
  manager->getOwnerInfo(&cFSMOrder::DTI);
  // The walk below starts at the children, so the base class needs its own object to get its
  // orders registered.
  cFSMOrder temporary;
  temporary.registerOrders();
  registerOrdersOfChildren(manager, &cFSMOrder::DTI);
}
