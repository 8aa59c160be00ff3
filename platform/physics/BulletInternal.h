// What the Bullet backend's files share: the shape record and conversions.
// Included only by the backend; nothing outside platform/physics sees it.
#pragma once

#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <memory>
#include <vector>

namespace phys {

struct MeshData {
  std::vector<float> mVertices;
  std::vector<int> mIndices;
  std::unique_ptr<btTriangleIndexVertexArray> mpArray;
};

class Shape {
public:
  ShapeKind mKind = ShapeKind::kSphere;
  std::atomic<u32> mRefs{1};
  btCollisionShape* mpShape = nullptr;
  btCollisionShape* mpInner = nullptr;  // a capsule placed inside mpShape
  std::unique_ptr<MeshData> mpMesh;
  std::vector<Shape*> mChildren;
  Vec3 mHalfExtents;  // a box's, inside its shell
};

btVector3 toBt(const Vec3& v);
btQuaternion toBt(const Quat& q);
Vec3 fromBt(const btVector3& v);
Quat fromBt(const btQuaternion& q);
btQuaternion rotationFromY(const btVector3& direction);

}  // namespace phys
