// Expanding-polytope penetration depth: grows a polytope inside the
// Minkowski difference from the GJK simplex until its nearest face lies on
// the difference's boundary. Every record comes from one block per contact.
#pragma once

#include "core/object/ZeObject.h"
#include "geometry/ZeGeomRecords.h"

class ZeAllocator;
class ZeGeomMinkowskiDiff;
class ZeGjkSimplex;

struct ZeEpaVertex {
  ZeVector3 mPoint;   // the point of the difference (support with margin)
  ZeVector3 mPointA;  // the first operand's witness
  ZeVector3 mPointB;  // the second operand's witness
};

struct ZeEpaFace {
  ZeEpaVertex* mVertex[3];  // corners a, b, c; edge k runs from corner k to corner k + 1
  ZeContact mNearest;       // nearest point to the origin and its distance
  // The unit normal pointing out of the polytope and the signed distance of
  // the face's plane from the origin along it: the expansion orders faces by
  // this distance and grows them along the normal. A face's nearest point can
  // be a corner or an edge point off its plane, and a search along it finds
  // a corner the face already has.
  ZeVector3 mOutward;
  f32 mPlaneDistance;
  bool mObsolete;
  ZeEpaFace* mAdjacent[3];  // neighbour across edge k, or null
  u8 mAdjacentEdge[3];      // that edge's index in the neighbour
};

class ZeCollisionEpa : public ZeObject {
  ZE_DTI_DECLARE(ZeCollisionEpa)
public:
  // Deep overlaps of round shapes, whose difference is nearly a sphere around
  // the origin, need the polytope refined all round before the nearest face
  // reaches the support plane; 32 steps left most of them far short.
  static constexpr u32 kMaxIterations = 128;
  static constexpr u32 kStackPairs = 17;
  // The block holds as many records as 30,720 bytes of 32-bit records did:
  // pointers here are twice as wide.
  static constexpr u32 kArenaBytes = 30720 / 4 * sizeof(void*);

  // One block from an allocator; records are cut from it in order and never
  // returned singly. A cut beyond the block is refused (null) and counted.
  class Arena {
  public:
    ~Arena() { release(); }
    bool reserve(ZeAllocator* allocator, u32 bytes);
    void release();
    void* cut(u32 bytes);
    u32 getUsed() const { return mUsed; }
    u32 getRefused() const { return mRefused; }

  private:
    ZeAllocator* mpAllocator = nullptr;
    u8* mpBlock = nullptr;
    u32 mUsed = 0;
    u32 mCapacity = 0;
    u32 mRefused = 0;
  };

  // A doubly linked list of pointers whose nodes come from its free chain or
  // from the bound arena.
  class NodeList {
  public:
    // The key rides in the padding of the 16-byte cut: the face lists keep each
    // face's distance there, so their ordered walks read one record per step.
    struct Node {
      void* mpItem;
      Node* mpPrev;
      Node* mpNext;
      f32 mKey;
    };
    void bind(Arena* arena);
    bool pushFront(void* item, f32 key = 0) { return insertBefore(mpHead, item, key); }
    bool pushBack(void* item, f32 key = 0) { return insertBefore(nullptr, item, key); }
    // Links before `pos` (at the back for null); false when no node is left.
    bool insertBefore(Node* pos, void* item, f32 key = 0);
    void* popFront();
    Node* getHead() const { return mpHead; }
    u32 getCount() const { return mCount; }

  private:
    Node* mpHead = nullptr;
    Node* mpTail = nullptr;
    Node* mpFree = nullptr;
    u32 mCount = 0;
    Arena* mpArena = nullptr;
  };

  ZeCollisionEpa() = default;

  // Where `init` takes its block: the calling thread's cached block while no
  // other solver of the thread holds it, else the Global heap. The cached block
  // is taken from the default allocator once per thread and freed at thread exit.
  static ZeAllocator* getBlockSource();

  bool init(ZeGeomMinkowskiDiff* minkowski, const ZeGjkSimplex* simplex);
  // v is written in every case ((0, 0, 0) when no face was ever taken).
  bool computePenetration(ZeVector3& v, ZeTriangle* triangleA, ZeTriangle* triangleB);

  ZeEpaFace* allocFace();
  void supportVertex(const ZeVector3& d, ZeEpaVertex& vertex);
  void computeFace(ZeEpaFace* face);
  bool orientFace(ZeEpaFace* face);
  static void linkFaces(ZeEpaFace** faces, u32 count);
  static void sortFaces(ZeEpaFace** faces, u32* order, u32 count);
  void pushFaces(u32 count, ZeEpaFace** faces, const u32* order);
  static bool isOriginInside(const ZeEpaVertex* a, const ZeEpaVertex* b, const ZeEpaVertex* c,
                             const ZeEpaVertex* d);
  void walkHorizon(ZeEpaFace* face, u32 edge, ZeEpaVertex* w, NodeList& list);
  void addHorizonFace(ZeEpaFace* face, u32 edge, ZeEpaVertex* w, NodeList& list);
  void linkNewFace(ZeEpaFace* face, NodeList& list);

  ZeVector3 mOrigin;
  ZeGeomMinkowskiDiff* mpMinkowski = nullptr;
  NodeList mVertices;
  NodeList mFaces;
  NodeList mDeadFaces;
  u32 mIterations = 0;
  // Bounds scaled by the difference's size (set by init): a starting face
  // nearer the origin than mFlatDistance calls for the octahedron, a face
  // nearer than mZeroDistance (the search's overlap bound) passes through the
  // origin, and corners closer than the square root of mDegenerateSq coincide.
  f32 mFlatDistance = ZeGeomTol::kShortLength;
  f32 mZeroDistance = ZeGeomTol::kShortLength;
  f32 mDegenerateSq = ZeGeomTol::kDegenerateSq;
  Arena mArena;
  struct StackPair {
    ZeEpaFace* mpFace;
    u32 mEdge;
  } mStack[kStackPairs];
  // Set when the arena or the horizon stack ran out: the expansion then ends
  // with the face it has.
  bool mbExhausted = false;

private:
  // A face's (b - a) × (c - a) and its squared length, shared by the
  // orientation test and the nearest-point search; the unit normal is taken
  // from it only where one of them needs it.
  struct FaceNormal {
    ZeVector3 mCross;
    f32 mLengthSq;
  };
  static FaceNormal faceNormal(const ZeEpaFace* face);
  bool orientFace(ZeEpaFace* face, FaceNormal& normal);  // negates the cross product with the swap
  void computeFace(ZeEpaFace* face, const FaceNormal& normal);

  bool isVisible(const ZeEpaFace* face, const ZeVector3& w) const;
  ZeEpaVertex* newVertex(bool atBack);
  void removeFace(ZeEpaFace* face);
  bool finishStart(ZeEpaFace** faces, u32 count);
  void buildTetrahedron(ZeEpaFace** f, ZeEpaVertex* const* v);
  void buildBipyramid(ZeEpaFace** f, ZeEpaVertex* const* v);
  void buildOctahedron(ZeEpaFace** f, ZeEpaVertex* p0, ZeEpaVertex* p1, ZeEpaVertex* p2, ZeEpaVertex* p3,
                       ZeEpaVertex* p4, ZeEpaVertex* p5);
  void setFace(ZeEpaFace* f, ZeEpaVertex* a, ZeEpaVertex* b, ZeEpaVertex* c);
  void settleOrientation(ZeEpaFace** f, u32 count);
};
