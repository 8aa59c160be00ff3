// The vertical ladders' records and rows, their height and hit set.
#include "game/object/uOmLadderV.h"

#include <iterator>

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/hit/cHitTree.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Sets up two kinds of vertical ladder that share their code and differ in class id and motion
// rows. The constructor fixes the hit groups, and init then loads the kind's rows, builds the
// action table, requests the waiting action and fills the hit set. An enemy's climb goes through
// requestUseByEnemy, which reserves a slot before it asks for the climbing action.
ZE_DTI_DEFINE_NOINSTANCE(uOmLadderV, uOmLadder, 1, 0)
ZE_DTI_DEFINE(uOmf200, uOmLadderV, 0, 0x06002a80u)
ZE_DTI_DEFINE(uOmf201, uOmLadderV, 0, 0x06002a81u)

namespace omladderv {
// The rows with a null path name a type but no file. The last row spells out omf200 instead of
// using the macro's argument, so both kinds share one area-hit shape.
#define GW_LADDERV_ROWS(name)                                                                                     \
  {                                                                                                               \
    {nullptr, &rMotionList::DTI}, {"pawn\\om\\" name "\\motion\\" name "_pm", &rMotionList::DTI},                \
        {"pawn\\om\\" name "\\motion\\" name "_pf", &rMotionList::DTI},                                           \
        {"pawn\\om\\" name "\\motion\\" name "_em", &rMotionList::DTI}, {nullptr, &rSoundRequest::DTI},           \
        {"pawn\\om\\omf200\\soft\\omf200", &rAreaHitShape::DTI},                                                  \
  }
const uWork::ResourceRow kRowsF200[] = GW_LADDERV_ROWS("omf200");
const uWork::ResourceRow kRowsF201[] = GW_LADDERV_ROWS("omf201");
#undef GW_LADDERV_ROWS
}  // namespace omladderv

const uWork::ResourceRow* uOmf200::getResourceTable() { return omladderv::kRowsF200; }
u32 uOmf200::getResourceCount() { return u32(std::size(omladderv::kRowsF200)); }
const uWork::ResourceRow* uOmf201::getResourceTable() { return omladderv::kRowsF201; }
u32 uOmf201::getResourceCount() { return u32(std::size(omladderv::kRowsF201)); }

uOmLadderV::uOmLadderV() {
  mLadderState = kStateStanding;
  mHitSetGroup[0] = 16;
  mHitSetGroup[1] = 0;
}

void uOmLadderV::registerProperties(ZePropertyList* list) {
  uOmLadder::registerProperties(list);
  list->addMember(this, "mHeight", ZeProperty::kF32, &mHeight);
}

void uOmLadderV::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  updateLocalMatrix();
  updateWorldMatrix();
  // Requested before the hit set is built, so a ladder whose hit setup fails still gets its
  // waiting action.
  requestAction(kActWaitV, kNetFlagLocal, nullptr, -1, 0);
  // One attack node per player slot: the climber's hands on the rungs.
  if (!mHit.setup(this, 4, false)) return;
  for (u32 n = 0; n < 4; ++n) {
    cHitTree::Node* node = mHit.addNode(cHitTree::Node::kTypeAttack, cNoxTree::kShapeSphere);
    if (!node) continue;
    node->setShapeFromPoints(kNodeSize, nullptr, nullptr);
    node->mAttackSerial = cHit::newAttackSerial();
    // With the constructor's values the attack mask is 16 and the damage mask 0. The node is left
    // disabled here.
    node->mAttackMask = mHitSetGroup[0];
    node->mDamageMask = mHitSetGroup[1];
    mHit.enableAttackNode(n, false, mHitSetGroup[0], kHitParam);
  }
}

// The null test comes first, so a call without an enemy takes no reservation. A refused
// reservation leaves the action and mpClimber as they were.
bool uOmLadderV::requestUseByEnemy(cUnit* enemy) {
  if (!enemy || !tryReserveShared(kEnemySlot)) return false;
  requestAction(kActClimbV, 0, enemy, -1, 0);
  mpClimber = enemy;
  return true;
}
