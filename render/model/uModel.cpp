// The model unit's records, construction and destruction, the per-frame move
// order, the joint queries, the local matrix of a joint and the
// level-of-detail query.
#include "render/model/uModel.h"

#include <cmath>
#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "render/device/sRender.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"

namespace {

// Supplies the unit's basic upkeep: start state, frame sequence, joint lookup, and conversion
// between a joint's quaternion pose and a matrix. Joint numbers go through a 256-entry map to an
// array index, and 255 means no joint; without a model that map is the shared all-255 table, so
// lookups by number yield null. Motion records and joints share one heap slot, so both must be
// returned to it.
ZeAllocator* unitHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

constexpr const char kNullWhitePath[] = "system\\texture\\NullWhite";

}  // namespace

// Registered in this order at start-up: groups, layers, draw settings,
// constraints, joints, the unit.
ZE_DTI_DEFINE(uModel::MaterialGroup, ZeObjectGroup, 0, 0)
ZE_DTI_DEFINE(uModel::Motion, ZeObject, 0, 0)
ZE_DTI_DEFINE(uModel::RenderInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(uModel::Constraint, ZeObject, 0, 0)
ZE_DTI_DEFINE(uModel::Joint, ZeObject, 0, 0)
ZE_DTI_DEFINE(uModel, uCoord, 0, 0)

const u8 uModel::sNoJointMap[256] = {
#define GW_NO_JOINT_16 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    GW_NO_JOINT_16 GW_NO_JOINT_16 GW_NO_JOINT_16 GW_NO_JOINT_16 GW_NO_JOINT_16 GW_NO_JOINT_16 GW_NO_JOINT_16
        GW_NO_JOINT_16 GW_NO_JOINT_16 GW_NO_JOINT_16 GW_NO_JOINT_16 GW_NO_JOINT_16 GW_NO_JOINT_16
            GW_NO_JOINT_16 GW_NO_JOINT_16 GW_NO_JOINT_16
#undef GW_NO_JOINT_16
};

// ---- Construction and destruction

uModel::uModel() : mpJointNoMap(sNoJointMap), mShape(this) {
  setTransMode(0x27);
  // The palette release skips -1, so an unbound unit never hands a stray handle to the shader
  // system.
  for (s32& handle : mPaletteHandle) handle = -1;
  mRenderInfo.mpOwner = this;
  for (u32 i = 0; i < kMaterialGroupNum; ++i) {
    mMaterialGroup[i].mpOwner = this;
    mMaterialGroup[i].mGroupNo = i;
  }
  // The destructor releases this texture reference; without a resource manager the pointer stays
  // null.
  if (sResource* manager = sResource::get())
    mpNullWhite =
        static_cast<rTexture*>(manager->getResource(&rTexture::DTI, kNullWhitePath, sResource::kLoadNow));
}

uModel::Motion::~Motion() {
  if (mpMotionJoint) unitHeap()->free(mpMotionJoint);
  mpMotionJoint = nullptr;
}

// Being noexcept, a null result makes a new expression yield null without running the constructor.
// The 32 matches the class's alignas.
void* uModel::Joint::operator new(size_t size) noexcept { return unitHeap()->alloc(u32(size), 32); }
void uModel::Joint::operator delete(void* p) noexcept { unitHeap()->free(p); }

// ---- Per frame

void uModel::move() {
  // Order matters: world matrices are composed from local poses, so running that pass earlier
  // would leave them a frame behind.
  mShape.updateWeights(mDeltaTime);
  updateMotion();
  updateLocalMatrix();
  updateWorldMatrix();
}

// Answers with the centre of the world bounds, not the unit's own origin; without a model it
// returns false and leaves the output untouched.
bool uModel::getPosition(ZeVector3* out) {
  if (!mpModel) return false;
  *out = ZeVector3(mBoundSphere.x, mBoundSphere.y, mBoundSphere.z);
  out->w = mBoundSphere.w;
  return true;
}

const char* uModel::getName() {
  if (!mpModel) return getDTI()->getName();
  const char* path = mpModel->getPath();
  // A path such as "a\b\c" gives "c"; one without a backslash is returned whole. The result points
  // into the model's path, so it must not outlive it.
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

// ---- Joints

uModel::Joint* uModel::getJoint(s32 no) const {
  // Only the low 8 bits count, so -1 looks up entry 255 and 256 looks up entry 0.
  const u8 index = mpJointNoMap[u32(no) & 0xFF];
  // Binding checked the map; the bound test keeps a unit without joints safe too.
  return index < mJointNum ? &mJoint[index] : nullptr;
}

uModel::Joint* uModel::getJointPtr(u32 i) const { return i < mJointNum ? &mJoint[i] : nullptr; }

void uModel::getResourceJointMatrix(ZeMatrix* out, u32 n) const { *out = rModel::getJointBaseMatrix(this, n); }

// Expects a unit quaternion. A quarter turn about z (z = w = 0.7071) gives row 0 = (0, 1, 0) and
// row 1 = (-1, 0, 0), the row-vector convention setLocalMat reads back.
void uModel::Joint::getLocalMat(ZeMatrix* out) const {
  const f32 x = mQuat.x, y = mQuat.y, z = mQuat.z, w = mQuat.w;
  const f32 x2 = x + x, y2 = y + y, z2 = z + z;
  ZeMatrix& m = *out;
  m[0] = {1.0f - (y * y2 + z * z2), x * y2 + w * z2, x * z2 - w * y2, 0.0f};
  m[1] = {x * y2 - w * z2, 1.0f - (x * x2 + z * z2), y * z2 + w * x2, 0.0f};
  m[2] = {x * z2 + w * y2, y * z2 - w * x2, 1.0f - (x * x2 + y * y2), 0.0f};
  m[3] = {mTrans.x, mTrans.y, mTrans.z, 1.0f};
}

void uModel::Joint::setLocalMat(const ZeMatrix& m) {
  f32 q[4];  // x, y, z, w
  const f32 trace = m[0][0] + m[1][1] + m[2][2];
  auto at = [&m](int r, int c) { return m[r][c]; };
  // Here s is twice w: the identity has trace 3, so s = 2 and w = 1.
  if (trace > 0.0f) {
    const f32 s = std::sqrt(trace + 1.0f);
    q[3] = 0.5f * s;
    const f32 r = 0.5f / s;
    q[0] = (at(1, 2) - at(2, 1)) * r;
    q[1] = (at(2, 0) - at(0, 2)) * r;
    q[2] = (at(0, 1) - at(1, 0)) * r;
  } else {
    int i = 0;
    if (at(1, 1) > at(0, 0)) i = 1;
    // Starting from the largest diagonal element keeps s well away from zero before the division.
    // For diag(1, -1, -1), i = 0, s = 2 and x = 1.
    if (at(2, 2) > at(i, i)) i = 2;
    const int j = (i + 1) % 3, k = (j + 1) % 3;
    const f32 s = std::sqrt(at(i, i) - at(j, j) - at(k, k) + 1.0f);
    q[i] = 0.5f * s;
    const f32 r = 0.5f / s;
    q[3] = (at(j, k) - at(k, j)) * r;
    q[j] = (at(i, j) + at(j, i)) * r;
    q[k] = (at(i, k) + at(k, i)) * r;
  }
  mQuat = {q[0], q[1], q[2], q[3]};
  mTrans = ZeVector3(m[3].x, m[3].y, m[3].z);
}

// ---- Level of detail

s32 uModel::getLodDistance(const rModel& model, u32 which) {
  s32 d;
  // Only the low bit of the selector is used, and copying bytes avoids any alignment demand on the
  // header data.
  std::memcpy(&d, model.mHeaderExtra + 4 * (which & 1), sizeof d);
  return d;
}

s32 uModel::getLodMask(s32 distance) {
  static constexpr s32 kPairs[5][2] = {{1, 2}, {1, 4}, {2, 2}, {2, 4}, {4, 4}};
  const sRender* render = sRender::get();
  const u32 offset = render ? render->mLodOffset : 0;
  const s32* pair = kPairs[offset < 5 ? offset : 0];
  // A forced mask wins over distance, even without a model.
  if (mRenderInfo.mLOD >= 0) return mRenderInfo.mLOD;
  // Without a model there are no distances to compare: the near mask.
  if (!mpModel) return pair[0];
  const f32 lengthX = render ? render->mLodLengthOffset[0] : 0.0f;
  const f32 lengthY = render ? render->mLodLengthOffset[1] : 0.0f;
  const f32 d = f32(distance);
  // The far limit is tested first, since a distance beyond it usually passes the near test too.
  // With limits 1000 and 3000, no length offsets and pair {1, 2}, 500 gives 1, 2000 gives 2 and
  // 3500 gives 4.
  if (d > f32(getLodDistance(*mpModel, 1)) - lengthX) return 4;
  if (d > f32(getLodDistance(*mpModel, 0)) - lengthY) return pair[1];
  return pair[0];
}
