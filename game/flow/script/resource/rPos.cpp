// Position lists: the records, their matrix form and the document form.
#include "game/flow/script/resource/rPos.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"

// Stores position records and converts each between two vectors and a 4x4 matrix. The list adds
// typed access, a tag and a size limit to cRecordListResource. A record's only state is its
// position and angles; the matrix and single-component properties read and write those same
// vectors, so the views cannot drift apart.
ZE_DTI_DEFINE(rPos, cResource, 0, 0)
ZE_DTI_DEFINE(cPos, ZeObject, 0, 0)

rPos::rPos() : cRecordListResource(kTag, kPosMax) { mAttr = kAttr; }

cPos* rPos::getPos(u32 n) const { return cGameResource::recordAt<cPos>(mArray, n); }

bool rPos::addPos(cPos* pos) { return addRecord(pos); }

void cPos::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
  list->addMember(this, "mAngle", ZeProperty::kVector3, &mAngle);
  list->addAccessor<&cPos::getMat, &cPos::setMat>(this, "Mat", ZeProperty::kMatrix44);
  // The components for the editor only: the vectors above are what is stored.
  constexpr u16 kShown = ZeProperty::kAttrNotStored;
  list->addMarker(this, ZeProperty::kGroup, "hidden", kShown);
  list->addAccessor<&cPos::getX, &cPos::setX>(this, "X", ZeProperty::kF32, kShown);
  list->addAccessor<&cPos::getY, &cPos::setY>(this, "Y", ZeProperty::kF32, kShown);
  list->addAccessor<&cPos::getZ, &cPos::setZ>(this, "Z", ZeProperty::kF32, kShown);
  list->addAccessor<&cPos::getAX, &cPos::setAX>(this, "aX", ZeProperty::kF32, kShown);
  list->addAccessor<&cPos::getAY, &cPos::setAY>(this, "aY", ZeProperty::kF32, kShown);
  list->addAccessor<&cPos::getAZ, &cPos::setAZ>(this, "aZ", ZeProperty::kF32, kShown);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kShown);
}

ZeMatrix cPos::getMatrix() const {
  const f32 sx = std::sin(mAngle.x), cx = std::cos(mAngle.x);
  const f32 sy = std::sin(mAngle.y), cy = std::cos(mAngle.y);
  const f32 sz = std::sin(mAngle.z), cz = std::cos(mAngle.z);
  ZeMatrix m;
  // The upper 3x3 is the product Rz * Rx * Ry, so a row vector is turned by mAngle.z first and
  // mAngle.y last. With only mAngle.y at 90 degrees, this row is (0, 0, -1).
  m.m[0] = ZeVector4(cz * cy + sz * sx * sy, sz * cx, sz * sx * cy - cz * sy, 0.0f);
  m.m[1] = ZeVector4(cz * sx * sy - sz * cy, cz * cx, cz * sx * cy + sz * sy, 0.0f);
  // At an X angle of 90 degrees cx is 0 and only the difference of the Y and Z angles still shows
  // in the matrix, so setMatrix cannot recover both.
  m.m[2] = ZeVector4(cx * sy, -sx, cx * cy, 0.0f);
  m.m[3] = ZeVector4(mPos.x, mPos.y, mPos.z, 1.0f);
  return m;
}

void cPos::setMatrix(const ZeMatrix& m) {
  mPos = ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  mAngle = ZeMatrix::toEulerXMiddle(m);
}

const ZeMatrix* cPos::getMat(ZeMatrix* buffer) const {
  *buffer = getMatrix();
  // The result is the caller's buffer, which must not be null and must outlive the use of the
  // pointer.
  return buffer;
}
