// The collider's registration by list mask and its frame step: box refresh,
// sweep-and-prune build, contact passes, the query list's tree, end pass.
#include "geometry/collision/sCollisionCollider.h"

#include "core/object/ZePropertyList.h"
#include "core/app/sMain.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionQueryShapes.h"

// Feeds nodes and contact requests into lists chosen by mask bits, then works through them once
// per step. A step counts the entries, refreshes their boxes, builds the sweep-and-prune lists,
// runs the contact passes in list order and closes each list. All lists share one tree, which is
// cleared and refilled for each list that is not swept. The query list goes in last, so its nodes
// are what queryDynamic finds in the tree after the step.
ZE_DTI_DEFINE(sCollision::Collider, ZeObject, 0, 0)

sCollision::Collider::Collider() { init(); }

sCollision::Collider::~Collider() = default;  // the array deletes its lists

void sCollision::Collider::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "MultiThread Status", 6);
  list->addMember(this, "BuildAABB", ZeProperty::kBool, &mBuildAABB);
  list->addMember(this, "CorrectSAP", ZeProperty::kBool, &mCorrectSAP);
  list->addMember(this, "Contact", ZeProperty::kBool, &mContact);
  list->addMember(this, "Contact SCR", ZeProperty::kBool, &mContactSCR);
  list->addMember(this, "Contact End", ZeProperty::kBool, &mContactEnd);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMarker(this, ZeProperty::kGroup, "NodeList", 6);
  list->addMember(this, "mNodeList", ZeProperty::kClass, &mNodeList, 4);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMarker(this, ZeProperty::kPageBegin, "Tree Setting", 2);
  list->addAccessor<&Collider::getTreeMode, &Collider::setTreeMode>(this, "Tree Mode", ZeProperty::kU32,
                                                                    ZeProperty::kAttrAccessor);
  list->addAccessor<&Collider::getTreeLevel, &Collider::setTreeLevel>(this, "Tree Level", ZeProperty::kU32,
                                                                      ZeProperty::kAttrAccessor);
  list->addAccessor<&Collider::getTreeMemory>(this, "Tree Memory", ZeProperty::kU32, ZeProperty::kAttrAccessor);
  list->addMarker(this, ZeProperty::kGroup, "Default AABB Setting", 2);
  list->addMember(this, "mFlgTreeAABBSet", ZeProperty::kBool, &mFlgTreeAABBSet);
  list->addMember(this, "mTreeAABB", ZeProperty::kAabb, &mTreeAABB);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMarker(this, ZeProperty::kPageEnd, "", 2);
}

void sCollision::Collider::init() {
  mBuildAABB = mCorrectSAP = mContact = mContactSCR = mContactEnd = 0;
  // Calling init again keeps the lists that exist; only the missing slots get new ones, here and
  // in the loop below.
  if (mNodeList.mLength < kListNum) {
    const u32 from = mNodeList.mLength;
    mNodeList.resize(kListNum);
    for (u32 i = from; i < kListNum; ++i) mNodeList.setElement(new NodeList(i), i);
  }
  for (u32 i = 0; i < kListNum; ++i)
    if (!getList(i)) mNodeList.setElement(new NodeList(i), i);
  if (NodeList* last = getList(kQueryList)) {
    // The query list works through the tree instead of sweep-and-prune, since queryDynamic
    // searches it with arbitrary shapes.
    last->mSAP = 0;
    last->mTree = 1;
  }
  if (sCollision* system = sCollision::get()) system->rebuildTrees();
  else rebuildTree();
  mFlgTreeAABBSet = 0;
  mTreeAABB = ZeAABB(ZeVector3(-kDefaultTreeExtent, -kDefaultTreeExtent, -kDefaultTreeExtent),
                     ZeVector3(kDefaultTreeExtent, kDefaultTreeExtent, kDefaultTreeExtent));
}

bool sCollision::Collider::addNodeToLists(Node* node, u32 mask) {
  // Bits 0 to 7 select lists 0 to 7, while the query list answers to the top bit. A mask of
  // 0x80000005 puts the node in lists 0, 2 and 8.
  for (u32 i = 0; i < 8; ++i)
    if (mask & (1u << i))
      if (NodeList* list = getList(i)) list->addNode(node);
  if (mask & kQueryListBit) {
    if (NodeList* list = getList(kQueryList)) list->addNode(node);
    // A node whose last setMatrix was not a reset counts as moving.
    if (!node->mMatReset)
      if (sCollision* system = sCollision::get()) system->countMovingNode();
  }
  return true;
}

bool sCollision::Collider::postRequest(Node* node, u32 mask, ZeObject* user, ContactRequest::Callback callback,
                                       u32 userValue, u8 allContacts) {
  for (u32 i = 0; i < kListNum; ++i)
    if (mask & (1u << i))
      if (NodeList* list = getList(i)) list->addRequest(node, mask, user, callback, userValue, allContacts);
  if (mask & kQueryListBit)
    if (NodeList* list = getList(kQueryList)) list->addRequest(node, mask, user, callback, userValue, allContacts);
  return true;
}

bool sCollision::Collider::reserve(u32 mask, u32 nodeCapacity, u32 requestCapacity) {
  bool ok = true;
  // The list's reserve stands before `&& ok`, so the remaining lists still get their capacity
  // after one has failed.
  for (u32 i = 0; i < kListNum; ++i)
    if (mask & (1u << i))
      if (NodeList* list = getList(i)) ok = list->reserve(nodeCapacity, requestCapacity) && ok;
  return ok;
}

void sCollision::Collider::beginFrame(u16 frame) {
  for (u32 i = 0; i < kListNum; ++i)
    if (NodeList* list = getList(i)) list->beginFrame(frame);
}

// A box set by hand wins, then the system's world bounds; the stored default serves only when
// there is no system.
void sCollision::Collider::getTreeBox(ZeAABB& out) const {
  if (mFlgTreeAABBSet) {
    out = mTreeAABB;
    return;
  }
  if (const sCollision* system = sCollision::get()) {
    system->getWorldBounds(out);
    return;
  }
  out = mTreeAABB;
}

void sCollision::Collider::rebuildTree() {
  ZeAABB box;
  getTreeBox(box);
  mNodeList.mColTree.setup(box, getTreeMode(), getTreeLevel());
}

// The tree's setup takes box, mode and level together, so the setting that does not change is read
// back and passed in again. setTreeLevel does the same the other way round.
void sCollision::Collider::setTreeMode(u32 mode) {
  ZeAABB box;
  getTreeBox(box);
  mNodeList.mColTree.setup(box, mode, getTreeLevel());
}

void sCollision::Collider::setTreeLevel(u32 level) {
  ZeAABB box;
  getTreeBox(box);
  mNodeList.mColTree.setup(box, getTreeMode(), level);
}

void sCollision::Collider::buildSweepJob(void* list) { static_cast<NodeList*>(list)->buildSweep(); }

void sCollision::Collider::step() {
  NodeList* lists[kListNum];
  // The totals must be counted first, because the passes below skip lists by them.
  for (u32 i = 0; i < kListNum; ++i) {
    lists[i] = getList(i);
    if (lists[i]) lists[i]->countTotals();
  }
  // Boxes are brought up to date before the sweep build and the tree insertion, which would
  // otherwise work from the previous placement.
  for (NodeList* list : lists)
    if (list) list->refreshBoxes(mBuildAABB);

  sMain* main = sMain::get();
  // Without a worker thread the builds run inline in the loop below, whatever the flag says.
  const bool buildOnJobs = mCorrectSAP && main && main->getJobThreadNum() > 0;
  u32 queued = 0;
  for (NodeList* list : lists) {
    if (!list || !list->mSAP) continue;
    if (buildOnJobs) {
      main->addJob(list, &buildSweepJob);
      ++queued;
    } else {
      list->buildSweep();
    }
  }
  // The queued builds are run here, ahead of the passes that sweep their results.
  if (queued > 0) main->executeJobs(sMain::kJobCall);

  // Node::contactShapes compares this bit with the system's mode mask to decide on the horizontal
  // push-out, so it has to start from 1 in each step.
  mContactPassBit = 1;
  cColTree& tree = mNodeList.mColTree;
  for (u32 i = 0; i < kQueryList; ++i) {
    NodeList* list = lists[i];
    // A list skipped here or swept does not move the pass bit. If list 0 is swept, list 1 is empty
    // and lists 2 and 3 are tested, list 2 runs with bit 1 and list 3 with bit 2.
    if (!list || list->mTotalNodeNum == 0 || list->mTotalRequestNum == 0) continue;
    if (list->mSAP) {
      list->sweep();
      continue;
    }
    // Clearing comes before the mTree check, so a list that does not use the tree cannot meet the
    // nodes of the list before it.
    tree.clear();
    if (list->mTree) list->insertNodesIntoTree();
    list->testRequests(mContact);
    mContactPassBit <<= 1;
  }

  // This content outlives the step: it is what stage queries search until the tree is next
  // cleared.
  tree.clear();
  NodeList* last = lists[kQueryList];
  if (last && last->mTotalNodeNum > 0 && last->mTree) last->insertNodesIntoTree();

  for (NodeList* list : lists)
    if (list) list->endFrame(mContactEnd);
}

u32 sCollision::Collider::queryDynamic(QueryCallbacks* callbacks) {
  NodeList* list = getList(kQueryList);
  if (!list) return 0;
  // A tree that never received a node since its last release holds none.
  if (list->mTree && getTree().getInsertCount() == 0) return 0;
  ScrColInfoBasic* info = callbacks->mpInfo;
  const ZeDTI* kind = info ? info->getDTI() : nullptr;
  // The type is compared by identity, so a record class derived from either of these takes the
  // plain path below.
  if (kind == &ScrColInfoCastConvex::DTI || kind == &ScrColInfoAdjustPosition::DTI) {
    auto* cast = static_cast<ScrColInfoCastConvex*>(info);
    // A cast that starts in contact with the stage does not look at nodes.
    if (cast->mNearestDist < FLT_MAX && cast->mTouched) return 0;
    if (!list->queryNodes(callbacks)) return 0;
    // Done only when a node has answered, so a normal that came from the stage is left unturned.
    cast->mContact.normal = sCollisionShapes::mapDir(cast->mContact.normal, cast->mHit.mEnd);
    return kSurfaceNode;
  }
  return list->queryNodes(callbacks) ? u32(kSurfaceNode) : 0u;
}
