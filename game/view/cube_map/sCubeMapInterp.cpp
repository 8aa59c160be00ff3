// The cube-map interpolation system and its intensity volumes.
#include "game/view/cube_map/sCubeMapInterp.h"

#include <algorithm>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/pawn/character/uNoxModel.h"
#include "geometry/ZeGeom.h"
#include "render/light/uLight.h"
#include "render/resource/rTexture.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

// Chooses up to two intensity volumes for a model's position and writes their cube maps, blend
// weights and, in mode 4, blended ambient factors into the model. The volumes come from the
// interpolation resource the system holds; updateModel has each one refresh its world placement,
// then weighs it at the model's point and ranks it by priority and weight. The weights and
// placements are stored in the shared volumes, so that work runs under the system's lock.
// Separately, createSdlUnits gives each volume a scheduler unit, and setSdlData hands those units
// their schedules.
ZE_DTI_DEFINE(sCubeMapInterp, cSystem, 0, 0)
ZE_DTI_DEFINE(sCubeMapInterp::BakeInfo, sLightLinker::BakeInfo, 0, 0)
ZE_DTI_DEFINE(sCubeMapInterp::Intensity, ZeObject, 0, 1)
ZE_DTI_DEFINE(sCubeMapInterp::GlobalIntensity, sCubeMapInterp::Intensity, 0, 0)
ZE_DTI_DEFINE(sCubeMapInterp::SphereIntensity, sCubeMapInterp::Intensity, 0, 0)
ZE_DTI_DEFINE(sCubeMapInterp::CapsuleIntensity, sCubeMapInterp::Intensity, 0, 0)
ZE_DTI_DEFINE(sCubeMapInterp::CuboidIntensity, sCubeMapInterp::Intensity, 0, 0)

sCubeMapInterp* sCubeMapInterp::spInstance = nullptr;

namespace {

using P = ZeProperty;

// A volume weighing less than this at the model's point is no candidate.
constexpr f32 kChosenWeight = 0.0001f;
constexpr f32 kModeSH = 4.0f;
constexpr f32 kDecayMax = 0.99f;
// Events are shown to the tools, never stored.
constexpr u16 kCubeMapEventAttr = 10;
// The scheduler units live on the line the stage's schedulers use.
constexpr u32 kCubeMapSchedulerLine = 2;
const ZeVector4 kResetPower{0, 0.5f, 0, 0};
const ZeVector4 kResetScale{1, 1, 1, 1};

bool cubeIsGlobal(const sCubeMapInterp::Intensity* i) {
  return i && i->isKindOf(&sCubeMapInterp::GlobalIntensity::DTI);
}

// The record's reset: no maps, no weights, the default power and scale.
void cubeResetRecord(uNoxModel* model) {
  // This leaves the mode and the ambient factors alone; updateModel sets those itself.
  model->mbAmbientValid = false;
  for (u32 i = 0; i < 2; ++i) {
    model->mEnvPower[i] = kResetPower;
    model->mEnvColor[i] = kResetScale;
    model->mpCubeMap[i].set(nullptr);
    model->mCubeMapWeight[i] = 0.0f;
  }
}

}  // namespace

// ---- Intensity

sCubeMapInterp::Intensity::~Intensity() {
  // The unit was handed to the unit system, so it is killed, not deleted. The map and the schedule
  // each carry one reference taken by their setters.
  if (uScheduler* unit = mpuSdl.get()) unit->kill();
  if (mprCubeMap) mprCubeMap->release();
  if (mprSdl) mprSdl->release();
}

ZeObject* sCubeMapInterp::Intensity::getSdlUnit() const { return mpuSdl.get(); }

void sCubeMapInterp::Intensity::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  if (ZeProperty* p = list->addAccessor<&Intensity::getSdlUnit, &Intensity::setSdlUnit>(
          this, "mpuSdl", P::kClassRef, P::kAttrReference | P::kAttrNotStored))
    p->mpClass = &uScheduler::DTI;
  list->addAccessor<&Intensity::getNameText, &Intensity::setNameText>(this, "mName", P::kString);
  list->addAccessor<&Intensity::getType, &Intensity::setType>(this, "mType", P::kU32);
  list->addMember(this, "mPriority", P::kU32, &mPriority);
  list->addMember(this, "mIntensity", P::kF32, &mIntensity);
  list->addMember(this, "mLightPower", P::kF32, &mLightPower);
  list->addMember(this, "mEnvScale", P::kVector4, &mEnvScale);
  list->addMember(this, "mDispColor", P::kColor, &mDispColor);
  list->addMember(this, "mParentNo", P::kS32, &mParentNo);
  list->addCustomAccessor<&Intensity::getCubeMap, &Intensity::setCubeMap>(this, "mprCubeMap", "resource");
  list->addCustomAccessor<&Intensity::getSdl, &Intensity::setSdl>(this, "mprSdl", "resource");
  list->addMarker(this, P::kGroup, "SH Factor", P::kAttrNotStored);
  // Filled from the map: shown, never read from a document.
  list->addArray(this, "FactorR", P::kVector4, &mFactor[0], 3, P::kAttrReadOnly | P::kAttrNotStored);
  // The nine factor vectors lie in threes by colour: 0 to 2 red, 3 to 5 green, 6 to 8 blue. The
  // blend in updateModel relies on this layout.
  list->addArray(this, "FactorG", P::kVector4, &mFactor[3], 3, P::kAttrReadOnly | P::kAttrNotStored);
  list->addArray(this, "FactorB", P::kVector4, &mFactor[6], 3, P::kAttrReadOnly | P::kAttrNotStored);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);
}

bool sCubeMapInterp::Intensity::getSHFactors(u32, ZeVector4 (&out)[9]) const {
  // Without a map the answer is false and the output stays unwritten. The first argument is not
  // read.
  if (!mprCubeMap) return false;
  std::copy(std::begin(mFactor), std::end(mFactor), out);
  return true;
}

void sCubeMapInterp::Intensity::setCubeMap(cResource* texture) {
  // Null is ignored, so this setter cannot take a map away. Setting the same texture again returns
  // before the factors are computed; the resource's refreshFactors does that after a load. The
  // class test is what makes the cast to rTexture below valid.
  if (!texture || !texture->isKindOf(&rTexture::DTI) || texture == mprCubeMap) return;
  texture->addRef();
  if (mprCubeMap) mprCubeMap->release();
  mprCubeMap = texture;
  sLightLinker::uLinker::factorsOf(static_cast<rTexture*>(texture)->mCubeBlock, mFactor);
  // The name follows the map: a name set earlier is overwritten by the texture's path.
  mName = texture->getPath();
}

void sCubeMapInterp::Intensity::setSdl(cResource* schedule) {
  // Only an rScheduler gets in, which the cast in setSdlData depends on. A unit that already runs
  // learns of the new schedule when setSdlData is called.
  if (!schedule || !schedule->isKindOf(&rScheduler::DTI) || schedule == mprSdl) return;
  schedule->addRef();
  if (mprSdl) mprSdl->release();
  mprSdl = schedule;
}

// ---- Volumes

void sCubeMapInterp::SphereIntensity::registerProperties(ZePropertyList* list) {
  Intensity::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", 0x06);
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addMarker(this, P::kGroup, "Attenuation", 0x06);
  list->addMember(this, "mStart", P::kF32, &mStart);
  list->addMember(this, "mEnd", P::kF32, &mEnd);
}

// The fourth component carries the radius, here the distance at which the strength ends.
bool sCubeMapInterp::SphereIntensity::getBoundingSphere(ZeVector3* sphere) const {
  *sphere = ZeVector3(mWorldPos.x, mWorldPos.y, mWorldPos.z, mEnd);
  return true;
}

f32 sCubeMapInterp::SphereIntensity::evaluate(const ZeVector3& point) const {
  const f32 d = (point - mWorldPos).length();
  // The end distance itself still goes to the range formula; only points beyond it are cut to 0.
  // With mEnd 500, a point 501 away weighs 0 whatever the intensity.
  return d > mEnd ? 0.0f : mIntensity * uLight::rangeStrength(d, mStart, mEnd);
}

bool sCubeMapInterp::SphereIntensity::overlapsBox(const ZeAABB& box) const {
  return cLightVolume::rangeCubeTouchesBox(mWorldPos, mEnd, box);
}

bool sCubeMapInterp::SphereIntensity::overlapsSphere(const ZeSphere& sphere) const {
  return cLightVolume::rangeTouchesSphere(mWorldPos, mEnd, sphere);
}

void sCubeMapInterp::CapsuleIntensity::registerProperties(ZePropertyList* list) {
  Intensity::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", 0x06);
  list->addMember(this, "mPosA", P::kVector3, &mPosA);
  list->addMember(this, "mPosB", P::kVector3, &mPosB);
  list->addMarker(this, P::kGroup, "Attenuation", 0x06);
  list->addMember(this, "mStart", P::kF32, &mStart);
  list->addMember(this, "mEnd", P::kF32, &mEnd);
}

void sCubeMapInterp::CapsuleIntensity::updateWorld() {
  // The stored end points are taken as world points unchanged; mParentNo plays no part. The
  // strength and the bounds read these copies, so an edited point takes effect after the next
  // updateWorld.
  mWorldA = mPosA;
  mWorldB = mPosB;
}

bool sCubeMapInterp::CapsuleIntensity::getBoundingSphere(ZeVector3* sphere) const {
  *sphere = cLightVolume::capsuleSphere(mWorldA, mWorldB, mEnd);
  return true;
}

f32 sCubeMapInterp::CapsuleIntensity::evaluate(const ZeVector3& point) const {
  f32 strength = 0.0f;
  // When the helper answers false the weight is 0 and the strength is not used.
  return cLightVolume::capsuleStrength(mWorldA, mWorldB, mStart, mEnd, point, &strength) ? mIntensity * strength
                                                                                           : 0.0f;
}

namespace {
bool cubeSphereTouches(const ZeVector3& own, const ZeSphere& sphere) {
  const ZeVector3 c(sphere.c.x, sphere.c.y, sphere.c.z);
  const f32 r = sphere.radius() + own.w;
  const ZeVector3 d = c - ZeVector3(own.x, own.y, own.z);
  // Comparing squares avoids a root, and mere contact counts: radii 3 and 2 with centres 5 apart
  // give 25 >= 25, a touch.
  return r * r >= d.x * d.x + d.y * d.y + d.z * d.z;
}
bool cubeSphereInBox(const ZeVector3& own, const ZeAABB& box) {
  return ZeGeom::testAABBSphere(box, ZeSphere(ZeVector3(own.x, own.y, own.z), own.w));
}
}  // namespace

bool sCubeMapInterp::CapsuleIntensity::overlapsBox(const ZeAABB& box) const {
  ZeVector3 s;
  // The test uses the sphere around the capsule, not the capsule itself, so it can accept a box
  // that evaluate would give no weight.
  getBoundingSphere(&s);
  return cubeSphereInBox(s, box);
}

bool sCubeMapInterp::CapsuleIntensity::overlapsSphere(const ZeSphere& sphere) const {
  ZeVector3 s;
  getBoundingSphere(&s);
  return cubeSphereTouches(s, sphere);
}

void sCubeMapInterp::CuboidIntensity::registerProperties(ZePropertyList* list) {
  Intensity::registerProperties(list);
  registerBoxProperties(this, list);
}

void sCubeMapInterp::CuboidIntensity::placedInputs(f32 (&out)[kPlacedNum]) const {
  // These sixteen values are what updateWorld compares to decide whether the box must be placed
  // again. A further value that moveBox depends on has to be added here, or a change to it alone
  // would go unnoticed.
  const f32 in[kPlacedNum] = {mTopFace,    mBottomFace,   mFrontFace,    mBackFace,     mLeftFace, mRightFace,
                              mCenter.x,   mCenter.y,     mCenter.z,     mQuat.x,       mQuat.y,   mQuat.z,
                              mQuat.w,     mDecayStart.x, mDecayStart.y, mDecayStart.z};
  std::copy(std::begin(in), std::end(in), out);
}

void sCubeMapInterp::CuboidIntensity::updateWorld() {
  // The clamp comes before the snapshot, so the box and the remembered values both use the limited
  // number: a decay start of 1.0 is stored as 0.99.
  for (int i = 0; i < 3; ++i) mDecayStart[i] = std::min(mDecayStart[i], kDecayMax);
  f32 now[kPlacedNum];
  placedInputs(now);
  // updateModel calls this for each volume and each model, so an unchanged box returns here. The
  // flag forces the first placement even when the inputs happen to equal the initial snapshot.
  if (mbPlaced && std::equal(std::begin(now), std::end(now), std::begin(mPlaced))) return;
  moveBox(nullptr);
  std::copy(std::begin(now), std::end(now), mPlaced);
  mbPlaced = true;
}

bool sCubeMapInterp::CuboidIntensity::getBoundingSphere(ZeVector3* sphere) const {
  *sphere = boxSphere();
  return true;
}

bool sCubeMapInterp::CuboidIntensity::overlapsBox(const ZeAABB& box) const { return cubeSphereInBox(boxSphere(), box); }

bool sCubeMapInterp::CuboidIntensity::overlapsSphere(const ZeSphere& sphere) const {
  return cubeSphereTouches(boxSphere(), sphere);
}

// ---- The system

sCubeMapInterp::sCubeMapInterp() { spInstance = this; }

sCubeMapInterp::~sCubeMapInterp() {
  // A system constructed later has taken over the pointer, and destroying the older one must not
  // clear it.
  if (spInstance == this) spInstance = nullptr;
}

void sCubeMapInterp::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addAccessor<&sCubeMapInterp::getIntensityScale, &sCubeMapInterp::setIntensityScale>(this, "mIntensity",
                                                                                            P::kF32);
  list->addCustomAccessor<&sCubeMapInterp::getResource, &sCubeMapInterp::setResource>(this, "mprCubeMapInterp",
                                                                                      "resource", 2);
  list->addEvent<&sCubeMapInterp::createSdlUnits>(this, "CreateSDLUnit", kCubeMapEventAttr);
  list->addEvent<&sCubeMapInterp::setSdlData>(this, "SetSdlData", kCubeMapEventAttr);
}

void sCubeMapInterp::createSdlUnits() {
  sUnit* units = sUnit::get();
  if (!units) return;
  for (u32 n = 0, count = getIntensityCount(); n < count; ++n) {
    Intensity* intensity = getIntensity(n);
    if (!intensity) continue;
    if (uScheduler* old = intensity->mpuSdl.get()) old->kill();
    // The handle is emptied before the new unit is tried, so a failed addUnit leaves the volume
    // with no unit instead of the killed one.
    intensity->mpuSdl.clear();
    auto* unit = new uScheduler;
    if (!units->addUnit(kCubeMapSchedulerLine, unit)) {
      // The unit system did not accept it, so it is still owned here; the loop goes on with the
      // next volume.
      delete unit;
      continue;
    }
    intensity->mpuSdl = unit;
  }
  // New units have no schedule until this call.
  setSdlData();
}

void sCubeMapInterp::setSdlData() {
  for (u32 n = 0, count = getIntensityCount(); n < count; ++n) {
    Intensity* intensity = getIntensity(n);
    if (!intensity) continue;
    if (uScheduler* unit = intensity->mpuSdl.get())
      unit->setScheduler(static_cast<rScheduler*>(intensity->getSdl()));
  }
}

void sCubeMapInterp::reset() {
  setResource(nullptr);
  mbStarted = false;
}

sCubeMapInterp::rCubeMapInterp* sCubeMapInterp::getInterp() const {
  cResource* r = mResource.get();
  // A resource of another class reads as none, so the counts below answer 0 for it.
  return r ? r->castTo<rCubeMapInterp>() : nullptr;
}

u32 sCubeMapInterp::getCubeMapInfoCount() const {
  const rCubeMapInterp* r = getInterp();
  return r ? r->getCubeMapInfoNum() : 0;
}

u32 sCubeMapInterp::getIntensityCount() const {
  const rCubeMapInterp* r = getInterp();
  return r ? r->getIntensityNum() : 0;
}

sCubeMapInterp::Intensity* sCubeMapInterp::getIntensity(u32 n) const {
  const rCubeMapInterp* r = getInterp();
  return r ? r->getIntensity(n) : nullptr;
}

void sCubeMapInterp::updateModel(uNoxModel* model) {
  if (!model) return;
  // The mode, the record and the ambient factors are reset before the early returns, so a model
  // that drops out of interpolation keeps no maps or weights from its last update.
  model->mCubeMapInterpMode = kModeSH;
  cubeResetRecord(model);
  for (ZeVector4& v : model->mAmbient) v = ZeVector4(0, 0, 0, 0);
  rCubeMapInterp* r = getInterp();
  // Without bake infos nothing is blended, even if the resource has intensities.
  if (!model->mbCubeMapInterp || !r || r->getCubeMapInfoNum() == 0) return;
  // The point to weigh is the translation row of the matrix for joint -1.
  const ZeVector4& t = model->getJointMatrix(-1)[3];
  const ZeVector3 at(t.x, t.y, t.z);
  // The weights written in the loop are read again when the blend is worked out, so the guard is
  // held until the function returns. Two models updated at once would otherwise mix their weights.
  Lock guard = lock();
  // A global intensity serves as the fallback only in slot 0; in a later slot it is weighed but
  // never chosen.
  Intensity* global = cubeIsGlobal(r->getIntensity(0)) ? r->getIntensity(0) : nullptr;
  // The order of the two sorts (heaviest first, then smallest priority
  // first, ties in resource order) decides only the first two kept: they
  // are found in one pass.
  const auto before = [](const Intensity* a, u32 ia, const Intensity* b, u32 ib) {
    // A smaller priority number wins whatever the weights; the weight decides only between equals,
    // and the index settles exact ties.
    if (a->mPriority != b->mPriority) return a->mPriority < b->mPriority;
    if (a->mWeight != b->mWeight) return a->mWeight > b->mWeight;
    return ia < ib;
  };
  Intensity* kept[2] = {};
  u32 keptAt[2] = {};
  for (u32 n = 0; n < r->getIntensityNum(); ++n) {
    Intensity* i = r->getIntensity(n);
    if (!i) continue;
    i->updateWorld();
    i->mWeight = i->evaluate(at);
    // Written as a negated comparison, the test also rejects a weight that is not a number.
    if (cubeIsGlobal(i) || !(i->mWeight >= kChosenWeight)) continue;
    // Take priorities 2, 1, 1 with weights 0.9, 0.3, 0.6. The first volume is kept, the second
    // moves it to slot 1, and the third beats the second on weight, which leaves the third and the
    // second.
    if (!kept[0] || before(i, n, kept[0], keptAt[0])) {
      kept[1] = kept[0];
      keptAt[1] = keptAt[0];
      kept[0] = i;
      keptAt[0] = n;
    } else if (!kept[1] || before(i, n, kept[1], keptAt[1])) {
      kept[1] = i;
      keptAt[1] = n;
    }
  }
  const u32 keptNum = (kept[0] ? 1 : 0) + (kept[1] ? 1 : 0);
  // Later code reads both slots, so a lone volume is paired with the global one, or with itself if
  // there is none. The global intensity is not used when two volumes were kept.
  if (keptNum == 1) kept[1] = global ? global : kept[0];
  if (keptNum == 0 && global) kept[0] = kept[1] = global;
  model->mCubeMapInterpMode = f32(r->mMode);
  model->mbAmbientValid = false;
  // Only the mode just taken from the resource remains set in this case.
  if (!kept[0]) {
    cubeResetRecord(model);
    return;
  }
  Intensity& e = *kept[0];
  Intensity& d = *kept[1];
  model->mpCubeMap[0].set(e.getCubeMap());
  model->mpCubeMap[1].set(d.getCubeMap());
  if (!e.getCubeMap()) {
    // Clearing the model's flag makes later calls stop at the early return until something sets it
    // again.
    model->mbCubeMapInterp = false;
    return;
  }
  const bool sh = r->mMode == 4;
  // The system's intensity scale acts only in mode 4; the other modes pass on the volume's own
  // power vector.
  model->mEnvPower[0] = sh ? ZeVector4(e.mLightPower * mIntensity, 0, 0, 0) : e.mEnvPower;
  model->mEnvPower[1] = sh ? ZeVector4(d.mLightPower * mIntensity, 0, 0, 0) : d.mEnvPower;
  model->mEnvColor[0] = e.mEnvScale;
  model->mEnvColor[1] = d.mEnvScale;
  f32 w0, w1;
  // The weights sum to 1. With equal priorities, 0.8 and 0.3 give 0.7 and 0.3. If the first has
  // the smaller priority number, its own weight rules: 0.4 against 0.9 gives 0.4 and 0.6. A volume
  // paired with itself also takes the second branch, so its map counts in full.
  if (e.mWeight > d.mWeight && e.mPriority >= d.mPriority) {
    w0 = 1.0f - d.mWeight;
    w1 = d.mWeight;
  } else {
    w0 = e.mWeight;
    w1 = 1.0f - e.mWeight;
  }
  model->mCubeMapWeight[0] = w0;
  model->mCubeMapWeight[1] = w1;
  // In the other modes the ambient factors stay zero and marked invalid.
  if (!sh) return;
  model->mbAmbientValid = true;
  for (u32 k = 0; k < 9; ++k) {
    // Integer division picks the colour's scale: factors 0 to 2 use component 0, 3 to 5 component
    // 1, 6 to 8 component 2. With weights 0.7 and 0.3, factors 2 and 1 and scales 1 and 2, the sum
    // is 1.4 + 0.6 = 2.
    const f32 se = e.mEnvScale[int(k / 3)], sd = d.mEnvScale[int(k / 3)];
    const ZeVector4& fe = e.mFactor[k];
    const ZeVector4& fd = d.mFactor[k];
    model->mAmbient[k] = ZeVector4(w0 * fe.x * se + w1 * fd.x * sd, w0 * fe.y * se + w1 * fd.y * sd,
                                   w0 * fe.z * se + w1 * fd.z * sd, w0 * fe.w * se + w1 * fd.w * sd);
  }
}
