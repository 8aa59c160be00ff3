// Shared shapes of the physics layer: each wraps one library shape and keeps
// the references and data (mesh arrays, compound children) that shape needs.
#include "platform/physics/BulletInternal.h"

#include "platform/os/Report.h"

#include <cmath>

namespace phys {
namespace {

// Builds reference-counted shapes around Bullet's collision shapes and converts and checks the
// values that go into them. The create functions test sizes and data first and return null through
// refuse(), and wrap() ties the library shape and the Shape record to each other. Bullet keeps
// plain pointers to mesh arrays and child shapes, so the record holds these alive until the last
// release(). For boxes and hulls the convex radius is Bullet's margin, lying outside the given
// half extents or points, and setConvexRadius keeps it there when it changes.
bool isPositiveSize(f32 value) { return std::isfinite(value) && value > 0.0f && value < 1e8f; }

Shape* refuse(const char* what) {
  if (!isReportMuted(kReportBadShape)) os::report(os::ReportKind::kWarning, "phys::create%s: refused bad sizes or data", what);
  return nullptr;
}

// The new record starts with one reference, which belongs to the caller of the create function.
// The user pointer leads from the library shape back to the record.
Shape* wrap(ShapeKind kind, btCollisionShape* shape) {
  Shape* result = new Shape;
  result->mKind = kind;
  result->mpShape = shape;
  shape->setUserPointer(result);
  return result;
}

}  // namespace

btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

bool isSaneValue(f32 value) { return std::isfinite(value) && std::fabs(value) < 1e8f; }
bool isSane(const Vec3& v) { return isSaneValue(v.x) && isSaneValue(v.y) && isSaneValue(v.z); }
bool isSane(const Quat& q) {
  if (!(isSaneValue(q.x) && isSaneValue(q.y) && isSaneValue(q.z) && isSaneValue(q.w))) return false;
  // The squared length must exceed 1e-12, a length of about 1e-6, because users of the rotation
  // normalise it and would divide by nearly zero.
  return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-12f;
}

// Bullet's capsule lies along its Y axis around the origin; any other segment
// places one as the single child of a compound.
btQuaternion rotationFromY(const btVector3& direction) {
  btVector3 up(0, 1, 0);
  btVector3 d = direction.normalized();
  btScalar dot = up.dot(d);
  // Near the Y axis the cross product below shrinks to nothing and cannot be normalised. Upward
  // needs no turn, and downward takes a half turn about X.
  if (dot > 0.999999f) return btQuaternion::getIdentity();
  if (dot < -0.999999f) return btQuaternion(btVector3(1, 0, 0), SIMD_PI);
  // For direction (1,0,0) the dot is 0 and the axis (0,0,-1), and a quarter turn about it carries
  // Y onto X. The direction must not be zero, which callers test first.
  btVector3 axis = up.cross(d).normalized();
  return btQuaternion(axis, btAcos(dot));
}

Shape* createSphere(f32 radius) {
  if (!isPositiveSize(radius)) return refuse("Sphere");
  return wrap(ShapeKind::kSphere, new btSphereShape(radius));
}

Shape* createCapsule(const Vec3& a, const Vec3& b, f32 radius) {
  if (!isPositiveSize(radius) || !isSane(a) || !isSane(b)) return refuse("Capsule");
  btVector3 from = toBt(a), to = toBt(b);
  btVector3 axis = to - from;
  btScalar length = axis.length();
  auto* capsule = new btCapsuleShape(radius, length);
  btVector3 mid = (from + to) * 0.5f;
  // From (0,-1,0) to (0,1,0) the middle is the origin and the plain capsule is enough. From
  // (0,0,0) to (0,2,0) the middle is (0,1,0), so it needs a compound. A segment pointing down also
  // passes, since a capsule looks the same upside down.
  bool onY = mid.fuzzyZero() && (length == 0.0f || (std::fabs(axis.x()) < 1e-6f && std::fabs(axis.z()) < 1e-6f));
  if (onY) return wrap(ShapeKind::kCapsule, capsule);
  auto* placed = new btCompoundShape(false, 1);
  btQuaternion rotation = length > 0.0f ? rotationFromY(axis) : btQuaternion::getIdentity();
  placed->addChildShape(btTransform(rotation, mid), capsule);
  Shape* result = wrap(ShapeKind::kCapsule, placed);
  // btCompoundShape does not own its children, so the capsule is kept here for release() to
  // delete.
  result->mpInner = capsule;
  return result;
}

Shape* createBox(const Vec3& halfExtents, f32 convexRadius) {
  if (!isPositiveSize(halfExtents.x) || !isPositiveSize(halfExtents.y) || !isPositiveSize(halfExtents.z) ||
      !std::isfinite(convexRadius) || convexRadius < 0.0f || convexRadius >= 1e8f)
    return refuse("Box");
  // The convex radius rounds the box outside its half extents, as the margin does.
  Shape* result;
  if (convexRadius > 0.0f) {
    // Bullet's box size includes its margin. Half extents of 1 with radius 0.1 are passed as 1.1,
    // and setMargin then leaves a core of 1.0 within that outer size.
    auto* box = new btBoxShape(toBt(halfExtents) + btVector3(convexRadius, convexRadius, convexRadius));
    box->setMargin(convexRadius);
    result = wrap(ShapeKind::kBox, box);
  } else {
    result = wrap(ShapeKind::kBox, new btBoxShape(toBt(halfExtents)));
  }
  // Kept because setConvexRadius must restore the core after the margin has changed it.
  result->mHalfExtents = halfExtents;
  return result;
}

Shape* createHull(const Vec3* points, u32 count, f32 convexRadius) {
  if (!points || count < 4 || !std::isfinite(convexRadius) || convexRadius < 0.0f || convexRadius >= 1e8f)
    return refuse("Hull");
  for (u32 i = 0; i < count; ++i)
    if (!isSane(points[i])) return refuse("Hull");
  auto* hull = new btConvexHullShape();
  // The false puts off the bounds update for each point, so recalcLocalAabb must follow the loop.
  for (u32 i = 0; i < count; ++i) hull->addPoint(toBt(points[i]), false);
  hull->recalcLocalAabb();
  hull->setMargin(convexRadius);
  return wrap(ShapeKind::kHull, hull);
}

Shape* createMesh(const Vec3* vertices, u32 vertexCount, const u32* indices, u32 triangleCount) {
  // Bullet counts in int. The limit on triangles also keeps triangleCount * 3 from overflowing in
  // the loop below.
  if (!vertices || !indices || vertexCount < 3 || triangleCount == 0 || vertexCount > 0x7FFFFFFFu ||
      triangleCount > 0x7FFFFFFFu / 3)
    return refuse("Mesh");
  for (u32 i = 0; i < vertexCount; ++i)
    if (!isSane(vertices[i])) return refuse("Mesh");
  // An index at or past vertexCount would make Bullet read beyond the vertex array.
  for (u32 i = 0; i < triangleCount * 3; ++i)
    if (indices[i] >= vertexCount) return refuse("Mesh");
  // btTriangleIndexVertexArray stores pointers and copies nothing. The data is copied into
  // MeshData, so the caller's arrays may go once this returns.
  auto mesh = std::make_unique<MeshData>();
  mesh->mVertices.resize(size_t(vertexCount) * 3);
  for (u32 i = 0; i < vertexCount; ++i) {
    mesh->mVertices[i * 3 + 0] = vertices[i].x;
    mesh->mVertices[i * 3 + 1] = vertices[i].y;
    mesh->mVertices[i * 3 + 2] = vertices[i].z;
  }
  mesh->mIndices.assign(indices, indices + size_t(triangleCount) * 3);
  btIndexedMesh part;
  part.m_numTriangles = int(triangleCount);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->mIndices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = int(vertexCount);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->mVertices.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  mesh->mpArray = std::make_unique<btTriangleIndexVertexArray>();
  mesh->mpArray->addIndexedMesh(part, PHY_INTEGER);
  auto* shape = new btBvhTriangleMeshShape(mesh->mpArray.get(), true, true);
  Shape* result = wrap(ShapeKind::kMesh, shape);
  // Moving the unique_ptr leaves MeshData at its address, so the pointers Bullet took stay valid.
  result->mpMesh = std::move(mesh);
  return result;
}

Shape* createCompound(const CompoundChild* children, u32 count) {
  if (!children || count == 0) return refuse("Compound");
  // Every child is checked before anything is built, so a refusal leaves no reference taken.
  for (u32 i = 0; i < count; ++i)
    if (!children[i].mpShape || !isSane(children[i].mTranslation) || !isSane(children[i].mRotation))
      return refuse("Compound");
  auto* compound = new btCompoundShape(true, int(count));
  Shape* result = wrap(ShapeKind::kCompound, compound);
  for (u32 i = 0; i < count; ++i) {
    btQuaternion rotation = toBt(children[i].mRotation).normalized();
    compound->addChildShape(btTransform(rotation, toBt(children[i].mTranslation)), children[i].mpShape->mpShape);
    // The compound points straight at the child's library shape, and this reference keeps that
    // shape alive as long as the parent.
    addRef(children[i].mpShape);
    result->mChildren.push_back(children[i].mpShape);
  }
  return result;
}

void addRef(Shape* shape) {
  if (shape) shape->mRefs.fetch_add(1, std::memory_order_relaxed);
}

void release(Shape* shape) {
  // fetch_sub returns the count before the decrement, so 1 means this was the last reference. A
  // null shape is ignored.
  if (!shape || shape->mRefs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // The library shape goes first, because it points into mpInner, the mesh data and the children,
  // which are freed after it.
  delete shape->mpShape;
  delete shape->mpInner;
  for (Shape* child : shape->mChildren) release(child);
  delete shape;
}

bool setConvexRadius(Shape* shape, f32 radius) {
  if (!shape || !std::isfinite(radius) || radius < 0.0f || radius >= 1e8f) return false;
  switch (shape->mKind) {
    case ShapeKind::kBox: {
      // Bullet keeps the outer size when the margin changes: put the shell
      // back outside the half extents.
      auto* box = static_cast<btBoxShape*>(shape->mpShape);
      box->setMargin(radius);
      // With half extents 1 and a margin going from 0.1 to 0.3, setMargin keeps the outer size 1.1
      // and shrinks the core to 0.8. Setting the core back to 1 gives an outer size of 1.3.
      box->setImplicitShapeDimensions(toBt(shape->mHalfExtents));
      return true;
    }
    case ShapeKind::kHull:
      shape->mpShape->setMargin(radius);
      return true;
    case ShapeKind::kCompound: {
      // Children are changed in place, so anything else that holds the same child sees the new
      // radius too.
      for (Shape* child : shape->mChildren) setConvexRadius(child, radius);
      // The children's bounds in the compound's tree follow their new shells.
      auto* compound = static_cast<btCompoundShape*>(shape->mpShape);
      const int count = compound->getNumChildShapes();
      for (int i = 0; i < count; ++i)
        compound->updateChildTransform(i, compound->getChildTransform(i), i + 1 == count);
      return true;
    }
    default:
      return true;  // sizes, not shells
  }
}

f32 convexRadius(const Shape* shape) {
  if (!shape) return 0.0f;
  switch (shape->mKind) {
    case ShapeKind::kBox:
    case ShapeKind::kHull:
      return shape->mpShape->getMargin();
    case ShapeKind::kCompound:
      // The first box or hull among the direct children speaks for the whole compound. Nested
      // compounds are not searched.
      for (const Shape* child : shape->mChildren)
        if (child->mKind == ShapeKind::kBox || child->mKind == ShapeKind::kHull) return convexRadius(child);
      return 0.0f;
    default:
      return 0.0f;
  }
}

ShapeKind shapeKind(const Shape* shape) { return shape->mKind; }
u32 shapeRefCount(const Shape* shape) { return shape ? shape->mRefs.load() : 0; }

}  // namespace phys
