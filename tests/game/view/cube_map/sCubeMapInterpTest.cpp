// The cube-map interpolation: its volumes, its resource in both file forms
// and the record it writes into a model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/pawn/character/uNoxModel.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "render/resource/rTexture.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"
#include "resource/sResource.h"
#include "tools/stage/StageLightLinks.h"

namespace {

using CM = sCubeMapInterp;

// Each kind is checked at points inside its full core, within its fade band and just past its end.
// The sphere's distances take effect without another updateWorld(), while the box is rebuilt with
// updateWorld() after each change to its faces, centre or fade start.
TEST(CubeMapVolumes, FalloffPerKind) {
  CM::SphereIntensity sphere;
  sphere.mPos = ZeVector3(100, 0, 0);
  sphere.mStart = 100.0f;
  sphere.mEnd = 600.0f;
  sphere.mIntensity = 0.8f;
  sphere.updateWorld();
  // The sphere sits at x = 100 and the points lie along z from it, so the first column is the true
  // distance. 350 is halfway from 100 to 600, which gives half of 0.8, or 0.4. Nearer than mStart
  // the weight stays at 0.8, and from mEnd on it is 0.
  const struct {
    f32 mDistance, mWeight;
  } rows[] = {{350, 0.4f}, {600, 0.0f}, {50, 0.8f}, {700, 0.0f}};
  for (const auto& r : rows) EXPECT_FLOAT_EQ(sphere.evaluate(ZeVector3(100, 0, r.mDistance)), r.mWeight) << r.mDistance;
  // A band of no width: the full intensity up to its end.
  sphere.mStart = sphere.mEnd = 300.0f;
  // The distance equals both limits here. With an empty band the end itself still counts as
  // inside, whereas 600 in the rows above, at the end of a real band, already gives 0.
  EXPECT_EQ(sphere.evaluate(ZeVector3(100, 0, 300)), 0.8f);
  EXPECT_EQ(sphere.evaluate(ZeVector3(100, 0, 301)), 0.0f);

  CM::CuboidIntensity box;
  box.mLeftFace = box.mRightFace = box.mTopFace = box.mBottomFace = box.mFrontFace = box.mBackFace = 300.0f;
  box.mDecayStart = ZeVector3(0.5f, 0.5f, 0.5f);
  box.updateWorld();
  // Equal faces make a half size of 300, and the fade starts at 0.5 of it, at 150. A point at 225
  // is halfway between 150 and 300, so its weight is 0.5.
  EXPECT_FLOAT_EQ(box.evaluate(ZeVector3(225, 0, 0)), 0.5f);
  EXPECT_EQ(box.evaluate(ZeVector3(301, 0, 0)), 0.0f);
  EXPECT_EQ(box.evaluate(ZeVector3(100, 100, 100)), 1.0f);
  // Faces right 400 and left 200: half size 300, centre 100 along x.
  box.mRightFace = 400.0f;
  box.mLeftFace = 200.0f;
  box.updateWorld();
  ZeVector3 s;
  ASSERT_TRUE(box.getBoundingSphere(&s));
  EXPECT_FLOAT_EQ(s.x, 100.0f);
  EXPECT_EQ(box.evaluate(ZeVector3(100, 0, 0)), 1.0f);
  // The left face lies at 100 - 300 = -200, so -201 is just outside although it is less than 300
  // from the origin.
  EXPECT_EQ(box.evaluate(ZeVector3(-201, 0, 0)), 0.0f);
  // "Adjust center" keeps the box where it is.
  box.adjustCenter();
  box.updateWorld();
  // The offset of the uneven faces moves into mCenter, and both faces become the half size: left
  // 200 and right 400 turn into 300 each around x = 100. The point at 325 is again 225 from the
  // centre, so it weighs 0.5 as before.
  EXPECT_FLOAT_EQ(box.mCenter.x, 100.0f);
  EXPECT_EQ(box.mLeftFace, 300.0f);
  EXPECT_FLOAT_EQ(box.evaluate(ZeVector3(325, 0, 0)), 0.5f);
  // A fade start of 1 or more is capped at 0.99; no faces: the identity inverse.
  box.mDecayStart = ZeVector3(1.5f, 0.5f, 0.5f);
  box.updateWorld();
  // updateWorld() writes the cap back into the field. A start of 1 would leave no band between the
  // start of the fade and the face.
  EXPECT_EQ(box.mDecayStart.x, 0.99f);
  box.mLeftFace = box.mRightFace = box.mTopFace = box.mBottomFace = box.mFrontFace = box.mBackFace = 0.0f;
  box.updateWorld();
  // A box with no extent has no scale to invert. The last row holds no translation either,
  // although mCenter.x was 100 above.
  EXPECT_EQ(box.mInvBoxMatrix.m[0], ZeVector4(1, 0, 0, 0));
  EXPECT_EQ(box.mInvBoxMatrix.m[3], ZeVector4(0, 0, 0, 1));
  // The angles read back.
  box.setAngle(ZeVector3(0, 0, 3.14159265f / 4));
  ZeVector3 a;
  box.getAngle(&a);
  // Angles are in radians, and they read back without an updateWorld() in between.
  EXPECT_NEAR(a.z, 3.14159265f / 4, 1e-5f);
  EXPECT_NEAR(a.x, 0.0f, 1e-6f);

  CM::CapsuleIntensity capsule;
  capsule.mPosA = ZeVector3(0, 0, 0);
  capsule.mPosB = ZeVector3(1000, 0, 0);
  capsule.mStart = 100.0f;
  capsule.mEnd = 300.0f;
  capsule.updateWorld();
  // The distance is taken to the nearest point of the segment, here (500, 0, 0), so it is 200 and
  // lies halfway between 100 and 300. Past an end the nearest point is the end itself: x = 1301 is
  // 301 from mPosB and gets nothing.
  EXPECT_FLOAT_EQ(capsule.evaluate(ZeVector3(500, 200, 0)), 0.5f);
  EXPECT_EQ(capsule.evaluate(ZeVector3(1301, 0, 0)), 0.0f);
  // Bounding spheres and overlaps.
  ASSERT_TRUE(capsule.getBoundingSphere(&s));
  // The sphere is packed as centre in x, y, z and radius in w. The radius is half the segment plus
  // mEnd: 500 + 300 = 800.
  EXPECT_EQ(s, ZeVector3(500, 0, 0, 800));
  // The capsule reaches x = 1000 + 300 = 1300. A sphere of radius 100 at 1400 just touches it, and
  // touching counts as an overlap; at 1401 there is a gap of 1.
  EXPECT_TRUE(capsule.overlapsSphere(ZeSphere(ZeVector3(1400, 0, 0), 100)));
  EXPECT_FALSE(capsule.overlapsSphere(ZeSphere(ZeVector3(1401, 0, 0), 100)));
  // The empty band above left mEnd at 300. With 600 the sphere, still centred on x = 100, reaches
  // x = 700, between the two boxes' near faces at 701 and 699.
  sphere.mEnd = 600.0f;
  EXPECT_FALSE(sphere.overlapsBox(ZeAABB(ZeVector3(701, 0, 0), ZeVector3(800, 10, 10))));
  EXPECT_TRUE(sphere.overlapsBox(ZeAABB(ZeVector3(699, 0, 0), ZeVector3(800, 10, 10))));
  CM::GlobalIntensity global;
  EXPECT_TRUE(global.overlapsBox(ZeAABB()));
  EXPECT_EQ(global.evaluate(ZeVector3(1e6f, 0, 0)), 1.0f);
  CM::Intensity* base = &global;
  EXPECT_EQ(base->getType(), 1u);
  EXPECT_EQ(capsule.getType(), 4u);
  EXPECT_EQ(box.getType(), 5u);
  // Neither field was set on this sphere, so these are the defaults that a new volume starts with.
  EXPECT_EQ(sphere.mPriority, 20u);
  EXPECT_EQ(sphere.mEnvScale, ZeVector4(1, 1, 1, 1));
}

// A map's coefficients become the factors; a bake's foreign resource clears
// its map, an intensity's keeps the old one.
TEST(CubeMapVolumes, MapsAndFactors) {
  // The test owns the reference that new gives it, and setCubeMap() adds one for each holder. Each
  // coefficient equals its own index, so a factor shows directly where it was read from.
  auto* t = new rTexture;
  t->setPath("stage\\s100\\cube\\c0");
  for (u32 k = 0; k < 27; ++k) t->mCubeBlock[k] = f32(k);
  auto* schedule = new rScheduler;
  CM::SphereIntensity sphere;
  ZeVector4 f[9];
  EXPECT_FALSE(sphere.getSHFactors(0, f));
  sphere.setCubeMap(t);
  ASSERT_TRUE(sphere.getSHFactors(0, f));
  // The 27 coefficients are three channels of nine, and each channel fills three vectors as 4 + 4
  // + 1. The second channel therefore starts at f[3] with coefficient 9, and the last coefficient,
  // 26, lands alone in f[8].x.
  EXPECT_EQ(f[0], ZeVector4(0, 1, 2, 3));
  EXPECT_EQ(f[3], ZeVector4(9, 10, 11, 12));
  EXPECT_EQ(f[8].x, 26.0f);
  EXPECT_EQ(sphere.mName, "stage\\s100\\cube\\c0");
  sphere.setCubeMap(schedule);
  // Null is turned down just like the schedule, so the setter cannot be used to take an
  // intensity's map away.
  sphere.setCubeMap(nullptr);
  EXPECT_EQ(sphere.getCubeMap(), t);

  CM::BakeInfo bake;
  bake.setCubeMap(t);
  EXPECT_EQ(bake.getCubeMap(), t);
  // Clearing also gives back the bake's reference to the texture, which is why the count below is
  // 2 and not 3.
  bake.setCubeMap(schedule);
  EXPECT_EQ(bake.getCubeMap(), nullptr);
  // Sizes go up to the next power of two with a floor of 64: 65 becomes 128, and 10 becomes 64.
  // 8193 is stored unchanged instead of going up to 16384.
  const struct {
    u32 mIn, mStored;
  } sizes[] = {{65, 128}, {1000, 1024}, {64, 64}, {10, 64}, {8193, 8193}};
  for (const auto& r : sizes) {
    bake.setCubeMapSize(r.mIn);
    EXPECT_EQ(bake.getCubeMapSize(), r.mStored) << r.mIn;
  }
  EXPECT_EQ(t->mRefCount, 2);  // ours and the sphere's
  schedule->release();
  t->release();
}

// The caller owns the returned resource and must release it, while the elements added to it belong
// to the resource. The order of the calls fixes the indices that expectSample() reads: 0 global, 1
// sphere, 2 box. Priority 7 differs from the default 20, so a load that lost the field would be
// noticed.
CM::rCubeMapInterp* sampleResource() {
  auto* r = new CM::rCubeMapInterp;
  r->mMode = 4;
  auto* bake = new CM::BakeInfo;
  bake->mCenterPos = ZeVector3(1, 2, 3);
  r->addCubeMapInfo(bake);
  r->addIntensity(new CM::GlobalIntensity);
  auto* sphere = new CM::SphereIntensity;
  sphere->mPos = ZeVector3(0, 0, 500);
  sphere->mEnd = 600.0f;
  sphere->mPriority = 7;
  r->addIntensity(sphere);
  auto* box = new CM::CuboidIntensity;
  box->mTopFace = 250.0f;
  r->addIntensity(box);
  return r;
}

// A failed ASSERT leaves only this helper, not the calling test. The asserts on counts and casts
// come first because the lines after them index and dereference the results.
void expectSample(const CM::rCubeMapInterp& r) {
  ASSERT_EQ(r.getCubeMapInfoNum(), 1u);
  EXPECT_EQ(r.getCubeMapInfo(0)->mCenterPos, ZeVector3(1, 2, 3));
  ASSERT_EQ(r.getIntensityNum(), 3u);
  EXPECT_TRUE(r.getIntensity(0)->castTo<CM::GlobalIntensity>());
  auto* sphere = r.getIntensity(1)->castTo<CM::SphereIntensity>();
  ASSERT_TRUE(sphere);
  EXPECT_EQ(sphere->mPos, ZeVector3(0, 0, 500));
  EXPECT_EQ(sphere->mEnd, 600.0f);
  EXPECT_EQ(sphere->mPriority, 7u);
  auto* box = r.getIntensity(2)->castTo<CM::CuboidIntensity>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->mTopFace, 250.0f);
  EXPECT_EQ(r.mMode, 4u);
}

TEST(CubeMapResource, BinaryAndXmlFormsRoundTrip) {
  sResource::registerResourcePropertyType();
  CM::rCubeMapInterp* r = sampleResource();
  ZeMemoryStream out;
  ASSERT_TRUE(r->save(&out));
  std::vector<u8> bytes = writtenBytes(out);
  r->release();
  // The header, byte by byte: "QDS\0", version 6, kind 3.
  ASSERT_GE(bytes.size(), 16u);
  // Version and kind are two-byte values with the low byte first, so the kind's low byte is at
  // index 6.
  const u8 head[8] = {'Q', 'D', 'S', 0, 6, 0, 3, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), head, 8), 0);
  {
    ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    auto* back = new CM::rCubeMapInterp;
    ASSERT_TRUE(back->load(&in));
    expectSample(*back);
    back->release();
  }
  // Another kind, or the document cut short, is refused and leaves nothing.
  for (u32 cut : {u32(6), u32(bytes.size() / 2)}) {
    // The loop value also picks the case: 6 overwrites the kind byte and keeps the length, the
    // other one cuts the document in half. The file has at least 16 bytes, so its half is at least
    // 8 and never mistaken for 6.
    std::vector<u8> bad = bytes;
    if (cut == 6)
      bad[6] = 14;
    else
      bad.resize(cut);
    ZeMemoryStream in(bad.data(), u32(bad.size()), ZeMemoryStream::kReadable);
    auto* back = new CM::rCubeMapInterp;
    EXPECT_FALSE(back->load(&in)) << cut;
    EXPECT_EQ(back->getIntensityNum(), 0u) << cut;
    back->release();
  }
  // XML: written, read back, converted to binary and read again.
  auto* xml = new CM::rCubeMapInterpXml;
  {
    ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    // The qualified name bypasses the override, so the binary reader fills an object of the XML
    // class. The plain load() further down goes through the XML reader.
    ASSERT_TRUE(xml->CM::rCubeMapInterp::load(&in));
  }
  ZeMemoryStream text;
  ASSERT_TRUE(xml->save(&text));
  std::vector<u8> document = writtenBytes(text);
  const std::string asText(document.begin(), document.end());
  EXPECT_NE(asText.find("CubeMap"), std::string::npos);
  xml->release();
  auto* again = new CM::rCubeMapInterpXml;
  {
    ZeMemoryStream in(document.data(), u32(document.size()), ZeMemoryStream::kReadable);
    ASSERT_TRUE(again->load(&in));
  }
  expectSample(*again);
  ZeMemoryStream converted;
  ASSERT_TRUE(again->convertToBinary(&converted));
  expectSample(*again);  // its elements stay its own
  again->release();
  std::vector<u8> binary = writtenBytes(converted);
  ZeMemoryStream in(binary.data(), u32(binary.size()), ZeMemoryStream::kReadable);
  auto* back = new CM::rCubeMapInterp;
  ASSERT_TRUE(back->load(&in));
  expectSample(*back);
  back->release();
}

// Stage 100's document as the stage tool writes it is the fuzz target's seed;
// it loads with its two volumes on the bounce cube.
TEST(CubeMapResource, StageDocumentIsTheFuzzSeed) {
  const std::vector<u8> bytes = stagetool::cubeMapInterpFile();
  ASSERT_FALSE(bytes.empty());
  // The new document is written out before the comparison, so it is there to look at when the seed
  // differs. The temporary stream closes at the end of the statement, which completes the file.
  std::ofstream(::testing::TempDir() + "s100.cmi", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const std::string seed = std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/rCubeMapInterp/s100.cmi";
  std::ifstream in(seed, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A seed that
  // cannot be opened reads as empty and fails the comparison, since bytes is known not to be
  // empty.
  const std::vector<u8> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(held, bytes) << "the seed differs from " << ::testing::TempDir() << "s100.cmi";
  std::vector<u8> copy = bytes;
  ZeMemoryStream stream(copy.data(), u32(copy.size()), ZeMemoryStream::kReadable);
  auto* r = new CM::rCubeMapInterp;
  ASSERT_TRUE(r->load(&stream));
  ASSERT_EQ(r->getIntensityNum(), 2u);
  EXPECT_TRUE(r->getIntensity(0)->castTo<CM::GlobalIntensity>());
  EXPECT_EQ(r->getIntensity(1)->castTo<CM::SphereIntensity>()->mEnd, stagetool::kCubeCentreEnd);
  EXPECT_EQ(r->getCubeMapInfoNum(), 1u);
  r->release();
}

// Holds one system, its resource and one model at the origin. A test adds volumes to the resource,
// calls updateModel() and reads the record in the model: two maps, their weights, the powers and
// the ambient factors.
class CubeMapModel : public ::testing::Test {
protected:
  void SetUp() override {
    mpResource = new CM::rCubeMapInterp;
    mpResource->mMode = 4;
    // Without a bake description updateModel() writes only the reset record, so every test needs
    // one.
    mpResource->addCubeMapInfo(new CM::BakeInfo);
    mSystem.setResource(mpResource);
    mModel.mbCubeMapInterp = true;
  }
  void TearDown() override {
    // References are given back from the outside in: the model's slots, the system's hold on the
    // resource, the fixture's own, and last the maps.
    mModel.mpCubeMap[0].set(nullptr);
    mModel.mpCubeMap[1].set(nullptr);
    mSystem.setResource(nullptr);
    mpResource->release();
    for (rTexture* t : mMaps) t->release();
  }
  // With all coefficients equal, an expected ambient value needs only the weights and scales, not
  // the index. The fixture keeps the reference until TearDown(), so a map outlives a clear() of
  // the resource.
  rTexture* map(f32 coefficient) {
    auto* t = new rTexture;
    for (f32& c : t->mCubeBlock) c = coefficient;
    mMaps.push_back(t);
    return t;
  }
  // The resource owns the volume, so the returned pointer is good only until the resource is
  // cleared or released. Volumes are indexed in the order of these calls, which matters for a
  // global one.
  template <class T>
  T* volume(f32 intensity, u32 priority, rTexture* texture) {
    auto* v = new T;
    v->mIntensity = intensity;
    v->mPriority = priority;
    if (texture) v->setCubeMap(texture);
    mpResource->addIntensity(v);
    return v;
  }
  CM::GlobalIntensity* global(f32 intensity, rTexture* texture) {
    return volume<CM::GlobalIntensity>(intensity, 20, texture);
  }
  // A sphere at the origin whose weight at the model is its intensity.
  CM::SphereIntensity* sphere(f32 intensity, u32 priority, rTexture* texture) {
    auto* s = volume<CM::SphereIntensity>(intensity, priority, texture);
    s->mStart = 1000.0f;
    s->mEnd = 2000.0f;
    return s;
  }
  CM mSystem;
  CM::rCubeMapInterp* mpResource = nullptr;
  uNoxModel mModel;
  std::vector<rTexture*> mMaps;
};

TEST_F(CubeMapModel, GlobalAloneFillsBothSlots) {
  rTexture* g = map(1.0f);
  global(0.7f, g);
  mSystem.updateModel(&mModel);
  EXPECT_EQ(mModel.mpCubeMap[0].get(), g);
  EXPECT_EQ(mModel.mpCubeMap[1].get(), g);
  // Slot 0 takes the volume's own weight and slot 1 the rest up to 1. Both show the same map, so
  // the ambient value comes to 0.7 * 1 + 0.3 * 1 = 1.
  EXPECT_FLOAT_EQ(mModel.mCubeMapWeight[0], 0.7f);
  EXPECT_FLOAT_EQ(mModel.mCubeMapWeight[1], 0.3f);
  EXPECT_EQ(mModel.mEnvPower[0], ZeVector4(1, 0, 0, 0));
  EXPECT_TRUE(mModel.mbAmbientValid);
  EXPECT_FLOAT_EQ(mModel.mAmbient[0].x, 1.0f);
}

// The lower priority number takes slot 0. If the numbers differ, the winner keeps its own weight
// and the other gets the rest: E at 0.9 leaves 0.1, and D at 0.5 leaves 0.5. If they are equal, E,
// heavier and added first, leads, but the split is 0.5 to 0.5 instead of starting from its 0.9.
TEST_F(CubeMapModel, ChoiceByPriorityThenWeight) {
  rTexture* a = map(1.0f);
  rTexture* b = map(2.0f);
  const struct {
    const char* mWhat;
    f32 mE, mD;
    u32 mPriorityE, mPriorityD;
    f32 mWeight0, mWeight1;
    bool mSwapped;  // D's map in slot 0
  } rows[] = {
      {"equal priorities", 0.9f, 0.5f, 20, 20, 0.5f, 0.5f, false},
      {"E preferred", 0.9f, 0.5f, 10, 20, 0.9f, 0.1f, false},
      {"a lower priority wins over a heavier volume", 0.9f, 0.5f, 30, 20, 0.5f, 0.5f, true},
  };
  for (const auto& r : rows) {
    mpResource->clear();
    mpResource->addCubeMapInfo(new CM::BakeInfo);
    sphere(r.mE, r.mPriorityE, a);
    sphere(r.mD, r.mPriorityD, b);
    // updateModel() can switch this flag off, so each row sets it again.
    mModel.mbCubeMapInterp = true;
    mSystem.updateModel(&mModel);
    EXPECT_EQ(mModel.mpCubeMap[0].get(), r.mSwapped ? b : a) << r.mWhat;
    EXPECT_NEAR(mModel.mCubeMapWeight[0], r.mWeight0, 1e-6f) << r.mWhat;
    EXPECT_NEAR(mModel.mCubeMapWeight[1], r.mWeight1, 1e-6f) << r.mWhat;
  }
}

TEST_F(CubeMapModel, WhatIsNeverChosenAndWhatStops) {
  rTexture* a = map(1.0f);
  rTexture* g = map(3.0f);
  sphere(0.6f, 20, a);
  global(0.5f, g);  // not first: never chosen
  sphere(0.00005f, 1, g);  // too faint, whatever its priority
  mSystem.updateModel(&mModel);
  EXPECT_EQ(mModel.mpCubeMap[0].get(), a);
  EXPECT_EQ(mModel.mpCubeMap[1].get(), a) << "one volume and no global fill both slots";
  // Mode 4: power by light power and the system's intensity; the harmonics
  // scaled per channel.
  mpResource->getIntensity(0)->mLightPower = 2.0f;
  mpResource->getIntensity(0)->mEnvScale = ZeVector4(1, 0.5f, 0.25f, 1);
  mSystem.setIntensityScale(0.5f);
  mSystem.updateModel(&mModel);
  EXPECT_EQ(mModel.mEnvPower[0], ZeVector4(1, 0, 0, 0));
  // The same map fills both slots with weights 0.6 and 0.4. Vector 0 belongs to the first channel,
  // scaled by 1, and vector 4 to the second, scaled by 0.5, so the sums are 1.0 and 0.5.
  EXPECT_FLOAT_EQ(mModel.mAmbient[0].x, 0.6f * 1.0f + 0.4f * 1.0f);
  EXPECT_FLOAT_EQ(mModel.mAmbient[4].x, 0.6f * 0.5f + 0.4f * 0.5f);
  // A first volume without a map turns the model's cube-map lighting off.
  mpResource->clear();
  mpResource->addCubeMapInfo(new CM::BakeInfo);
  sphere(0.6f, 20, nullptr);
  mSystem.updateModel(&mModel);
  EXPECT_FALSE(mModel.mbCubeMapInterp);
  // Off, or no bake description: the reset record.
  mSystem.updateModel(&mModel);
  EXPECT_EQ(mModel.mCubeMapInterpMode, 4.0f);
  EXPECT_EQ(mModel.mEnvPower[1], ZeVector4(0, 0.5f, 0, 0));
  EXPECT_EQ(mModel.mpCubeMap[0].get(), nullptr);
  // A null model has to be accepted; returning at all is the check.
  mSystem.updateModel(nullptr);
}

TEST_F(CubeMapModel, ModelsFromJobThreads) {
  rTexture* a = map(1.0f);
  sphere(0.75f, 20, a);
  std::vector<std::unique_ptr<uNoxModel>> models;
  for (u32 i = 0; i < 100; ++i) {
    models.push_back(std::make_unique<uNoxModel>());
    models.back()->mbCubeMapInterp = true;
  }
  // The mode is switched while no job runs: before the first thread starts and after the last is
  // joined.
  mSystem.setMultiThreaded(true);
  std::vector<std::thread> jobs;
  for (u32 t = 0; t < 4; ++t)
    jobs.emplace_back([&, t] {
      // Each thread takes every fourth model from its own number on, for example 1, 5, 9 up to 97.
      // No model is written twice; what the threads share is the system, its resource and the one
      // map.
      for (u32 i = t; i < models.size(); i += 4) mSystem.updateModel(models[i].get());
    });
  for (std::thread& j : jobs) j.join();
  mSystem.setMultiThreaded(false);
  for (auto& m : models) {
    EXPECT_EQ(m->mpCubeMap[0].get(), a);
    EXPECT_FLOAT_EQ(m->mCubeMapWeight[0], 0.75f);
    // These models die with the test body, before TearDown(), so their slots are emptied here and
    // not there.
    m->mpCubeMap[0].set(nullptr);
    m->mpCubeMap[1].set(nullptr);
  }
}

}  // namespace

namespace {

TEST(CubeMapSchedulers, TheEventsMakeAndRebindEachIntensitysUnit) {
  sUnit units;
  CM system;
  ZePropertyList list;
  system.registerProperties(&list);
  ZeProperty* create = list.findProperty(ZeProperty::kEvent, "CreateSDLUnit");
  ZeProperty* rebind = list.findProperty(ZeProperty::kEvent, "SetSdlData");
  ASSERT_TRUE(create && rebind);
  EXPECT_EQ(create->mAttribute, 10u);
  create->invokeEvent();  // no resource: nothing happens
  rebind->invokeEvent();

  auto* r = sampleResource();
  system.setResource(r);
  auto* first = new rScheduler;
  auto* second = new rScheduler;
  // Only the sphere gets a schedule. The creation event still makes a unit for all three, and the
  // global volume's unit simply has none bound.
  r->getIntensity(1)->setSdl(first);
  create->invokeEvent();
  uScheduler* units0[3];
  for (u32 n = 0; n < 3; ++n) {
    units0[n] = r->getIntensity(n)->mpuSdl.get();
    ASSERT_NE(units0[n], nullptr) << n;
  }
  EXPECT_EQ(units0[0]->getScheduler(), nullptr);
  EXPECT_EQ(units0[1]->getScheduler(), first);

  // A new schedule reaches the same unit only through "SetSdlData".
  r->getIntensity(1)->setSdl(second);
  EXPECT_EQ(units0[1]->getScheduler(), first);
  rebind->invokeEvent();
  // Rebinding keeps the unit and changes only its schedule, so pointers to the unit stay good.
  EXPECT_EQ(r->getIntensity(1)->mpuSdl.get(), units0[1]);
  EXPECT_EQ(units0[1]->getScheduler(), second);

  // Running the creation again replaces each unit and kills the old one.
  create->invokeEvent();
  EXPECT_NE(r->getIntensity(1)->mpuSdl.get(), units0[1]);
  EXPECT_FALSE(units0[1]->isAlive());
  // The new unit is bound to the intensity's current schedule at creation, without a "SetSdlData"
  // in between.
  EXPECT_EQ(r->getIntensity(1)->mpuSdl->getScheduler(), second);

  system.setResource(nullptr);
  r->release();
  first->release();
  second->release();
}

}  // namespace
