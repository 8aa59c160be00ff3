// Builds small object trees of core classes and the sample class and saves
// them through ZeObjectSerializer in both forms.
#include "tools/docwrite/DocWriter.h"

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/io/ZeTime.h"
#include "core/unit/sUnit.h"
#include "tools/docwrite/DocSample.h"

DOC_SAMPLE_DEFINE()

namespace {

constexpr u16 kDocTag = 1;
constexpr u16 kDocOtherTag = 101;

void addBoth(std::vector<DocFile>& out, const char* name, ZeObject* root, u16 tag, u32 kind = 0) {
  {
    ZeMemoryStream stream;
    ZeObjectSerializer serializer;
    if (serializer.saveBinary(&stream, tag, root, kind)) out.push_back({std::string(name) + ".bin", writtenBytes(stream)});
  }
  {
    ZeMemoryStream stream;
    ZeObjectSerializer serializer;
    const char* title = kind == ZeObjectSerializer::kKindConfig ? ZeObjectSerializer::kConfigName
                                                                : ZeObjectSerializer::kSceneName;
    if (serializer.saveXml(&stream, title, root, kind)) out.push_back({std::string(name) + ".xml", writtenBytes(stream)});
  }
}

// A curve with one key of every interpolation kind.
ZeFCurve* makeCurve(f32 scale) {
  auto* curve = new ZeFCurve;
  curve->mDefaultValue = scale;
  curve->mKeys.deleteAll();
  for (u32 i = 0; i <= ZeFCurve::kHermite; ++i) {
    auto* key = new ZeFCurve::Key;
    key->frame = s32(i * 10);
    key->interpolation = i;
    key->value = scale * f32(i);
    key->rtany = 0.5f, key->ltany = -0.5f, key->right = 1, key->left = 2, key->rtanx = 3, key->ltanx = 4;
    curve->mKeys.push(key);
  }
  return curve;
}

void fillSample(docSample& s, const char* name, u32 seed) {
  s.mName = name;
  s.mEnable = seed & 1;
  s.mS8 = s8(-3 - s32(seed));
  s.mU16 = u16(60000 + seed);
  s.mS32 = -70000 * s32(seed + 1);
  s.mU64 = 0xFEDCBA9876543210ull + seed;
  s.mF32 = 1.25f * f32(seed + 1);
  s.mF64 = -3.5 * (seed + 1);
  s.mColor = 0x80402010u + seed;
  s.mRect[0] = -1, s.mRect[1] = 2, s.mRect[2] = 640, s.mRect[3] = 480;
  s.mPos = ZeVector3(1, 2, 3);
  s.mRot = ZeQuaternion{0, 0, 0.7071f, 0.7071f};
  for (int i = 0; i < 16; ++i) (&s.mMatrix.m[0].x)[i] = f32(i % 5 == 0);
  s.mTime = ZeTime::fromCalendar(2010, 3, 14, 15, 9, 26);
  for (int i = 0; i < 4; ++i) s.mSphere[i] = f32(i + 1);
  for (int i : {0, 1, 2, 4, 5, 6, 8}) s.mCapsule[i] = f32(i) * 0.5f;
  for (int i = 0; i < 19; ++i) s.mObb[i] = f32(i) * 0.25f;
  for (int i : {0, 1, 2}) s.mRay[i] = f32(i);
  s.mRay[6] = 1;
  s.mRangeU16.mStart = 3, s.mRangeU16.mLength = 12;
  for (int i = 0; i < 16; ++i) s.mHermite[i] = f32(i) / 16;
  for (int i = 0; i < 4; ++i) s.mIds[i] = u16(100 + i + seed);
  s.mWeights = {0.25f, 0.5f, 0.75f};
  s.mConfig = 7 + seed;
}

// The sample with everything: a curve, links to a child (twice, so one is a
// reference) whose parent link points back, keys in an owning array, a
// property reference into the curve and a custom value naming one key.
void addSamples(std::vector<DocFile>& out) {
  docRegisterTypes();
  docSample root, child;
  fillSample(root, "root \"sample\" <&>", 0);
  fillSample(child, "child", 1);
  root.mpCurve = makeCurve(2);
  root.mpLinks[0] = root.mpLinks[2] = &child;
  child.mpParent = &root;
  root.mKeys.mAutoDelete = true;
  for (int i = 0; i < 3; ++i) {
    auto* key = new ZeFCurve::Key;
    key->frame = i * 5;
    key->value = f32(i);
    root.mKeys.push(key);
  }
  root.mpKey = static_cast<ZeFCurve::Key*>(root.mKeys.at(1));
  ZePropertyList curveList;
  root.mpCurve->registerProperties(&curveList);
  if (ZeProperty* target = curveList.findProperty(ZeProperty::kF32, "mDefaultValue")) {
    root.mTarget = *target;
    root.mTarget.mpNewer = root.mTarget.mpOlder = nullptr;
  }
  addBoth(out, "sample", &root, kDocTag);
  addBoth(out, "sample-config", &root, kDocTag, ZeObjectSerializer::kKindConfig);
  // A tree of samples that share one curve.
  docSample a, b;
  fillSample(a, "a", 2);
  fillSample(b, "b", 3);
  a.mpLinks[0] = &b;
  b.mpParent = &a;
  a.mpCurve = b.mpCurve = root.mpCurve;
  addBoth(out, "sample-shared", &a, kDocOtherTag);
  delete root.mpCurve;
}

void addCurves(std::vector<DocFile>& out) {
  ZeFCurve* curve = makeCurve(1);
  addBoth(out, "curve", curve, kDocTag);
  // A curve whose key list names the curve itself: readers hand back the curve without it.
  curve->mKeys.push(curve);
  addBoth(out, "curve-self", curve, kDocTag);
  curve->mKeys.eraseAt(curve->mKeys.mLength - 1);
  delete curve;

  ZeHeapArray curves;
  curves.mAutoDelete = true;
  for (int i = 0; i < 3; ++i) curves.push(makeCurve(f32(i + 1)));
  addBoth(out, "curves", &curves, kDocOtherTag);

  sUnit::MoveLine line;
  addBoth(out, "moveline", &line, kDocTag);
}

}  // namespace

std::vector<DocFile> docWriteSeeds() {
  std::vector<DocFile> out;
  addCurves(out);
  addSamples(out);
  return out;
}
