// Stage collision mesh ("sbc", magic "SBC1", version 22): a memory image of
// bounding-box trees, parts, triangles and vertices that the collision system
// walks in place. The loader checks every count and index before the data is used.
#pragma once

#include <cstddef>

#include "resource/cResource.h"
#include "core/math/ZeVector.h"
#include "geometry/ZeGeomRecords.h"

class ZeStream;

class rCollision : public cResource {
  ZE_DTI_DECLARE(rCollision)
public:
  static constexpr char kMagic[4] = {'S', 'B', 'C', '1'};
  static constexpr u16 kVersion = 22;
  static constexpr const char* kExtension = "sbc";
  static constexpr u32 kHeaderSize = 48;
  static constexpr u32 kNodeSize = 80;
  static constexpr u32 kPartsSize = 96;
  static constexpr u32 kTriangleSize = 28;
  static constexpr u32 kVertexSize = 16;
  // Tree walks keep their pending nodes on stacks of 128 entries, so no
  // loaded tree may be deeper than this.
  static constexpr u32 kMaxTreeDepth = 127;
  // Attribute bits that queries filter on.
  static constexpr u32 kAttrQueryMask = 0x3fffff00;

  struct Header {
    char mMagic[4];
    u16 mVersion;
    u16 mPartsNum;
    u32 mReserved;
    u32 mNodeNum;
    u32 mTriangleNum;
    u32 mVertexNum;
    f32 mMin[3];
    f32 mMax[3];
  };

  // Two children, each with its own box (the fourth float of each corner is a
  // pad word carried unchanged).
  struct Node {
    enum : u8 { kLeaf0 = 0x40, kLeaf1 = 0x80 };
    ZeVector3 mMin0, mMax0, mMin1, mMax1;
    u8 mFlags;
    u8 mUnused0;
    u16 mChild[2];
    u8 mUnused1[10];

    bool isLeaf(u32 k) const { return mFlags & (k == 0 ? kLeaf0 : kLeaf1); }
    const ZeVector3& getMin(u32 k) const { return k == 0 ? mMin0 : mMin1; }
    const ZeVector3& getMax(u32 k) const { return k == 0 ? mMax0 : mMax1; }
  };

  struct Parts {
    u8 mUnused0[4];
    u32 mTriangleStart;  // first triangle of the part
    u32 mNodeRoot;       // root of the part's triangle tree
    u32 mVertexStart;    // first vertex of the part
    u32 mKey;            // game code addresses parts by it; several parts may share one
    f32 mMin[3];         // box in the part's own space
    f32 mMax[3];
    u8 mUnused1[52];
  };

  struct Triangle {
    u16 mVertex[3];  // counted from the part's first vertex
    u16 mUnused0;
    u32 mAttr;
    u8 mUnused1[16];
  };

  using Vertex = ZeVector3;  // x, y, z and a pad word

  rCollision();
  ~rCollision() override;

  const char* getExtension() override { return kExtension; }  // slot 6
  // Reads a whole file; refuses (false and one diagnostic line) a wrong magic or
  // version, a file shorter than its counts say, or an index outside its array.
  bool load(ZeStream* stream) override;  // slot 8
  bool loadFromMemory(const void* data, u32 size);
  // Writes the header and the four arrays as they stand; true unless the stream
  // refuses bytes.
  bool save(ZeStream* stream) override;  // slot 9
  void unload() override;                // slot 11

  // Free the kind's array, then allocate n records (none for 0) and store the count.
  bool setNodeNum(u32 n);
  bool setPartsNum(u32 n);
  bool setTriangleNum(u32 n);
  bool setVertexNum(u32 n);

  u32 getNodeNum() const { return mHeader.mNodeNum; }
  u32 getPartsNum() const { return mHeader.mPartsNum; }
  u32 getTriangleNum() const { return mHeader.mTriangleNum; }
  u32 getVertexNum() const { return mHeader.mVertexNum; }
  const Node* getNodes() const { return mpNodes; }
  const Parts* getParts() const { return mpParts; }
  const Triangle* getTriangles() const { return mpTriangles; }
  const Vertex* getVertices() const { return mpVertices; }
  // The header's bounds of the whole mesh (fourth floats 0).
  ZeAABB getBounds() const;
  // First part whose key matches, or -1.
  s32 findPartByKey(u32 key, u32 from = 0) const;

  // Counts changes of the node array: every call that reallocates it steps the
  // count, and code that edits nodes in place after the mesh was registered
  // calls touchNodes(). Query copies of the tree are good only for the count
  // they were made at.
  u32 getNodeStamp() const { return mNodeStamp; }
  void touchNodes() { ++mNodeStamp; }

  // Checks a loaded image: tree indices, leaves, vertex indices and tree depth.
  // The loader calls it; a writer may call it on what it built.
  bool validate() const;
  // Size in bytes that the header's counts call for.
  static u64 getFileSize(const Header& header);

  Header mHeader = {};
  Node* mpNodes = nullptr;
  Parts* mpParts = nullptr;
  Triangle* mpTriangles = nullptr;
  Vertex* mpVertices = nullptr;

private:
  u32 mNodeStamp = 0;
  bool readImage(ZeStream* stream, u64 available);
};

static_assert(sizeof(rCollision::Header) == rCollision::kHeaderSize);
static_assert(sizeof(rCollision::Node) == rCollision::kNodeSize);
static_assert(offsetof(rCollision::Node, mFlags) == 64 && offsetof(rCollision::Node, mChild) == 66);
static_assert(sizeof(rCollision::Parts) == rCollision::kPartsSize);
static_assert(offsetof(rCollision::Parts, mMin) == 20 && offsetof(rCollision::Parts, mUnused1) == 44);
static_assert(sizeof(rCollision::Triangle) == rCollision::kTriangleSize);
static_assert(offsetof(rCollision::Triangle, mAttr) == 8);
static_assert(sizeof(rCollision::Vertex) == rCollision::kVertexSize);
