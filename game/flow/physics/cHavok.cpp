// Body sets: building bodies and constraints from a collision resource's
// templates, the joint-number rule, rigid-body info, the owner's pose and the
// character proxy. Every change to the world happens under its lock.
#include "game/flow/physics/cHavok.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "core/unit/uCoord.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/physics/sHavok.h"
#include "geometry/ZeGeomRecords.h"
#include "render/model/uModel.h"

// Turns a resource's templates into live bodies, ties each one to a joint number through mLinks,
// and carries poses between those bodies and a unit's joints. createFromResource empties the set,
// stores the owner and flags, then lets buildSystems fill mRigidBodies, mLinks and mConstraints.
// Afterwards the place methods push the unit's pose into the bodies and the apply methods bring it
// back, both finding the joint by the link's number. The set holds one reference on its collision
// resource and one on its info list. Emptying it also drops the character proxy, so a proxy has to
// be created after the build.
ZE_DTI_DEFINE(cHavok, ZeObject, 0, 0)

namespace {

// The two factors must stay reciprocal, since lengths go in through one and poses come out through
// the other: 250 centimetres become 2.5 kit units and read back as 250.
constexpr f32 kHavokToKit = 0.01f;
constexpr f32 kKitToHavok = 100.0f;
constexpr const char* kCollisionProperty = "rHkCollision";
constexpr const char* kHavokResourceTypeName = "resource";
constexpr const char* kProxyGroup = "CharacterProxy";
constexpr u16 kProxyGroupAttr = 6, kProxyGroupEndAttr = 2;
// Group filter words of ragdoll bodies: layer 1, system group 2.
constexpr u32 kRagdollLayer = 1, kRagdollGroup = 2;
// Used only for the proxy's slope limit, whose cosine comes out at about zero.
constexpr f32 kRightAngle = 1.5707964f;

// The world every set builds in: the physics system's, held under its lock
// for the length of one operation.
class HavokWorldLock {
public:
  // With no physics system or no world the pointer stays null and nothing is locked, so callers
  // test get() before using it. buildSystems can skip that test because createFromResource has
  // already checked for a world.
  HavokWorldLock() : mpWorld(sHavok::get() ? sHavok::get()->getWorld() : nullptr) {
    if (mpWorld) mpWorld->lock();
  }
  ~HavokWorldLock() {
    if (mpWorld) mpWorld->unlock();
  }
  // A copy would unlock the same world a second time when it is destroyed.
  HavokWorldLock(const HavokWorldLock&) = delete;
  HavokWorldLock& operator=(const HavokWorldLock&) = delete;
  phys::World* get() const { return mpWorld; }

private:
  phys::World* mpWorld;
};

// Takes no lock; it suits existence checks and callers that already hold one.
phys::World* havokWorld() { return sHavok::get() ? sHavok::get()->getWorld() : nullptr; }

// The model of a unit, when the unit is one.
uModel* havokModelOf(uCoord* unit) {
  // The kind check comes before the static_cast, which would otherwise treat a plain unit as a
  // model. Null gives null.
  return unit && unit->isKindOf(&uModel::DTI) ? static_cast<uModel*>(unit) : nullptr;
}

// The joint a link's number names; numbers outside the table name none.
uModel::Joint* havokJointOf(const uModel* model, s32 no) {
  // The model itself must not be null; only the number is checked.
  return cHavok::isJointNo(no) ? model->getJoint(no) : nullptr;
}

// A body's pose in centimetres; false for a body no longer in the world.
bool havokBodyPose(phys::Handle body, ZeVector3* position, ZeQuaternion* rotation) {
  phys::World* world = sHavok::get() ? sHavok::get()->getWorld() : nullptr;
  phys::Vec3 at;
  phys::Quat q;
  // On failure the outputs are left untouched, so callers must test the result before they use
  // either one.
  if (!world || !world->getPose(body, &at, &q)) return false;
  *position = ZeVector3(at.x * kKitToHavok, at.y * kKitToHavok, at.z * kKitToHavok);
  *rotation = {q.x, q.y, q.z, q.w};
  return true;
}

// The rigid matrix of a rotation and a translation (row vectors).
ZeMatrix havokMatrixOf(const ZeQuaternion& q, const ZeVector3& t) {
  // Expects a unit quaternion, as nothing is normalised here. A quarter turn about Y (y = w =
  // 0.7071) makes row 2 equal to (1, 0, 0): the Z axis swings onto X.
  const f32 x = q.x, y = q.y, z = q.z, w = q.w;
  const f32 x2 = x + x, y2 = y + y, z2 = z + z;
  ZeMatrix m;
  m[0] = {1.0f - (y * y2 + z * z2), x * y2 + w * z2, x * z2 - w * y2, 0.0f};
  m[1] = {x * y2 - w * z2, 1.0f - (x * x2 + z * z2), y * z2 + w * x2, 0.0f};
  m[2] = {x * z2 + w * y2, y * z2 - w * x2, 1.0f - (x * x2 + y * y2), 0.0f};
  m[3] = {t.x, t.y, t.z, 1.0f};
  return m;
}

// The inverse of an affine matrix (last column 0, 0, 0, 1); the identity for
// a singular one.
ZeMatrix havokAffineInverse(const ZeMatrix& m) {
  // Cofactors of the first column; they give both the determinant and the first row of the
  // inverse.
  const f32 c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const f32 c01 = m[0][2] * m[2][1] - m[0][1] * m[2][2];
  const f32 c02 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
  const f32 det = m[0][0] * c00 + m[1][0] * c01 + m[2][0] * c02;
  // Written as a negated comparison so that a NaN determinant is caught too. The bound is on
  // volume: a uniform scale of 1e-6 gives 1e-18 and is inverted, while 1e-7 gives 1e-21 and yields
  // the identity.
  if (!(std::fabs(det) > 1e-20f) || !std::isfinite(det)) return ZeMatrix::identity();
  const f32 inv = 1.0f / det;
  ZeMatrix out;
  out[0] = {c00 * inv, c01 * inv, c02 * inv, 0.0f};
  out[1] = {(m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv,
            (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv, 0.0f};
  out[2] = {(m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv,
            (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv, 0.0f};
  // The translation is undone in the inverted space, so it uses the rows just computed: a scale of
  // 2 with tx = 10 gives a factor of 0.5 and a translation of -5.
  const f32 tx = m[3][0], ty = m[3][1], tz = m[3][2];
  out[3] = {-(tx * out[0][0] + ty * out[1][0] + tz * out[2][0]), -(tx * out[0][1] + ty * out[1][1] + tz * out[2][1]),
            -(tx * out[0][2] + ty * out[1][2] + tz * out[2][2]), 1.0f};
  return out;
}

// For lengths given in centimetres. Values from the packfile go through havokVec3 instead, which
// does not scale them.
phys::Vec3 havokToKit(const ZeVector3& v) {
  return {v.x * kHavokToKit, v.y * kHavokToKit, v.z * kHavokToKit};
}
phys::Vec3 havokVec3(const f32 v[3]) { return {v[0], v[1], v[2]}; }

// Stores the handle's bytes in the body. getBodyOwner copies the same number of bytes back, so the
// two must change together.
phys::OwnerValue havokOwnerValue(const cUnitHandle& owner) {
  static_assert(sizeof(cUnitHandle) <= sizeof(phys::OwnerValue::mBytes),
                "the owner handle fits the body's value");
  phys::OwnerValue value;
  std::memcpy(value.mBytes, &owner, sizeof owner);
  return value;
}

// The first three floats of mAxes become the constraint axis and the next three its perpendicular.
// The pivot is passed on unscaled.
phys::ConstraintFrame havokKitFrame(const cHkxPackfile::Frame& frame) {
  phys::ConstraintFrame out;
  out.mPivot = havokVec3(frame.mPivot);
  out.mAxis = {frame.mAxes[0], frame.mAxes[1], frame.mAxes[2]};
  out.mPerp = {frame.mAxes[3], frame.mAxes[4], frame.mAxes[5]};
  return out;
}

// The normalised quaternion of a matrix's rotation rows (scale removed).
ZeQuaternion havokRotationOf(const ZeMatrix& world) {
  ZeMatrix m = world;
  for (int r = 0; r < 3; ++r) {
    const f32 len =
        std::sqrt(world[r][0] * world[r][0] + world[r][1] * world[r][1] + world[r][2] * world[r][2]);
    // A row of no length becomes zero instead of dividing by zero; the length check on the
    // quaternion below then covers a result that cannot be normalised.
    const f32 inv = len > 1e-12f ? 1.0f / len : 0.0f;
    for (int c = 0; c < 3; ++c) m[r][c] = world[r][c] * inv;
  }
  const ZeQuaternion q = quatOfRotationRows(m);
  const f32 len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!(len > 1e-12f)) return ZeQuaternion{};
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

// The world's gravity: the physics system builds its world with the defaults.
phys::Vec3 havokGravity() { return phys::WorldDesc{}.mGravity; }

// The words the constraints of one system will give its new ragdoll bodies.
void havokPresetRagdollWords(const cHkxPackfile& file, const cHkxPackfile::System& system,
                             const std::vector<s32>& templateJoint, bool jointFilter, std::vector<u32>& presetWord) {
  // Predicts the outcome of the constraint loop in buildSystems and must follow its rules: same
  // constraint order, same last-body-wins lookup, same words. A wrong guess costs only an extra
  // setFilterInfo, because the final pass there compares and corrects.
  const u32 bodyCount = u32(file.mBodies.size()), constraintCount = u32(file.mConstraints.size());
  // The template body that a joint number's last link will be, when this system makes it.
  auto lastTaken = [&](s32 no) -> u32 {
    u32 found = cHkxPackfile::kNone;
    if (no == cHavok::kNoBody) return found;
    for (u32 i = system.mFirstBody; i < system.mFirstBody + system.mBodyCount && i < bodyCount; ++i)
      if (templateJoint[i] == no && (templateJoint[i] == cHavok::kFreeBody) == jointFilter) found = i;
    return found;
  };
  for (u32 i = system.mFirstConstraint; i < system.mFirstConstraint + system.mConstraintCount && i < constraintCount;
       ++i) {
    const cHkxPackfile::Constraint& joint = file.mConstraints[i];
    const s32 jointA = joint.mBodyA < bodyCount ? templateJoint[joint.mBodyA] : cHavok::kNoBody;
    const s32 jointB = joint.mBodyB < bodyCount ? templateJoint[joint.mBodyB] : cHavok::kNoBody;
    const u32 a = lastTaken(jointA), b = lastTaken(jointB);
    if (a == cHkxPackfile::kNone) continue;
    const bool withB = b != cHkxPackfile::kNone;
    // Each end carries its own number first and its partner's second: joints 3 and 2 give (3, 2)
    // to A and (2, 3) to B. The mask keeps five bits, so joint 33 is written as 1. When a body has
    // several constraints, the last one written stands.
    presetWord[a] = withB ? phys::LayerFilter::makeInfo(kRagdollLayer, kRagdollGroup, u32(jointA) & 31, u32(jointB) & 31)
                          : kRagdollLayer;
    if (withB) presetWord[b] = phys::LayerFilter::makeInfo(kRagdollLayer, kRagdollGroup, u32(jointB) & 31, u32(jointA) & 31);
  }
}

}  // namespace

cHavok::cHavok() = default;

cHavok::~cHavok() { clear(); }

void cHavok::clear() {
  // The owner is cleared here and not in emptySet, because setCollision rebuilds the set for the
  // owner it already has.
  emptySet();
  mOwner.clear();
}

// Reads the digits after the first underscore: "arm_12" gives 12, "arm_l_12" gives 0 because no
// digit follows the first bar, and "null_3" gives 3 because the bar is tested before "null".
// Without a bar, a name containing "null" is a free body and other names mean joint 0. Only a null
// pointer gives kNoBody.
s32 cHavok::getJointNoFromName(const char* name) {
  if (!name) return kNoBody;
  if (const char* bar = std::strchr(name, '_')) {
    // Saturating: a long run of digits never wraps into a valid-looking number.
    s64 value = 0;
    for (const char* p = bar + 1; *p >= '0' && *p <= '9'; ++p) {
      value = value * 10 + (*p - '0');
      if (value > INT_MAX) return INT_MAX;
    }
    return s32(value);
  }
  return std::strstr(name, "null") ? kFreeBody : 0;
}

cUnit* cHavok::getBodyOwner(phys::Handle body) {
  phys::World* world = havokWorld();
  phys::OwnerValue value;
  if (!world || !world->getOwner(body, &value)) return nullptr;
  // Overwritten bytewise with what havokOwnerValue stored. The handle is resolved at the time of
  // the call, so no unit pointer is kept in the body.
  cUnitHandle owner;
  std::memcpy(static_cast<void*>(&owner), value.mBytes, sizeof owner);
  return owner.get();
}

void cHavok::emptySet() {
  // Bodies go first, while mpContactListener and the handles are still there to detach and remove
  // them; the resource whose shapes they use is released only afterwards.
  removeAllBodies();
  mConstraints.clear();
  mConstraints.shrink_to_fit();
  if (mpCollision) mpCollision->release();
  mpCollision = nullptr;
  if (mpRBInfoList) mpRBInfoList->release();
  mpRBInfoList = nullptr;
  removeCharacterProxy();
}

bool cHavok::createFromResource(rHkCollision* resource, cUnit* owner, bool jointFilter, bool thinRadius,
                                bool ragdoll) {
  // The new reference is taken before emptySet releases the old one. If the same resource is set
  // again and the set held its last reference, the other order would destroy it before it is used.
  if (resource) resource->addRef();
  emptySet();
  mOwner = owner;
  // Kept even when the build fails, so that a later setCollision builds with the same choices.
  mbJointFilter = jointFilter, mbThinRadius = thinRadius, mbRagdoll = ragdoll;
  mSkippedConstraints = 0;
  const cHkxPackfile* packfile = resource ? resource->getPackfile() : nullptr;
  // Both failures leave an empty set with the new owner, and give back the reference taken above.
  if (!packfile || !havokWorld()) {
    if (resource) resource->release();
    return false;
  }
  mpCollision = resource;  // keeps the reference taken above
  buildSystems(resource, jointFilter, thinRadius, ragdoll);
  return true;
}

void cHavok::buildSystems(rHkCollision* resource, bool jointFilter, bool thinRadius, bool ragdoll) {
  const cHkxPackfile& file = *resource->getPackfile();
  HavokWorldLock lock;
  phys::World* world = lock.get();
  sHavok* havok = sHavok::get();
  const u32 filterInfo = havok->getBodyFilterInfo();
  // Remembered in the set, since the removal methods detach a listener only when the set was built
  // with one.
  mpContactListener = havok->mpContactListener;
  const phys::OwnerValue owner = havokOwnerValue(mOwner);
  const u32 bodyCount = u32(file.mBodies.size());
  // Joint number of each template body (bodies are named by file index).
  std::vector<s32> templateJoint(bodyCount, kNoBody);
  // Indexed by file position, whether or not the body is later built, because constraints name
  // their ends by that index.
  for (u32 i = 0; i < bodyCount; ++i) templateJoint[i] = getJointNoFromName(file.mBodies[i].mName.c_str());

  const u32 constraintCount = u32(file.mConstraints.size());
  // Templates that no constraint touches keep the system's default word. The table spans all
  // systems and is refined one system at a time.
  std::vector<u32> presetWord(bodyCount, filterInfo);
  mRigidBodies.reserve(bodyCount);
  mLinks.reserve(bodyCount);
  mConstraints.reserve(constraintCount);
  for (const cHkxPackfile::System& system : file.mSystems) {
    // Ragdoll words are known before the bodies exist: bodies built with
    // them spare the broad phase a refresh per constraint end. The
    // constraint loop below still decides; it only rarely has to change one.
    if (ragdoll) havokPresetRagdollWords(file, system, templateJoint, jointFilter, presetWord);
    // mRigidBodies grows across systems, so this marks where the current system's bodies begin.
    const u32 firstNew = u32(mRigidBodies.size());
    // The second bound keeps a system's range inside the table: first 4 and count 5 in a table of
    // 6 visits only bodies 4 and 5.
    for (u32 i = system.mFirstBody; i < system.mFirstBody + system.mBodyCount && i < bodyCount; ++i) {
      const cHkxPackfile::Body& body = file.mBodies[i];
      // With jointFilter set only free bodies are built; without it, only the others. One resource
      // can thus serve two sets that share no template.
      if ((templateJoint[i] == kFreeBody) != jointFilter) continue;
      phys::BodyDesc desc;
      desc.mFilterInfo = presetWord[i];
      desc.mpShape = resource->getShape(body.mShape);
      // The shapes are shared with every set built from the resource: a thin
      // shell set here is the shell of all of them from now on.
      if (thinRadius && desc.mpShape && phys::shapeKind(desc.mpShape) != phys::ShapeKind::kMesh)
        phys::setConvexRadius(desc.mpShape, kThinRadius);
      desc.mPosition = havokVec3(body.mPosition);
      desc.mRotation = {body.mRotation[0], body.mRotation[1], body.mRotation[2], body.mRotation[3]};
      desc.mCenterOfMass = havokVec3(body.mCenterOfMass);
      desc.mMass = body.mMass;
      desc.mLinearDamping = body.mLinearDamping;
      // Damping and inertia come from the file only for a ragdoll. Other sets get the fixed
      // damping and leave the descriptor's inertia as it was constructed.
      desc.mAngularDamping = ragdoll ? body.mAngularDamping : kBuildAngularDamping;
      desc.mFriction = body.mFriction;
      desc.mRestitution = body.mRestitution;
      desc.mMaxLinearVelocity = body.mMaxLinearVelocity;
      desc.mMaxAngularVelocity = body.mMaxAngularVelocity;
      if (ragdoll) std::memcpy(desc.mInertia, body.mInertia, sizeof desc.mInertia);
      // Bodies start out dynamic with the build quality whatever their later use; setMotionType
      // and setQualityType change the whole set afterwards.
      desc.mMotion = kMotionDynamic;
      desc.mQuality = kBuildQuality;
      desc.mOwner = owner;
      const phys::Handle handle = world->addBody(desc);
      // A refused body enters neither list, so mRigidBodies and mLinks stay in step, entry for
      // entry.
      if (handle.isNone()) continue;  // refused by the kit (reported there)
      if (mpContactListener) world->setContactListener(handle, mpContactListener);
      mRigidBodies.push_back(handle);
      mLinks.push_back({templateJoint[i], handle});
    }

    // The word each new body must end with, as the constraints decide it.
    std::vector<u32> finalWord(mRigidBodies.size() - firstNew, filterInfo);
    // Words for new bodies are only noted, so a body with several constraints is refreshed at most
    // once. A body of an earlier system has already had its final pass and is changed at once.
    auto setWord = [&](phys::Handle body, u32 word) {
      for (u32 k = firstNew; k < mRigidBodies.size(); ++k)
        if (mRigidBodies[k] == body) {
          finalWord[k - firstNew] = word;
          return;
        }
      world->setFilterInfo(body, word);  // a body of an earlier system
    };
    for (u32 i = system.mFirstConstraint;
         i < system.mFirstConstraint + system.mConstraintCount && i < constraintCount; ++i) {
      const cHkxPackfile::Constraint& joint = file.mConstraints[i];
      // An index outside the body table becomes kNoBody. At end A this skips the constraint; at
      // end B it anchors the constraint to the world.
      const s32 jointA = joint.mBodyA < bodyCount ? templateJoint[joint.mBodyA] : kNoBody;
      const s32 jointB = joint.mBodyB < bodyCount ? templateJoint[joint.mBodyB] : kNoBody;
      // The last link carrying the number wins; -2 carries no body.
      auto find = [this](s32 no) {
        phys::Handle found = phys::kNoHandle;
        if (no == kNoBody) return found;
        for (const Link& link : mLinks)
          if (link.mJointNo == no) found = link.mpBody;
        return found;
      };
      const phys::Handle bodyA = find(jointA), bodyB = find(jointB);
      if (bodyA.isNone()) {
        ++mSkippedConstraints;  // nothing to hang it on: never onto the world by itself
        continue;
      }
      phys::ConstraintDesc desc;
      // A plain cast, so the packfile's kind values and phys::ConstraintKind must keep the same
      // numbering.
      desc.mKind = phys::ConstraintKind(joint.mKind);
      desc.mBodyA = bodyA;
      desc.mBodyB = bodyB;  // none: the world
      desc.mFrameA = havokKitFrame(joint.mFrameA);
      desc.mFrameB = havokKitFrame(joint.mFrameB);
      desc.mAngularMin = joint.mAngularMin, desc.mAngularMax = joint.mAngularMax, desc.mCone = joint.mCone;
      desc.mPlaneMin = joint.mPlaneMin, desc.mPlaneMax = joint.mPlaneMax;
      desc.mTwistMin = joint.mTwistMin, desc.mTwistMax = joint.mTwistMax,
      desc.mMaxFriction = joint.mMaxFriction;
      const phys::Handle constraint = world->addConstraint(desc);
      if (constraint.isNone()) {
        ++mSkippedConstraints;
        continue;
      }
      mConstraints.push_back(constraint);
      // Outside a ragdoll the constraints leave the collision words alone, and the bodies keep the
      // system's default.
      if (!ragdoll) continue;
      // Linked ragdoll parts do not collide with each other; a part hung on
      // the world keeps the bare layer word.
      u32 wordA = kRagdollLayer, wordB = kRagdollLayer;
      if (!bodyB.isNone()) {
        wordA = phys::LayerFilter::makeInfo(kRagdollLayer, kRagdollGroup, u32(jointA) & 31, u32(jointB) & 31);
        wordB = phys::LayerFilter::makeInfo(kRagdollLayer, kRagdollGroup, u32(jointB) & 31, u32(jointA) & 31);
      }
      setWord(bodyA, wordA);
      if (!bodyB.isNone()) setWord(bodyB, wordB);
    }
    // Only words that differ are written, since each change makes the broad phase refresh the
    // body.
    for (u32 k = firstNew; k < mRigidBodies.size(); ++k)
      if (world->getFilterInfo(mRigidBodies[k]) != finalWord[k - firstNew])
        world->setFilterInfo(mRigidBodies[k], finalWord[k - firstNew]);
  }
}

void cHavok::forgetRemovedConstraints() {
  phys::World* world = havokWorld();
  // Constraints are not removed one by one; their handles are dropped once the world no longer
  // accepts them. Without a world the whole list goes.
  std::erase_if(mConstraints, [world](phys::Handle c) { return !world || !world->isConstraintValid(c); });
}

void cHavok::removeRigidBody(phys::Handle body) {
  {
    HavokWorldLock lock;
    // The listener is detached while the handle still names a body, so this comes before the
    // removal. The lock covers only this step and is released before sHavok::removeBody is called.
    if (lock.get() && mpContactListener) lock.get()->setContactListener(body, nullptr);
  }
  if (sHavok* havok = sHavok::get()) havok->removeBody(body);
  for (auto it = mLinks.begin(); it != mLinks.end(); ++it)
    if (it->mpBody == body) {
      // Erasing invalidates the iterator, so the loop must stop here. The same holds for the
      // second list.
      mLinks.erase(it);
      break;
    }
  for (auto it = mRigidBodies.begin(); it != mRigidBodies.end(); ++it)
    if (*it == body) {
      mRigidBodies.erase(it);
      break;
    }
  forgetRemovedConstraints();
}

void cHavok::removeAllBodies() {
  sHavok* havok = sHavok::get();
  // The loop leaves the vector alone and the handles are cleared together afterwards; calling
  // removeRigidBody here would erase from the list being walked.
  for (phys::Handle body : mRigidBodies) {
    {
      HavokWorldLock lock;
      if (lock.get() && mpContactListener) lock.get()->setContactListener(body, nullptr);
    }
    if (havok) havok->removeBody(body);
  }
  mRigidBodies.clear();
  mRigidBodies.shrink_to_fit();
  mLinks.clear();
  mLinks.shrink_to_fit();
  forgetRemovedConstraints();
}

void cHavok::setMotionType(u8 motion) {
  HavokWorldLock lock;
  if (!lock.get()) return;
  for (phys::Handle body : mRigidBodies) {
    lock.get()->setMotionType(body, motion);
    // Each body is woken after the change, so one that was asleep takes part under its new motion
    // type.
    lock.get()->activate(body);
  }
}

void cHavok::setQualityType(u16 quality) {
  HavokWorldLock lock;
  if (!lock.get()) return;
  for (phys::Handle body : mRigidBodies) lock.get()->setQualityType(body, quality);
}

void cHavok::setCollisionFilterInfo(u32 info) {
  HavokWorldLock lock;
  if (!lock.get()) return;
  // Replaces the whole word, including the joint pair a ragdoll build gave to linked parts.
  for (phys::Handle body : mRigidBodies) lock.get()->setFilterInfo(body, info);
}

s32 cHavok::getJointNoOf(phys::Handle body) const {
  for (const Link& link : mLinks)
    if (link.mpBody == body) return link.mJointNo;
  // Also the answer for a body that belongs to another set.
  return cHavok::kNoBody;
}

void cHavok::setBodyParam(f32 depth) {
  HavokWorldLock lock;
  if (!lock.get()) return;
  // The depth goes to the world unscaled, so it is given in kit units and not in centimetres.
  for (phys::Handle body : mRigidBodies) lock.get()->setAllowedPenetration(body, depth);
}

void cHavok::applyRigidBodyInfo(rHkRBInfoList* list) {
  if (mRigidBodies.empty() || !list) return;
  // Referenced before the old list is released, so applying the same list twice cannot free it in
  // between. An empty set returns earlier and keeps no reference.
  list->addRef();
  if (mpRBInfoList) mpRBInfoList->release();
  mpRBInfoList = list;
  HavokWorldLock lock;
  phys::World* world = lock.get();
  if (!world) return;
  for (const Link& link : mLinks) {
    // Only joint numbers can name an entry: -2 and numbers past 255 find none.
    if (!isJointNo(link.mJointNo)) continue;
    const rHkRBInfoList::rbInfo* entry = list->find(u32(link.mJointNo));
    if (!entry) continue;
    // The negated form turns away NaN as well as zero and negative masses. The whole entry is
    // skipped, so friction and inertia stay unchanged too.
    if (!(entry->m_mass > 0.0f)) {
      ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: rbInfo %d: mass %g ignored", list->getPath(),
                            link.mJointNo, double(entry->m_mass));
      continue;
    }
    // The body is made dynamic while its mass and inertia are set, and the type it had is restored
    // at the end. A fixed body therefore stays fixed but carries the new values.
    const u8 motion = world->getMotionType(link.mpBody);
    world->setMotionType(link.mpBody, kMotionDynamic);
    world->activate(link.mpBody);
    world->setMass(link.mpBody, entry->m_mass);
    world->setFriction(link.mpBody, entry->m_friction);
    const ZeMatrix& tensor = entry->m_inertiaTensor;
    // The tensor is used only when its whole diagonal is positive: (2, 0, 2) leaves the present
    // inertia in place, while mass and friction still apply.
    if (tensor[0][0] > 0.0f && tensor[1][1] > 0.0f && tensor[2][2] > 0.0f) {
      const f32 inertia[9] = {tensor[0][0], tensor[0][1], tensor[0][2], tensor[1][0], tensor[1][1],
                              tensor[1][2], tensor[2][0], tensor[2][1], tensor[2][2]};
      world->setInertia(link.mpBody, inertia);
    }
    world->setVelocityLimits(link.mpBody, kInfoMaxLinearVelocity, kInfoMaxAngularVelocity);
    world->setMotionType(link.mpBody, motion);
    world->activate(link.mpBody);
  }
}

// Mode 0 puts the first body at the unit itself and works for units that are not models. Mode 1
// puts the first body at joint 0 whatever number its link has, modes 2 and 3 place each link at
// its own joint, and mode 5 does so for fixed bodies only. Other modes do nothing.
void cHavok::placeBodiesAtModel(uCoord* unit, s32 mode) {
  sHavok* havok = sHavok::get();
  if (!unit || !havok || mRigidBodies.empty()) return;
  if (mode == 0) {
    const phys::Handle body = mRigidBodies[0];
    havok->moveBodyTo(unit->mPos, havokRotationOf(unit->mWorldMat), body);
    phys::World* world = havok->getWorld();
    // A keyframed body would otherwise keep the velocities that carry it there.
    if (world && world->getMotionType(body) != kMotionFixed) {
      havok->setBodyLinearVelocity(ZeVector3(), body);
      havok->setBodyAngularVelocity(ZeVector3(), body);
    }
    return;
  }
  uModel* model = havokModelOf(unit);
  if (!model || (mode != 1 && mode != 2 && mode != 3 && mode != 5)) return;
  HavokWorldLock lock;
  if (!lock.get()) return;
  if (mode == 1) {
    placeLinkAtJoint(model, {0, mRigidBodies[0]});
    return;
  }
  for (const Link& link : mLinks)
    if (mode != 5 || lock.get()->getMotionType(link.mpBody) == kMotionFixed) placeLinkAtJoint(model, link);
}

// Callers hold the world lock, which also proves that the physics system exists; havok is
// therefore used without a check. A link whose number names no joint is passed over.
void cHavok::placeLinkAtJoint(uModel* model, const Link& link) {
  const uModel::Joint* joint = havokJointOf(model, link.mJointNo);
  sHavok* havok = sHavok::get();
  if (!joint || link.mpBody.isNone()) return;
  const ZeMatrix& world = joint->mWorldMat;
  havok->setBodyPosition(ZeVector3(world[3].x, world[3].y, world[3].z), link.mpBody);
  havok->setBodyRotation(havokRotationOf(world), link.mpBody);
  // Clears the speed left from before the move, so the body does not drift away from the joint.
  // Fixed bodies are left out.
  if (havok->getWorld()->getMotionType(link.mpBody) != kMotionFixed) {
    havok->setBodyLinearVelocity(ZeVector3(), link.mpBody);
    havok->setBodyAngularVelocity(ZeVector3(), link.mpBody);
  }
}

// The counterpart of placeBodiesAtModel. Mode 0 moves the unit to the first body, mode 1 moves
// joint 0 to it, mode 2 applies each link, mode 3 leaves out keyframed bodies and mode 6 fixed
// ones. Other modes do nothing.
void cHavok::applyBodiesToModel(uCoord* unit, s32 mode) {
  sHavok* havok = sHavok::get();
  if (!unit || !havok || mRigidBodies.empty()) return;
  if (mode == 0) {
    ZeVector3 position;
    ZeQuaternion rotation;
    if (!havokBodyPose(mRigidBodies[0], &position, &rotation)) return;
    unit->setPosChecked(position);
    unit->setQuatChecked(rotation);
    return;
  }
  uModel* model = havokModelOf(unit);
  if (!model || (mode != 1 && mode != 2 && mode != 3 && mode != 6)) return;
  HavokWorldLock lock;
  phys::World* world = lock.get();
  if (!world) return;
  if (mode == 1) {
    applyLinkToJoint(model, {0, mRigidBodies[0]}, false);
    return;
  }
  for (const Link& link : mLinks) {
    if (mode != 2) {
      const u8 motion = world->getMotionType(link.mpBody);
      if (motion == (mode == 3 ? kMotionKeyframed : kMotionFixed)) continue;
    }
    applyLinkToJoint(model, link, false);
  }
}

void cHavok::applyBodiesToJoints(uCoord* unit) {
  uModel* model = havokModelOf(unit);
  if (!model) return;
  HavokWorldLock lock;
  if (!lock.get()) return;
  // Links are taken in build order. The drive flag matters only for a joint without a parent,
  // which moves the unit as well.
  for (const Link& link : mLinks) applyLinkToJoint(model, link, true);
}

void cHavok::applyLinkToJoint(uModel* model, const Link& link, bool drive) {
  uModel::Joint* joint = havokJointOf(model, link.mJointNo);
  if (!joint) return;
  ZeVector3 position;
  ZeQuaternion rotation;
  if (!havokBodyPose(link.mpBody, &position, &rotation)) return;  // a removed body moves nothing
  const ZeMatrix body = havokMatrixOf(rotation, position);
  if (drive && joint->mParent == uModel::kNoJoint) {
    // The unit takes the body's place and its heading on the ground: the
    // direction of the body's Y axis seen from above.
    model->setPosChecked(position);
    // Row 1 of the matrix is the body's Y axis. If it points along +X, atan2(1, 0) gives a quarter
    // turn, and the unit's Z axis then faces +X. If it stands exactly upright both terms are zero
    // and the heading is 0.
    const f32 heading = std::atan2(body[1][0], body[1][2]);
    const f32 half = 0.5f * heading;
    model->setQuatChecked({0.0f, std::sin(half), 0.0f, std::cos(half)});
    // The joint keeps what the heading leaves: body rotation x heading^-1,
    // the heading's inverse being its transpose.
    const f32 c = std::cos(heading), s = std::sin(heading);
    // Each entry is weighted by one component of the body's row, so the entries act as the rows of
    // the inverse. With c = 0 and s = 1, a row (1, 0, 0) becomes (0, 0, 1), which the heading
    // turns back into (1, 0, 0).
    const ZeVector3 inverseColumns[3] = {{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}};
    ZeMatrix local;
    for (int r = 0; r < 3; ++r) {
      const f32 x = body[r][0], y = body[r][1], z = body[r][2];
      local[r] = {x * inverseColumns[0].x + y * inverseColumns[1].x + z * inverseColumns[2].x,
                  x * inverseColumns[0].y + y * inverseColumns[1].y + z * inverseColumns[2].y,
                  x * inverseColumns[0].z + y * inverseColumns[1].z + z * inverseColumns[2].z, 0.0f};
    }
    joint->setLocalMat(local);
    joint->mWorldMat = body;
    return;
  }
  const uModel::Joint* parent = joint->mParent != uModel::kNoJoint ? model->getJointPtr(joint->mParent) : nullptr;
  // Row vectors: world = local x parent, so local = world x parent^-1.
  joint->setLocalMat(body * havokAffineInverse(parent ? parent->mWorldMat : model->mWorldMat));
  // Written directly so that child links handled later in the pass measure themselves against this
  // pose.
  joint->mWorldMat = body;
}

bool cHavok::startRagdoll(rHkCollision* resource, uModel* model) {
  // The ragdoll form leaves free bodies out and takes damping and inertia from the file. If the
  // build fails the set is empty, and the body steps below have nothing to act on.
  createFromResource(resource, model, false, false, true);
  if (model) {
    HavokWorldLock lock;
    if (lock.get())
      for (const Link& link : mLinks) placeLinkAtJoint(model, link);
  }
  setMotionType(kMotionDynamic);
  setQualityType(kBuildQuality);
  // Without a model the bodies are still built and made dynamic; only the return value reports
  // that no model was switched over.
  if (!model) return false;
  // Plain joints only: no helper solver may pull at a joint the bodies drive.
  for (u32 i = 0; i < model->mJointNum; ++i) {
    uModel::Joint& joint = model->mJoint[i];
    joint.mTrans = joint.mOffset;
    joint.mType = 0;
  }
  return model->setMotion(0, uModel::kNoMotion, 1.0f, 0.0f, 0.0f, 0);
}

bool cHavok::createCharacterProxy(const ZeCapsule& capsule, const ZeVector3& position, u32 filterInfo,
                                  f32 strength) {
  removeCharacterProxy();  // one proxy a set: a second replaces the first
  HavokWorldLock lock;
  if (!lock.get()) return false;
  phys::CharacterDesc desc;
  // Both capsule ends and the radius are scaled together, so a radius of 35 centimetres becomes
  // 0.35.
  desc.mCapsuleA = havokToKit(capsule.p0);
  desc.mCapsuleB = havokToKit(capsule.p1);
  desc.mRadius = capsule.r * kHavokToKit;
  desc.mPosition = havokToKit(position);
  desc.mFilterInfo = filterInfo;
  const phys::Vec3 gravity = havokGravity();
  const f32 length = std::sqrt(gravity.x * gravity.x + gravity.y * gravity.y + gravity.z * gravity.z);
  // Up is the opposite of gravity at unit length: gravity pointing down Y gives (0, 1, 0). Without
  // gravity the division is avoided and the default vector is used.
  desc.mUp = length > 0.0f ? phys::Vec3{-gravity.x / length, -gravity.y / length, -gravity.z / length}
                           : phys::Vec3{};
  desc.mDynamicFriction = 1.0f;
  desc.mStaticFriction = 0.0f;
  desc.mKeepContactTolerance = 0.1f;
  desc.mExtraUpStaticFriction = 0.0f;
  desc.mExtraDownStaticFriction = 0.0f;
  desc.mKeepDistance = 0.05f;
  desc.mContactAngleSensitivity = 10.0f;
  desc.mUserPlanes = 4;
  desc.mMaxCharacterSpeedForSolver = 10.0f;
  // Apart from shape, place, filter and strength, the settings are the same for each new proxy.
  // Values edited through the property list are lost when a proxy is replaced.
  desc.mCharacterStrength = strength;
  desc.mCharacterMass = 0.0f;
  desc.mMaxSlopeCosine = std::cos(kRightAngle);
  desc.mPenetrationRecoverySpeed = 1.0f;
  desc.mMaxCastIterations = 10;
  desc.mRefreshManifoldInCheckSupport = false;
  mpCharacterProxy = lock.get()->addCharacter(desc);
  return !mpCharacterProxy.isNone();
}

void cHavok::moveCharacterProxy(f32 dt, const ZeVector3& position) {
  if (mpCharacterProxy.isNone()) return;
  HavokWorldLock lock;
  phys::World* world = lock.get();
  if (!world) return;
  // The caller's position replaces what the last integration reached, so the proxy starts each
  // call from the place given here.
  world->setCharacterPosition(mpCharacterProxy, havokToKit(position));
  const phys::Vec3 gravity = havokGravity();
  // The velocity is a pull along gravity that grows with the step: dt = 0.02 gives 0.06 times
  // gravity. It is set anew on each call and does not build up.
  const f32 scale = 3.0f * dt;
  world->setCharacterVelocity(mpCharacterProxy, {gravity.x * scale, gravity.y * scale, gravity.z * scale});
  // A step of no time has no inverse: the proxy is only placed.
  if (dt > 0.0f) world->integrateCharacter(mpCharacterProxy, dt);
}

void cHavok::removeCharacterProxy() {
  if (mpCharacterProxy.isNone()) return;
  HavokWorldLock lock;
  if (lock.get()) lock.get()->removeBody(mpCharacterProxy);
  // The handle is dropped even when the world is gone, so a later call does not try to remove it
  // again.
  mpCharacterProxy = phys::kNoHandle;
}

void cHavok::setCollision(rHkCollision* resource) {
  // Rebuilds with the stored owner and flags. emptySet removes the proxy on the way, so changing
  // the resource through the property also ends the character proxy.
  createFromResource(resource, mOwner.get(), mbJointFilter, mbThinRadius, mbRagdoll);
}

void cHavok::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addCustomAccessor<&cHavok::getCollision, &cHavok::setCollision>(this, kCollisionProperty,
                                                                        kHavokResourceTypeName);
  list->addMarker(this, ZeProperty::kGroup, kProxyGroup, kProxyGroupAttr);
  // The member entries point into the world's own parameters for the proxy, so they describe the
  // proxy that exists when the list is filled. Register again after replacing it.
  phys::World* world = havokWorld();
  if (phys::CharacterDesc* proxy = world ? world->characterParameters(mpCharacterProxy) : nullptr) {
    list->addMember(this, "dynamicFriction", ZeProperty::kF32, &proxy->mDynamicFriction);
    list->addMember(this, "staticFriction", ZeProperty::kF32, &proxy->mStaticFriction);
    list->addMember(this, "extraUpStaticFriction", ZeProperty::kF32, &proxy->mExtraUpStaticFriction);
    list->addMember(this, "extraDownStaticFriction", ZeProperty::kF32, &proxy->mExtraDownStaticFriction);
    list->addMember(this, "keepDistance", ZeProperty::kF32, &proxy->mKeepDistance);
    list->addMember(this, "keepContactTolerance", ZeProperty::kF32, &proxy->mKeepContactTolerance);
    list->addMember(this, "contactAngleSensitivity", ZeProperty::kF32, &proxy->mContactAngleSensitivity);
    list->addMember(this, "userPlanes", ZeProperty::kS32, &proxy->mUserPlanes);
    list->addMember(this, "maxCharacterSpeedForSolver", ZeProperty::kF32,
                    &proxy->mMaxCharacterSpeedForSolver);
    list->addMember(this, "characterStrength", ZeProperty::kF32, &proxy->mCharacterStrength);
    list->addMember(this, "characterMass", ZeProperty::kF32, &proxy->mCharacterMass);
    list->addMember(this, "maxSlopeCosine", ZeProperty::kF32, &proxy->mMaxSlopeCosine);
    list->addMember(this, "penetrationRecoverySpeed", ZeProperty::kF32, &proxy->mPenetrationRecoverySpeed);
    list->addMember(this, "maxCastIterations", ZeProperty::kS32, &proxy->mMaxCastIterations);
    list->addMember(this, "refreshManifoldInCheckSupport", ZeProperty::kBool,
                    &proxy->mRefreshManifoldInCheckSupport);
  }
  // Added whether or not there was a proxy, so the group opened above is closed in both cases.
  list->addMarker(this, ZeProperty::kGroupEnd, "", kProxyGroupEndAttr);
}
