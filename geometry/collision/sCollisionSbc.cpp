// Stage collision entries and their parts, and the registry operations of
// the collision system that create, share, release and move them.
#include "geometry/collision/sCollisionSbc.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/collision/sCollisionCollider.h"
#include "geometry/collision/sCollisionCompactTree.h"

// Keeps the stage's collision meshes as shared, counted entries, with a matrix set and an active
// flag for each part. Registering a mesh finds or creates an entry, and setResource then builds
// its parts, visited buffers and compact tree and has the system's trees rebuilt. Moving a part
// goes through the system's setPartMatrix, which updates the matrices, the entry's moving array
// and the system's moving count, and then the part's box in the tree. Both the tree and the moving
// array hold bare pointers to parts, so a part must leave them before it is deleted. Handles carry
// the entry index in their low 16 bits.
ZE_DTI_DEFINE(sCollision::Sbc, ZeObject, 0, 0)
ZE_DTI_DEFINE(sCollision::Sbc::Parts, ZeObject, 0, 0)

namespace {

constexpr const char* kSbcResourceTypeName = "resource";

// The parts table and the visited buffers are allocated from this heap and must be freed to the
// same one.
ZeAllocator* sbcEntryHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotSystem); }

// The entry holds one reference to its mesh while it uses it.
void sbcMeshAddRef(rCollision* mesh) { mesh->addRef(); }
void sbcMeshRelease(rCollision* mesh) { mesh->release(); }

void sbcTakeIn(ZeAABB& box, const ZeVector3& p) {
  box.min = ZeGeomMath::vmin(box.min, p);
  box.max = ZeGeomMath::vmax(box.max, p);
}

}  // namespace

// ---- Parts ----

void sCollision::Sbc::Parts::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "Moving Parts", ZeProperty::kBool, &mMoving, 1);
  list->addMember(this, "mActive", ZeProperty::kBool, &mActive);
  list->addMember(this, "Parts Index", ZeProperty::kU32, &mPartsIndex, 1);
  list->addMember(this, "mRegistID", ZeProperty::kU32, &mRegistID, 1);
  list->addMember(this, "mMatResetSet", ZeProperty::kBool, &mMatResetSet, 1);
  list->addMember(this, "Mat(Now)", ZeProperty::kMatrix44, &mMat[0], 1);
  list->addMember(this, "Mat(Half)", ZeProperty::kMatrix44, &mMat[1], 1);
  list->addMember(this, "Mat(Old)", ZeProperty::kMatrix44, &mMat[2], 1);
  // getMatMove is overloaded, so the cast picks the form that writes to a caller's matrix.
  list->addAccessor<static_cast<const ZeMatrix* (Parts::*)(ZeMatrix*) const>(&Parts::getMatMove)>(
      this, "MatMove", ZeProperty::kMatrix44, 131);
  list->addMember(this, "mEnable", ZeProperty::kBool, &mMoving, 1);
}

// Undoes the old placement, then applies the current one, which gives the motion of the last
// update. After a reset both matrices are equal and the result is the identity, up to rounding.
ZeMatrix sCollision::Sbc::Parts::getMatMove() const { return ZeGeomMath::inverse(mMat[2]) * mMat[0]; }

ZeAABB sCollision::Sbc::Parts::getLocalBox() const {
  // A part without a mesh record has no extent: it answers with a zero box at the origin.
  if (!mpPartsInfo) return ZeAABB(ZeVector3(), ZeVector3());
  const rCollision::Parts& p = *mpPartsInfo;
  return ZeAABB(ZeVector3(p.mMin[0], p.mMin[1], p.mMin[2]), ZeVector3(p.mMax[0], p.mMax[1], p.mMax[2]));
}

// ---- Sbc ----

sCollision::Sbc::Sbc() {
  // The moving array only refers to parts; the parts belong to the entry.
  mMovingPartsArray.mAutoDelete = 0;
  mMovingPartsArray.mDeleteOnShrink = 0;
}

sCollision::Sbc::~Sbc() {
  // Parts go first, while the moving array still exists, because deleting a moving part takes it
  // out of that array.
  resizeParts(0);
  mMovingPartsArray.resize(0);
  if (mpResource) sbcMeshRelease(mpResource);
  mpResource = nullptr;
  freeVisited();
  delete mpCompactTree;
}

void sCollision::Sbc::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mIndexID", ZeProperty::kU32, &mIndexID, 3);
  list->addAccessor<&Sbc::isDisp, &Sbc::setDisp>(this, "Disp", ZeProperty::kBool, ZeProperty::kAttrAccessor);
  list->addMember(this, "mRefCount", ZeProperty::kU32, &mRefCount);
  list->addAccessor<&Sbc::isActive, &Sbc::setActive>(this, "Active", ZeProperty::kBool, ZeProperty::kAttrAccessor);
  list->addMarker(this, ZeProperty::kGroup, "Parts Setting", 6);
  list->addEvent32<&Sbc::setAllPartsActive>(this, "Enable Parts All", 1, 10);
  list->addEvent32<&Sbc::setAllPartsActive>(this, "Disable Parts All", 0, 10);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMember(this, "mType", ZeProperty::kU32, &mType);
  list->addMember(this, "mGroup", ZeProperty::kU8, &mGroup);
  list->addCustomAccessor<&Sbc::getResource, &Sbc::setResource>(this, "mpResource", kSbcResourceTypeName,
                                                                 ZeProperty::kAttrAccessor);
  // The count is edited through resizeParts, not as a plain member, so that the table and the
  // parts follow it.
  list->addAccessor<&Sbc::getPartsNum, &Sbc::resizeParts>(this, "PartsNum", ZeProperty::kU32, 131);
  list->addMarker(this, ZeProperty::kGroup, "Parts", 6);
  list->addArrayAccessor<&Sbc::getPart, &Sbc::setPart, &Sbc::getPartsNum, &Sbc::resizeParts>(
      this, "Parts List", ZeProperty::kClass, 162);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMarker(this, ZeProperty::kGroup, "Parts Array", 6);
  list->addArrayAccessor<&Sbc::getPart, &Sbc::setPart, &Sbc::getPartsNum, &Sbc::resizeParts>(
      this, "Parts", ZeProperty::kClass, 160);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addAccessor<&Sbc::getDbgMemSize>(this, "DbgMemSize(B)", ZeProperty::kU32, ZeProperty::kAttrAccessor);
  list->addMember(this, "mMovingPartsArray", ZeProperty::kClass, &mMovingPartsArray);
}

void sCollision::Sbc::setPart(Parts* part, u32 index) {
  // Setting the part that is already there must do nothing; going on would delete it and then
  // store the dead pointer.
  if (index >= mPartsNum || mppParts[index] == part) return;
  if (Parts* old = mppParts[index]) {
    if (old->mMoving) removeMoving(old);
    if (old->mTreeHandle.mRegistered && mpTree) mpTree->remove(&old->mTreeHandle);
    delete old;
  }
  mppParts[index] = part;
  if (!part) return;
  part->mpOwner = this;
  part->mPartsIndex = index;
  // The entry may have more parts than its mesh has records; the surplus ones get null, which
  // lookups by key skip.
  part->mpPartsInfo = mpResource && index < mpResource->getPartsNum() ? &mpResource->getParts()[index] : nullptr;
}

u8 sCollision::Sbc::setActive(u8 value) {
  const u8 previous = mActive;
  mActive = value;
  return previous;
}

u8 sCollision::Sbc::setDisp(u8 value) {
  const u8 previous = mDisp;
  mDisp = value;
  return previous;
}

void sCollision::Sbc::freeVisited() {
  for (u8*& buffer : mpVisited) {
    if (buffer) sbcEntryHeap()->free(buffer);
    buffer = nullptr;
  }
  mVisitedSize = 0;
}

// Gives the copy out only while it belongs to the current mesh, so a walk can't read nodes of a
// mesh the entry has dropped.
const sCollision::Sbc::CompactTree* sCollision::Sbc::getCompactTree() const {
  return mpCompactTree && mpCompactTree->matches(mpResource) ? mpCompactTree : nullptr;
}

sCollision::Sbc::Parts* sCollision::Sbc::getMovingPart(u32 i) const {
  return static_cast<Parts*>(mMovingPartsArray.at(i));
}

void sCollision::Sbc::setResource(rCollision* mesh) {
  if (mpResource) sbcMeshRelease(mpResource);
  mpResource = nullptr;
  if (mpCompactTree) mpCompactTree->clear();
  // Dropping to zero first makes every part new. Parts that were merely kept would hold their old
  // matrices and pointers into the old mesh's records.
  resizeParts(0);
  mMovingPartsArray.resize(0);
  if (mesh) {
    sbcMeshAddRef(mesh);
    // Must be set before resizeParts below, which takes the new parts' records from mpResource.
    mpResource = mesh;
    const u32 partsNum = mesh->getPartsNum();
    resizeParts(partsNum);
    // The buffers hold one byte per part and only grow here: an entry that had 40 parts keeps its
    // buffers for a mesh of 10.
    if (mVisitedSize < partsNum) {
      freeVisited();
      for (u8*& buffer : mpVisited) {
        buffer = static_cast<u8*>(sbcEntryHeap()->alloc(partsNum, 16));
        if (buffer) std::memset(buffer, 0, partsNum);
      }
      // Set before the check below, since freeVisited puts it back to 0 on failure. Either all
      // buffers exist or none do, and the next setResource tries again.
      mVisitedSize = partsNum;
      for (u8* buffer : mpVisited)
        if (!buffer) {
          report("collision entry %u: no memory for visited parts", mIndexID);
          freeVisited();
          break;
        }
    }
    // Without a copy (no nodes, no memory) the walks read the mesh.
    if (!mpCompactTree) mpCompactTree = new CompactTree();
    mpCompactTree->build(mesh);
    const ZeAABB bounds = mesh->getBounds();
    const f32 sizeSq = (bounds.max - bounds.min).lengthSq();
    // The squared diagonal of the mesh's box. A NaN from the bounds fails the comparison and
    // becomes 0.
    mSizeSq = sizeSq > 0 ? sizeSq : 0;
  }
  // An entry can be changed while no collision system exists; then there are no trees to rebuild.
  if (sCollision* system = sCollision::get()) system->rebuildTrees();
}

// Empties the entry but leaves the object in its slot, where registerSbc finds it by its null mesh
// and uses it again.
void sCollision::Sbc::release() {
  if (mpResource) sbcMeshRelease(mpResource);
  if (mpCompactTree) mpCompactTree->clear();
  resizeParts(0);
  mMovingPartsArray.resize(0);
  mpResource = nullptr;
  if (sCollision* system = sCollision::get()) system->rebuildTrees();
  freeVisited();
}

// Grows or shrinks the table and keeps the parts that fit in both sizes. Going from 3 to 5 keeps
// parts 0 to 2 and creates 3 and 4; going from 5 to 3 deletes 3 and 4. Kept parts are the same
// objects, so pointers to them stay valid, while a pointer to the table itself does not.
bool sCollision::Sbc::resizeParts(u32 n) {
  if (n == mPartsNum) return true;
  // A count from a document never makes more parts than a mesh can have
  // records (its header counts them in 16 bits).
  if (n > 0xFFFFu) {
    report("collision entry %u: %u parts, more than a mesh holds", mIndexID, n);
    return false;
  }
  Parts** storage = nullptr;
  if (n > 0) {
    // The new table is allocated before anything is touched, so a failure leaves the entry as it
    // was.
    storage = static_cast<Parts**>(sbcEntryHeap()->alloc(u32(sizeof(Parts*) * n), 16));
    if (!storage) {
      report("collision entry %u: no memory for %u parts", mIndexID, n);
      return false;
    }
  }
  for (u32 i = n; i < mPartsNum; ++i) {
    Parts* part = mppParts[i];
    if (!part) continue;
    if (part->mTreeHandle.mRegistered && mpTree) mpTree->remove(&part->mTreeHandle);
    if (part->mMoving) removeMoving(part);  // never leave the moving array pointing at it
    delete part;
  }
  const u32 kept = mPartsNum < n ? mPartsNum : n;
  // Skipped when nothing is kept, as storage is null for a size of 0.
  if (kept) std::memcpy(storage, mppParts, sizeof(Parts*) * kept);
  const rCollision::Parts* records = mpResource ? mpResource->getParts() : nullptr;
  const u32 recordNum = mpResource ? mpResource->getPartsNum() : 0;
  for (u32 i = kept; i < n; ++i) {
    Parts* part = new Parts();
    if (part) {
      part->mpOwner = this;
      part->mPartsIndex = i;
      part->mpPartsInfo = records && i < recordNum ? &records[i] : nullptr;
    }
    storage[i] = part;
  }
  if (mppParts) sbcEntryHeap()->free(mppParts);
  mppParts = storage;
  mPartsNum = n;
  return true;
}

u32 sCollision::Sbc::setAllPartsActive(u8 value) {
  for (u32 i = 0; i < mPartsNum; ++i)
    if (mppParts[i]) mppParts[i]->mActive = value;
  return mPartsNum;
}

// A key may belong to several parts, and all of them are set. The answer is the old flag of the
// last one, or 0 if no part has the key, so 0 alone doesn't tell "was off" from "not found".
u8 sCollision::Sbc::setPartsActive(u32 key, u8 value) {
  u8 previous = 0;
  for (u32 i = 0; i < mPartsNum; ++i) {
    Parts* part = mppParts[i];
    if (!part || !part->mpPartsInfo || part->mpPartsInfo->mKey != key) continue;
    previous = part->mActive;
    part->mActive = value;
  }
  return previous;
}

void sCollision::Sbc::removeMoving(Parts* part) {
  // The registration id is where the part was added; earlier removals may have
  // moved it down, so the part is found by identity and the ids kept in step.
  u32 at = part->mRegistID;
  if (at >= mMovingPartsArray.mLength || mMovingPartsArray.mpArray[at] != part) {
    // The length serves as "not found", which the check after the search relies on.
    at = mMovingPartsArray.mLength;
    for (u32 i = 0; i < mMovingPartsArray.mLength; ++i)
      if (mMovingPartsArray.mpArray[i] == part) at = i;
  }
  // Cleared even when the array doesn't hold the part, so the flag can't outlive the membership.
  part->mMoving = 0;
  if (at >= mMovingPartsArray.mLength) return;
  // The parts behind the gap move down by one and get new ids: removing id 1 of 0, 1, 2 turns the
  // old 2 into 1. The false keeps the part itself alive, as it belongs to the entry.
  mMovingPartsArray.eraseAt(at, false);
  for (u32 i = at; i < mMovingPartsArray.mLength; ++i)
    static_cast<Parts*>(mMovingPartsArray.mpArray[i])->mRegistID = i;
}

// Stores a part's new placement and tells the caller how the moving array changed: 1 if the part
// joined it, 2 if it left, 0 otherwise. A null matrix puts the part back to rest with identity
// matrices. Index 0 of mMat is the current matrix, 1 the halfway one and 2 the previous one.
u32 sCollision::Sbc::setPartMatrix(u32 index, const ZeMatrix* matrix, bool reset) {
  Parts* part = getPart(index);
  if (!part) return 0;
  if (!matrix) {
    part->mMatResetSet = 1;
    u32 answer = 0;
    if (part->mMoving) {
      removeMoving(part);
      answer = 2;
    }
    part->mMat[0] = part->mMat[1] = part->mMat[2] = ZeMatrix();
    return answer;
  }
  const ZeMatrix previous = part->mMat[0];
  if (reset) {
    // A reset is a jump, not a motion: with all three matrices equal, nothing is swept between the
    // old place and the new.
    part->mMat[2] = part->mMat[1] = *matrix;
  } else {
    part->mMat[2] = previous;
    // Halfway is the mean of each element, so a translation going from 2 to 6 gives 4.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) part->mMat[1][r][c] = (previous[r][c] + (*matrix)[r][c]) * 0.5f;
  }
  u32 answer = 0;
  if (!part->mMoving) {
    part->mMoving = 1;
    // The id is the index that push is about to fill, so it has to be read before the push.
    part->mRegistID = mMovingPartsArray.mLength;
    if (mMovingPartsArray.push(part)) {
      answer = 1;
    } else {
      // Without a place in the array the part must not claim to be moving. Its matrices are still
      // updated, and the answer stays 0 so the system's count isn't raised.
      part->mMoving = 0;
      report("collision entry %u: no memory for moving part %u", mIndexID, index);
    }
  }
  part->mMatResetSet = reset;
  part->mMat[0] = *matrix;
  return answer;
}

// Gives a moving part a tree box that covers both its previous and its current placement, so a
// query finds it anywhere between the two ends of its last translation. It needs the matrices of
// this update, so it runs after setPartMatrix. Parts at rest or switched off are left alone.
void sCollision::Sbc::updatePartBox(u32 index) {
  if (!mpResource || !mActive || index >= mPartsNum) return;
  Parts* part = mppParts[index];
  if (!part || !part->mActive || !part->mMoving) return;
  const ZeAABB local = part->getLocalBox();
  const ZeVector3 c = (local.min + local.max) * 0.5f;
  const ZeVector3 h = (local.max - local.min) * 0.5f;
  ZeAABB box;
  // Eight corners under two matrices make sixteen points. All corners are needed, because a
  // rotation can turn any of them into the outermost one.
  for (u32 no : {0u, 2u})
    for (int k = 0; k < 8; ++k) {
      const ZeVector3 corner = c + ZeVector3((k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z);
      sbcTakeIn(box, part->mMat[no].transformPoint(corner));
    }
  box.min.w = box.max.w = 0;
  // The handle is linked to one place in the tree, so the old box has to go before the new one is
  // inserted.
  if (part->mTreeHandle.mRegistered && mpTree) mpTree->remove(&part->mTreeHandle);
  if (mpTree) mpTree->insert(box, part, &part->mTreeHandle);
}

// ---- registry of the collision system ----

sCollision::cColTree& sCollision::getSbcTree() const { return mpSbcArray->mColTree; }

u32 sCollision::getSbcNum() const { return mpSbcArray->mLength; }

void sCollision::setSbcNum(u32 n) { mpSbcArray->resize(n); }

sCollision::Sbc* sCollision::getSbc(u32 index) const { return mpSbcArray->getEntry(index); }

void sCollision::setSbc(Sbc* entry, u32 index) { mpSbcArray->setElement(entry, index); }

sCollision::Sbc* sCollision::getEntry(u32 handle) const {
  if (isHandleNone(handle)) return nullptr;
  return getSbc(handle & 0xFFFFu);
}

// Returns a handle to an entry for the mesh, or kHandleNone on a null mesh, a full registry or
// failed memory. Unless unshared is set, a mesh that is already registered only gains a reference:
// its first entry is returned, and the type and group passed here are ignored.
u32 sCollision::registerSbc(rCollision* mesh, u32 type, bool unshared, u32 group) {
  if (!mesh) return kHandleNone;
  Lock guard = lock();
  cSbcArrayBP& array = *mpSbcArray;
  if (!unshared) {
    for (u32 i = 0; i < array.mLength; ++i) {
      Sbc* entry = array.getEntry(i);
      if (entry && entry->mpResource == mesh) {
        ++entry->mRefCount;
        return makeHandle(i);
      }
    }
  }
  // The length means "append". A slot that is empty or was released is taken first: with 0 and 1
  // in use and 2 released, index 2 is used again along with its object, and so the array doesn't
  // grow.
  u32 index = array.mLength;
  Sbc* entry = nullptr;
  for (u32 i = 0; i < array.mLength; ++i) {
    Sbc* at = array.getEntry(i);
    if (!at || !at->mpResource) {
      index = i;
      entry = at;
      break;
    }
  }
  if (index >= kEntryMax) {
    report("collision: no entry index left for another collision mesh (limit %u)", kEntryMax);
    return kHandleNone;
  }
  if (!entry) {
    entry = new Sbc();
    if (!entry) return kHandleNone;
    if (index == array.mLength && !array.resize(index + 1)) {
      // The array doesn't hold the entry yet, so it has to be deleted here.
      delete entry;
      return kHandleNone;
    }
    array.setElement(entry, index);
  }
  entry->setResource(mesh);
  ++mRegisteredNum;
  entry->mType = type;
  // Groups are stored in 8 bits; higher bits of the argument are dropped.
  entry->mGroup = u8(group);
  entry->setActive(1);
  // releaseSbc leaves the count at 0, so an entry used again starts at 1.
  ++entry->mRefCount;
  return makeHandle(index);
}

// Takes an index, not a handle. While other users remain only the count drops; the last one
// empties the entry, and the slot stays for the next registerSbc.
void sCollision::releaseSbc(u32 index) {
  Sbc* entry = getSbc(index);
  if (!entry) return;
  if (entry->mRefCount > 1) {
    --entry->mRefCount;
    return;
  }
  Lock guard = lock();
  entry->mRefCount = 0;
  entry->release();
}

void sCollision::clearEntries() {
  Lock guard = lock();
  // The trees are cleared below; rebuilding them after every entry would only
  // cost a pass over all entries each time.
  mbClearing = true;
  for (u32 i = 0; i < mpSbcArray->mLength; ++i) {
    Sbc* entry = getSbc(i);
    if (!entry) continue;
    entry->mReleaseMark = 1;
    // releaseSbc takes the lock again while it is held here, so the lock has to allow nesting on
    // one thread. An entry with several users merely loses one here; the resize below removes it
    // from the array all the same.
    releaseSbc(i);
  }
  mbClearing = false;
  mpSbcArray->mColTree.clear();
  mpCollider->getTree().clear();
  mSbcTreeAABBDefault = false;
  mpCollider->mFlgTreeAABBSet = 0;
  mRegisteredNum = 0;
  mpSbcArray->resize(0);
}

void sCollision::setPartMatrix(const ZeMatrix* matrix, Sbc* entry, u32 index, bool reset) {
  if (!entry) return;
  Lock guard = lock();
  const u32 answer = entry->setPartMatrix(index, matrix, reset);
  // The system's count follows the entry's answer, so moving a part that already moves doesn't
  // count it twice. The box update comes last because it reads the matrices just stored.
  if (answer == 1) ++mTotalMovingScrNum;
  if (answer == 2 && mTotalMovingScrNum > 0) --mTotalMovingScrNum;
  entry->updatePartBox(index);
}

// Moves every part that has the key, whereas getPartMatrixByKey answers with the first one it
// finds.
void sCollision::setPartMatrixByKey(u32 handle, u32 key, const ZeMatrix* matrix, bool reset) {
  Sbc* entry = getEntry(handle);
  if (!entry || !entry->mpResource) return;
  for (u32 i = 0; i < entry->mPartsNum; ++i) {
    const Sbc::Parts* part = entry->getPart(i);
    if (part && part->mpPartsInfo && part->mpPartsInfo->mKey == key) setPartMatrix(matrix, entry, i, reset);
  }
}

bool sCollision::getPartMatrixByKey(u32 handle, u32 key, ZeMatrix* out) const {
  const Sbc* entry = getEntry(handle);
  if (!entry || !entry->mpResource || !out) return false;
  for (u32 i = 0; i < entry->mPartsNum; ++i) {
    const Sbc::Parts* part = entry->getPart(i);
    if (part && part->mpPartsInfo && part->mpPartsInfo->mKey == key) {
      *out = part->mMat[0];
      return true;
    }
  }
  return false;
}

bool sCollision::getPartMatrix(u32 handle, ZeMatrix* out, u32 index) const {
  const Sbc* entry = getEntry(handle);
  // The index is checked against the mesh's records, not the entry's part count; the two can
  // differ after resizeParts, hence the null check on the part too.
  if (!entry || !entry->mpResource || !out || index >= entry->mpResource->getPartsNum()) return false;
  const Sbc::Parts* part = entry->getPart(index);
  if (!part) return false;
  *out = part->mMat[0];
  return true;
}

void sCollision::rebuildSbcTree(u32 mode, u32 level) {
  ZeAABB box = mSbcTreeAABB;
  // A box set as default is used as it stands; otherwise the tree is fitted to the meshes
  // registered now.
  if (!mSbcTreeAABBDefault) getWorldBounds(box);
  mpSbcArray->mColTree.setup(box, mode, level);
}

void sCollision::rebuildTrees() {
  // Also reached from entries while the system is only partly built, or is being cleared, when
  // there is nothing worth rebuilding.
  if (!mpCollider || !mpSbcArray || mbClearing) return;
  mpCollider->rebuildTree();
  rebuildSbcTree(getSbcTreeMode(), getSbcTreeLevel());
}

u32 sCollision::getSbcTreeMode() const { return mpSbcArray->mColTree.getMode(); }

u32 sCollision::getSbcTreeLevel() const { return mpSbcArray->mColTree.getLevel(); }

void sCollision::setSbcTreeMode(u32 mode) { rebuildSbcTree(mode, getSbcTreeLevel()); }

void sCollision::setSbcTreeLevel(u32 level) { rebuildSbcTree(getSbcTreeMode(), level); }

// ---- handle accessors ----

u8 sCollision::getPartsActive(u32 handle, u32 key) const {
  const Sbc* entry = getEntry(handle);
  if (!entry) return 0;
  for (u32 i = 0; i < entry->mPartsNum; ++i) {
    const Sbc::Parts* part = entry->getPart(i);
    if (part && part->mpPartsInfo && part->mpPartsInfo->mKey == key) return part->mActive;
  }
  return 0;
}

u8 sCollision::setPartsActive(u32 handle, u32 key, u8 value) {
  Sbc* entry = getEntry(handle);
  return entry ? entry->setPartsActive(key, value) : 0;
}

u8 sCollision::setSbcActive(u32 handle, u8 value) {
  Sbc* entry = getEntry(handle);
  // A released entry keeps its object, so the null mesh is what shows that the handle no longer
  // stands for anything.
  if (!entry || !entry->mpResource) return 0;
  return entry->setActive(value);
}

u8 sCollision::getEntryState(u32 handle) const {
  const Sbc* entry = getEntry(handle);
  return entry ? entry->isActive() : 0;
}

u8 sCollision::setSbcDisp(u32 handle, u8 value) {
  Sbc* entry = getEntry(handle);
  return entry ? entry->setDisp(value) : 0;
}

rCollision* sCollision::filterSbc(u32 index, u32 typeMask, u64 groupMask) const {
  const Sbc* entry = getSbc(index);
  // One shared bit is enough for the type: type 4 passes a mask of 6, type 1 does not. An entry
  // that passes but has no mesh still gives null.
  if (!entry || !entry->isActive() || !(entry->mType & typeMask) || !entry->matchesGroup(groupMask)) return nullptr;
  return entry->mpResource;
}

// Entries count even when they are inactive, so switching one on later doesn't need a larger tree.
// Without any mesh the result is the default box.
void sCollision::getWorldBounds(ZeAABB& out) const {
  out = ZeAABB();
  for (u32 i = 0; i < getSbcNum(); ++i) {
    const Sbc* entry = getSbc(i);
    if (!entry || !entry->mpResource) continue;
    ZeAABB box = entry->mpResource->getBounds();
    const Sbc::Parts* only = entry->mPartsNum == 1 ? entry->getPart(0) : nullptr;
    if (only && only->mMoving) {
      // A single moving part carries the whole mesh: take its box where the part is now.
      const ZeMatrix& m = only->mMat[0];
      const ZeVector3 c = (box.min + box.max) * 0.5f;
      const ZeVector3 h = (box.max - box.min) * 0.5f;
      const ZeVector3 t = ZeGeomMath::row(m, 3) + c;
      box = ZeAABB();
      for (int k = 0; k < 8; ++k) {
        const ZeVector3 corner((k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z);
        sbcTakeIn(box, ZeGeomMath::transformDir(corner, m) + t);
      }
    }
    sbcTakeIn(out, box.min);
    sbcTakeIn(out, box.max);
  }
}
