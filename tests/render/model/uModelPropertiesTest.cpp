// Property lists of the model unit and its records: names, types, attributes
// and order as saved scenes and the tools rely on, the accessors with rules
// of their own, and a unit saved to XML and read into a fresh one.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using P = ZeProperty;
// A marker for the expected rows that is never compared with mType itself: propExpectRows sees it
// and asks isCustomType instead, so the tables don't depend on which code a resource type has.
constexpr u16 kPropTestResource = 0xFFFF;  // any custom type code

// One expected list entry. The attribute is compared as a whole, so a single added or lost flag
// bit fails the row.
struct PropRow {
  const char* name;
  u16 type;
  u16 attr;
};

// The entries a class adds after its parent's.
std::vector<const ZeProperty*> propOwn(const ZePropertyList& list, u32 skip) {
  // The parent's entries must come first in the list, because skip is simply their number; a skip
  // at or past the end gives an empty result.
  std::vector<const ZeProperty*> out;
  for (u32 i = skip; i < list.count(); ++i) out.push_back(list.getAt(i));
  return out;
}

void propExpectRows(const std::vector<const ZeProperty*>& got, const std::vector<PropRow>& rows) {
  // Guards the indexing below. A fatal assertion only leaves this helper, so the calling test
  // still runs its later checks.
  ASSERT_EQ(got.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // The trace counts from 1 and carries the position because names alone are ambiguous: the
    // group ends all have an empty name.
    SCOPED_TRACE(std::string("#") + std::to_string(i + 1) + " " + rows[i].name);
    EXPECT_STREQ(got[i]->mpName, rows[i].name);
    if (rows[i].type == kPropTestResource)
      EXPECT_TRUE(P::isCustomType(got[i]->mType));
    else
      EXPECT_EQ(got[i]->mType, rows[i].type);
    EXPECT_EQ(got[i]->mAttribute, rows[i].attr);
  }
}

// Returns the first entry with exactly this name, or null. The tests use the result without a
// check, so a name passed here has to be in the list.
const ZeProperty* propFind(const ZePropertyList& list, const char* name) {
  for (u32 i = 0; i < list.count(); ++i)
    if (std::strcmp(list.getAt(i)->mpName, name) == 0) return list.getAt(i);
  return nullptr;
}

// Shared by two tests: the unit's list must show these rows inside its Render group, and
// RenderInfo must give the same rows when it registers alone. A new render entry therefore needs
// only one change here.
const std::vector<PropRow> kPropRenderRows = {
    {"mRenderMode", P::kU32, 0},
    {"mZPrepassDist", P::kS32, 0},
    {"mMotionBlurDist", P::kS32, 0},
    {"mMotionBlurLimite", P::kF32, 0},
    {"mTransparency", P::kF32, 0x80},
    {"mPriorityBias", P::kS32, 0},
    {"mLOD", P::kS32, 0},
    {"mSOEnable", P::kBool, 0},
    {"mVFCullLevel", P::kU32, 0x80},
    {"mUVOffset", P::kFloat2, 0xa0},
    {"mUVScroll", P::kVector4, 0x83},
};

// Every entry a document of kind 0 keeps, compared value by value; embedded
// objects are walked into.
void propExpectSavedEqual(ZeObject* a, ZeObject* b, int depth) {
  // Bounds the walk through embedded objects. The unit is depth 0 and an object embedded in it,
  // such as a motion layer, is depth 1.
  ASSERT_LT(depth, 4);
  ZePropertyList la, lb;
  a->registerProperties(&la);
  b->registerProperties(&lb);
  // Both lists are read with the same index below, so their lengths have to agree first.
  ASSERT_EQ(la.count(), lb.count());
  for (u32 i = 0; i < la.count(); ++i) {
    ZeProperty* pa = la.getAt(i);
    ZeProperty* pb = lb.getAt(i);
    // Leaves out what a save of kind 0 would not write; such entries may rightly differ between
    // the two objects.
    if ((pa->mAttribute & P::kAttrNotStored) || !ZeObjectSerializer::isSelected(pa->mAttribute, 0)) continue;
    // Groups and events carry no value to compare.
    if (pa->mType == P::kGroup || pa->mType == P::kGroupEnd || pa->mType == P::kEvent32) continue;
    SCOPED_TRACE(pa->mpName);
    // A plain entry counts as one element, and an empty array gives 0, which skips the loop.
    const u32 count = pa->isArray() ? pa->getCount() : 1;
    ASSERT_EQ(count, pb->isArray() ? pb->getCount() : 1);
    for (u32 k = 0; k < count; ++k) {
      // The getters read the element that mIndex selects, so both sides must be set before any
      // value is fetched.
      pa->mIndex = pb->mIndex = k;
      if (pa->mType == P::kClass) {
        ZeObject* oa = pa->getObject();
        ZeObject* ob = pb->getObject();
        // Either both elements are null or neither is; after this, testing oa alone is enough to
        // decide on the recursion.
        ASSERT_EQ(oa == nullptr, ob == nullptr);
        if (oa) propExpectSavedEqual(oa, ob, depth + 1);
        continue;
      }
      // Compared as text, since the two objects may hold equal strings at different addresses.
      if (pa->mType == P::kString || pa->mType == P::kCString) {
        EXPECT_STREQ(pa->getString(), pb->getString());
        continue;
      }
      // References are compared by identity and not walked into. Embedded objects, which live at
      // different addresses in the two units, were already handled by the kClass case above.
      if (P::isObjectType(pa->mType)) {
        EXPECT_EQ(pa->getObject(), pb->getObject());
        continue;
      }
      // The raw bytes must match, so a float has to come back from the text with the same bits,
      // not merely close.
      const u32 size = pa->valueSize();
      std::vector<u8> va(size), vb(size);
      ASSERT_TRUE(pa->getValue(va.data(), size));
      ASSERT_TRUE(pb->getValue(vb.data(), size));
      EXPECT_EQ(va, vb) << "element " << k;
    }
  }
}

}  // namespace

// Order matters as much as content here: moving an entry within the list fails the row at its
// position even if its name, type and attribute are unchanged.
TEST(ModelProperties, UnitListInTableOrder) {
  uModel u;
  ZePropertyList coord;
  // The qualified call bypasses the virtual override and registers the parent's entries only.
  // Their count tells propOwn how many to skip in the full list, so changes to uCoord don't
  // disturb this table.
  u.uCoord::registerProperties(&coord);
  ZePropertyList list;
  u.registerProperties(&list);
  std::vector<PropRow> rows = {
      {"mbSimpleCulling", P::kBool, 0},
      {"mFuncLighting", P::kS32, 0x80},
      {"ModelData", P::kGroup, 6},
      {"mpModel", kPropTestResource, 0x80},
      {"mpModelInfo", kPropTestResource, 0x83},
      {"MotionData", P::kGroup, 6},
      {"mpMotionList", kPropTestResource, 0xa0},
      {"", P::kGroupEnd, 2},
      {"Parts", P::kGroup, 2},
      {"AllOn", P::kEvent32, 10},
      {"AllOff", P::kEvent32, 10},
      {"PartsDisp", P::kBool, 0xa0},
      {"Light", P::kGroup, 6},
      {"mLightGroup", P::kU32, 0},
      {"mLightMapScale", P::kVector3, 0x80},
      {"BaseMapFactor", P::kVector3, 0x80},
      {"DiffuseFactor", P::kVector3, 0x80},
      {"LightMapBlendRate", P::kF32, 0x80},
      {"", P::kGroupEnd, 2},
      {"Shadow", P::kGroup, 6},
      {"mShadowCastGroup", P::kU32, 0},
      {"mShadowRecvGroup", P::kU32, 0},
      {"mLightMapLightMask_", P::kF32, 0},
      {"mEnvMapLightMask", P::kF32, 0},
      {"mAmbientColorScale", P::kVector4, 0},
      {"mShadowMapShadowMask", P::kF32, 0},
      {"mLightMask", P::kF32, 0},
      {"mLightOfs", P::kF32, 0},
      {"mShadowAlpha", P::kF32, 0},
      {"mShadowShadeAlpha", P::kF32, 0},
      {"", P::kGroupEnd, 2},
      {"Render", P::kGroup, 6},
  };
  // The shared render rows go directly after the opening of the Render group; the tail then
  // continues with mUpdateNormal, still inside that group.
  rows.insert(rows.end(), kPropRenderRows.begin(), kPropRenderRows.end());
  const std::vector<PropRow> tail = {
      {"mUpdateNormal", P::kBool, 0},
      {"", P::kGroupEnd, 2},
      {"Debug", P::kGroup, 6},
      {"mDebugFlags", P::kU32, 0},
      {"", P::kGroupEnd, 2},
      {"Motion", P::kGroup, 6},
      {"mMotion", P::kClass, 0x20},
      {"", P::kGroupEnd, 2},
      {"mBlendNum", P::kU32, 0x80},
      {"MotionAdjust", P::kGroup, 2},
      {"mWaistOffset", P::kF32, 0},
      {"mWaistAdjustCurve", P::kEaseCurve, 0},
      {"mWaistAdjustFactor", P::kF32, 0},
      {"mWaistAdjustSpeed", P::kF32, 0},
      {"mWaistAdjust", P::kF32, 1},
      {"mHeelHeight", P::kF32, 0},
      {"mAnkleAdjust", P::kBool, 0},
      {"mFootAdjust", P::kBool, 0},
      {"mBasePlane", P::kVector4, 1},
      {"mRotInverseWeight", P::kF32, 0},
      {"Material", P::kGroup, 6},
      {"mpMaterial", P::kClassRef, 0xa3},
      {"MaterialGroup", P::kGroup, 2},
      {"mMaterialGroup", P::kClass, 0x22},
      {"Joint", P::kGroup, 6},
      {"mJoint", P::kClass, 0xa2},
      {"", P::kGroupEnd, 2},
      {"mShape", P::kClass, 0},
      {"mLightMapLightMask", P::kFloat2, 0x83},
  };
  rows.insert(rows.end(), tail.begin(), tail.end());
  propExpectRows(propOwn(list, coord.count()), rows);
  // The render entries belong to the embedded record; the arrays' counts.
  EXPECT_EQ(propFind(list, "mRenderMode")->mpOwner, &u.mRenderInfo);
  // The list exposes fewer parts than the unit stores: 128 entries here, while the events in
  // AccessorRules reach all 512 bits.
  EXPECT_EQ(propFind(list, "PartsDisp")->getCount(), 128u);
  EXPECT_EQ(propFind(list, "mpMotionList")->getCount(), 16u);
  EXPECT_EQ(propFind(list, "mMotion")->getCount(), 8u);
  EXPECT_EQ(propFind(list, "mMaterialGroup")->getCount(), 32u);
  EXPECT_EQ(propFind(list, "mUVOffset")->getCount(), 3u);
  // Without a model the unit has no materials or joints, so both arrays are present in the list
  // but empty.
  EXPECT_EQ(propFind(list, "mpMaterial")->getCount(), 0u);
  EXPECT_EQ(propFind(list, "mJoint")->getCount(), 0u);
}

// Registers each record on its own, outside a unit. The skip is 0 because the whole list is
// expected, with no parent's entries in front.
TEST(ModelProperties, RecordListsInTableOrder) {
  uModel::RenderInfo info;
  ZePropertyList infoList;
  info.registerProperties(&infoList);
  propExpectRows(propOwn(infoList, 0), kPropRenderRows);

  uModel::Motion layer;
  ZePropertyList layerList;
  layer.registerProperties(&layerList);
  propExpectRows(
      propOwn(layerList, 0),
      {{"Param", P::kGroup, 6},        {"mMotionNo", P::kU32, 0x80},     {"mMotionNoHex", P::kU32, 0x82},
       {"mFrame", P::kF32, 0x80},      {"mFrameMax", P::kF32, 1},        {"mSpeed", P::kF32, 0},
       {"mBlend", P::kF32, 0},         {"mInterCount", P::kF32, 1},      {"mInterFrame", P::kF32, 0},
       {"mLoopFrame", P::kF32, 0},     {"mState", P::kU16, 3},           {"mAttr", P::kU16, 0},
       {"mSequence", P::kU32, 0x20},   {"mPrevSequence", P::kU32, 0x20}, {"mInterCurve", P::kEaseCurve, 0},
       {"Null", P::kGroup, 2},         {"mPrevTrans", P::kVector3, 1},   {"mPrevQuat", P::kQuaternion, 1},
       {"mBaseTrans", P::kVector3, 1}, {"mBaseQuat", P::kQuaternion, 1}});
  EXPECT_EQ(propFind(layerList, "mSequence")->getCount(), 2u);

  uModel::Joint joint;
  ZePropertyList jointList;
  joint.registerProperties(&jointList);
  propExpectRows(propOwn(jointList, 0), {{"State", P::kGroup, 6},
                                         {"mAttr", P::kU32, 0x82},
                                         {"mParent", P::kU32, 0x82},
                                         {"mSymmetry", P::kU32, 0x82},
                                         {"mType", P::kU32, 0x82},
                                         {"mNo", P::kU32, 0x83},
                                         {"mLength", P::kF32, 2},
                                         {"mOffset", P::kFloat3, 2},
                                         {"Constraint", P::kGroup, 6},
                                         {"mpConstraint", P::kClassRef, 0},
                                         {"Coord", P::kGroup, 6},
                                         {"WorldMat", P::kMatrix44, 0x82},
                                         {"mQuat", P::kQuaternion, 0},
                                         {"mScale", P::kVector3, 0},
                                         {"mTrans", P::kVector3, 0}});
}

// Each step writes through a property and checks the field behind it, or the reverse, so the
// accessor's conversion is tested and not just the storage.
TEST(ModelProperties, AccessorRules) {
  uModel u;
  ZePropertyList list;
  u.registerProperties(&list);
  // Parts: the list shows 0-127; the events reach all 512.
  ZeProperty* parts = const_cast<ZeProperty*>(propFind(list, "PartsDisp"));
  // Part 40 lies in word 40 / 32 = 1 at bit 40 % 32 = 8. The expected value has every other bit of
  // that word set, so the write must touch this part alone and the parts must start out shown.
  parts->mIndex = 40;
  EXPECT_TRUE(parts->setU8(0));
  EXPECT_EQ(u.mPartsDisp[1], ~(1u << 8));
  EXPECT_EQ(parts->getU8(), 0);
  propFind(list, "AllOff")->invokeEvent();
  for (u32 w : u.mPartsDisp) EXPECT_EQ(w, 0u);
  propFind(list, "AllOn")->invokeEvent();
  for (u32 w : u.mPartsDisp) EXPECT_EQ(w, ~0u);
  // The light-map mask keeps the smaller component and reads back twice.
  ZeProperty* mask = const_cast<ZeProperty*>(propFind(list, "mLightMapLightMask"));
  EXPECT_TRUE(mask->set(ZeVector2{0.2f, 0.7f}));
  EXPECT_EQ(u.mLightMapLightMask_, 0.2f);
  ZeVector2 back;
  ASSERT_TRUE(mask->get(&back));
  EXPECT_EQ(back.x, 0.2f);
  EXPECT_EQ(back.y, 0.2f);
  // The cull level replaces the low byte only.
  u.mRenderInfo.mVFCullLevel = 0x703;
  ZeProperty* cull = const_cast<ZeProperty*>(propFind(list, "mVFCullLevel"));
  // Reading hides the upper bits: 0x703 shows as 3. Writing 0x25 then has to keep 0x700, giving
  // 0x725.
  EXPECT_EQ(cull->getU32(), 3u);
  EXPECT_TRUE(cull->setU32(0x25));
  EXPECT_EQ(u.mRenderInfo.mVFCullLevel, 0x725u);
  // The lighting digit goes through its setter.
  EXPECT_TRUE(const_cast<ZeProperty*>(propFind(list, "mFuncLighting"))->setU32(4));
  EXPECT_EQ(u.mFuncLighting, 4);

  // A layer's motion number marks the layer for binding and restarts its
  // interpolation; its frame moves the sequence window along.
  ZePropertyList layerList;
  uModel::Motion& layer = u.mMotion[0];
  layer.registerProperties(&layerList);
  // Only the low 16 bits of the number are kept: 0x10203 becomes 0x0203. The interpolation count
  // is 0 afterwards because a fresh layer's mInterFrame is still 0.
  EXPECT_TRUE(const_cast<ZeProperty*>(propFind(layerList, "mMotionNo"))->setU32(0x10203));
  EXPECT_EQ(layer.mMotionNo, 0x0203);
  EXPECT_EQ(layer.mState, 0x000a);
  EXPECT_EQ(layer.mInterCount, 0.0f);
  layer.mState = 0;
  // With a nonzero interpolation length the restart becomes visible: setting the number copies
  // mInterFrame into mInterCount, so the count goes from 0 to 6. This time the write goes through
  // the hex entry, which must follow the same rule.
  layer.mInterFrame = 6.0f;
  EXPECT_TRUE(const_cast<ZeProperty*>(propFind(layerList, "mMotionNoHex"))->setU32(0x0105));
  EXPECT_EQ(layer.mMotionNo, 0x0105);
  EXPECT_EQ(layer.mInterCount, 6.0f);
  EXPECT_EQ(propFind(layerList, "mMotionNoHex")->getU32(), 0x0105u);
  // Setting the frame has to move mSequenceEnd to the same 12.5; writing mFrame directly would
  // leave the window behind.
  EXPECT_TRUE(const_cast<ZeProperty*>(propFind(layerList, "mFrame"))->setF32(12.5f));
  EXPECT_EQ(layer.mFrame, 12.5f);
  EXPECT_EQ(layer.mSequenceEnd, 12.5f);

  // Joint bytes are shown as u32: widened on read, low byte kept on write.
  uModel::Joint joint;
  // 200 is above 127, so a read that widened the byte as signed would not give 200.
  joint.mParent = 200;
  ZePropertyList jointList;
  joint.registerProperties(&jointList);
  EXPECT_EQ(propFind(jointList, "mParent")->getU32(), 200u);
  // 0x1FF does not fit in a byte; the low eight bits, 0xFF, remain.
  EXPECT_TRUE(const_cast<ZeProperty*>(propFind(jointList, "mType"))->setU32(0x1FF));
  EXPECT_EQ(joint.mType, 0xFF);
}

// Follows the model's reference count through binding, binding again, a refused object and
// unbinding. The model is declared before the unit, so the unit is destroyed first and never
// outlives a model it may still hold.
TEST(ModelProperties, ModelEntryBindsThroughTheVirtualSetter) {
  auto model = std::make_unique<rModel>();
  uModel u;
  ZePropertyList list;
  u.registerProperties(&list);
  ZeProperty* entry = const_cast<ZeProperty*>(propFind(list, "mpModel"));
  EXPECT_TRUE(entry->setObject(model.get()));
  EXPECT_EQ(u.mpModel, model.get());
  // One reference belongs to the test's own pointer and one to the unit.
  EXPECT_EQ(model->mRefCount, 2);
  EXPECT_TRUE(entry->setObject(model.get()));
  EXPECT_EQ(model->mRefCount, 2) << "the bound model again changes nothing";
  EXPECT_EQ(entry->getObject(), model.get());
  uModel other;
  // Has to exist before the refused call, so that the error text is caught and can be searched.
  RenderErrorCapture errors;
  EXPECT_FALSE(entry->setObject(&other)) << "not a model";
  EXPECT_NE(errors.take().find("refused"), std::string::npos);
  // A refused object must leave the earlier binding in place, not clear it.
  EXPECT_EQ(u.mpModel, model.get());
  // Null is a valid value and unbinds: the unit gives up its reference and only the test's own one
  // is left.
  EXPECT_TRUE(entry->setObject(nullptr));
  EXPECT_EQ(model->mRefCount, 1);
  EXPECT_EQ(propFind(list, "mpModelInfo")->getObject(), nullptr);
}

// Saves a changed unit, loads the text into a fresh one and compares the two through their
// property lists. An entry left at its default proves little, since it would match even if the
// save had dropped it, so a new stored entry should get a changed value below.
TEST(ModelProperties, XmlRoundTripKeepsEverySavedEntry) {
  uModel saved;
  saved.mbSimpleCulling = true;
  saved.mLightGroup = 0x8020;
  saved.mShadowCastGroup = 5;
  saved.mEnvMapLightMask = 0.5f;
  saved.mAmbientColorScale = {0.5f, 0.25f, 0.125f, 1.0f};
  saved.mShadowAlpha = 0.75f;
  saved.mUpdateNormal = true;
  saved.mDebugFlags = 0x55;
  saved.mWaistAdjustCurve = {0.1f, 0.9f};
  saved.mHeelHeight = 2.5f;
  saved.mFootAdjust = false;
  saved.mRotInverseWeight = 0.5f;
  saved.mRenderInfo.mRenderMode = 7;
  saved.mRenderInfo.mLOD = 2;
  saved.mRenderInfo.mSOEnable = false;
  // Only the low byte is visible to the save: 0x105 is written as 5, and loading 5 into a fresh
  // unit leaves 0x005. The property comparison sees 5 on both sides, which is why the raw field
  // has its own check at the end.
  saved.mRenderInfo.mVFCullLevel = 0x105;
  saved.setPartDisp(false, 3);
  // 127 is the last part the property list shows, so it checks the upper end of the saved range;
  // parts from 128 on would not be saved.
  saved.setPartDisp(false, 127);
  saved.mMotion[2].mSpeed = 1.5f;
  saved.mMotion[2].mBlend = 0.25f;
  // Changes the second element only, so an array whose index was ignored on saving or loading
  // would show up.
  saved.mMotion[2].mSequence[1] = 0xABCD;
  saved.mMotion[5].mInterCurve = {0.2f, 0.4f};
  saved.mMotion[7].mLoopFrame = 10.0f;
  saved.mPos = ZeVector3(1, 2, 3);

  ZeMemoryStream out;
  ZeObjectSerializer writer;
  ASSERT_TRUE(writer.saveXml(&out, ZeObjectSerializer::kSceneName, &saved, 0));
  // The length comes from the write position, so the text does not depend on a terminator in the
  // buffer.
  const std::string text(reinterpret_cast<const char*>(out.getBuffer()), out.tell());
  EXPECT_NE(text.find("mMotionNo"), std::string::npos);
  // The search for mMotionNo above would also be satisfied by mMotionNoHex, since one name
  // contains the other. Only both checks together show that the plain entry was written.
  EXPECT_EQ(text.find("mMotionNoHex"), std::string::npos) << "not stored";
  EXPECT_EQ(text.find("WorldMat"), std::string::npos);

  uModel loaded;
  ZeMemoryStream in(const_cast<char*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer reader;
  // Getting the same address back shows that the given unit was filled in place and no new object
  // was created.
  ASSERT_EQ(reader.loadXml(&in, "", &loaded, 0), &loaded);
  // Starts at the first entry of the full list, so what uCoord registers is compared here too,
  // unlike in the table test.
  propExpectSavedEqual(&saved, &loaded, 0);
  // These read the fields directly, so they still hold the load to account if the walk above skips
  // an entry or an accessor hides a difference.
  EXPECT_EQ(loaded.mMotion[2].mSequence[1], 0xABCDu);
  EXPECT_FALSE(loaded.getPartDisp(127));
  EXPECT_EQ(loaded.mRenderInfo.mVFCullLevel, 0x5u) << "the matrix class is not saved";
}
