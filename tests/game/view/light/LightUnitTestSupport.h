// Helpers of the game light tests: the names a class registers after its
// parent's, a positioned unit with a settable joint matrix, and a camera
// with a look-at view.
#pragma once

#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "render/camera/uCamera.h"

namespace lightunittest {

// The property names `unit` registers beyond those of the first `skip`.
template <class T>
std::vector<std::string> namesAfter(T* unit, u32 skip) {
  ZePropertyList list;
  unit->registerProperties(&list);
  std::vector<std::string> names;
  for (u32 n = skip; n < list.count(); ++n) names.push_back(list.getAt(n)->mpName);
  return names;
}
template <class T>
u32 propertyCount(T* unit) {
  ZePropertyList list;
  unit->registerProperties(&list);
  return list.count();
}

class tJointCoord : public uCoord {
public:
  tJointCoord() { setState(kStateActive); }
  const ZeMatrix& getJointMatrix(s32) override { return mJoint; }
  ZeMatrix mJoint;
};

class tLookCamera : public uCamera {
public:
  tLookCamera() { setState(kStateActive); }
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    ZeMatrix::buildLookAt(*out, mCameraPos, mTargetPos, mCameraUp);
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
};

}  // namespace lightunittest
