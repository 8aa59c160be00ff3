// Stage collision entries: one per registered collision mesh, with one part
// object per part record. Parts switch on and off by key and move with the
// matrices game code gives them; moving parts live in the moving-parts tree.
#pragma once

#include "geometry/collision/sCollisionTree.h"
#include "geometry/collision/rCollision.h"

class sCollision::Sbc : public ZeObject {
  ZE_DTI_DECLARE(Sbc)
public:
  class Parts;
  class CompactTree;
  static constexpr u32 kGroupBits = 64;

  Sbc();
  ~Sbc() override;
  void registerProperties(ZePropertyList* list) override;
  virtual u8 setActive(u8 value);  // slot 5: answers the previous value
  virtual u8 isActive() const { return mActive; }  // slot 6
  virtual u8 setDisp(u8 value);    // slot 7
  virtual u8 isDisp() const { return mDisp; }  // slot 8

  void setResource(rCollision* mesh);
  void release();
  bool resizeParts(u32 n);
  Parts* getPart(u32 n) const { return n < mPartsNum ? mppParts[n] : nullptr; }
  u32 setAllPartsActive(u8 value);
  u8 setPartsActive(u32 key, u8 value);
  // 1 when the part started moving, 2 when it stopped, else 0.
  u32 setPartMatrix(u32 index, const ZeMatrix* matrix, bool reset);
  void updatePartBox(u32 index);
  // Bit `mGroup` of a 64-bit group mask; a group number of 64 or more matches nothing.
  bool matchesGroup(u64 groupMask) const { return mGroup < kGroupBits && ((groupMask >> mGroup) & 1u); }
  u8* getVisited(u32 thread) const { return mpVisited[thread]; }
  rCollision* getResource() const { return mpResource; }
  u32 getPartsNum() const { return mPartsNum; }
  u32 getMovingPartsNum() const { return mMovingPartsArray.mLength; }
  Parts* getMovingPart(u32 i) const;
  // The part arrays of the property list: stores a part at an index below the
  // count, deleting the part it replaces.
  void setPart(Parts* part, u32 index);
  u32 getDbgMemSize() const { return 0; }  // "DbgMemSize(B)" always reads 0
  // The compact copy of the mesh's tree made when the mesh was set, while it
  // still stands for the mesh's nodes; else null (walks then read the mesh).
  const CompactTree* getCompactTree() const;

  u32 mRefCount = 0;
  u32 mIndexID = 0;
  rCollision* mpResource = nullptr;
  Parts** mppParts = nullptr;
  u32 mPartsNum = 0;
  u8 mDisp = 1;
  u8 mActive = 1;
  u32 mType = sCollision::kTypeAll;
  u8 mGroup = 0;
  cColArray mMovingPartsArray;
  u8 mReleaseMark = 0;
  f32 mSizeSq = 0;
  u8* mpVisited[8] = {};
  u32 mVisitedSize = 0;
  cColTree* mpTree = nullptr;
  CompactTree* mpCompactTree = nullptr;

private:
  void freeVisited();
  // Takes part `part` out of the moving array (not deleting it), keeping every
  // later part's position in step with its registration id.
  void removeMoving(Parts* part);
};

class sCollision::Sbc::Parts : public ZeObject {
  ZE_DTI_DECLARE(Parts)
public:
  Parts() = default;
  ~Parts() override = default;
  void registerProperties(ZePropertyList* list) override;

  // "MatMove": inverse of Mat(Old) times Mat(Now); Mat(Now) when Mat(Old) is singular.
  ZeMatrix getMatMove() const;
  const ZeMatrix* getMatMove(ZeMatrix* buffer) const {
    *buffer = getMatMove();
    return buffer;
  }
  const ZeMatrix& getMatrix(u32 no) const { return mMat[no < 3 ? no : 0]; }
  // The part's box in its own space, from its mesh part record.
  ZeAABB getLocalBox() const;

  Sbc* mpOwner = nullptr;
  u8 mActive = 1;
  u8 mMoving = 0;
  u32 mPartsIndex = 0;
  u32 mRegistID = 0;
  ZeMatrix mMat[3];  // Now, Half, Old
  const rCollision::Parts* mpPartsInfo = nullptr;
  u8 mMatResetSet = 1;
  cColTree::Handle mTreeHandle;
};
