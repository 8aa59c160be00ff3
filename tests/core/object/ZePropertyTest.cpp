// Property records: the type table, member and accessor access, index and width
// checks, objects, texts, custom types and the conversions across types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/object/ZeArray.h"
#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "core/math/ZeVector.h"
#include "tests/core/DiagnosticsCapture.h"

namespace {

class propTarget : public ZeObject {
  ZE_DTI_DECLARE(propTarget)
public:
  int mTag = 0;
};
class propOther : public ZeObject {
  ZE_DTI_DECLARE(propOther)
};

// An owner with members of many layouts and accessors in every supported shape.
class propHolder : public ZeObject {
public:
  // Members.
  u16 mSlots[6] = {10, 11, 12, 13, 14, 15};
  ZeString mText;
  ZeString mTexts[2];
  const char* mpCText = "fixed";
  propTarget* mpTarget = nullptr;
  ZeObject* mpAny = nullptr;
  u32 mNarrow = 0;

  // Accessor state.
  s32 mHp = 100;
  ZeVector3 mAngle{1, 2, 3, 99};
  f32 mWeights[3] = {0.5f, 1.5f, 2.5f};
  u32 mWeightNum = 3;
  propTarget* mParts[2] = {};
  ZeString mLabel;
  int mResets = 0;
  u32 mLastArgument = 0;

  s32 getHp() const { return mHp; }
  void setHp(s32 hp) { mHp = hp; }
  ZeVector3 getAngle() const { return mAngle; }  // composite by value
  void setAngle(ZeVector3 angle) { mAngle = angle; }
  const ZeVector3* fillAngle(ZeVector3* buffer) const {  // composite through a buffer
    *buffer = mAngle;
    return buffer;
  }
  void storeAngle(const ZeVector3& angle) { mAngle = angle; }
  f32 getWeight(u32 index) const { return mWeights[index]; }
  void setWeight(f32 weight, u32 index) { mWeights[index] = weight; }
  u32 getWeightNum() const { return mWeightNum; }
  void setWeightNum(u32 n) { mWeightNum = n < 3 ? n : 3; }
  propTarget* getPart(u32 index) const { return mParts[index]; }
  void setPart(propTarget* part, u32 index) { mParts[index] = part; }
  u32 getPartNum() const { return 2; }
  const ZeString& getLabel() const { return mLabel; }
  void setLabel(const ZeString& label) { mLabel = label; }
  const char* getName() const { return "holder"; }
  void setNameText(const char* text) { mLabel.assign(text); }
  u32 getComputed() const { return 7; }
  void reset() { ++mResets; }
  void jump(u32 argument) { mLastArgument = argument; }
};

}  // namespace

ZE_DTI_DEFINE(propTarget, ZeObject, 0, 0)
ZE_DTI_DEFINE(propOther, ZeObject, 0, 0)

TEST(ZePropertyTypes, NamesAndSizesOfEveryCode) {
  const size_t p = sizeof(void*);
  struct Row {
    const char* name;
    size_t size;
  };
  // Written out independently of the implementation's table.
  const Row rows[59] = {
      {"undefined", 0}, {"class", p},         {"classref", p},     {"bool", 1},
      {"u8", 1},        {"u16", 2},           {"u32", 4},          {"u64", 8},
      {"s8", 1},        {"s16", 2},           {"s32", 4},          {"s64", 8},
      {"f32", 4},       {"f64", 8},           {"string", p},       {"color", 4},
      {"point", 8},     {"size", 8},          {"rect", 16},        {"matrix44", 64},
      {"vector3", 16},  {"vector4", 16},      {"quaternion", 16},  {"property", sizeof(ZeProperty)},
      {"event", 0},     {"group", 0},         {"pagebegin", 0},    {"pageend", 0},
      {"event32", 0},   {"array", 0},         {"propertylist", 0}, {"groupend", 0},
      {"cstring", p},   {"time", 8},          {"float2", 8},       {"float3", 12},
      {"float4", 16},   {"float3x3", 36},     {"float4x3", 48},    {"float4x4", 64},
      {"easecurve", 8}, {"line", 32},         {"linesegment", 32}, {"ray", 32},
      {"Plane", 16},    {"sphere", 16},       {"capsule", 48},     {"aabb", 32},
      {"obb", 80},      {"cylinder", 64},     {"triangle", 48},    {"cone", 32},
      {"torus", 32},    {"ellpsoid", 32},     {"range", 8},        {"rangef", 8},
      {"rangeu16", 4},  {"hermitecurve", 64}, {"custom", p},
  };
  for (u16 code = 0; code < 59; ++code) {
    EXPECT_STREQ(ZeProperty::typeName(code), rows[code].name);
    EXPECT_EQ(ZeProperty::typeCodeByName(rows[code].name), code);
    EXPECT_EQ(ZeProperty::valueSizeOf(code), rows[code].size) << rows[code].name;
  }
  EXPECT_EQ(ZeProperty::typeCodeByName("Plane"), 44);
  EXPECT_EQ(ZeProperty::typeCodeByName("plane"), 0);
  EXPECT_EQ(ZeProperty::typeCodeByName("resource"), 0);  // custom names are not searched
  EXPECT_EQ(ZeProperty::typeCodeByName(nullptr), 0);
  for (u16 code = 59; code <= 73; ++code) EXPECT_EQ(ZeProperty::valueSizeOf(code), p);
  EXPECT_EQ(ZeProperty::valueSizeOf(74), 0u);
  EXPECT_EQ(ZeProperty::typeName(59), nullptr);
}

TEST(ZePropertyMember, ArrayElementsAndIndexChecks) {
  propHolder h;
  ZePropertyList list;
  ZeProperty* slots = list.addArray(&h, "mSlots", ZeProperty::kU16, h.mSlots);
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots->mAttribute, ZeProperty::kAttrArray);
  EXPECT_EQ(slots->getCount(), 6u);
  slots->mIndex = 3;
  EXPECT_EQ(slots->getU16(), 13);  // value address + 6
  EXPECT_TRUE(slots->setU16(99));
  EXPECT_EQ(h.mSlots[3], 99);

  DiagnosticsCapture diagnostics;
  slots->mIndex = 6;
  EXPECT_EQ(slots->getU16(), 0);
  EXPECT_FALSE(slots->setU16(1));
  EXPECT_FALSE(slots->setCount(7));  // a fixed array cannot grow
  const std::string errors = diagnostics.take();
  EXPECT_NE(errors.find("mSlots"), std::string::npos);
  EXPECT_EQ(slots->getCount(), 6u);
  EXPECT_TRUE(slots->setCount(2));
  slots->mIndex = 2;
  EXPECT_FALSE(slots->setU16(5));
  EXPECT_EQ(h.mSlots[2], 12);
  EXPECT_EQ(h.mSlots[5], 15);

  // The wrong width neither reads nor writes.
  slots->mIndex = 0;
  EXPECT_EQ(slots->getU32(), 0u);
  EXPECT_FALSE(slots->setU32(0xFFFFFFFF));
  diagnostics.take();
  EXPECT_EQ(h.mSlots[0], 10);
  EXPECT_EQ(h.mSlots[1], 11);
}

TEST(ZePropertyMember, RegistrationRefusesMembersOfTheWrongWidth) {
  propHolder h;
  ZePropertyList list;
  DiagnosticsCapture diagnostics;
  EXPECT_EQ(list.addMember(&h, "mNarrow", ZeProperty::kClassRef, &h.mNarrow), nullptr);
  EXPECT_EQ(list.addMember(&h, "mNarrow", ZeProperty::kU16, &h.mNarrow), nullptr);
  EXPECT_NE(diagnostics.take().find("mNarrow"), std::string::npos);
  EXPECT_EQ(list.count(), 0u);
}

TEST(ZePropertyConversion, IntegerView) {
  struct Case {
    u16 type;
    u64 bits;
    s64 expected;
  };
  const f32 minus27 = -2.7f;
  const f64 big = 1e300;
  u32 minus27Bits;
  u64 bigBits;
  std::memcpy(&minus27Bits, &minus27, 4);
  std::memcpy(&bigBits, &big, 8);
  const Case cases[] = {
      {ZeProperty::kF32, minus27Bits, -2},
      {ZeProperty::kS8, 0xFF, -1},
      {ZeProperty::kU8, 0xFF, 255},
      {ZeProperty::kBool, 1, 1},
      {ZeProperty::kS16, 0x8000, -32768},
      {ZeProperty::kU16, 0x8000, 32768},
      {ZeProperty::kS32, 0xFFFFFFFF, -1},
      {ZeProperty::kU32, 0xFFFFFFFF, 4294967295},
      {ZeProperty::kS64, 0xFFFFFFFFFFFFFFFF, -1},
      {ZeProperty::kF64, bigBits, INT64_MAX},  // saturates instead of overflowing
      {ZeProperty::kColor, 0x12345678, 0},     // no rule: 0
  };
  for (const Case& c : cases) {
    alignas(16) u64 storage = c.bits;
    ZeProperty p;
    p.initMember(nullptr, c.type, "v", &storage);
    EXPECT_EQ(p.getAsInteger(), c.expected) << ZeProperty::typeName(c.type);
  }
}

TEST(ZePropertyConversion, FromInteger) {
  struct Case {
    u16 type;
    s32 value;
    u64 expectedBits;
    bool written;
  };
  const f32 seven = 7.0f;
  u32 sevenBits;
  std::memcpy(&sevenBits, &seven, 4);
  const Case cases[] = {
      {ZeProperty::kBool, 5, 1, true},
      {ZeProperty::kU8, 0x1FF, 0xFF, true},
      {ZeProperty::kS16, -2, 0xFFFE, true},
      {ZeProperty::kS32, -1, 0xFFFFFFFF, true},
      {ZeProperty::kU64, -1, 0xFFFFFFFFFFFFFFFF, true},  // sign-extended
      {ZeProperty::kF32, 7, sevenBits, true},
      {ZeProperty::kVector3, 1, 0, false},
  };
  for (const Case& c : cases) {
    alignas(16) u64 storage[2] = {};
    ZeProperty p;
    p.initMember(nullptr, c.type, "v", storage);
    EXPECT_EQ(p.setFromInteger(c.value), c.written);
    EXPECT_EQ(storage[0], c.expectedBits) << ZeProperty::typeName(c.type);
  }
  f64 d = 0;
  ZeProperty p;
  p.initMember(nullptr, ZeProperty::kF64, "d", &d);
  p.setFromInteger(-3);
  EXPECT_EQ(d, -3.0);
  EXPECT_EQ(p.getAsFloat(), -3.0);
}

TEST(ZePropertyConversion, VectorView) {
  u32 color = 0;
  ZeProperty c;
  c.initMember(nullptr, ZeProperty::kColor, "c", &color);
  EXPECT_TRUE(c.setFromVector4({2, 0.5f, 0, 1}));
  EXPECT_EQ(color, 0xFFFF7F00u);  // alpha 255, red 255, green 127, blue 0
  c.setFromVector4({-1, 0.0f / 0.0f, 1, 0.25f});
  EXPECT_EQ(color, 0x3F0000FFu);  // negative and NaN channels give 0
  color = 0x80FF3300;
  const ZeVector4 v = c.getAsVector4();
  EXPECT_FLOAT_EQ(v.x, 1.0f);
  EXPECT_FLOAT_EQ(v.y, 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(v.z, 0.0f);
  EXPECT_FLOAT_EQ(v.w, 128 / 255.0f);

  ZeRangeF rf;
  ZeProperty prf;
  prf.initMember(nullptr, ZeProperty::kRangeF, "rf", &rf);
  prf.setFromVector4({5, 2, 0, 0});
  EXPECT_EQ(rf.mStart, 2.0f);
  EXPECT_EQ(rf.mLength, 3.0f);
  EXPECT_EQ(prf.getAsVector4(), ZeVector4(2, 5, 0, 0));

  ZeRange r;
  ZeProperty pr;
  pr.initMember(nullptr, ZeProperty::kRange, "r", &r);
  pr.setFromVector4({7.9f, -3.2f, 0, 0});
  EXPECT_EQ(r.mStart, -3);
  EXPECT_EQ(r.mLength, 10);
  EXPECT_EQ(pr.getAsVector4(), ZeVector4(-3, 7, 0, 0));

  ZeRangeU16 ru;
  ZeProperty pru;
  pru.initMember(nullptr, ZeProperty::kRangeU16, "ru", &ru);
  pru.setFromVector4({300, 100, 0, 0});
  EXPECT_EQ(ru.mStart, 100);
  EXPECT_EQ(ru.mLength, 200);

  ZeVector3 v3(0, 0, 0, 42);
  ZeProperty p3;
  p3.initMember(nullptr, ZeProperty::kVector3, "v3", &v3);
  p3.setFromVector4({1, 2, 3, 4});
  EXPECT_EQ(v3.w, 42.0f);  // the spare word is left alone
  EXPECT_EQ(p3.getAsVector4(), ZeVector4(1, 2, 3, 0));

  f32 f2[2] = {};
  ZeProperty p2;
  p2.initMember(nullptr, ZeProperty::kEaseCurve, "e", f2);
  p2.setFromVector4({6, 7, 8, 9});
  EXPECT_EQ(p2.getAsVector4(), ZeVector4(6, 7, 0, 0));

  ZeQuaternion q;
  ZeProperty pq;
  pq.initMember(nullptr, ZeProperty::kQuaternion, "q", &q);
  EXPECT_FALSE(pq.setFromVector4({1, 2, 3, 4}));
  EXPECT_EQ(q.w, 1.0f);
  EXPECT_EQ(pq.getAsVector4(), ZeVector4(0, 0, 0, 0));
}

TEST(ZePropertyConversion, MatrixView) {
  f32 m33[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  ZeProperty p33;
  p33.initMember(nullptr, ZeProperty::kFloat3x3, "m", m33);
  const ZeMatrix a = p33.getAsMatrix44();
  EXPECT_EQ(a[0], ZeVector4(1, 2, 3, 0));
  EXPECT_EQ(a[2], ZeVector4(7, 8, 9, 0));
  EXPECT_EQ(a[3], ZeVector4(0, 0, 0, 1));

  f32 m43[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ZeProperty p43;
  p43.initMember(nullptr, ZeProperty::kFloat4x3, "m", m43);
  const ZeMatrix b = p43.getAsMatrix44();
  EXPECT_EQ(b[3], ZeVector4(10, 11, 12, 1));
  EXPECT_EQ(b[1][3], 0.0f);

  ZeMatrix source;
  for (int i = 0; i < 16; ++i) source[i / 4][i % 4] = f32(i + 20);
  EXPECT_TRUE(p33.setFromMatrix44(source));
  EXPECT_EQ(m33[3], 24.0f);  // row 1, column 0
  EXPECT_EQ(m33[8], 30.0f);
  f32 m44[16] = {};
  ZeProperty p44;
  p44.initMember(nullptr, ZeProperty::kHermiteCurve, "h", m44);
  p44.setFromMatrix44(source);
  EXPECT_EQ(m44[15], 35.0f);
  EXPECT_EQ(p44.getAsMatrix44()[3], source[3]);

  u32 other = 0;
  ZeProperty po;
  po.initMember(nullptr, ZeProperty::kU32, "o", &other);
  EXPECT_EQ(po.getAsMatrix44()[0], ZeVector4(1, 0, 0, 0));
  EXPECT_FALSE(po.setFromMatrix44(source));
}

// Shapes with spare words: gets and sets copy only the meaningful floats.
TEST(ZePropertyMember, PaddedShapesKeepTheirSpareWords) {
  struct Case {
    u16 type;
    u32 floats;
    std::vector<int> meaningful;
  };
  const Case cases[] = {
      {ZeProperty::kCapsule, 12, {0, 1, 2, 4, 5, 6, 8}},
      {ZeProperty::kCylinder, 16, {0, 1, 2, 4, 8, 9, 10}},
      {ZeProperty::kObb, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {ZeProperty::kTriangle, 12, {0, 1, 2, 4, 5, 6, 8, 9, 10}},
      {ZeProperty::kSphere, 4, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    f32 stored[20], incoming[20];
    for (int i = 0; i < 20; ++i) {
      stored[i] = -1.0f;
      incoming[i] = f32(i + 1);
    }
    ZeProperty p;
    p.initMember(nullptr, c.type, "shape", stored);
    ASSERT_TRUE(p.setValue(incoming, c.floats * 4)) << ZeProperty::typeName(c.type);
    f32 out[20];
    for (f32& f : out) f = -7.0f;
    ASSERT_TRUE(p.getValue(out, c.floats * 4));
    for (u32 i = 0; i < c.floats; ++i) {
      const bool used = std::find(c.meaningful.begin(), c.meaningful.end(), int(i)) != c.meaningful.end();
      EXPECT_EQ(stored[i], used ? f32(i + 1) : -1.0f) << ZeProperty::typeName(c.type) << " float " << i;
      EXPECT_EQ(out[i], used ? f32(i + 1) : -7.0f) << ZeProperty::typeName(c.type) << " float " << i;
    }
  }
}

TEST(ZePropertyMember, TextsShareBodies) {
  propHolder h;
  ZePropertyList list;
  ZeProperty* text = list.addMember(&h, "mText", ZeProperty::kString, &h.mText);
  ZeProperty* texts = list.addArray(&h, "mTexts", ZeProperty::kString, h.mTexts);
  ZeProperty* ctext = list.addMember(&h, "mpCText", ZeProperty::kCString, &h.mpCText);
  EXPECT_STREQ(text->getString(), "");  // the empty text reads as ""
  ZeString value("door");
  EXPECT_TRUE(text->setString(value));
  EXPECT_EQ(h.mText.getBody(), value.getBody());
  EXPECT_EQ(value.getRefCount(), 2);
  EXPECT_STREQ(text->getString(), "door");
  EXPECT_TRUE(text->setString(ZeString()));
  EXPECT_EQ(value.getRefCount(), 1);

  texts->mIndex = 1;
  EXPECT_TRUE(texts->setString(value));
  EXPECT_STREQ(h.mTexts[1].getText(), "door");
  texts->mIndex = 2;
  DiagnosticsCapture diagnostics;
  EXPECT_FALSE(texts->setString(value));
  EXPECT_STREQ(texts->getString(), "");

  EXPECT_STREQ(ctext->getString(), "fixed");
  EXPECT_FALSE(ctext->setString(value));  // it could not keep the text alive
  h.mpCText = nullptr;
  EXPECT_STREQ(ctext->getString(), "");
  EXPECT_FALSE(text->setU64(1));
  diagnostics.take();
}

TEST(ZePropertyMember, ObjectsArePointerWideAndOfTheRightClass) {
  propHolder h;
  propTarget target;
  propOther other;
  ZePropertyList list;
  ZeProperty* typed = list.addMember(&h, "mpTarget", ZeProperty::kClassRef, &h.mpTarget);
  ZeProperty* any = list.addMember(&h, "mpAny", ZeProperty::kClassRef, &h.mpAny);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->mpClass, &propTarget::DTI);
  EXPECT_TRUE(typed->setObject(&target));
  EXPECT_EQ(h.mpTarget, &target);
  EXPECT_EQ(typed->getObject(), &target);
  DiagnosticsCapture diagnostics;
  EXPECT_FALSE(typed->setObject(&other));
  EXPECT_NE(diagnostics.take().find("wrong class"), std::string::npos);
  EXPECT_EQ(h.mpTarget, &target);
  EXPECT_TRUE(typed->setObject(nullptr));
  EXPECT_EQ(h.mpTarget, nullptr);

  // A pointer with bits above 32 survives a write and a read.
  auto* high = reinterpret_cast<ZeObject*>(uintptr_t(0x00007F1234567890ull));
  EXPECT_TRUE(any->setObject(high));
  EXPECT_EQ(h.mpAny, high);
  EXPECT_EQ(any->getObject(), high);
  EXPECT_EQ(any->getU64(), 0x00007F1234567890ull);
  h.mpAny = nullptr;
}

TEST(ZePropertyMember, EmbeddedObjectArraysStepByInstanceSize) {
  struct Owner : ZeObject {
    propTarget mParts[3];
  } owner;
  for (int i = 0; i < 3; ++i) owner.mParts[i].mTag = i + 1;
  ZePropertyList list;
  ZeProperty* single = list.addMember(&owner, "mParts", ZeProperty::kClass, &owner.mParts[0]);
  ZeProperty* array = list.addArray(&owner, "mParts", ZeProperty::kClass, owner.mParts);
  EXPECT_EQ(single->getObject(), &owner.mParts[0]);
  array->mIndex = 2;
  EXPECT_EQ(array->getObject(), &owner.mParts[2]);
  array->mIndex = 3;
  EXPECT_EQ(array->getObject(), nullptr);
  DiagnosticsCapture diagnostics;
  EXPECT_FALSE(single->setObject(&owner.mParts[1]));  // an embedded object cannot be replaced
  diagnostics.take();
}

TEST(ZePropertyAccessor, ValueShapes) {
  propHolder h;
  ZePropertyList list;
  ZeProperty* hp = list.addAccessor<&propHolder::getHp, &propHolder::setHp>(&h, "Hp", ZeProperty::kS32);
  EXPECT_EQ(hp->mAttribute, ZeProperty::kAttrAccessor);
  EXPECT_EQ(hp->getAsInteger(), 100);
  EXPECT_TRUE(hp->setFromInteger(-5));
  EXPECT_EQ(h.mHp, -5);

  ZeProperty* byValue =
      list.addAccessor<&propHolder::getAngle, &propHolder::setAngle>(&h, "mAngle", ZeProperty::kVector3);
  ZeProperty* byBuffer =
      list.addAccessor<&propHolder::fillAngle, &propHolder::storeAngle>(&h, "Angle2", ZeProperty::kVector3);
  ZeVector3 out(0, 0, 0, -1);
  ASSERT_TRUE(byValue->get(&out));
  EXPECT_EQ(out, ZeVector3(1, 2, 3));
  EXPECT_EQ(out.w, -1.0f);
  EXPECT_TRUE(byBuffer->set(ZeVector3(4, 5, 6, 7)));
  EXPECT_EQ(h.mAngle, ZeVector3(4, 5, 6));
  EXPECT_EQ(byBuffer->getAsVector4(), ZeVector4(4, 5, 6, 0));
  byValue->setFromVector4({7, 8, 9, 1});
  EXPECT_EQ(h.mAngle, ZeVector3(7, 8, 9));

  // Without a setter the value is shown but never changed.
  ZeProperty* computed = list.addAccessor<&propHolder::getComputed>(&h, "Computed", ZeProperty::kU32);
  EXPECT_EQ(computed->getU32(), 7u);
  EXPECT_TRUE(computed->setU32(8));
  EXPECT_EQ(computed->getU32(), 7u);
}

TEST(ZePropertyAccessor, IndexedValuesAndCounts) {
  propHolder h;
  ZePropertyList list;
  ZeProperty* weights =
      list.addArrayAccessor<&propHolder::getWeight, &propHolder::setWeight, &propHolder::getWeightNum,
                            &propHolder::setWeightNum>(&h, "mWeight", ZeProperty::kF32);
  EXPECT_EQ(weights->mAttribute, ZeProperty::kAttrAccessor | ZeProperty::kAttrArray);
  EXPECT_EQ(weights->getCount(), 3u);
  weights->mIndex = 2;
  EXPECT_EQ(weights->getF32(), 2.5f);
  EXPECT_TRUE(weights->setF32(9.0f));
  EXPECT_EQ(h.mWeights[2], 9.0f);
  EXPECT_TRUE(weights->setCount(1));
  EXPECT_EQ(h.mWeightNum, 1u);
  DiagnosticsCapture diagnostics;
  EXPECT_FALSE(weights->setF32(1.0f));  // index 2 is no longer below the count
  EXPECT_EQ(weights->getF32(), 0.0f);
  diagnostics.take();
  EXPECT_EQ(h.mWeights[2], 9.0f);
}

TEST(ZePropertyAccessor, ObjectsAndTexts) {
  propHolder h;
  propTarget target;
  propOther other;
  ZePropertyList list;
  ZeProperty* parts =
      list.addArrayAccessor<&propHolder::getPart, &propHolder::setPart, &propHolder::getPartNum>(
          &h, "mpPart", ZeProperty::kClassRef);
  parts->mIndex = 1;
  EXPECT_TRUE(parts->setObject(&target));
  EXPECT_EQ(h.mParts[1], &target);
  EXPECT_EQ(parts->getObject(), &target);
  DiagnosticsCapture diagnostics;
  EXPECT_FALSE(parts->setObject(&other));  // the setter's class is checked
  parts->mIndex = 2;
  EXPECT_FALSE(parts->setObject(&target));
  EXPECT_EQ(parts->getObject(), nullptr);
  diagnostics.take();
  EXPECT_EQ(h.mParts[1], &target);

  // An accessor array without a count getter has no readable element.
  ZeProperty noCount = *parts;
  noCount.mpCountGetter = nullptr;
  noCount.mIndex = 1;
  EXPECT_EQ(noCount.getObject(), nullptr);

  ZeProperty* label =
      list.addAccessor<&propHolder::getLabel, &propHolder::setLabel>(&h, "Label", ZeProperty::kString);
  EXPECT_STREQ(label->getString(), "");
  ZeString text("gate");
  EXPECT_TRUE(label->setString(text));
  EXPECT_EQ(h.mLabel.getBody(), text.getBody());
  EXPECT_STREQ(label->getString(), "gate");

  ZeProperty* name =
      list.addAccessor<&propHolder::getName, &propHolder::setNameText>(&h, "Name", ZeProperty::kCString);
  EXPECT_STREQ(name->getString(), "holder");
  EXPECT_TRUE(name->setString(ZeString("plain")));
  EXPECT_STREQ(h.mLabel.getText(), "plain");
}

TEST(ZePropertyAccessor, EventsAndMarkers) {
  propHolder h;
  ZePropertyList list;
  ZeProperty* reset = list.addEvent<&propHolder::reset>(&h, "Reset");
  ZeProperty* jump = list.addEvent32<&propHolder::jump>(&h, "Jump", 0xC0FFEE);
  ZeProperty* group = list.addMarker(&h, ZeProperty::kGroup, "Door", 6);
  EXPECT_EQ(reset->mType, ZeProperty::kEvent);
  reset->invokeEvent();
  reset->invokeEvent();
  EXPECT_EQ(h.mResets, 2);
  jump->invokeEvent();
  EXPECT_EQ(h.mLastArgument, 0xC0FFEEu);
  group->invokeEvent();
  EXPECT_EQ(group->valueSize(), 0u);
  EXPECT_EQ(group->mAttribute, 6);
  EXPECT_STREQ(group->mpName, "Door");
}

TEST(ZePropertyValue, PropertyRecordsAndLists) {
  ZeProperty records[2];
  records[1].mpName = "old";
  ZePropertyList inner;
  ZeProperty described;
  described.initMember(nullptr, ZeProperty::kU8, "first", nullptr);
  inner.add(described);
  described.mpName = "second";
  inner.add(described);

  ZeProperty byRecord;
  byRecord.initMemberArray(nullptr, ZeProperty::kProperty, "records", records, 2);
  byRecord.mIndex = 1;
  ZeProperty fetched;
  ASSERT_TRUE(byRecord.getProperty(&fetched));
  EXPECT_STREQ(fetched.mpName, "old");
  described.mpName = "new";
  EXPECT_TRUE(byRecord.setProperty(described));
  EXPECT_STREQ(records[1].mpName, "new");

  ZeProperty byList;
  byList.initMember(nullptr, ZeProperty::kPropertyList, "list", &inner);
  byList.mIndex = 1;
  ASSERT_TRUE(byList.getProperty(&fetched));
  EXPECT_STREQ(fetched.mpName, "second");
  described.mpName = "replaced";
  described.mType = ZeProperty::kF32;
  EXPECT_TRUE(byList.setProperty(described));
  EXPECT_EQ(inner.count(), 2u);
  EXPECT_STREQ(inner.getAt(1)->mpName, "replaced");
  EXPECT_EQ(inner.getAt(1)->mpOlder, inner.getAt(0));  // kept its place
  EXPECT_EQ(inner.getNewest(), inner.getAt(1));
  byList.mIndex = 5;
  EXPECT_FALSE(byList.getProperty(&fetched));
  described.mpName = "appended";
  EXPECT_TRUE(byList.setProperty(described));
  EXPECT_EQ(inner.count(), 3u);
  EXPECT_STREQ(inner.getNewest()->mpName, "appended");
}

namespace {
class propCustom : public ZePropertyCustomType {
public:
  explicit propCustom(const char* name) : mpTypeName(name) {}
  const char* getTypeName() const override { return mpTypeName; }
  u32 write(const ZeProperty*, ZePropertyText*, u32) override { return 0; }
  void read(ZeProperty*, const ZePropertyText*, u32) override {}
  const char* mpTypeName;
};
}  // namespace

TEST(ZePropertyCustom, SlotsGiveCodesAndTheTableIsBounded) {
  propCustom resource("resource"), motion("motion");
  const s32 first = ZeProperty::registerCustomType(&resource);
  const s32 second = ZeProperty::registerCustomType(&motion);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(ZeProperty::findCustomType("motion"), &motion);
  EXPECT_EQ(ZeProperty::findCustomType("Motion"), nullptr);
  EXPECT_EQ(ZeProperty::getCustomType(u16(ZeProperty::kCustom + second)), &motion);
  EXPECT_EQ(ZeProperty::getCustomType(ZeProperty::kU32), nullptr);
  EXPECT_EQ(ZeProperty::getCustomType(200), nullptr);

  propHolder h;
  propTarget target;
  ZePropertyList list;
  propTarget* pointer = nullptr;
  ZeProperty* field = list.addCustom(&h, "mpMotion", "motion", &pointer);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->mType, ZeProperty::kCustom + second);
  EXPECT_TRUE(field->setObject(&target));
  EXPECT_EQ(pointer, &target);
  EXPECT_EQ(field->getObject(), &target);
  ZeProperty* unknown = list.addCustom(&h, "mpOther", "nothing", &pointer);
  EXPECT_EQ(unknown->mType, ZeProperty::kCustom);
  ZeProperty* accessor =
      list.addCustomAccessor<&propHolder::getPart>(&h, "Part", "resource", ZeProperty::kAttrNotStored);
  EXPECT_EQ(accessor->mType, ZeProperty::kCustom + first);
  EXPECT_EQ(accessor->mAttribute, ZeProperty::kAttrNotStored | ZeProperty::kAttrAccessor);

  std::vector<propCustom> fillers(ZeProperty::kCustomTypeCount, propCustom("filler"));
  std::vector<propCustom*> registered;
  for (propCustom& f : fillers)
    if (ZeProperty::registerCustomType(&f) >= 0) registered.push_back(&f);
  EXPECT_EQ(registered.size(), ZeProperty::kCustomTypeCount - 2);
  for (propCustom* f : registered) ZeProperty::unregisterCustomType(f);
  ZeProperty::unregisterCustomType(&resource);
  ZeProperty::unregisterCustomType(&motion);
  EXPECT_EQ(ZeProperty::findCustomType("motion"), nullptr);
}

TEST(ZePropertyArray, StoredThroughItsProperties) {
  int destroyed = 0;
  struct Counted : ZeObject {
    explicit Counted(int* counter) : mpCounter(counter) {}
    ~Counted() override { ++*mpCounter; }
    int* mpCounter;
  };
  ZeArray array;
  array.mAutoDelete = true;
  array.push(new Counted(&destroyed));
  array.push(new Counted(&destroyed));
  ZePropertyList list;
  array.registerProperties(&list);
  ASSERT_EQ(list.count(), 3u);
  EXPECT_STREQ(list.getAt(0)->mpName, "mAutoDelete");
  EXPECT_EQ(list.getAt(1)->mAttribute, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  ZeProperty* elements = list.findByName("mpArray");
  ASSERT_NE(elements, nullptr);
  EXPECT_EQ(elements->mAttribute, 0xA0);
  EXPECT_EQ(elements->getCount(), 2u);

  EXPECT_TRUE(elements->setCount(4));  // an owning array destroys what it held first
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(array.mLength, 4u);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(array.mpArray[i], nullptr);
  auto* fresh = new Counted(&destroyed);
  elements->mIndex = 3;
  EXPECT_TRUE(elements->setObject(fresh));
  EXPECT_EQ(array.mpArray[3], fresh);
  EXPECT_EQ(elements->getObject(), fresh);
  elements->mIndex = 4;
  DiagnosticsCapture diagnostics;
  EXPECT_FALSE(elements->setObject(fresh));
  diagnostics.take();
  EXPECT_EQ(elements->getObject(), nullptr);
}
