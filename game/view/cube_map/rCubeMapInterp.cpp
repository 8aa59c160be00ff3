// The cube-map interpolation resource in its two file forms: the binary
// object document ("cmi", kind 3) and the XML one ("cmi.xml", root
// "CubeMap"), which can also write the binary form.
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"

// Loads, checks, owns and saves two arrays of pointers, the bake infos and the intensities, as a
// binary or an XML document. Both loads empty the arrays first and end in finishLoad, which keeps
// the result only when the reader succeeded and no slot is empty or of a wrong class. The arrays
// own their elements, so storing and resizing go through two shared helper templates, and the
// conversion to binary lends the arrays to a temporary object instead of copying them.
ZE_DTI_DEFINE(sCubeMapInterp::rCubeMapInterp, cResource, 0, 0)
ZE_DTI_DEFINE(sCubeMapInterp::rCubeMapInterpXml, sCubeMapInterp::rCubeMapInterp, 0, 0)

namespace {

using P = ZeProperty;

// Stores an element the array owns: a new one replaces (and frees) the old;
// null only drops it (the reader may still hold it); one already listed
// elsewhere in the array is refused.
template <class T>
void cubeStoreOwned(std::vector<T*>& list, ZeObject* object, u32 n) {
  T* element = object ? object->castTo<T>() : nullptr;
  // An object of another class or an index past the end changes nothing, and the refused object is
  // not freed here.
  if ((object && !element) || n >= list.size() || list[n] == element) return;
  if (element && std::find(list.begin(), list.end(), element) != list.end()) return;
  T* old = list[n];
  list[n] = element;
  if (element) delete old;
}

template <class T>
bool cubeResizeOwned(std::vector<T*>& list, u32 n, u32 max) {
  if (n > max) return false;
  // Growing keeps nothing either: the old elements are freed and all n slots start null for the
  // setter to fill. A count above the maximum has already been refused with the list untouched.
  for (T* element : list) delete element;
  list.assign(n, nullptr);
  return true;
}

}  // namespace

sCubeMapInterp::rCubeMapInterp::~rCubeMapInterp() { clear(); }

void sCubeMapInterp::rCubeMapInterp::clear() {
  resizeInfos(0);
  resizeIntensities(0);
}

void sCubeMapInterp::rCubeMapInterp::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mMode", P::kU32, &mMode);
  if (ZeProperty* p = list->addArrayAccessor<&rCubeMapInterp::getInfoAt, &rCubeMapInterp::setInfoAt,
                                             &rCubeMapInterp::getInfoCount, &rCubeMapInterp::resizeInfos>(
          this, "mCubeMapInfo", P::kClassRef))
    p->mpClass = &BakeInfo::DTI;
  if (ZeProperty* p =
          list->addArrayAccessor<&rCubeMapInterp::getIntensityAt, &rCubeMapInterp::setIntensityAt,
                                 &rCubeMapInterp::getIntensityCount, &rCubeMapInterp::resizeIntensities>(
              this, "mIntensityInfo", P::kClassRef))
    p->mpClass = &Intensity::DTI;
}

void sCubeMapInterp::rCubeMapInterp::setInfoAt(ZeObject* object, u32 n) { cubeStoreOwned(mCubeMapInfo, object, n); }

bool sCubeMapInterp::rCubeMapInterp::resizeInfos(u32 n) { return cubeResizeOwned(mCubeMapInfo, n, kElementMax); }

void sCubeMapInterp::rCubeMapInterp::setIntensityAt(ZeObject* object, u32 n) {
  cubeStoreOwned(mIntensityInfo, object, n);
}

bool sCubeMapInterp::rCubeMapInterp::resizeIntensities(u32 n) {
  return cubeResizeOwned(mIntensityInfo, n, kElementMax);
}

void sCubeMapInterp::rCubeMapInterp::addCubeMapInfo(BakeInfo* info) {
  // A pointer listed twice would be freed twice by a later resize, so a repeat is dropped. An
  // accepted one belongs to the array from here on.
  if (info && std::find(mCubeMapInfo.begin(), mCubeMapInfo.end(), info) == mCubeMapInfo.end())
    mCubeMapInfo.push_back(info);
}

void sCubeMapInterp::rCubeMapInterp::addIntensity(Intensity* intensity) {
  if (intensity && std::find(mIntensityInfo.begin(), mIntensityInfo.end(), intensity) == mIntensityInfo.end())
    mIntensityInfo.push_back(intensity);
}

bool sCubeMapInterp::rCubeMapInterp::isWellFormed() const {
  // A slot that was sized but never filled is still null: three slots with two stored elements
  // fail the whole load.
  for (const BakeInfo* info : mCubeMapInfo)
    if (!info || !info->isKindOf(&BakeInfo::DTI)) return false;
  for (const Intensity* i : mIntensityInfo)
    if (!i || !i->isKindOf(&Intensity::DTI)) return false;
  return true;
}

void sCubeMapInterp::rCubeMapInterp::refreshFactors() {
  // The coefficients as the maps hold them once the document is read.
  for (Intensity* i : mIntensityInfo)
    if (cResource* map = i->getCubeMap())
      sLightLinker::uLinker::factorsOf(static_cast<rTexture*>(map)->mCubeBlock, i->mFactor);
}

bool sCubeMapInterp::rCubeMapInterp::finishLoad(bool read) {
  // The check has to come first, as refreshFactors follows each intensity pointer without a test.
  // On failure the arrays are emptied, but mMode keeps its value.
  if (read && isWellFormed()) {
    refreshFactors();
    return true;
  }
  clear();
  return false;
}

bool sCubeMapInterp::rCubeMapInterp::load(ZeStream* stream) {
  clear();
  ZeObjectSerializer serializer;
  return finishLoad(serializer.loadBinary(stream, kKind, this) != nullptr);
}

bool sCubeMapInterp::rCubeMapInterp::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return serializer.saveBinary(stream, kKind, this, ZeObjectSerializer::kKindScene, &rCubeMapInterp::DTI);
}

void sCubeMapInterp::rCubeMapInterp::takeArrays(rCubeMapInterp& from) {
  // Swapping leaves each element with one owner; copying the pointers would have both destructors
  // free them.
  mCubeMapInfo.swap(from.mCubeMapInfo);
  mIntensityInfo.swap(from.mIntensityInfo);
  mMode = from.mMode;
}

// ---- XML form

bool sCubeMapInterp::rCubeMapInterpXml::load(ZeStream* stream) {
  clear();
  ZeObjectSerializer serializer;
  return finishLoad(serializer.loadXml(stream, kRootName, this, ZeObjectSerializer::kKindScene) != nullptr);
}

bool sCubeMapInterp::rCubeMapInterpXml::save(ZeStream* stream) {
  // Maps still in a form of their own go out as the native texture.
  if (sResource* resources = sResource::get()) {
    const auto native = [&](cResource* map) -> cResource* {
      if (!map || (map->mAttr & 0x10)) return nullptr;
      return resources->getDerivedResource(map, 1);
    };
    // Both loops follow the elements without a test, so no slot may be null, which finishLoad
    // ensures after a load. The replacement maps stay in this object after the save.
    for (u32 n = 0; n < getCubeMapInfoNum(); ++n)
      if (cResource* d = native(getCubeMapInfo(n)->getCubeMap())) {
        getCubeMapInfo(n)->setCubeMap(d);
        d->release();
      }
    for (u32 n = 0; n < getIntensityNum(); ++n)
      if (cResource* d = native(getIntensity(n)->getCubeMap())) {
        getIntensity(n)->setCubeMap(d);
        // The intensity took its own reference in setCubeMap, so the one held here is given back.
        d->release();
      }
  }
  ZeObjectSerializer serializer;
  return serializer.saveXml(stream, kRootName, this, ZeObjectSerializer::kKindScene);
}

bool sCubeMapInterp::rCubeMapInterpXml::convertToBinary(ZeStream* stream) {
  auto* binary = new rCubeMapInterp;
  // Calling save on this object would write XML, as it is overridden here; a plain base object
  // writes the binary form. Until the arrays return, this object holds none.
  binary->takeArrays(*this);
  const bool saved = binary->save(stream);
  // The arrays come back even when the save failed, and before the release, because the
  // temporary's destructor frees whatever it still holds.
  takeArrays(*binary);
  binary->release();
  return saved;
}
