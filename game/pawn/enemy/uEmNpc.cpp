// The non-player characters' init, class records and resource tables.
#include "game/pawn/enemy/uEmNpc.h"

#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/pawn/adjust/cObjAdjTree.h"
#include "render/chain/rChain.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "render/cloth/rCloth.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Gives each character listed in uEmNpcTable.inc its class record and its resource table, and
// gives all of them one init. The header expands the same list into the class declarations, so a
// new entry there yields both the class and its definitions. At init the enemy's own set-up runs
// first, then the virtual getResourceTable picks the class's rows for loading, and last the
// push-out nodes are adjusted for a class that asks for it.
ZE_DTI_DEFINE_NOINSTANCE(uEmNpc, uEnemy, ZeDTI::kAbstract, 0)

namespace {
// Everything but the model, the sounds, the montage and the joint helper data
// is the first player character's.
constexpr const char* kNpcShapes = "pawn\\pl\\pl00\\soft\\pl00";
// The braces must yield exactly kResourceNum (19) rows: one too many does not compile, but a
// missing one leaves an empty row at the end without any error. Rows with a null path still count.
#define GW_EM_NPC_ROWS(model, request, motionSe, montage, jointEx)                                         \
  {                                                                                                       \
    {model, &rModel::DTI}, {kNpcShapes, &rHit::DTI}, {kNpcShapes, &rObjAdj::DTI},                         \
        {request, &rSoundRequest::DTI}, {motionSe, &rSoundMotionSe::DTI}, {nullptr, &rSoundAttributeSe::DTI}, \
        {"pawn\\pl\\pl00\\motion\\pl00damage", &rMotionList::DTI},                                        \
        {"pawn\\pl\\pl00\\motion\\pl00action", &rMotionList::DTI},                                        \
        {"pawn\\pl\\pl00\\motion\\pl00wp06", &rMotionList::DTI},                                          \
        {"pawn\\pl\\pl00\\motion\\pl00wpdm", &rMotionList::DTI}, {montage, &rModelMontage::DTI},          \
        {jointEx, &rJointEx::DTI}, {"pawn\\pl\\pl00\\soft\\pl0000", &rAHCamera::DTI},                     \
        {"pawn\\pl\\pl00\\soft\\pl0001", &rAHCamera::DTI}, {"pawn\\pl\\pl00\\soft\\pl0002", &rAHCamera::DTI}, \
        {nullptr, &rCloth::DTI}, {nullptr, &rChain::DTI}, {"effect\\adh\\pl\\pl00", &rAdhesion::DTI},     \
        {"effect\\cef\\pl\\pl00", &rCommonEffect::DTI},                                                   \
  }
}  // namespace

// The parameter list must match the header's macro of the same name, since both expand the same
// entries; `fixed` is used only there.
#define GW_EM_NPC(Class, id, model, request, motionSe, montage, jointEx, fixed)                     \
  ZE_DTI_DEFINE(Class, uEmNpc, 0, Class::kKindId)                                                  \
  const uWork::ResourceRow* Class::getResourceTable() {                                            \
    static const ResourceRow kRows[kResourceNum] = GW_EM_NPC_ROWS(model, request, motionSe, montage, jointEx); \
    return kRows;                                                                                  \
  }
#include "game/pawn/enemy/uEmNpcTable.inc"
#undef GW_EM_NPC
#undef GW_EM_NPC_ROWS

void uEmNpc::init() {
  uEnemy::init();
  // Has to follow uEnemy::init, which sets the flock bit; cleared any earlier, it would come back
  // and moveAfter would report the character.
  mExcludeFlag[0] = (mExcludeFlag[0] & ~kExcludeFlockReport) | kExcludeTarget0;
  loadResources(getResourceTable(), kResourceNum);
  if (!isPushOutFixed()) return;
  for (u32 n = 0; n < mObjAdj.getNum(); ++n)
    if (cObjAdjTree::Node* node = mObjAdj.getNode(n)) node->mType = cObjAdjTree::Node::kTypeFixed;
}
