// Property lists of the model unit and its nested records, in the order the
// tools and saved scenes rely on. Entries whose value is not a plain member
// are reached through small accessor functions defined here.
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "render/material/cMaterial.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"

namespace {

using P = ZeProperty;

constexpr u32 kPropPartsShown = 128;  // "PartsDisp" shows parts 0-127 only
constexpr u32 kPropUVOffsetNum = 3;

// The copy is made byte by byte, so the buffer needs no particular alignment, but it must have
// room for sizeof(T). T alone decides how much is written, which is why getters cast to the
// registered width first, such as u8 for a flag or u32 for a u16.
template <class T>
const void* propPut(void* buffer, const T& value) {
  std::memcpy(buffer, &value, sizeof value);
  return buffer;
}
template <class T>
T propTake(const void* value, size_t size = sizeof(T)) {
  // Zeroed first, so that bytes past a shorter size are defined. A ZeVector3 taken with size 12
  // gets its three floats from the value and zeros in whatever follows them. The size must not
  // exceed sizeof(T).
  T v{};
  std::memcpy(static_cast<void*>(&v), value, size);
  return v;
}
// An object value: the setter is handed a ZeObject pointer; one of another
// class is refused.
template <class T>
bool propTakeObject(const void* value, T** out) {
  // The value holds the pointer itself, not the object. Null skips the class test and is passed on
  // as a valid value. On refusal *out is left unwritten, so a caller must test the result before
  // it uses its pointer.
  ZeObject* object = propTake<ZeObject*>(value);
  if (object && !object->isKindOf(&T::DTI)) return false;
  *out = static_cast<T*>(object);
  return true;
}

// These four casts are unchecked. They hold because each registerProperties passes its own this as
// the owner, so an accessor must be registered only from the class whose cast it uses.
uModel& propUnit(ZeObject* o) { return *static_cast<uModel*>(o); }
uModel::RenderInfo& propInfo(ZeObject* o) { return *static_cast<uModel::RenderInfo*>(o); }
uModel::Motion& propLayer(ZeObject* o) { return *static_cast<uModel::Motion*>(o); }
uModel::Joint& propJoint(ZeObject* o) { return *static_cast<uModel::Joint*>(o); }

// Fills a local descriptor and adds it. With count left null the entry is a single value, and its
// functions ignore the index; with a count function, the index picks the element. Note that name
// and type swap places in the call to initAccessor.
ZeProperty* propAccessor(ZePropertyList* list, ZeObject* owner, const char* name, u16 type, u16 attribute,
                         P::Getter get, P::Setter set, P::CountGetter count = nullptr) {
  ZeProperty d;
  d.initAccessor(owner, type, name, get, set, attribute, count);
  return list->add(d);
}
// Differs from propAccessor in naming the value's type by a string instead of a type code. The
// getters used with it hand out a ZeObject pointer.
ZeProperty* propResource(ZePropertyList* list, ZeObject* owner, const char* name, u16 attribute,
                         P::Getter get, P::Setter set, P::CountGetter count = nullptr) {
  ZeProperty d;
  d.initCustomAccessor(owner, name, "resource", get, set, attribute, count);
  return list->add(d);
}
// A member registered as narrower than its storage (a float3 in a padded
// vector): the value is the first bytes of the member.
ZeProperty* propMemberPrefix(ZePropertyList* list, ZeObject* owner, const char* name, u16 type, void* address,
                             u16 attribute) {
  ZeProperty d;
  d.initMember(owner, type, name, address, attribute);
  return list->add(d);
}

// ---- uModel accessors

const void* propGetFuncLighting(ZeObject* o, void* b, u32) { return propPut(b, propUnit(o).mFuncLighting); }
// Goes through the unit's setter although the getter reads the member directly, so whatever
// setFuncLighting does also happens on a write from the list.
bool propSetFuncLighting(ZeObject* o, const void* v, u32) {
  propUnit(o).setFuncLighting(propTake<s32>(v));
  return true;
}
// The cast to ZeObject* comes before the copy because propTakeObject reads the bytes back as a
// ZeObject*. Copying an rModel* directly would rely on both pointers having the same
// representation.
const void* propGetModel(ZeObject* o, void* b, u32) {
  return propPut(b, static_cast<ZeObject*>(propUnit(o).mpModel));
}
// A refused object returns before the setter, so the unit keeps its present model. A null value
// does reach setModelResource.
bool propSetModel(ZeObject* o, const void* v, u32) {
  rModel* model;
  if (!propTakeObject(v, &model)) return false;
  propUnit(o).setModelResource(model);
  return true;
}
// Writes a null pointer instead of leaving the buffer untouched, so a reader gets a defined value.
const void* propGetNothing(ZeObject*, void* b, u32) { return propPut(b, static_cast<ZeObject*>(nullptr)); }
// Reports success while dropping the value, so a writer going through the whole list sees no
// failure at this entry.
bool propIgnore(ZeObject*, const void*, u32) { return true; }
// An index at or past kMotionListMax reads as null instead of running off the array.
const void* propGetMotionList(ZeObject* o, void* b, u32 i) {
  return propPut(b,
                 static_cast<ZeObject*>(i < uModel::kMotionListMax ? propUnit(o).mpMotionList[i] : nullptr));
}
// The class is tested here, but the index is handed to setMotionList as it came.
bool propSetMotionList(ZeObject* o, const void* v, u32 i) {
  rMotionList* list;
  if (!propTakeObject(v, &list)) return false;
  propUnit(o).setMotionList(list, i);
  return true;
}
// The count is the fixed capacity, not the number of lists set, so an element's index stays the
// same when other slots are empty.
u32 propMotionListNum(ZeObject*) { return uModel::kMotionListMax; }
void propAllOn(ZeObject* o, u32) { propUnit(o).setAllPartsDisp(true); }
void propAllOff(ZeObject* o, u32) { propUnit(o).setAllPartsDisp(false); }
// Narrowed to one byte to match the u8 that propSetPartDisp takes. On the way in, any non-zero
// byte counts as shown: 1 and 255 both become true.
const void* propGetPartDisp(ZeObject* o, void* b, u32 i) {
  return propPut(b, u8(propUnit(o).getPartDisp(i)));
}
bool propSetPartDisp(ZeObject* o, const void* v, u32 i) {
  propUnit(o).setPartDisp(propTake<u8>(v) != 0, i);
  return true;
}
// This count bounds the indices offered for "PartsDisp"; the two functions above pass the index on
// without a test of their own.
u32 propPartsShown(ZeObject*) { return kPropPartsShown; }
const void* propGetLightMapScale(ZeObject* o, void* b, u32) {
  ZeVector3 v;
  propUnit(o).getLightMapScale(&v);
  return propPut(b, v);
}
// Size 12 takes just the three floats of the value, since a ZeVector3 may be larger in memory than
// the float3 it carries. The getter, in contrast, writes the whole ZeVector3.
bool propSetLightMapScale(ZeObject* o, const void* v, u32) {
  propUnit(o).setLightMapScale(propTake<ZeVector3>(v, 12));
  return true;
}
const void* propGetBaseMapFactor(ZeObject* o, void* b, u32) {
  ZeVector3 v;
  propUnit(o).getBaseMapFactor(&v);
  return propPut(b, v);
}
bool propSetBaseMapFactor(ZeObject* o, const void* v, u32) {
  propUnit(o).setBaseMapFactor(propTake<ZeVector3>(v, 12));
  return true;
}
bool propSetDiffuseFactor(ZeObject* o, const void* v, u32) {
  propUnit(o).setDiffuseFactor(propTake<ZeVector3>(v, 12));
  return true;
}
const void* propGetBlendRate(ZeObject* o, void* b, u32) { return propPut(b, propUnit(o).mLightMapBlendRate); }
bool propSetBlendRate(ZeObject* o, const void* v, u32) {
  propUnit(o).setLightMapBlendRate(propTake<f32>(v));
  return true;
}
const void* propGetBlendNum(ZeObject* o, void* b, u32) { return propPut(b, propUnit(o).mBlendNum); }
// The count is changed through setMotionLayerNum and not by storing mBlendNum, so the unit's own
// handling of a new layer count is not bypassed.
bool propSetBlendNum(ZeObject* o, const void* v, u32) {
  propUnit(o).setMotionLayerNum(propTake<u32>(v));
  return true;
}
// Tests the index against the unit's current material count, so an index kept from a model with
// more materials reads as null. With 4 materials, indices 0 to 3 reach the array and 4 gives null.
const void* propGetMaterial(ZeObject* o, void* b, u32 i) {
  const uModel& u = propUnit(o);
  return propPut(b, static_cast<ZeObject*>(i < u.mMaterialNum ? u.mpMaterial[i] : nullptr));
}
// As with the model, a wrong class leaves the slot as it was, while null is passed on to
// setMaterial.
bool propSetMaterial(ZeObject* o, const void* v, u32 i) {
  cMaterial* material;
  if (!propTakeObject(v, &material)) return false;
  propUnit(o).setMaterial(material, i);
  return true;
}
u32 propMaterialNum(ZeObject* o) { return propUnit(o).mMaterialNum; }
// Hands out a pointer to the joint, not a copy of its values.
const void* propGetJoint(ZeObject* o, void* b, u32 i) {
  return propPut(b, static_cast<ZeObject*>(propUnit(o).getJointPtr(i)));
}
u32 propJointNum(ZeObject* o) { return propUnit(o).mJointNum; }
const void* propGetLightMapLightMask(ZeObject* o, void* b, u32) {
  return propPut(b, propUnit(o).getLightMapLightMask());
}
bool propSetLightMapLightMask(ZeObject* o, const void* v, u32) {
  propUnit(o).setLightMapLightMask(propTake<ZeVector2>(v));
  return true;
}

// ---- RenderInfo accessors

const void* propGetTransparency(ZeObject* o, void* b, u32) {
  return propPut(b, propInfo(o).getTransparency());
}
bool propSetTransparency(ZeObject* o, const void* v, u32) {
  propInfo(o).setTransparency(propTake<f32>(v));
  return true;
}
// Shows only the low byte of the word; the upper 24 bits are kept out of the value here and
// preserved by the setter below.
const void* propGetCullLevel(ZeObject* o, void* b, u32) {
  return propPut(b, propInfo(o).mVFCullLevel & 0xFFu);
}
bool propSetCullLevel(ZeObject* o, const void* v, u32) {
  u32& word = propInfo(o).mVFCullLevel;
  // Replaces the low byte and keeps the rest. With the word at 0x1200 and a value of 0x305, the
  // kept part is 0x1200, the new byte 0x05 and the result 0x1205.
  word = (word & ~0xFFu) | (propTake<u32>(v) & 0xFFu);
  return true;
}
// The index selects one of the offsets that propUVOffsetNum counts, 0 to 2. It is passed to
// getUVOffset unchecked.
const void* propGetUVOffset(ZeObject* o, void* b, u32 i) {
  ZeVector2 uv;
  propInfo(o).getUVOffset(&uv, i);
  return propPut(b, uv);
}
bool propSetUVOffset(ZeObject* o, const void* v, u32 i) {
  propInfo(o).setUVOffset(propTake<ZeVector2>(v), i);
  return true;
}
u32 propUVOffsetNum(ZeObject*) { return kPropUVOffsetNum; }
const void* propGetUVScroll(ZeObject* o, void* b, u32) {
  ZeVector4 uv;
  propInfo(o).getUVScroll(&uv);
  return propPut(b, uv);
}
bool propSetUVScroll(ZeObject* o, const void* v, u32) {
  propInfo(o).setUVScroll(propTake<ZeVector4>(v));
  return true;
}

// ---- Motion accessors

const void* propGetMotionNo(ZeObject* o, void* b, u32) { return propPut(b, u32(propLayer(o).mMotionNo)); }
// Does more than store the number: it flags the layer for binding and for the start of an
// interpolation, and refills the count from mInterFrame. With mInterFrame at 8, mInterCount
// becomes 8. The flags are or-ed in, so the other state bits survive. The number is cut to 16
// bits: 0x12345 is stored as 0x2345.
bool propSetMotionNo(ZeObject* o, const void* v, u32) {
  uModel::Motion& layer = propLayer(o);
  layer.mMotionNo = u16(propTake<u32>(v));
  layer.mState |= uModel::Motion::kStateBindPending | uModel::Motion::kStateInterStart;
  layer.mInterCount = layer.mInterFrame;
  return true;
}
const void* propGetFrame(ZeObject* o, void* b, u32) { return propPut(b, propLayer(o).mFrame); }
bool propSetFrame(ZeObject* o, const void* v, u32) {
  uModel::Motion& layer = propLayer(o);
  // Both fields take the same value, so a jump to frame 30 also leaves mSequenceEnd at 30 and no
  // span from the old position remains between them.
  layer.mFrame = layer.mSequenceEnd = propTake<f32>(v);
  return true;
}

// ---- Joint accessors: the byte members shown as u32

template <u8 uModel::Joint::*M>
const void* propGetJointByte(ZeObject* o, void* b, u32) {
  // Widened so that four bytes are written, as the kU32 registration requires; copying the u8
  // itself would leave three bytes of the buffer unset.
  return propPut(b, u32(propJoint(o).*M));
}
template <u8 uModel::Joint::*M>
bool propSetJointByte(ZeObject* o, const void* v, u32) {
  // Keeps the low 8 bits: 255 is stored as it is, while 300 becomes 44.
  propJoint(o).*M = u8(propTake<u32>(v));
  return true;
}
// The matrix is fetched into a local through the joint's own function and then copied out, so the
// caller never holds a pointer into the joint.
const void* propGetWorldMat(ZeObject* o, void* b, u32) {
  ZeMatrix m;
  propJoint(o).getWorldMat(&m);
  return propPut(b, m);
}
bool propSetWorldMat(ZeObject* o, const void* v, u32) {
  propJoint(o).setWorldMat(propTake<ZeMatrix>(v));
  return true;
}

}  // namespace

// Builds the unit's list from the base class down. Plain members go in by address; values that
// need a setter, a conversion or an index go in through the accessors above. Markers split the
// list into groups, so an entry's place between them matters as well as its name.
void uModel::registerProperties(ZePropertyList* list) {
  uCoord::registerProperties(list);
  // A member given by address can be written without any unit code running. One that gains a side
  // effect on change has to move to an accessor.
  list->addMember(this, "mbSimpleCulling", P::kBool, &mbSimpleCulling);
  propAccessor(list, this, "mFuncLighting", P::kS32, 0x80, propGetFuncLighting, propSetFuncLighting);
  list->addMarker(this, P::kGroup, "ModelData", 6);
  propResource(list, this, "mpModel", 0x80, propGetModel, propSetModel);
  // Both functions are stubs: the entry holds its name and place in the list, reads as null and
  // swallows writes.
  propResource(list, this, "mpModelInfo", 0x83, propGetNothing, propIgnore);
  list->addMarker(this, P::kGroup, "MotionData", 6);
  propResource(list, this, "mpMotionList", 0xa0, propGetMotionList, propSetMotionList, propMotionListNum);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Parts", 2);
  {
    // One descriptor serves both events. The second initEvent32 call must set it up again before
    // the second add, or "AllOn" would be entered twice.
    ZeProperty d;
    d.initEvent32(this, "AllOn", propAllOn, 1, 10);
    list->add(d);
    d.initEvent32(this, "AllOff", propAllOff, 0, 10);
    list->add(d);
  }
  propAccessor(list, this, "PartsDisp", P::kBool, 0xa0, propGetPartDisp, propSetPartDisp, propPartsShown);
  list->addMarker(this, P::kGroup, "Light", 6);
  list->addMember(this, "mLightGroup", P::kU32, &mLightGroup);
  propAccessor(list, this, "mLightMapScale", P::kVector3, 0x80, propGetLightMapScale, propSetLightMapScale);
  propAccessor(list, this, "BaseMapFactor", P::kVector3, 0x80, propGetBaseMapFactor, propSetBaseMapFactor);
  propAccessor(list, this, "DiffuseFactor", P::kVector3, 0x80, propGetLightMapScale, propSetDiffuseFactor);
  propAccessor(list, this, "LightMapBlendRate", P::kF32, 0x80, propGetBlendRate, propSetBlendRate);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Shadow", 6);
  list->addMember(this, "mShadowCastGroup", P::kU32, &mShadowCastGroup);
  list->addMember(this, "mShadowRecvGroup", P::kU32, &mShadowRecvGroup);
  // The stored scalar, listed under its name with the trailing underscore. The entry
  // "mLightMapLightMask" at the end of this list is a pair whose setter writes this same member.
  list->addMember(this, "mLightMapLightMask_", P::kF32, &mLightMapLightMask_);
  list->addMember(this, "mEnvMapLightMask", P::kF32, &mEnvMapLightMask);
  list->addMember(this, "mAmbientColorScale", P::kVector4, &mAmbientColorScale);
  list->addMember(this, "mShadowMapShadowMask", P::kF32, &mShadowMapShadowMask);
  list->addMember(this, "mLightMask", P::kF32, &mLightMask);
  list->addMember(this, "mLightOfs", P::kF32, &mLightOfs);
  list->addMember(this, "mShadowAlpha", P::kF32, &mShadowAlpha);
  list->addMember(this, "mShadowShadeAlpha", P::kF32, &mShadowShadeAlpha);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Render", 6);
  // Adds its entries to this same list but with the RenderInfo as owner, so its accessors receive
  // that record and must use propInfo, not propUnit.
  mRenderInfo.registerProperties(list);
  list->addMember(this, "mUpdateNormal", P::kBool, &mUpdateNormal);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Debug", 6);
  list->addMember(this, "mDebugFlags", P::kU32, &mDebugFlags);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Motion", 6);
  list->addArray(this, "mMotion", P::kClass, mMotion);
  list->addMarker(this, P::kGroupEnd, "", 2);
  // Listed after the layer array, so a reader working through the list in order deals with the
  // layers before setMotionLayerNum is called.
  propAccessor(list, this, "mBlendNum", P::kU32, 0x80, propGetBlendNum, propSetBlendNum);
  list->addMarker(this, P::kGroup, "MotionAdjust", 2);
  list->addMember(this, "mWaistOffset", P::kF32, &mWaistOffset);
  list->addMember(this, "mWaistAdjustCurve", P::kEaseCurve, &mWaistAdjustCurve);
  list->addMember(this, "mWaistAdjustFactor", P::kF32, &mWaistAdjustFactor);
  list->addMember(this, "mWaistAdjustSpeed", P::kF32, &mWaistAdjustSpeed);
  list->addMember(this, "mWaistAdjust", P::kF32, &mWaistAdjust, 1);
  list->addMember(this, "mHeelHeight", P::kF32, &mHeelHeight);
  list->addMember(this, "mAnkleAdjust", P::kBool, &mAnkleAdjust);
  list->addMember(this, "mFootAdjust", P::kBool, &mFootAdjust);
  list->addMember(this, "mBasePlane", P::kVector4, &mBasePlane, 1);
  list->addMember(this, "mRotInverseWeight", P::kF32, &mRotInverseWeight);
  list->addMarker(this, P::kGroup, "Material", 6);
  {
    ZeProperty d;
    // The count function reads mMaterialNum at the time it is called, so the number of elements
    // follows the model now bound and is not fixed at registration.
    d.initAccessor(this, P::kClassRef, "mpMaterial", propGetMaterial, propSetMaterial, 0xa3, propMaterialNum);
    list->add(d);
  }
  list->addMarker(this, P::kGroup, "MaterialGroup", 2);
  list->addArray(this, "mMaterialGroup", P::kClass, mMaterialGroup, u16(0x2));
  list->addMarker(this, P::kGroup, "Joint", 6);
  // Joints cannot be replaced through this entry: propIgnore drops the write. Changes to a joint
  // go through the entries that Joint::registerProperties adds.
  propAccessor(list, this, "mJoint", P::kClass, 0xa2, propGetJoint, propIgnore, propJointNum);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMember(this, "mShape", P::kClass, &mShape);
  propAccessor(list, this, "mLightMapLightMask", P::kFloat2, 0x83, propGetLightMapLightMask,
               propSetLightMapLightMask);
}

// Folds the pair into the one stored scalar by keeping the smaller: (0.3, 0.8) stores 0.3, and
// equal values store that value. The larger one is lost, so the pair cannot be rebuilt from the
// member.
void uModel::setLightMapLightMask(const ZeVector2& value) {
  mLightMapLightMask_ = value.x < value.y ? value.x : value.y;
}

void uModel::RenderInfo::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mRenderMode", P::kU32, &mRenderMode);
  list->addMember(this, "mZPrepassDist", P::kS32, &mZPrepassDist);
  list->addMember(this, "mMotionBlurDist", P::kS32, &mMotionBlurDist);
  list->addMember(this, "mMotionBlurLimite", P::kF32, &mMotionBlurLimite);
  propAccessor(list, this, "mTransparency", P::kF32, 0x80, propGetTransparency, propSetTransparency);
  list->addMember(this, "mPriorityBias", P::kS32, &mPriorityBias);
  list->addMember(this, "mLOD", P::kS32, &mLOD);
  list->addMember(this, "mSOEnable", P::kBool, &mSOEnable);
  // Listed as a full u32, but only its low byte takes effect, through the masking accessors.
  propAccessor(list, this, "mVFCullLevel", P::kU32, 0x80, propGetCullLevel, propSetCullLevel);
  propAccessor(list, this, "mUVOffset", P::kFloat2, 0xa0, propGetUVOffset, propSetUVOffset, propUVOffsetNum);
  propAccessor(list, this, "mUVScroll", P::kVector4, 0x83, propGetUVScroll, propSetUVScroll);
}

void uModel::Motion::registerProperties(ZePropertyList* list) {
  list->addMarker(this, P::kGroup, "Param", 6);
  propAccessor(list, this, "mMotionNo", P::kU32, 0x80, propGetMotionNo, propSetMotionNo);
  // Shares both functions with "mMotionNo", so writing either one flags the layer for binding.
  // Writing both with the same number repeats the same stores and ends in the same state.
  propAccessor(list, this, "mMotionNoHex", P::kU32, 0x82, propGetMotionNo, propSetMotionNo);
  propAccessor(list, this, "mFrame", P::kF32, 0x80, propGetFrame, propSetFrame);
  list->addMember(this, "mFrameMax", P::kF32, &mFrameMax, 1);
  list->addMember(this, "mSpeed", P::kF32, &mSpeed);
  list->addMember(this, "mBlend", P::kF32, &mBlend);
  list->addMember(this, "mInterCount", P::kF32, &mInterCount, 1);
  list->addMember(this, "mInterFrame", P::kF32, &mInterFrame);
  list->addMember(this, "mLoopFrame", P::kF32, &mLoopFrame);
  list->addMember(this, "mState", P::kU16, &mState, 3);
  list->addMember(this, "mAttr", P::kU16, &mAttr);
  list->addArray(this, "mSequence", P::kU32, mSequence);
  list->addArray(this, "mPrevSequence", P::kU32, mPrevSequence);
  list->addMember(this, "mInterCurve", P::kEaseCurve, &mInterCurve);
  list->addMarker(this, P::kGroup, "Null", 2);
  list->addMember(this, "mPrevTrans", P::kVector3, &mPrevTrans, 1);
  list->addMember(this, "mPrevQuat", P::kQuaternion, &mPrevQuat, 1);
  list->addMember(this, "mBaseTrans", P::kVector3, &mBaseTrans, 1);
  list->addMember(this, "mBaseQuat", P::kQuaternion, &mBaseQuat, 1);
}

void uModel::Joint::registerProperties(ZePropertyList* list) {
  list->addMarker(this, P::kGroup, "State", 6);
  // The member pointer is a template argument, so each byte field gets its own pair of plain
  // functions that fit P::Getter and P::Setter, with no need to pass the field at run time.
  propAccessor(list, this, "mAttr", P::kU32, 0x82, propGetJointByte<&Joint::mAttr>,
               propSetJointByte<&Joint::mAttr>);
  propAccessor(list, this, "mParent", P::kU32, 0x82, propGetJointByte<&Joint::mParent>,
               propSetJointByte<&Joint::mParent>);
  propAccessor(list, this, "mSymmetry", P::kU32, 0x82, propGetJointByte<&Joint::mSymmetry>,
               propSetJointByte<&Joint::mSymmetry>);
  propAccessor(list, this, "mType", P::kU32, 0x82, propGetJointByte<&Joint::mType>,
               propSetJointByte<&Joint::mType>);
  propAccessor(list, this, "mNo", P::kU32, 0x83, propGetJointByte<&Joint::mNo>,
               propSetJointByte<&Joint::mNo>);
  list->addMember(this, "mLength", P::kF32, &mLength, 2);
  propMemberPrefix(list, this, "mOffset", P::kFloat3, &mOffset, 2);
  list->addMarker(this, P::kGroup, "Constraint", 6);
  list->addMember(this, "mpConstraint", P::kClassRef, &mpConstraint);
  list->addMarker(this, P::kGroup, "Coord", 6);
  // Goes through getWorldMat and setWorldMat, unlike the rotation, scale and translation after it,
  // which are reached by address.
  propAccessor(list, this, "WorldMat", P::kMatrix44, 0x82, propGetWorldMat, propSetWorldMat);
  list->addMember(this, "mQuat", P::kQuaternion, &mQuat);
  list->addMember(this, "mScale", P::kVector3, &mScale);
  list->addMember(this, "mTrans", P::kVector3, &mTrans);
}
