// Node lists: one frame's bodies and contact requests, one array per job
// thread so registration takes no lock, and the passes that find which
// requests touch which bodies (brute force, the shared tree, sweep and prune).
#pragma once

#include "geometry/collision/sCollisionNode.h"

class ZeAllocator;

// Radix sort of float keys in four byte passes; buffers persist between frames.
class sCollision::RadixSorter {
public:
  RadixSorter();
  ~RadixSorter();
  RadixSorter(const RadixSorter&) = delete;
  RadixSorter& operator=(const RadixSorter&) = delete;

  // Sorts `count` keys read `stride` bytes apart (the first key at `keys`);
  // false for no keys. Equal keys keep their order; -0.0 sorts before +0.0.
  bool sort(const f32* keys, u32 count, u32 stride = sizeof(f32));
  // Index of the i-th smallest key after `sort`.
  const u32* getOrder() const { return mpIndexA; }
  u32 getLength() const { return mLength; }
  void reset() { mLength = 0; }

private:
  bool reserve(u32 count);

  u32* mpKeys = nullptr;
  u32* mpIndexA = nullptr;
  u32* mpIndexB = nullptr;
  u32 mLength = 0;
  u32 mCapacity = 0;
  ZeAllocator* mpAllocator = nullptr;
  u32 mHistogram[4][256] = {};
};

class sCollision::NodeList : public ZeObject {
  ZE_DTI_DECLARE(NodeList)
public:
  // Grows by one element at a time when full, as the lists always have.
  template <class T>
  struct PerThread {
    u32 mCount = 0;
    u32 mCapacity = 0;
    T* mpData = nullptr;
  };
  // One entry of the sweep: a box end of a request or a body on the axis.
  struct SweepEntry {
    f32 mKey = 0;
    void* mpObject = nullptr;  // ContactRequest* when mRequest, else Node*
    u8 mBegin = 0;
    u8 mRequest = 0;
    u8 mAlsoBody = 0;
    u8 mUnused = 0;
  };
  // A job of a pass: a range of global item indices.
  struct Job {
    NodeList* mpList = nullptr;
    u32 mFirst = 0;
    u32 mCount = 0;
    void (*mFunc)(NodeList* list, u32 thread, u32 index) = nullptr;
  };
  enum Axis : u32 { kAxisX = 0, kAxisZ = 2 };
  static constexpr u32 kThreadNum = 8;
  static constexpr u32 kJobMax = 8;

  explicit NodeList(u32 listIndex = 0);
  ~NodeList() override;
  void registerProperties(ZePropertyList* list) override;
  // Instances come from the "System" heap.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  void addNode(Node* node);
  bool addRequest(Node* node, u32 mask, ZeObject* user, ContactRequest::Callback callback, u32 userValue,
                  u8 allContacts);
  bool reserve(u32 nodeCapacity, u32 requestCapacity);
  // Starts a frame numbered `frame` (the stamps compare with it).
  void beginFrame(u16 frame);
  void countTotals();

  // Passes (the collider decides jobs or the calling thread).
  void refreshBoxes(bool onJobs);
  void insertNodesIntoTree();
  void testRequests(bool onJobs);
  void endFrame(bool onJobs);
  // Sweep and prune: build (entries, axis, sort) and sweep.
  void buildSweep();
  void sweep();
  // Hands candidate nodes to a stage query's node callback; the last node hit.
  Node* queryNodes(QueryCallbacks* callbacks);

  void setSweepAndPrune(bool on);
  void setTree(bool on);
  bool isSweepAndPrune() const { return mSAP; }
  bool isTree() const { return mTree; }

  // Global index (all of thread array 0, then 1, ...) to a node or request.
  Node* getNode(u32 global) const;
  ContactRequest* getRequest(u32 global) const;
  u32 getNodeNum(u32 thread) const { return mNodes[thread].mCount; }
  u32 getRequestNum(u32 thread) const { return mRequests[thread].mCount; }
  u16 getFrame() const { return mFrame; }
  u32 getSweepAxis() const { return mAxis; }
  u32 getNextSweepAxis() const { return mNextAxis; }

  // Tests one request against one body under the group and box filters.
  static bool testPair(ContactRequest* request, Node* body);

  u32 mListIndex = 0;
  PerThread<Node*> mNodes[kThreadNum];
  ZeAABB mThreadBox[kThreadNum];
  u32 mTotalNodeNum = 0;
  PerThread<ContactRequest> mRequests[kThreadNum];
  u32 mTotalRequestNum = 0;
  Job mJobs[kJobMax];
  u32 mJobNum = 0;
  u8 mDisp = 0;
  s32 mDispColTreeLV = -1;
  u8 mSAP = 0;
  PerThread<SweepEntry> mSweepEntries;
  RadixSorter mSorter;
  PerThread<ContactRequest*> mActiveRequests;
  PerThread<Node*> mActiveNodes;
  u32 mAxis = kAxisX;
  u32 mNextAxis = kAxisX;
  cColTree* mpTree = nullptr;
  u8 mTree = 0;
  u16 mFrame = 0;

private:
  // Cuts `total` items into one job per job thread and runs them (on the
  // calling thread when there are no job threads).
  void runCut(u32 total, void (*func)(NodeList* list, u32 thread, u32 index), bool onJobs);
  static void runJob(void* job);
  static void refreshNodeItem(NodeList* list, u32 thread, u32 index);
  static void refreshRequestItem(NodeList* list, u32 thread, u32 index);
  static void endItem(NodeList* list, u32 thread, u32 index);
  static void testRequestItem(NodeList* list, u32 thread, u32 index);
  void testRequest(ContactRequest* request);
  bool locate(u32 global, bool requests, u32* thread, u32* index) const;
  bool addSweepEntry(f32 key, void* object, u8 begin, u8 request, u8 alsoBody);
};
