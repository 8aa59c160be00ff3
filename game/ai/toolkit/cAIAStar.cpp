// A* searches over the AI graph: the whole search per call, and the
// resumable one with its lists kept in the object.
#include "game/ai/toolkit/cAIAStar.h"

#include <algorithm>

#include "core/object/ZePropertyList.h"

// Runs A* over a graph's enabled links in two ways that share the callbacks, the estimate limit
// and the path storage. The plain search finishes within one call: it keeps a slot and a stamped
// state per node id, chooses by g + h and writes the path start first. The resumable search takes
// records from a pool and chooses by g alone; at its step limit it returns kRunning, and the next
// call goes on from the same lists. There, g + h only decides whether an open record gets a new
// parent. Graph nodes must outlive a running search, whose records point at them.
ZE_DTI_DEFINE(cAIAStar, cAIGraph, 0, 0)
ZE_DTI_DEFINE(cAIAStar::AStarNode, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIAStar_Share, cAIAStar, 0, 0)

namespace {

using AStarNode = cAIAStar::AStarNode;

// The resumable search's open list is a binary heap on (g, opening order)
// held in its ZeArray, each record knowing its place.
bool openLessByCost(const AStarNode& a, const AStarNode& b) {
  return a.mCost < b.mCost || (a.mCost == b.mCost && a.mOrder < b.mOrder);
}

AStarNode* openHeapAt(const ZeArray& heap, u32 i) { return static_cast<AStarNode*>(heap.mpArray[i]); }

// Every move of a record inside the heap goes through here, so mHeapIndex stays equal to its
// place. The search passes that index to openHeapFix, which would otherwise start at the wrong
// element.
void openHeapPlace(ZeArray& heap, u32 i, AStarNode* record) {
  heap.mpArray[i] = record;
  record->mHeapIndex = i;
}

// The record is held aside while costlier parents move down one place, and is written at the end.
// From place 4 the parent is (4 - 1) / 2 = 1, then 0.
void openSiftUp(ZeArray& heap, u32 i) {
  AStarNode* record = openHeapAt(heap, i);
  while (i > 0) {
    const u32 parent = (i - 1) / 2;
    AStarNode* above = openHeapAt(heap, parent);
    if (!openLessByCost(*record, *above)) break;
    openHeapPlace(heap, i, above);
    i = parent;
  }
  openHeapPlace(heap, i, record);
}

void openSiftDown(ZeArray& heap, u32 i) {
  AStarNode* record = openHeapAt(heap, i);
  const u32 n = heap.mLength;
  for (;;) {
    // The children of i are 2i + 1 and 2i + 2. The lesser one has to rise, or it would end up
    // below a costlier sibling.
    u32 child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && openLessByCost(*openHeapAt(heap, child + 1), *openHeapAt(heap, child))) ++child;
    if (!openLessByCost(*openHeapAt(heap, child), *record)) break;
    openHeapPlace(heap, i, openHeapAt(heap, child));
    i = child;
  }
  openHeapPlace(heap, i, record);
}

bool openHeapPush(ZeArray& heap, AStarNode* record) {
  if (!heap.push(record)) return false;
  record->mHeapIndex = heap.mLength - 1;
  openSiftUp(heap, heap.mLength - 1);
  return true;
}

// The heap must not be empty. The last record fills the gap at the top and sinks; with a single
// record, the last is the top itself and nothing is left to place.
void openHeapPopTop(ZeArray& heap) {
  AStarNode* last = openHeapAt(heap, heap.mLength - 1);
  heap.mpArray[--heap.mLength] = nullptr;
  if (heap.mLength == 0) return;
  openHeapPlace(heap, 0, last);
  openSiftDown(heap, 0);
}

// A record whose key changed either way.
void openHeapFix(ZeArray& heap, u32 i) {
  // Both sifts are needed because a lower g + h can come with a higher g: g 5, h 4 replaced by g
  // 6, h 2 drops the sum from 9 to 8, yet the record may have to sink in this heap, which is
  // ordered by g. The place is read from the record again, as the first sift may have changed it.
  AStarNode* record = openHeapAt(heap, i);
  openSiftUp(heap, i);
  openSiftDown(heap, record->mHeapIndex);
}

}  // namespace

// ---- Shared parts ---------------------------------------------------------------------------

void cAIAStar::registerProperties(ZePropertyList* list) {
  cAIGraph::registerProperties(list);
  list->addMember(this, "mSecurityCost", ZeProperty::kF32, &mSecurityCost);
}

bool cAIAStar::compareCost(ZeObject* a, ZeObject* b, void*) {
  return static_cast<AStarNode*>(a)->mCost > static_cast<AStarNode*>(b)->mCost;
}

// One pass over the parent chain counts, the second writes from the found record back to the
// start, so entry 0 is the goal, the reverse of storeSlotPath. The storage only grows here, so
// mPathLength, not the vector's size, tells where the path ends.
void cAIAStar::storePath(const AStarNode& found) {
  u32 n = 0;
  for (const AStarNode* record = &found; record; record = record->mpParent) ++n;
  if (mpPath.size() < n) mpPath.resize(n);
  u32 i = 0;
  for (const AStarNode* record = &found; record; record = record->mpParent) {
    PathEntry& entry = mpPath[i++];
    entry.mFlag = 0;
    entry.mpNode = record->mpNode;
    entry.mpLinkValue = record->mpLinkValue;
  }
  mPathLength = n;
}

ZeObject* cAIAStar::getPathObject(u32 i) const {
  const PathEntry* entry = getPathEntryAt(i);
  return entry && entry->mpNode ? entry->mpNode->mpObject : nullptr;
}

ZeObject* cAIAStar::getPathEntry(u32 i, u32* outValue) const {
  const PathEntry* entry = getPathEntryAt(i);
  if (!entry) return nullptr;
  if (outValue) *outValue = entry->mpLinkValue ? *entry->mpLinkValue : 0;
  return entry->mpNode ? entry->mpNode->mpObject : nullptr;
}

// ---- The whole search -----------------------------------------------------------------------

u32 cAIAStar::findPath(Node* start, Node* goal, f32* outCost) {
  if (!start || !goal || goal->mID >= mNodeNum) return kNotFound;
  // The goal is recognised by its object, so another node carrying the same object ends the search
  // too.
  ZeObject* goalObject = goal->mpObject;
  return search(start, [goalObject](ZeObject* object) { return object == goalObject; }, goalObject, outCost);
}

u32 cAIAStar::findPathByPredicate(Node* start, const PredicateCallback& predicate, f32* outCost) {
  if (!start || !predicate.isSet()) return kNotFound;
  return search(start, [&predicate](ZeObject* object) { return predicate(object); }, nullptr, outCost);
}

// The open heap of the whole search holds compact items keyed (g + h,
// opening order). A better way to an open record pushes a new item with the
// record's first opening order; the old one goes stale (its key is no longer
// the record's) and is dropped when it comes up, so the choice is the one
// a scan of the open list in opening order makes.
inline bool cAIAStar::OpenItem::isAfter(const OpenItem& other) const {
  // Serves as the "less than" of the standard max-heap functions; being reversed, it puts the
  // smallest key in front and, among equal keys, the one opened earlier.
  return mKey > other.mKey || (mKey == other.mKey && mOrder > other.mOrder);
}

inline void cAIAStar::openPush(const OpenItem& item) {
  mOpenHeap.push_back(item);
  std::push_heap(mOpenHeap.begin(), mOpenHeap.end(), [](const OpenItem& a, const OpenItem& b) { return a.isAfter(b); });
}

inline void cAIAStar::openPopTop() {
  std::pop_heap(mOpenHeap.begin(), mOpenHeap.end(), [](const OpenItem& a, const OpenItem& b) { return a.isAfter(b); });
  mOpenHeap.pop_back();
}

void cAIAStar::storeSlotPath(u32 found) {
  u32 n = 0;
  for (u32 id = found; id != kNoParent; id = mSlot[id].mParent) ++n;
  if (mpPath.size() < n) mpPath.resize(n);
  u32 i = n;
  for (u32 id = found; id != kNoParent; id = mSlot[id].mParent) {
    // Filled from the back, since the chain runs from goal to start: for 7 reached from 4, reached
    // from start 2, n is 3 and the entries become 2, 4, 7.
    PathEntry& entry = mpPath[--i];
    entry.mFlag = 0;
    entry.mpNode = mSlot[id].mpNode;
    entry.mpLinkValue = mSlot[id].mpLinkValue;
  }
  mPathLength = n;
}

// With a goal object h is estimate(goal, neighbour), else estimate(chosen, neighbour).
template <class GoalTest>
u32 cAIAStar::search(Node* start, GoalTest isGoal, ZeObject* goalObject, f32* outCost) {
  if (start->mID >= mNodeNum) return kNotFound;
  // New states are 0, which matches no search, since stamps begin at 1 and give at least 1 << 2 |
  // 1 = 5. The slots are not resized again during the search, so references into mSlot stay valid.
  if (mSlot.size() < mNodeNum) {
    mSlot.resize(mNodeNum);
    mState.resize(mNodeNum, 0);
    mOpenHeap.reserve(2 * size_t(mNodeNum));
  }
  // A new stamp makes the states of earlier searches read as neither open nor closed without
  // clearing the table. The limit keeps the stamp within the 30 bits left by the shift; once it is
  // passed, the table is zeroed so that old stamps cannot match when counting restarts.
  if (++mStamp > kStampMax) {
    std::fill(mState.begin(), mState.end(), 0u);
    mStamp = 1;
  }
  const u32 openState = mStamp << 2 | 1u, closedState = mStamp << 2 | 2u;
  mOpenHeap.clear();
  u32 order = 0;
  auto open = [&](u32 id, u32 parent, u32* linkValue, Node* node, f32 g, f32 h) {
    SearchSlot& slot = mSlot[id];
    mState[id] = openState;
    slot = {node, linkValue, g, h, parent, order++};
    openPush({g + h, slot.mOrder, id});
  };
  open(start->mID, kNoParent, nullptr, start, 0.0f, 0.0f);
  const bool filter = mFilterCallback.isSet();
  const bool adjust = mCostCallback.isSet();
  while (!mOpenHeap.empty()) {
    const u32 id = mOpenHeap.front().mID;
    const SearchSlot& current = mSlot[id];
    // A node opened with key 9 and then improved to 7 has two items. The 7 comes up first and
    // closes the node, so the 9 is later dropped by the state test.
    if (mState[id] != openState || mOpenHeap.front().mKey != current.mCost + current.mEstimate) {
      openPopTop();  // stale
      continue;
    }
    // Tested when a node is chosen, not when it is opened, so a cheaper way found in between still
    // counts.
    if (isGoal(current.mpNode->mpObject)) {
      storeSlotPath(id);
      if (outCost) *outCost = current.mCost;
      return kFound;
    }
    // Ends the whole search, not just this branch, even if other open nodes have lower estimates.
    if (current.mEstimate > mSecurityCost) break;
    openPopTop();
    mState[id] = closedState;
    ZeObject* currentObject = current.mpNode->mpObject;
    ZeObject* estimateFrom = goalObject ? goalObject : currentObject;
    const f32 currentCost = current.mCost;
    Link* link = current.mpNode->mpLink;
    for (u32 n = current.mpNode->mNumberOfLink; n > 0 && link; --n, link = link->mpNext) {
      Node* neighbour = link->mpTarget;
      if (!link->mEnable || !neighbour || neighbour->mID >= mNodeNum) continue;
      if (filter && !mFilterCallback(neighbour->mpObject, currentObject)) continue;
      const u32 next = neighbour->mID;
      const u32 state = mState[next];
      if (state == closedState) continue;
      const f32 h = estimate(estimateFrom, neighbour->mpObject);
      f32 g = link->mCost + currentCost;
      if (state == openState) {
        SearchSlot& slot = mSlot[next];
        // The cost adjuster is not run for a node that is already open; g here is the plain link
        // cost on top of the current node's cost. Equal sums keep the earlier parent.
        if (slot.mCost + slot.mEstimate > g + h) {
          slot.mParent = id;
          slot.mCost = g;
          slot.mEstimate = h;
          openPush({g + h, slot.mOrder, next});
        }
        continue;
      }
      if (adjust) mCostCallback(neighbour->mpObject, &g);
      open(next, id, &link->mValue, neighbour, g, h);
      __builtin_prefetch(neighbour->mpLink);  // an opened node is often expanded soon
    }
  }
  return kNotFound;
}

// ---- The resumable search -------------------------------------------------------------------

cAIAStar_Share::~cAIAStar_Share() { endSearch(); }

// The goal test is built from the arguments at each call and not kept with the lists, so a resumed
// call needs the goal again.
u32 cAIAStar_Share::findPath(Node* start, Node* goal, f32* outCost) {
  if (!start || !goal) return kNotFound;
  ZeObject* goalObject = goal->mpObject;
  return search(start, [goalObject](ZeObject* object) { return object == goalObject; }, outCost);
}

u32 cAIAStar_Share::findPathByPredicate(Node* start, const PredicateCallback& predicate, f32* outCost) {
  if (!start || !predicate.isSet()) return kNotFound;
  return search(start, [&predicate](ZeObject* object) { return predicate(object); }, outCost);
}

cAIAStar::AStarNode* cAIAStar_Share::newRecord() {
  // A deque leaves its elements in place when it grows at the end, so the record pointers held by
  // the lists, the parents and the id table stay valid.
  if (mPoolUsed == mPool.size()) mPool.emplace_back();
  AStarNode* record = &mPool[mPoolUsed];
  *record = AStarNode();
  // The pool position doubles as the opening order; both restart at 0 once endSearch() resets
  // mPoolUsed.
  record->mOrder = mPoolUsed++;
  return record;
}

cAIAStar::AStarNode* cAIAStar_Share::findRecord(const Node* node) const {
  // An empty table entry means that no node with this id has been opened, since the search fills
  // it for the first one.
  AStarNode* known = node->mID < mRecordById.size() ? mRecordById[node->mID] : nullptr;
  if (!known || known->mpNode == node) return known;
  // Another node of this search has the same id: look through the lists.
  for (const ZeArray* list : {&mOpenList, &mCloseList})
    for (u32 i = 0; i < list->mLength; ++i)
      if (static_cast<AStarNode*>(list->mpArray[i])->mpNode == node) return static_cast<AStarNode*>(list->mpArray[i]);
  return nullptr;
}

void cAIAStar_Share::endSearch() {
  // Clears just the table entries this search filled, not the whole table. The ids are read
  // through the records' nodes, so those nodes must still exist, also when the call comes from
  // cancel() or the destructor.
  for (u32 i = 0; i < mPoolUsed; ++i) {
    AStarNode& record = mPool[i];
    if (record.mpNode && record.mpNode->mID < mRecordById.size() && mRecordById[record.mpNode->mID] == &record)
      mRecordById[record.mpNode->mID] = nullptr;
  }
  mPoolUsed = 0;
  mOpenList.resize(0);
  mCloseList.resize(0);
}

template <class GoalTest>
u32 cAIAStar_Share::search(Node* start, GoalTest isGoal, f32* outCost) {
  auto open = [&](AStarNode* parent, u32* linkValue, Node* node, f32 g, f32 h) {
    AStarNode* record = newRecord();
    record->mpParent = parent;
    record->mpLinkValue = linkValue;
    record->mpNode = node;
    record->mCost = g;
    record->mEstimate = h;
    record->mList = 1;
    // Grows at least twofold within kNodeMax, so that rising ids do not resize it each time: with
    // 100 entries, id 150 asks for max(151, 200) = 200.
    if (node->mID >= mRecordById.size())
      mRecordById.resize(std::min<size_t>(std::max<size_t>(u32(node->mID) + 1, 2 * mRecordById.size()), kNodeMax));
    if (!mRecordById[node->mID]) mRecordById[node->mID] = record;
    return openHeapPush(mOpenList, record);
  };
  // An empty open list means that no search is in progress, so a new one begins at start.
  // endSearch() here also clears the record left behind when an earlier first push failed.
  if (mOpenList.mLength == 0) {
    endSearch();
    if (!open(nullptr, nullptr, start, 0.0f, 0.0f)) return kNotFound;
  }
  const bool adjust = mCostCallback.isSet();
  for (u32 expanded = 0;;) {
    AStarNode* current = openHeapAt(mOpenList, 0);
    if (isGoal(current->mpNode->mpObject)) {
      storePath(*current);
      if (outCost) *outCost = current->mCost;
      endSearch();
      return kFound;
    }
    // Checked before the top is popped, so the chosen record stays open and the next call begins
    // with it. The count covers this call only.
    if (expanded >= mStepLimit) return kRunning;
    if (current->mEstimate > mSecurityCost) break;
    openHeapPopTop(mOpenList);
    current->mList = 2;
    if (!mCloseList.push(current)) break;
    ZeObject* currentObject = current->mpNode->mpObject;
    for (Link* link = current->mpNode->mpLink; link; link = link->mpNext) {
      Node* neighbour = link->mpTarget;
      if (!link->mEnable || !neighbour) continue;
      AStarNode* record = findRecord(neighbour);
      if (record && record->mList == 2) continue;
      const f32 h = estimate(currentObject, neighbour->mpObject);
      f32 g = link->mCost + current->mCost;
      if (record) {
        // h is estimated from the node being expanded, so it can differ between two ways to the
        // same neighbour and is replaced along with g.
        if (record->mCost + record->mEstimate > g + h) {
          record->mpParent = current;
          record->mCost = g;
          record->mEstimate = h;
          openHeapFix(mOpenList, record->mHeapIndex);
        }
        continue;
      }
      if (adjust) mCostCallback(neighbour->mpObject, &g);
      if (!open(current, &link->mValue, neighbour, g, h)) {
        endSearch();
        return kNotFound;
      }
    }
    ++expanded;
    // Leaving here keeps the list non-empty at the top of the loop, where element 0 is read
    // without a test.
    if (mOpenList.mLength == 0) break;
  }
  endSearch();
  return kNotFound;
}
