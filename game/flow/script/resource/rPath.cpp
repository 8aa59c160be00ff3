// Paths: the point array, the measuring step and the document form.
#include "game/flow/script/resource/rPath.h"

#include <new>

#include "core/object/ZePropertyList.h"

// Stores a path as one array of points, each with its joints inside it, and works out the running
// distance along them. A load fills the array through the property accessors, and measure then
// closes the path and sets mInitFlag. That flag decides how many points getPointCount reports.
// Document objects are copied into the array, so pointers from getPoint last only until the array
// is replaced or cleared.
ZE_DTI_DEFINE(rPath, cResource, 0, 0)
ZE_DTI_DEFINE(rPath::PathJoint, ZeObject, 0, 0)
ZE_DTI_DEFINE(rPath::Path, ZeObject, 0, 0)
ZE_DTI_DEFINE(rPathXml, rPath, 0, 0)

void rPath::PathJoint::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mJointNo", ZeProperty::kU32, &mJointNo);
  list->addMember(this, "mWait", ZeProperty::kF32, &mWait);
}

void rPath::Path::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // mDistance is not registered, since measure works it out again from the positions after a load.
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mNormal_pos", ZeProperty::kVector3, &mNormal_pos, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mNormal", ZeProperty::kVector3, &mNormal, ZeProperty::kAttrReadOnly);
  if (ZeProperty* p =
          list->addArrayAccessor<&Path::getJointObject, &Path::setJointObject, &Path::getJointCount,
                                 &Path::setJointCount>(this, "mpJoint", ZeProperty::kClassRef))
    p->mpClass = &PathJoint::DTI;
}

// The joints live in the point: a document's joint object is copied in and
// then deleted, since no slot owns it.
void rPath::Path::setJointObject(ZeObject* object, u32 j) {
  PathJoint* joint = object ? object->castTo<PathJoint>() : nullptr;
  // The last test matters because a joint inside the point was never allocated on its own and must
  // not reach the delete below.
  if (!joint || j >= mJointNum || joint == &mJoint[j]) return;
  mJoint[j].mJointNo = joint->mJointNo;
  mJoint[j].mWait = joint->mWait;
  if (!ZeObjectReadScope::isReading()) delete joint;
}

void rPath::Path::copyFrom(const Path& other) {
  mPos = other.mPos;
  mNormal_pos = other.mNormal_pos;
  mNormal = other.mNormal;
  mDistance = other.mDistance;
  mJointNum = other.mJointNum;
  // All slots are copied, also those past mJointNum, so nothing of the point's former joints
  // remains.
  for (u32 j = 0; j < kJointMax; ++j) {
    mJoint[j].mJointNo = other.mJoint[j].mJointNo;
    mJoint[j].mWait = other.mJoint[j].mWait;
  }
}

rPath::~rPath() { clearRecords(); }

void rPath::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mInitFlag", ZeProperty::kBool, &mInitFlag,
                  ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  list->addMember(this, "mEndFlag", ZeProperty::kBool, &mEndFlag, ZeProperty::kAttrReadOnly);
  if (ZeProperty* p =
          list->addArrayAccessor<&rPath::getPointObject, &rPath::setPointObject, &rPath::getReportedCount,
                                 &rPath::setPointCount>(this, "mPathList", ZeProperty::kClassRef))
    p->mpClass = &Path::DTI;
}

bool rPath::load(ZeStream* stream) {
  // measure returns at once while mInitFlag is set, so the flag is lowered before new points come
  // in.
  mInitFlag = false;
  if (!cGameResource::loadRecords(stream, kTag, nullptr, this)) return false;
  measure();
  return true;
}

bool rPath::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }

rPath::Path* rPath::getPoint(u32 n) const { return n < mPointNum ? &mpPoints[n] : nullptr; }

ZeObject* rPath::getPointObject(u32 n) { return getPoint(n); }

u32 rPath::getPointCount() const {
  if (!mPointNum) return 0;
  // Until it is measured, or with mEndFlag set, a path does not count its last point: five points
  // report 4. Measured without mEndFlag, they report 5.
  return mEndFlag || !mInitFlag ? mPointNum - 1 : mPointNum;
}

rPath::PathJoint* rPath::getJoint(Path* point, u32 j) {
  return point && j < point->mJointNum ? &point->mJoint[j] : nullptr;
}

bool rPath::resizePoints(u32 n) {
  // `n` is the count without the extra last point, so 4 makes an array of 5. The limit also keeps
  // n + 1 from wrapping.
  if (n >= kPointMax) return false;
  Path* points = new (std::nothrow) Path[n + 1];
  if (!points) return false;
  // The old points are not carried over, unlike the nodes in rNoxTree::resizeNodes. They go only
  // after the new array exists, so a failed allocation changes nothing.
  delete[] mpPoints;
  mpPoints = points;
  mPointNum = n + 1;
  mInitFlag = false;
  return true;
}

// The points live in the array: a document's point object is copied in and
// then deleted, since no slot owns it.
void rPath::setPointObject(ZeObject* object, u32 n) {
  Path* point = object ? object->castTo<Path>() : nullptr;
  if (!point || n >= mPointNum || point == &mpPoints[n]) return;
  mpPoints[n].copyFrom(*point);
  if (!ZeObjectReadScope::isReading()) delete point;
}

void rPath::measure() {
  // A path of fewer than three points is never measured; its flag stays false and getPointCount
  // leaves out the last point.
  if (mInitFlag || mPointNum < 3) return;
  Path& last = mpPoints[mPointNum - 1];
  // A last point without joints becomes a copy of the first, which closes the path into a loop.
  // One that has joints keeps its own position.
  if (last.mJointNum == 0) {
    const f32 distance = last.mDistance;
    last.copyFrom(mpPoints[0]);
    last.mDistance = distance;
  }
  mpPoints[0].mDistance = 0.0f;
  // Each distance builds on the one before, so the order matters: segments of 3 and 4 give 0, 3
  // and 7.
  for (u32 i = 1; i < mPointNum; ++i)
    mpPoints[i].mDistance = mpPoints[i - 1].mDistance + (mpPoints[i].mPos - mpPoints[i - 1].mPos).length();
  mInitFlag = true;
}

void rPath::clearRecords() {
  delete[] mpPoints;
  mpPoints = nullptr;
  mPointNum = 0;
  mInitFlag = false;
}

bool rPathXml::load(ZeStream* stream) {
  mInitFlag = false;
  if (!cGameResourceXml::load(stream)) return false;
  measure();
  return true;
}

bool rPathXml::saveNative(ZeStream* stream) {
  const u32 reported = getPointCount();
  const u32 count = mEndFlag ? reported + 1 : (reported ? reported - 1 : 0);
  // The points are copied into a temporary that frees them itself, so this path keeps its own
  // array. For a measured path of five points without mEndFlag, `reported` is 5 and `count` 4, and
  // resizePoints makes five again.
  rPath binary;
  binary.mEndFlag = mEndFlag;
  if (!binary.resizePoints(count)) return false;
  // The temporary holds count + 1 points: the first that both arrays have are copied.
  for (u32 n = 0; n <= count && n < mPointNum; ++n) binary.mpPoints[n].copyFrom(mpPoints[n]);
  return binary.save(stream);
}
