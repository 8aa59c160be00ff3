// The game model unit's records, construction, kind tests and per-frame
// steps; the drawing is in uNoxModelDraw.cpp.
#include "game/pawn/character/uNoxModel.h"

#include <algorithm>
#include <cfloat>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/camera/sNoxCamera.h"
#include "render/resource/rModel.h"

namespace {
constexpr const char* kModelMemberPage = "ModelMember";
constexpr u16 kPageAttr = ZeProperty::kAttrNotStored | ZeProperty::kAttrFlag04;
constexpr u16 kPageEndAttr = ZeProperty::kAttrNotStored;
// The constructor copies this into every unit as its starting light mask.
constexpr f32 kLightMapLightMask = 0.75f;
constexpr u32 kLotFlagShown = 0x10001;  // bits 0 and 16
constexpr u32 kAllViews = 15;
constexpr u32 kUnitAlignment = std::max<u32>(16, alignof(uNoxModel));
}  // namespace

// The id's top byte is 0xff, the generic kind, so isClassOrKind with this record walks the class
// chain and accepts derived units too.
ZE_DTI_DEFINE(uNoxModel, uModel, 0, 0xff000000u)

uNoxModel::uNoxModel() {
  mLightMapLightMask_ = kLightMapLightMask;
  mRenderInfo.mMotionBlurDist = kVelocityDist;
}

uNoxModel::~uNoxModel() {
  for (cResourceRef& map : mpCubeMap) map.release();
  mModelName.release();
}

// Being noexcept, a null from the allocator makes the new expression yield null without running
// the constructor. Derived units inherit this pair, so memory must go back to the same slot.
void* uNoxModel::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), kUnitAlignment);
}

void uNoxModel::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p); }

void uNoxModel::registerProperties(ZePropertyList* list) {
  // The two markers bracket the base class's properties, so they must stay paired around that
  // call.
  list->addMarker(this, ZeProperty::kPageBegin, kModelMemberPage, kPageAttr);
  uModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kPageEnd, "", kPageEndAttr);
}

void uNoxModel::init() { resetFadeDist(); }

void uNoxModel::resetFadeDist() {
  const sNoxCamera* camera = sNoxCamera::get();
  if (camera && camera->countActiveViews() > 1) mRenderInfo.mMotionBlurDist = 0;
}

void uNoxModel::move() {
  // Cleared before the base move, so a jump flagged during the move still holds when the frame is
  // drawn.
  mbNoVelocity = false;
  uModel::move();
  // Runs after the base move, so the lighting is asked for at the new position.
  updateEnvironment();
}

void uNoxModel::setModelResource(rModel* model) {
  // Held across the base call, so swapping the model resource leaves the unit's light group as it
  // was.
  const u32 lightGroup = mLightGroup;
  uModel::setModelResource(model);
  mLightGroup = lightGroup;
}

void uNoxModel::evaluateMotion() {
  if (mpModel) uModel::evaluateMotion();
}

void uNoxModel::updateBounds() {
  if (!mpModel) return;
  if (!mbSimpleCulling) return uModel::updateBounds();
  // Simple culling uses no box, so the box is left inverted (min above max), which encloses
  // nothing.
  mBoundMin = {FLT_MAX, FLT_MAX, FLT_MAX, 0};
  mBoundMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0};
  const ZeVector4& s = mpModel->mBoundSphere;
  const ZeMatrix& w = mWorldMat;
  // A sphere cannot stretch by axis, so the largest scale sets the radius: scales 1, 2, 1 turn
  // radius 3 into 6.
  const f32 scale = std::max({mScale.x, mScale.y, mScale.z});
  mBoundSphere = {s.x * w.m[0].x + s.y * w.m[1].x + s.z * w.m[2].x + w.m[3].x,
                  s.x * w.m[0].y + s.y * w.m[1].y + s.z * w.m[2].y + w.m[3].y,
                  s.x * w.m[0].z + s.y * w.m[1].z + s.z * w.m[2].z + w.m[3].z, s.w * scale};
}

bool uNoxModel::isUnitKind(const uNoxModel* unit, u32 code) {
  if (!unit || (code >> 24) == kGenericKind) return false;
  const u32 kind = unit->getKindWord();
  if ((kind >> 24) != (code >> 24)) return false;
  const u32 id = (code >> 8) & 0xffff;
  // An id of 0xffff returns before the variant is looked at. With kind word 0x02000503, codes
  // 0x02ffff00, 0x020005ff and 0x02000503 match, while 0x02000504 fails on the variant.
  if (id == 0xffff) return true;
  if (id != ((kind >> 8) & 0xffff)) return false;
  const u32 variant = code & 0xff;
  return variant == 0xff || variant == (kind & 0xff);
}

bool uNoxModel::isClassOrKind(const ZeDTI* record) const {
  if (!record) return false;
  if ((record->getId() >> 24) == kGenericKind) return getDTI()->isKindOf(record);
  // The id serves as the code here, so a subclass with a different id does not match its parent's
  // record.
  return isUnitKind(this, record->getId());
}

void uNoxModel::show() {
  setTransView(kAllViews);
  mLotFlag |= kLotFlagShown;
  mbAwake = true;
  setDrawEnable(true);
}

void uNoxModel::updateEnvironment() {
  sLightLinker* linker = sLightLinker::get();
  // Only one system is asked per call; an enabled linker keeps the cube-map system out.
  if (linker && linker->isLinkEnabled()) return linker->computeModelAmbient(this);
  if (sCubeMapInterp* interp = sCubeMapInterp::get()) interp->updateModel(this);
}
