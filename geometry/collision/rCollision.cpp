// Collision mesh load, save and the checks that stand between a file and the
// walks, which index the arrays without checks of their own.
#include "geometry/collision/rCollision.h"

#include <cstring>
#include <vector>

#include "core/memory/ZeAllocator.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeStreamReader.h"
#include "core/io/ZeStreamWriter.h"
#include "geometry/collision/sCollision.h"

ZE_DTI_DEFINE(rCollision, cResource, 0, 0)

namespace {

constexpr u32 kSbcReaderBuffer = 4096;
constexpr u32 kSbcWriterBuffer = 4096;
constexpr u32 kSbcWriterTable = 4096;
constexpr u32 kSbcAlignment = 16;
// A well-formed file visits each tree node once; this bounds the work of the
// checks on files whose trees overlap.
constexpr u64 kSbcVisitBudget = 16u * 1024u * 1024u;

ZeAllocator* sbcHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

template <class T>
bool sbcResize(T*& array, u32 n) {
  if (array) sbcHeap()->free(array);
  array = nullptr;
  if (n == 0) return true;
  // Computed in 64 bits so that a large count is refused instead of wrapping: 60,000,000 nodes of
  // 80 bytes need 4,800,000,000, more than 0xFFFFFFFF.
  const u64 bytes = u64(n) * sizeof(T);
  if (bytes > 0xFFFFFFFFu) return false;
  array = static_cast<T*>(sbcHeap()->alloc(u32(bytes), kSbcAlignment));
  return array != nullptr;
}

// Walks one tree and checks each child before it is followed.
class SbcTreeCheck {
public:
  // The budget and the marks are shared between runs. Each run needs a mark of its own, other than
  // the initial 0, which saves clearing the vector for every tree.
  SbcTreeCheck(const rCollision& mesh, u64& budget, std::vector<u32>& marks, u32 mark)
      : mMesh(mesh), mBudget(budget), mMarks(marks), mMark(mark) {}

  // Leaves must lie below `leafLimit`; `leafCheck`, when given, checks each leaf further.
  template <class LeafCheck>
  bool run(u32 root, u32 leafLimit, const char* what, LeafCheck leafCheck) {
    const u32 nodeNum = mMesh.getNodeNum();
    if (root >= nodeNum) return fail(what, "root node", root);
    struct Pending { u32 node; u32 depth; };
    // A popped node adds at most two children, so the stack grows by at most one entry per level.
    // The depth check before each push therefore keeps it within bounds.
    Pending stack[rCollision::kMaxTreeDepth + 1];
    u32 top = 0;
    stack[top++] = {root, 1};
    while (top > 0) {
      const Pending at = stack[--top];
      if (mBudget == 0) return fail(what, "tree size", at.node);
      --mBudget;
      // Catches loops and branches that join again within one tree. Another tree may still use the
      // same node, because it runs with a different mark.
      if (mMarks[at.node] == mMark) return fail(what, "node visited twice", at.node);
      mMarks[at.node] = mMark;
      const rCollision::Node& node = mMesh.getNodes()[at.node];
      for (u32 k = 0; k < 2; ++k) {
        const u32 child = node.mChild[k];
        // The leaf flag must be looked at before the test for 0, since 0 is a valid leaf index but
        // means no child otherwise.
        if (node.isLeaf(k)) {
          // leafCheck reads the record at this index, so the limit has to be tested first.
          if (child >= leafLimit || !leafCheck(child)) return fail(what, "leaf index", child);
          continue;
        }
        if (child == 0) continue;  // an absent child
        // Child numbers count from the tree's root, not from the start of the array: root 100 and
        // child 5 lead to node 105.
        const u64 index = u64(root) + child;
        if (index >= nodeNum) return fail(what, "child node", u32(index));
        if (at.depth + 1 > rCollision::kMaxTreeDepth) return fail(what, "tree depth", at.depth + 1);
        stack[top++] = {u32(index), at.depth + 1};
      }
    }
    return true;
  }

private:
  bool fail(const char* what, const char* field, u32 value) {
    sCollision::report("sbc: %s: bad %s (%u)", what, field, value);
    return false;
  }

  const rCollision& mMesh;
  u64& mBudget;
  std::vector<u32>& mMarks;
  u32 mMark;
};

}  // namespace

// A native file; the 0x02 bit is one every collision mesh carries.
rCollision::rCollision() { mAttr = 0x12; }

rCollision::~rCollision() { unload(); }

bool rCollision::setNodeNum(u32 n) {
  // The count drops to 0 before the array is touched, so a failed allocation doesn't leave a count
  // for records that are gone. The stamp steps on failure too, as the old array is freed either
  // way.
  mHeader.mNodeNum = 0;
  ++mNodeStamp;
  if (!sbcResize(mpNodes, n)) return false;
  mHeader.mNodeNum = n;
  return true;
}

bool rCollision::setPartsNum(u32 n) {
  mHeader.mPartsNum = 0;
  // The header holds this count in 16 bits; 65536 would be stored as 0.
  if (n > 0xFFFF || !sbcResize(mpParts, n)) return false;
  mHeader.mPartsNum = u16(n);
  return true;
}

bool rCollision::setTriangleNum(u32 n) {
  mHeader.mTriangleNum = 0;
  if (!sbcResize(mpTriangles, n)) return false;
  mHeader.mTriangleNum = n;
  return true;
}

bool rCollision::setVertexNum(u32 n) {
  mHeader.mVertexNum = 0;
  if (!sbcResize(mpVertices, n)) return false;
  mHeader.mVertexNum = n;
  return true;
}

// Leaves null arrays and zero counts, so it may be called again, as the destructor does after an
// explicit unload. It also steps the node stamp.
void rCollision::unload() {
  setNodeNum(0);
  setPartsNum(0);
  setTriangleNum(0);
  setVertexNum(0);
}

u64 rCollision::getFileSize(const Header& header) {
  // One node, one part, two triangles and four vertices need 48 + 80 + 96 + 56 + 64 = 344 bytes.
  return u64(kHeaderSize) + u64(kNodeSize) * header.mNodeNum + u64(kPartsSize) * header.mPartsNum +
         u64(kTriangleSize) * header.mTriangleNum + u64(kVertexSize) * header.mVertexNum;
}

ZeAABB rCollision::getBounds() const {
  return ZeAABB(ZeVector3(mHeader.mMin[0], mHeader.mMin[1], mHeader.mMin[2]),
                ZeVector3(mHeader.mMax[0], mHeader.mMax[1], mHeader.mMax[2]));
}

// To go through parts that share a key, pass the last result plus 1 as from.
s32 rCollision::findPartByKey(u32 key, u32 from) const {
  for (u32 i = from; i < getPartsNum(); ++i)
    if (mpParts[i].mKey == key) return s32(i);
  return -1;
}

bool rCollision::load(ZeStream* stream) {
  if (!stream) return false;
  // Every stream knows its size, the entry streams of archives too although
  // they cannot seek: the counts must fit in what is left of it before any
  // array is allocated.
  const u32 size = stream->getSize();
  const u32 at = stream->tell();
  // A position past the end yields 0 rather than a wrapped, huge remainder.
  return readImage(stream, size > at ? size - at : 0);
}

bool rCollision::loadFromMemory(const void* data, u32 size) {
  ZeMemoryStream stream(const_cast<void*>(data), size, ZeMemoryStream::kReadable);
  return readImage(&stream, size);
}

bool rCollision::readImage(ZeStream* stream, u64 available) {
  ZeStreamReader reader(stream, kSbcReaderBuffer);
  Header header;
  if (reader.read(&header, kHeaderSize) != kHeaderSize) {
    sCollision::report("sbc: file shorter than its header");
    return false;
  }
  // The header is kept as read even when it is refused, but its counts keep
  // describing the arrays that stay.
  const Header previous = mHeader;
  mHeader = header;
  mHeader.mPartsNum = previous.mPartsNum;
  mHeader.mNodeNum = previous.mNodeNum;
  mHeader.mTriangleNum = previous.mTriangleNum;
  mHeader.mVertexNum = previous.mVertexNum;
  // A wrong magic or version leaves the previously loaded arrays in place. Failures from the size
  // check onwards unload them.
  if (std::memcmp(header.mMagic, kMagic, sizeof(kMagic)) != 0) {
    sCollision::report("sbc: bad magic");
    return false;
  }
  if (header.mVersion != kVersion) {
    sCollision::report("sbc: version %u, expected %u", header.mVersion, kVersion);
    return false;
  }
  if (getFileSize(header) > available) {
    sCollision::report("sbc: file shorter than its counts (%llu bytes needed)",
                       static_cast<unsigned long long>(getFileSize(header)));
    unload();
    return false;
  }
  if (!setNodeNum(header.mNodeNum) || !setPartsNum(header.mPartsNum) || !setTriangleNum(header.mTriangleNum) ||
      !setVertexNum(header.mVertexNum)) {
    sCollision::report("sbc: out of memory for the arrays");
    unload();
    return false;
  }
  mHeader = header;
  // An empty array counts as read, without touching its null pointer. The 32-bit byte counts can't
  // wrap, because the setters refused anything larger.
  auto readArray = [&](void* array, u32 bytes) { return bytes == 0 || reader.read(array, bytes) == bytes; };
  // The arrays lie in the file in this order, and the first short read stops the rest.
  const bool complete = readArray(mpNodes, kNodeSize * header.mNodeNum) &&
                        readArray(mpParts, kPartsSize * header.mPartsNum) &&
                        readArray(mpTriangles, kTriangleSize * header.mTriangleNum) &&
                        readArray(mpVertices, kVertexSize * header.mVertexNum);
  if (!complete) {
    sCollision::report("sbc: file shorter than its counts");
    unload();
    return false;
  }
  if (!validate()) {
    unload();
    return false;
  }
  return true;
}

bool rCollision::validate() const {
  const u32 partsNum = getPartsNum();
  if (partsNum == 0) return true;  // nothing is ever walked
  // The part tree always starts at node 0, so parts without nodes can't be reached.
  if (getNodeNum() == 0) {
    sCollision::report("sbc: %u parts without a part tree", partsNum);
    return false;
  }
  u64 budget = kSbcVisitBudget;
  std::vector<u32> marks(getNodeNum(), 0);
  u32 mark = 1;
  if (!SbcTreeCheck(*this, budget, marks, mark).run(0, partsNum, "part tree", [](u32) { return true; }))
    return false;
  for (u32 p = 0; p < partsNum; ++p) {
    const Parts& part = mpParts[p];
    const u64 triangleStart = part.mTriangleStart;
    const u64 vertexStart = part.mVertexStart;
    // Number of triangles from the part's start to the end of the array: 100 triangles and a start
    // of 90 allow leaves 0 to 9. A start past the end gives 0, so every leaf is refused.
    const u64 leafLimit = triangleStart < getTriangleNum() ? getTriangleNum() - triangleStart : 0;
    auto triangleOk = [&](u32 leaf) {
      const Triangle& tri = mpTriangles[triangleStart + leaf];
      for (u16 v : tri.mVertex)
        if (vertexStart + v >= getVertexNum()) return false;
      return true;
    };
    // A fresh mark makes the nodes seen in earlier trees count as unvisited.
    ++mark;
    if (!SbcTreeCheck(*this, budget, marks, mark).run(part.mNodeRoot, u32(leafLimit), "triangle tree", triangleOk))
      return false;
  }
  return true;
}

bool rCollision::save(ZeStream* stream) {
  if (!stream) return false;
  ZeStreamWriter writer(stream, kSbcWriterBuffer, kSbcWriterTable);
  // The header goes out as it stands, so a mesh built in memory needs its magic and version set
  // beforehand for load() to accept the file.
  writer.writeBytes(&mHeader, kHeaderSize);
  auto writeArray = [&](const void* array, u32 bytes) {
    if (bytes > 0) writer.writeBytes(array, bytes);
  };
  writeArray(mpNodes, kNodeSize * mHeader.mNodeNum);
  writeArray(mpParts, kPartsSize * mHeader.mPartsNum);
  writeArray(mpTriangles, kTriangleSize * mHeader.mTriangleNum);
  writeArray(mpVertices, kVertexSize * mHeader.mVertexNum);
  // Buffered bytes must reach the stream before the failure flag is read, or a refusal at the end
  // would be missed.
  writer.flush();
  return !writer.hasFailed();
}
