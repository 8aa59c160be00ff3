// Node lists: lock-free registration per job thread, the box refresh, request
// and end passes, and how those passes are cut into jobs.
#include "geometry/collision/sCollisionNodeList.h"

#include <cstring>
#include <new>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/app/sMain.h"
#include "geometry/collision/sCollisionQuery.h"

ZE_DTI_DEFINE(sCollision::NodeList, ZeObject, 0, 0)

namespace {

// Source of the list objects and of all their arrays. Memory taken here must go back through the
// same heap.
ZeAllocator* nodeListHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotSystem); }

// Makes room for at least `capacity` elements and never shrinks. On failure the array keeps its
// old storage and contents. Success may move the elements, so pointers into the array do not
// outlive it.
template <class T>
bool nodeListGrow(sCollision::NodeList::PerThread<T>& array, u32 capacity) {
  if (capacity <= array.mCapacity) return true;
  // Computed in 64 bits because the allocator takes a 32-bit size: 0x20000000 pointers of 8 bytes
  // are 2^32 bytes, which would wrap to 0 and pass as a tiny block.
  const u64 bytes = u64(capacity) * sizeof(T);
  if (bytes > 0xFFFFFFFFu) return false;
  T* grown = static_cast<T*>(nodeListHeap()->alloc(u32(bytes), 16));
  if (!grown) return false;
  // The new block is raw memory, so the elements are copy-constructed in place. The old ones are
  // released without destructor calls, so T must not own anything.
  for (u32 i = 0; i < array.mCount; ++i) new (&grown[i]) T(array.mpData[i]);
  if (array.mpData) nodeListHeap()->free(array.mpData);
  array.mpData = grown;
  array.mCapacity = capacity;
  return true;
}

// Grows by a single element when full, so each push beyond the reserved capacity copies the whole
// array. beginFrame keeps the storage, which limits this cost to frames that exceed the earlier
// peak.
template <class T>
bool nodeListPush(sCollision::NodeList::PerThread<T>& array, const T& value) {
  if (array.mCount == array.mCapacity && !nodeListGrow(array, array.mCapacity + 1)) return false;
  new (&array.mpData[array.mCount++]) T(value);
  return true;
}

// Resets the array to its empty state after the release, so a second call finds nothing to free.
template <class T>
void nodeListFree(sCollision::NodeList::PerThread<T>& array) {
  if (array.mpData) nodeListHeap()->free(array.mpData);
  array = {};
}

// Boxes that only share a face count as overlapping: a maximum of 2 against a minimum of 2 passes.
// A node whose box was never refreshed has its minimum at FLT_MAX and its maximum at -FLT_MAX and
// so misses every ordinary box.
bool nodeListBoxesOverlap(const sCollision::Node* a, const sCollision::Node* b) {
  return !(a->mMin.x > b->mMax.x || b->mMin.x > a->mMax.x || a->mMin.y > b->mMax.y || b->mMin.y > a->mMax.y ||
           a->mMin.z > b->mMax.z || b->mMin.z > a->mMax.z);
}

// A candidate of a stage query: the query's node callback decides.
u8 nodeListOffer(sCollision::QueryCallbacks* callbacks, sCollision::Node* node) {
  if (!callbacks->mpUser || !callbacks->nodeCallback) return 0;
  // Set before the call so that the callback can find the node under its own job slot; queries
  // running in other slots have their own entry.
  callbacks->mpUser->mCurrentNode[sCollision::getJobSlot()] = node;
  return callbacks->callNode(node);
}

// Tree visitor for stage queries: the callbacks travel as the visitor's user pointer and the extra
// argument is unused. nodeListTreeVisit does the reverse and takes its request from the argument.
u32 nodeListQueryVisit(void* user, ZeObject* item, void*) {
  return nodeListOffer(static_cast<sCollision::QueryCallbacks*>(user), static_cast<sCollision::Node*>(item));
}

u32 nodeListTreeVisit(void* user, ZeObject* item, void* argument) {
  auto* request = static_cast<sCollision::ContactRequest*>(argument);
  return sCollision::NodeList::testPair(request, static_cast<sCollision::Node*>(item)) ? 1u : 0u;
}

}  // namespace

sCollision::NodeList::NodeList(u32 listIndex) : mListIndex(listIndex) {
  for (ZeAABB& box : mThreadBox) box = ZeAABB();
}

// Frees only the arrays. The nodes they point to belong to others and are not touched.
sCollision::NodeList::~NodeList() {
  for (u32 t = 0; t < kThreadNum; ++t) {
    nodeListFree(mNodes[t]);
    nodeListFree(mRequests[t]);
  }
  nodeListFree(mSweepEntries);
  nodeListFree(mActiveRequests);
  nodeListFree(mActiveNodes);
}

// Being noexcept, a null from the heap makes the new expression yield null without running the
// constructor, so whoever creates a list has to test the pointer.
void* sCollision::NodeList::operator new(size_t size) noexcept { return nodeListHeap()->alloc(u32(size), 32); }

void sCollision::NodeList::operator delete(void* p) noexcept {
  if (p) nodeListHeap()->free(p);
}

void sCollision::NodeList::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mDisp", ZeProperty::kBool, &mDisp);
  list->addMember(this, "mTotalNodeNum", ZeProperty::kU32, &mTotalNodeNum);
  list->addMember(this, "mTotalRequestNum", ZeProperty::kU32, &mTotalRequestNum);
  // SAP and Tree go through their setters and not straight to the fields, because switching one on
  // must switch the other off.
  list->addAccessor<&NodeList::isSweepAndPrune, &NodeList::setSweepAndPrune>(this, "SAP", ZeProperty::kBool,
                                                                             ZeProperty::kAttrAccessor);
  list->addAccessor<&NodeList::isTree, &NodeList::setTree>(this, "Tree", ZeProperty::kBool, ZeProperty::kAttrAccessor);
  list->addMember(this, "mDispColTreeLV", ZeProperty::kS32, &mDispColTreeLV);
}

// Switching this off does not bring the tree back; with both off, testRequest compares each
// request with every node.
void sCollision::NodeList::setSweepAndPrune(bool on) {
  mSAP = on;
  if (on) mTree = 0;
}

void sCollision::NodeList::setTree(bool on) {
  mTree = on;
  if (!on) return;
  mSAP = 0;
  // The flag is set before the rebuild, so the system already sees this list as a tree list.
  // Without a system only the flags change.
  if (sCollision* system = sCollision::get()) system->rebuildTrees();
}

// Each job thread appends to the array of its own slot, which is why no lock is needed. The stamp
// and mask are written only once the node is really in the list.
void sCollision::NodeList::addNode(Node* node) {
  const u32 slot = getJobSlot();
  if (!nodeListPush(mNodes[slot], node)) {
    report("node list %u: no memory for a node", mListIndex);
    return;
  }
  // List 3 gives 0x0008. The mask has 16 bits, so the list index has to stay below 16: from there
  // on the cast leaves 0.
  const u16 bit = u16(1u << mListIndex);
  // Compared before the stamp is renewed: an old stamp means the mask belongs to an earlier frame
  // and starts over. Joining lists 0 and 2 in one frame gives 0x1, then 0x5; joining only list 2
  // in the next frame gives 0x4.
  node->mBodyListMask = node->mNodeStamp == mFrame ? u16(node->mBodyListMask | bit) : bit;
  node->mNodeStamp = mFrame;
}

// The request is stored by value, so the caller keeps nothing alive for it except the node and the
// user object, which must last until the end pass has made its calls.
bool sCollision::NodeList::addRequest(Node* node, u32 mask, ZeObject* user, ContactRequest::Callback callback,
                                      u32 userValue, u8 allContacts) {
  ContactRequest request;
  request.mpNode = node;
  request.mListMask = mask;
  request.mpUser = user;
  request.mCallback = callback;
  request.mUserValue = userValue;
  request.mAllContacts = allContacts;
  if (!nodeListPush(mRequests[getJobSlot()], request)) {
    report("node list %u: no memory for a request", mListIndex);
    return true;
  }
  const u16 bit = u16(1u << mListIndex);
  // Same rule as for the body mask: bits gather within a frame and start over in the next one.
  // refreshRequestItem later compares this stamp with the node stamp.
  if (node->mRequestStamp == mFrame) {
    node->mRequestListMask |= bit;
  } else {
    node->mRequestListMask = bit;
    node->mRequestStamp = mFrame;
  }
  return true;
}

// The capacities apply to every thread's array and are not shared out: asking for 64 reserves 64
// per thread.
bool sCollision::NodeList::reserve(u32 nodeCapacity, u32 requestCapacity) {
  bool ok = true;
  for (u32 t = 0; t < kThreadNum; ++t) {
    // The grow call stands before `&& ok` so that it still runs for the remaining threads after
    // one has failed.
    ok = nodeListGrow(mNodes[t], nodeCapacity) && ok;
    ok = nodeListGrow(mRequests[t], requestCapacity) && ok;
  }
  return ok;
}

// Has to come before the frame's registrations, since addNode and addRequest stamp nodes with
// mFrame. Only the counts drop to 0; the storage stays for reuse, so request pointers from the
// last frame now lead to slots about to be overwritten.
void sCollision::NodeList::beginFrame(u16 frame) {
  mFrame = frame;
  for (u32 t = 0; t < kThreadNum; ++t) {
    mNodes[t].mCount = 0;
    mRequests[t].mCount = 0;
    mThreadBox[t] = ZeAABB();
  }
  mSweepEntries.mCount = 0;
  mSorter.reset();
  mActiveRequests.mCount = 0;
  mActiveNodes.mCount = 0;
}

void sCollision::NodeList::countTotals() {
  mTotalNodeNum = mTotalRequestNum = 0;
  for (u32 t = 0; t < kThreadNum; ++t) {
    mTotalNodeNum += mNodes[t].mCount;
    mTotalRequestNum += mRequests[t].mCount;
  }
}

// Treats the per-thread arrays as one long list. With counts 3, 0 and 2, global 4 becomes 1 after
// the first thread, stays 1 past the empty one and ends as thread 2, index 1. Past the end it
// returns false and leaves the outputs unset.
bool sCollision::NodeList::locate(u32 global, bool requests, u32* thread, u32* index) const {
  for (u32 t = 0; t < kThreadNum; ++t) {
    const u32 count = requests ? mRequests[t].mCount : mNodes[t].mCount;
    if (global < count) {
      *thread = t;
      *index = global;
      return true;
    }
    global -= count;
  }
  return false;
}

sCollision::Node* sCollision::NodeList::getNode(u32 global) const {
  u32 t, i;
  return locate(global, false, &t, &i) ? mNodes[t].mpData[i] : nullptr;
}

// Points into the thread's array: it holds only until that array grows or the next frame begins.
sCollision::ContactRequest* sCollision::NodeList::getRequest(u32 global) const {
  u32 t, i;
  return locate(global, true, &t, &i) ? &mRequests[t].mpData[i] : nullptr;
}

// ---- jobs ----

namespace {

struct NodeListJobRun {
  sCollision::NodeList* list;
  bool requests;
  u32 first;
  u32 count;
  void (*func)(sCollision::NodeList* list, u32 thread, u32 index);
};

// Finds the start as locate does, then steps from item to item without searching again. With
// counts 3, 0 and 2, a run of 2 from item 2 visits thread 0 index 2, then thread 2 index 0,
// skipping the empty thread.
void nodeListRunRange(const NodeListJobRun& run) {
  sCollision::NodeList& list = *run.list;
  u32 t = 0, i = run.first;
  auto countOf = [&](u32 thread) {
    return run.requests ? list.mRequests[thread].mCount : list.mNodes[thread].mCount;
  };
  while (t < sCollision::NodeList::kThreadNum && i >= countOf(t)) i -= countOf(t++);
  for (u32 n = 0; n < run.count && t < sCollision::NodeList::kThreadNum; ++n) {
    run.func(run.list, t, i);
    if (++i >= countOf(t)) {
      i = 0;
      do ++t;
      while (t < sCollision::NodeList::kThreadNum && countOf(t) == 0);
    }
  }
}

}  // namespace

void sCollision::NodeList::runJob(void* job) {
  Job* j = static_cast<Job*>(job);
  // The item function alone tells which arrays are walked: refreshNodeItem means nodes, anything
  // else requests. Another function over nodes would have to be added here and in runCut, or it
  // would be stepped by the request counts.
  const bool requests = j->mFunc != &refreshNodeItem;
  nodeListRunRange({j->mpList, requests, j->mFirst, j->mCount, j->mFunc});
}

void sCollision::NodeList::runCut(u32 total, void (*func)(NodeList* list, u32 thread, u32 index), bool onJobs) {
  if (total == 0) return;
  const bool requests = func != &refreshNodeItem;
  sMain* main = sMain::get();
  const u32 threads = main ? main->getJobThreadNum() : 0;
  if (!onJobs || threads == 0) {
    // Without job threads there is nothing to cut the work for.
    nodeListRunRange({this, requests, 0, total, func});
    return;
  }
  const u32 jobs = threads < kJobMax ? threads : kJobMax;
  // The last job takes the remainder: 10 items on 4 jobs give 2, 2, 2 and 4. With fewer items than
  // jobs the share is 0, and one job takes them all.
  const u32 share = total / jobs;
  mJobNum = 0;
  if (share == 0) {
    mJobs[mJobNum++] = {this, 0, total, func};
  } else {
    for (u32 i = 0; i < jobs; ++i) {
      const u32 first = i * share;
      mJobs[mJobNum++] = {this, first, i + 1 == jobs ? total - first : share, func};
    }
  }
  // The jobs are handed over by address and mJobs is refilled from the start by the next call, so
  // one pass must be over before the next is cut.
  for (u32 i = 0; i < mJobNum; ++i) main->addJob(&mJobs[i], &runJob);
  main->executeJobs(sMain::kJobCallArg);
}

void sCollision::NodeList::refreshNodeItem(NodeList* list, u32 thread, u32 index) {
  list->mNodes[thread].mpData[index]->updateAABB();
}

void sCollision::NodeList::refreshRequestItem(NodeList* list, u32 thread, u32 index) {
  Node* node = list->mRequests[thread].mpData[index].mpNode;
  // A node registered as a body this frame was refreshed by the node part.
  if (node->mNodeStamp != node->mRequestStamp) node->updateAABB();
}

// Runs for every request of the frame, whether it touched something or not, so a user can rely on
// this code to close its contacts.
void sCollision::NodeList::endItem(NodeList* list, u32 thread, u32 index) {
  list->mRequests[thread].mpData[index].call(ContactRequest::kCodeEnd, nullptr, nullptr, 0, 0, 0);
}

// ---- passes ----

void sCollision::NodeList::refreshBoxes(bool onJobs) {
  countTotals();
  // Nodes go first, and the request pass then fills in only those requesting nodes that are not
  // bodies this frame. Both must be done before the tree is filled or requests are tested, as
  // those read the boxes.
  runCut(mTotalNodeNum, &refreshNodeItem, onJobs);
  runCut(mTotalRequestNum, &refreshRequestItem, onJobs);
}

void sCollision::NodeList::insertNodesIntoTree() {
  if (!mpTree) return;
  for (u32 t = 0; t < kThreadNum; ++t)
    for (u32 i = 0; i < mNodes[t].mCount; ++i) {
      Node* node = mNodes[t].mpData[i];
      // The handle is passed by address and lives in the node, so the tree can keep the node's
      // place there between frames.
      mpTree->insert(node->getAABB(), node, &node->mTreeHandle);
    }
}

// The cheap checks come first: the group check also keeps a node from meeting itself, and the box
// check spares the shape tests for distant pairs.
bool sCollision::NodeList::testPair(ContactRequest* request, Node* body) {
  Node* node = request->mpNode;
  if (node->mGroup == body->mGroup || !nodeListBoxesOverlap(node, body)) return false;
  return node->contact(request, body);
}

void sCollision::NodeList::testRequest(ContactRequest* request) {
  bool touched = false;
  // Both the flag and an existing tree are needed; otherwise the request is compared with every
  // registered node.
  if (mTree && mpTree) {
    cColTree::Visitor visitor;
    visitor.mCallback = &nodeListTreeVisit;
    touched = mpTree->query(request->mpNode->getAABB(), &visitor, request) != 0;
  } else {
    for (u32 t = 0; t < kThreadNum; ++t)
      for (u32 i = 0; i < mNodes[t].mCount; ++i) touched = testPair(request, mNodes[t].mpData[i]) || touched;
  }
  // Sent once per request however many nodes were touched, after the shape pair calls made by
  // contact.
  if (touched) request->call(ContactRequest::kCodeTouched, nullptr, nullptr, 0, 0, 0);
}

void sCollision::NodeList::testRequestItem(NodeList* list, u32 thread, u32 index) {
  list->testRequest(&list->mRequests[thread].mpData[index]);
}

// One job per job thread over a share of the requests, as the other passes
// cut their work: a job per request costs more to hand out than to run.
void sCollision::NodeList::testRequests(bool onJobs) {
  countTotals();
  runCut(mTotalRequestNum, &testRequestItem, onJobs);
}

void sCollision::NodeList::endFrame(bool onJobs) {
  countTotals();
  runCut(mTotalRequestNum, &endItem, onJobs);
}

// ---- stage queries ----

sCollision::Node* sCollision::NodeList::queryNodes(QueryCallbacks* callbacks) {
  ScrColInfoBasic* info = callbacks->mpInfo;
  // Stage queries get back the last node whose callback answered non-zero. Callbacks such as
  // nodeFindSegment answer 1 only for a nearer contact, so with them the last node is also the
  // nearest.
  if (mTree && mpTree) {
    // The tree path offers every node its cells reach, whatever the flags say.
    if (!info || !info->mpShape) return nullptr;
    ZeAABB box;
    // Covers the whole move from start to end, so nodes along the way are offered too, not just
    // those at the start.
    info->mpShape->getSweptAABB(info->mStart, info->mMove, box);
    cColTree::Visitor visitor;
    visitor.mpUser = callbacks;
    visitor.mCallback = &nodeListQueryVisit;
    return mpTree->query(box, &visitor, nullptr) ? static_cast<Node*>(visitor.mpLastHit) : nullptr;
  }
  const QueryInfo* query = callbacks->mpQueryInfo ? callbacks->mpQueryInfo : (info ? info->mpQueryInfo : nullptr);
  // Filters only when exactly one of the two bits is set. With both or neither, the two tests
  // below fail to match and every node is offered.
  const u32 select = (query ? query->mTraverseFlags : QueryInfo::kTraverseAll) &
                     (QueryInfo::kTraverseMovingFree | QueryInfo::kTraverseStatic);
  Node* last = nullptr;
  for (u32 t = 0; t < kThreadNum; ++t)
    for (u32 i = 0; i < mNodes[t].mCount; ++i) {
      Node* node = mNodes[t].mpData[i];
      // mMatReset splits the nodes: a moving-only query skips those that have it set, a
      // static-only query those that do not.
      if (select == QueryInfo::kTraverseMovingFree && node->mMatReset) continue;
      if (select == QueryInfo::kTraverseStatic && !node->mMatReset) continue;
      if (nodeListOffer(callbacks, node)) last = node;
    }
  return last;
}
