// Collision packfiles ("GWPC"): the native records of physics systems, bodies,
// constraints and shapes parsed from a file image, checked field by field, and
// the physics shapes built from them. The image itself is never changed.
#pragma once

#include "core/ZeTypes.h"

#include <string>
#include <vector>

namespace phys {
class Shape;
}

struct cHkxPackfile {
  static constexpr u32 kHeaderSize = 64;
  static constexpr u32 kSectionCount = 8;
  static constexpr u32 kDataStart = kHeaderSize + kSectionCount * 8;
  static constexpr u32 kBodySize = 124, kShapeSize = 48, kChildSize = 32, kConstraintSize = 140;
  static constexpr const char* kMagic = "GWPC";
  static constexpr const char* kContentsVersion = "GW5-PHYSICS-r1";
  enum Section : u32 { kSystems, kBodies, kConstraints, kShapes, kChildren, kVertices, kTriangles, kNames };
  enum ShapeKind : u32 { kSphere = 1, kCapsule = 2, kBox = 3, kHull = 4, kCompound = 5, kMesh = 11 };
  static constexpr u32 kNone = 0xFFFFFFFFu;
  static constexpr u32 kMaxCompoundDepth = 16;  // compounds inside compounds

  struct System {
    u32 mFirstBody = 0, mBodyCount = 0, mFirstConstraint = 0, mConstraintCount = 0;
  };
  struct Body {
    u32 mNameOffset = 0;  // into mNames
    std::string mName;
    u32 mShape = 0;
    f32 mPosition[3] = {};
    f32 mRotation[4] = {0, 0, 0, 1};
    f32 mCenterOfMass[3] = {};
    f32 mMass = 1.0f;
    f32 mInertia[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    f32 mLinearDamping = 0, mAngularDamping = 0.05f, mFriction = 0.5f, mRestitution = 0.4f;
    f32 mMaxLinearVelocity = 200, mMaxAngularVelocity = 200;
    u8 mMotion = 1;
    u8 mQuality = 0;
    u32 mFilterInfo = 0;
    f32 mPenetrationDepth = 0.05f;
  };
  struct Shape {
    u32 mKind = kSphere;
    f32 mConvexRadius = 0;
    f32 mValues[8] = {};  // radius; capsule ends and radius; box half extents
    u32 mFirst = 0, mCount = 0;  // vertices (hull), children (compound), triangles (mesh)
  };
  struct Child {
    u32 mShape = 0;
    f32 mTranslation[3] = {};
    f32 mRotation[4] = {0, 0, 0, 1};
  };
  struct Frame {
    f32 mPivot[3] = {};
    f32 mAxes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  };
  struct Constraint {
    u32 mKind = 1;
    u32 mBodyA = 0, mBodyB = kNone;
    Frame mFrameA, mFrameB;
    f32 mAngularMin = 0, mAngularMax = 0, mCone = 0, mPlaneMin = 0, mPlaneMax = 0, mTwistMin = 0, mTwistMax = 0;
    f32 mMaxFriction = 0;
  };

  std::vector<System> mSystems;
  std::vector<Body> mBodies;
  std::vector<Constraint> mConstraints;
  std::vector<Shape> mShapes;
  std::vector<Child> mChildren;
  std::vector<f32> mVertices;  // three per vertex
  std::vector<u32> mTriangles;  // three per triangle
  std::vector<char> mNames;  // the names section as it stands in the file

  // False, with one diagnostic naming the file and the field, for any bad file.
  // Sections must follow one another in order, each at a 4-byte boundary, so
  // that writing the records gives the same bytes back. Hulls, compounds and
  // meshes may not between them use more vertices, children or triangles than
  // their sections hold.
  bool parse(const u8* image, u32 size, const char* fileName);
  // The file image of these records.
  std::vector<u8> write() const;
  // One physics shape per shape record (one reference each), or false.
  bool createShapes(std::vector<phys::Shape*>& shapes) const;
};
