// The light-linker resource ("lnk"), its light links and bake records.
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/light/uLight.h"
#include "render/light/uShadowLight.h"
#include "render/resource/rTexture.h"
#include "resource/rScheduler.h"

// Holds one resource's light links and bake records, reads and writes them as binary or XML, and
// sorts a link's played units into lists that can be queried by point. The resource owns both
// arrays through raw pointers, and growing, shrinking and destroying them go through the two
// resize methods. Loading empties the arrays, lets the serializer fill them, then checks the class
// of the elements. On a link, collectUnits has to run before the weight queries, because they walk
// the boundary list it builds. Whether the gathered lights draw depends on the sLightLinker
// singleton.
ZE_DTI_DEFINE(sLightLinker::LightLink, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::BakeInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(sLightLinker::rLightLinker, cResource, 0, 0)

namespace {

using P = ZeProperty;

// A counted reference of one class (or none); anything else is ignored.
bool linkSwapTyped(cResource*& held, cResource* next, const ZeDTI& dti) {
  // Null passes this test and so clears the slot. A resource of another class returns false with
  // the held one kept, which lets callers skip whatever they derive from a change.
  if (next && !next->isKindOf(&dti)) return false;
  if (next == held) return true;
  if (next) next->addRef();
  if (held) held->release();
  held = next;
  return true;
}

template <class T, u32 N>
void linkAppend(T* (&list)[N], u32& count, T* unit) {
  // Once the array is full, further units are dropped without notice. The count never passes N, so
  // loops that run up to it stay inside the array.
  if (count < N) list[count++] = unit;
}

}  // namespace

// ---- LightLink

sLightLinker::LightLink::~LightLink() {
  // The player belongs to this link and is deleted, while the schedule is shared and gives back
  // just the one reference taken in setSdl.
  delete mpPlayer;
  mpPlayer = nullptr;
  if (mprSdl) mprSdl->release();
}

void sLightLinker::LightLink::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addAccessor<&LightLink::getPriority, &LightLink::setPriority>(this, "mPriority", P::kS32);
  list->addCustomAccessor<&LightLink::getSdl, &LightLink::setSdl>(this, "mprSdl", "resource");
  list->addAccessor<&LightLink::getNameText, &LightLink::setNameText>(this, "mName", P::kString);
}

// Cuts a path down to its last part, then to the text from the last 'a' on: "stage\sdl_a12"
// becomes "sdl_a12" and then "a12". A name without an 'a' stays whole, and a null path gives an
// empty name.
std::string sLightLinker::LightLink::nameOf(const char* path) {
  if (!path) return {};
  std::string name(path);
  const size_t slash = name.rfind('\\');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t a = name.rfind('a');
  if (a != std::string::npos) name.erase(0, a);
  return name;
}

void sLightLinker::LightLink::setSdl(cResource* schedule) {
  // A refused resource leaves the name alone. An accepted one, even the one already held, renames
  // the link from its path, so a name set by hand must be written after this call.
  if (!linkSwapTyped(mprSdl, schedule, rScheduler::DTI)) return;
  mName = mprSdl ? nameOf(mprSdl->getPath()) : std::string();
}

void sLightLinker::LightLink::collectUnits() {
  if (!mpPlayer) return;
  const sLightLinker* system = sLightLinker::get();
  const bool effect = system && system->mEnableEffect;
  const bool scene = system && system->mEnableEffectScene;
  // Boundaries met before this pass's linker take the last pass's: a
  // boundary listed before its linker is parented one frame late.
  uLinker* last = mLastLinker.get();
  // Results are rebuilt from nothing on each pass, so units that left the player drop out. Without
  // a linker the priority stays at -1.
  mpLinker = nullptr;
  mpEffLinker = nullptr;
  mpVfxLinker = nullptr;
  mpAnimLight = nullptr;
  mPriority = -1;
  mLightNum = mShadowLightNum = mBoundaryNum = mEffBoundaryNum = mVfxBoundaryNum = 0;
  const u32 tracks = mpPlayer->getTrackNum();
  for (u32 n = 0; n < tracks; ++n) {
    cUnit* unit = mpPlayer->getUnit(n);
    if (!unit) continue;
    // The casts are tried in order and the first match takes the unit. If several tracks hold a
    // linker, the last one gives both mpLinker and the priority.
    if (uLinker* linker = unit->castTo<uLinker>()) {
      mpLinker = linker;
      mPriority = linker->mPriority;
    } else if (uEffLinker* eff = unit->castTo<uEffLinker>()) {
      mpEffLinker = eff;
    } else if (uVfxLinker* vfx = unit->castTo<uVfxLinker>()) {
      mpVfxLinker = vfx;
    } else if (uAnimLight* anim = unit->castTo<uAnimLight>()) {
      mpAnimLight = anim;
      // Lights played inside an anim light join the same list as the direct ones, so they share
      // its capacity and get the same draw switch below.
      for (u32 k = 0; k < anim->getTrackNum(); ++k)
        if (cUnit* played = anim->getUnit(k); played && played->isKindOf(&uLight::DTI))
          linkAppend(mpLight, mLightNum, played);
    } else if (unit->isKindOf(&uLight::DTI)) {
      linkAppend(mpLight, mLightNum, unit);
    } else if (unit->isKindOf(&uShadowLight::DTI)) {
      linkAppend(mpShadowLight, mShadowLightNum, unit);
    } else if (uBoundary* boundary = unit->castTo<uBoundary>()) {
      // The group bits are tested one by one, so a single boundary can land in up to three lists.
      // The effect and scene lists also need their system switch; the link list does not.
      if (boundary->mBndGroup & uBoundary::kGroupLink) {
        linkAppend(mpBoundary, mBoundaryNum, boundary);
        if (uLinker* parent = mpLinker ? mpLinker : last) {
          boundary->setParent(parent, -1);
          boundary->inheritParentFlags();
        }
      }
      if (effect && (boundary->mBndGroup & uBoundary::kGroupEffect))
        linkAppend(mpEffBoundary, mEffBoundaryNum, boundary);
      if (scene && (boundary->mBndGroup & uBoundary::kGroupScene))
        linkAppend(mpVfxBoundary, mVfxBoundaryNum, boundary);
    }
  }
  // Stored even when null: after a pass without a linker, the next pass has no older one to fall
  // back on.
  mLastLinker = mpLinker;
  // Without the system object this is false, so the gathered lights are hidden.
  const bool draw = system && system->mEnableLightLinker;
  for (u32 i = 0; i < mLightNum; ++i)
    if (mpLight[i]->isAlive()) mpLight[i]->setDraw(draw);
  for (u32 i = 0; i < mShadowLightNum; ++i)
    if (mpShadowLight[i]->isAlive()) mpShadowLight[i]->setDraw(draw);
}

f32 sLightLinker::LightLink::getMaxWeight(const ZeVector3& point) const {
  // Starting at zero gives 0 for a link without boundaries and hides any negative weight.
  f32 w = 0.0f;
  for (u32 i = 0; i < mBoundaryNum; ++i) w = std::max(w, mpBoundary[i]->getWeight(point));
  return w;
}

bool sLightLinker::LightLink::contains(const ZeVector3& point) const {
  // Stops at the first boundary with a positive weight, which is cheaper than getMaxWeight when
  // just a yes or no is needed.
  for (u32 i = 0; i < mBoundaryNum; ++i)
    if (mpBoundary[i]->getWeight(point) > 0.0f) return true;
  return false;
}

const sLightLinker::uBoundary* sLightLinker::LightLink::findBlocker(const ZeVector3& point) const {
  const uBoundary* best = nullptr;
  f32 bestWeight = 0.0f;
  for (u32 i = 0; i < mBoundaryNum; ++i) {
    const f32 w = mpBoundary[i]->getWeight(point);
    // Equal weights go to the later boundary: 0.5, 0.8, 0.8 picks the third. Weights under 0.0001
    // do not count, so a point with weight 0.00005 passes contains() yet has no blocker here.
    if (w >= 0.0001f && w >= bestWeight) {
      best = mpBoundary[i];
      bestWeight = w;
    }
  }
  return best;
}

// ---- BakeInfo

sLightLinker::BakeInfo::~BakeInfo() {
  if (mprCubeMap) mprCubeMap->release();
}

void sLightLinker::BakeInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addAccessor<&BakeInfo::getNameText, &BakeInfo::setNameText>(this, "mName", P::kString);
  list->addMember(this, "mCenterPos", P::kVector3, &mCenterPos);
  list->addMember(this, "mNear", P::kF32, &mNear);
  list->addMember(this, "mFar", P::kF32, &mFar);
  list->addMember(this, "mBkColor", P::kColor, &mBkColor);
  list->addMember(this, "mMSAA", P::kU32, &mMSAA);
  list->addMember(this, "mHDR", P::kBool, &mHDR);
  list->addMember(this, "mGaussPow", P::kF32, &mGaussPow);
  list->addMember(this, "mWeight", P::kF32, &mWeight);
  list->addAccessor<&BakeInfo::getCubeMapSize, &BakeInfo::setCubeMapSize>(this, "mCubeMapSize", P::kU32);
  list->addCustomAccessor<&BakeInfo::getCubeMap, &BakeInfo::setCubeMap>(this, "mprCubeMap", "resource");
}

// Rounds up to a power of two from 64 to 8192: 0 gives 64, 100 gives 128, 1024 stays. Above 8192
// the number is stored as given.
void sLightLinker::BakeInfo::setCubeMapSize(u32 n) {
  for (u32 size = 64; size <= 8192; size <<= 1)
    if (size >= n) {
      mCubeMapSize = size;
      return;
    }
  mCubeMapSize = n;
}

void sLightLinker::BakeInfo::setCubeMap(cResource* texture) {
  // With mbForeignClears set, a resource of another class counts as null and empties the slot;
  // otherwise the swap below refuses it and the old texture stays.
  if (mbForeignClears && texture && !texture->isKindOf(&rTexture::DTI)) texture = nullptr;
  if (!linkSwapTyped(mprCubeMap, texture, rTexture::DTI)) return;
  // Clearing the texture keeps the last name.
  if (mprCubeMap) mName = mprCubeMap->getPath();
}

// ---- rLightLinker

sLightLinker::rLightLinker::~rLightLinker() { clear(); }

// Deletes the elements of both arrays. The global values from registerGlobals are not reset.
void sLightLinker::rLightLinker::clear() {
  resizeLinks(0);
  resizeBakes(0);
}

void sLightLinker::rLightLinker::registerGlobals(ZePropertyList* list) {
  list->addMember(this, "mEffectIntensity", P::kF32, &mEffectIntensity);
  list->addMember(this, "mSkyColor", P::kVector4, &mSkyColor);
  list->addMember(this, "mScrColor", P::kVector4, &mScrColor);
  list->addMember(this, "mOmColor", P::kVector4, &mOmColor);
  list->addMember(this, "mCubeColor", P::kF32, &mCubeColor);
}

void sLightLinker::rLightLinker::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  registerGlobals(list);
  if (ZeProperty* p = list->addArrayAccessor<&rLightLinker::getBakeAt, &rLightLinker::setBakeAt,
                                             &rLightLinker::getBakeCount, &rLightLinker::resizeBakes>(
          this, "mBakeInfo", P::kClassRef))
    p->mpClass = &BakeInfo::DTI;
  if (ZeProperty* p = list->addArrayAccessor<&rLightLinker::getLinkAt, &rLightLinker::setLinkAt,
                                             &rLightLinker::getLinkCount, &rLightLinker::resizeLinks>(
          this, "mLightLink", P::kClassRef))
    p->mpClass = &LightLink::DTI;
}

// Copies the content into the link already at n; the resource does not take over the pointer
// passed in. The schedule goes first because setSdl rewrites mName, which the next line then
// replaces with the source's name.
void sLightLinker::rLightLinker::setLinkAt(LightLink* link, u32 n) {
  LightLink* to = getLightLink(n);
  if (!link || !to || link == to) return;
  to->setSdl(link->getSdl());
  to->mName = link->mName;
  to->mPriority = link->mPriority;
}

bool sLightLinker::rLightLinker::resizeLinks(u32 n) {
  // An oversized count is refused before anything changes, so the present links survive.
  if (n > kElementMax) return false;
  while (mLightLink.size() > n) {
    delete mLightLink.back();
    mLightLink.pop_back();
  }
  while (mLightLink.size() < n) {
    LightLink* link = new LightLink;
    if (!link) return false;
    mLightLink.push_back(link);
  }
  return true;
}

void sLightLinker::rLightLinker::setBakeAt(BakeInfo* info, u32 n) {
  BakeInfo* to = getBakeInfo(n);
  if (!info || !to || info == to) return;
  to->mName = info->mName;
  to->mCenterPos = info->mCenterPos;
  to->mNear = info->mNear;
  to->mFar = info->mFar;
  to->mBkColor = info->mBkColor;
  to->mMSAA = info->mMSAA;
  to->mHDR = info->mHDR;
  to->mGaussPow = info->mGaussPow;
  to->mWeight = info->mWeight;
  to->setCubeMapSize(info->getCubeMapSize());
  // Comes last and renames the record after the texture's path if there is one; without a texture
  // the name copied above stays.
  to->setCubeMap(info->getCubeMap());
}

bool sLightLinker::rLightLinker::resizeBakes(u32 n) {
  if (n > kElementMax) return false;
  while (mBakeInfo.size() > n) {
    delete mBakeInfo.back();
    mBakeInfo.pop_back();
  }
  while (mBakeInfo.size() < n) {
    BakeInfo* info = new BakeInfo;
    if (!info) return false;
    mBakeInfo.push_back(info);
  }
  return true;
}

// Guards the code that uses the elements without checking them: a null or an object of another
// class fails the whole resource. Two empty arrays pass.
bool sLightLinker::rLightLinker::isWellFormed() const {
  for (const LightLink* link : mLightLink)
    if (!link || !link->isKindOf(&LightLink::DTI)) return false;
  for (const BakeInfo* info : mBakeInfo)
    if (!info || !info->isKindOf(&BakeInfo::DTI)) return false;
  return true;
}

bool sLightLinker::rLightLinker::load(ZeStream* stream) {
  // Starts from empty arrays so that old elements do not mix with those read. A failed read or
  // check empties them again, leaving no half-filled list behind.
  clear();
  ZeObjectSerializer serializer;
  if (serializer.loadBinary(stream, kKind, this) && isWellFormed()) return true;
  clear();
  return false;
}

bool sLightLinker::rLightLinker::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return serializer.saveBinary(stream, kKind, this, ZeObjectSerializer::kKindScene);
}

bool sLightLinker::rLightLinker::loadXml(ZeStream* stream) {
  clear();
  ZeObjectSerializer serializer;
  if (serializer.loadXml(stream, ZeObjectSerializer::kSceneName, this, ZeObjectSerializer::kKindScene) &&
      isWellFormed())
    return true;
  clear();
  return false;
}

bool sLightLinker::rLightLinker::saveXml(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return serializer.saveXml(stream, ZeObjectSerializer::kSceneName, this, ZeObjectSerializer::kKindScene);
}
