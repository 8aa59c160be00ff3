// Boundary volumes and linker units: weights, matrices and parenting; the
// link resource's document, names and unit lists.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "tests/game/flow/system/cNoxMainStateTestSupport.h"
#include "tests/game/view/light_linker/LightLinkerTestSupport.h"
#include "tools/stage/StageLightLinks.h"

namespace {

using namespace linkertest;
using LL = sLightLinker;

class LinkerBoundary : public LinkerFixture {
protected:
  // The weights are taken through matrices that update() builds from place and scale, so it runs
  // after both are set. A test that changes either later has to call it again.
  template <class T>
  T* placed(const ZeVector3& pos, const ZeVector3& scale = ZeVector3(1, 1, 1)) {
    T* b = make<T>();
    b->mPos = pos;
    b->mScale = scale;
    b->update();
    return b;
  }
};

TEST_F(LinkerBoundary, SphereFallsOffBetweenStartAndEndWhateverItsScale) {
  auto* s = placed<LL::uSphere>(ZeVector3(100, 0, 0), ZeVector3(5, 5, 5));
  s->mStart = 200.0f;
  s->mEnd = 1000.0f;
  // The sphere sits at x 100 and the points run along z. The weight is the share of the band still
  // ahead: at 600 it is (1000 - 600) / (1000 - 200) = 0.5 and at 900 it is 100 / 800 = 0.125. The
  // scale of 5 leaves the distances alone.
  const struct {
    f32 mDistance, mWeight;
  } rows[] = {{100, 1.0f}, {600, 0.5f}, {900, 0.125f}, {1000, 0.0f}, {1200, 0.0f}};
  for (const auto& r : rows) EXPECT_FLOAT_EQ(s->getWeight(ZeVector3(100, 0, r.mDistance)), r.mWeight) << r.mDistance;
  // A band of no width weighs 1 up to its end.
  s->mStart = s->mEnd = 500.0f;
  // The end itself still counts as inside, and equal start and end must not lead to a division by
  // the zero width.
  EXPECT_EQ(s->getWeight(ZeVector3(100, 0, 500)), 1.0f);
  EXPECT_EQ(s->getWeight(ZeVector3(100, 0, 501)), 0.0f);
}

TEST_F(LinkerBoundary, CuboidFallsOffPerAxisAndCapsItsDecay) {
  auto* c = placed<LL::uCuboid>(ZeVector3(0, 0, 0), ZeVector3(400, 400, 400));
  c->mDecay = ZeVector3(0.5f, 0.5f, 0.5f);
  c->update();
  // A scale of 400 is the half size, and decay 0.5 starts the falloff halfway to the face, at 200.
  // At 300 that leaves (400 - 300) / (400 - 200) = 0.5, and with two axes at 300 the weights
  // multiply to 0.25.
  EXPECT_FLOAT_EQ(c->getWeight(ZeVector3(300, 0, 0)), 0.5f);
  EXPECT_EQ(c->getWeight(ZeVector3(200, 0, 0)), 1.0f);
  EXPECT_EQ(c->getWeight(ZeVector3(401, 0, 0)), 0.0f);
  EXPECT_FLOAT_EQ(c->getWeight(ZeVector3(300, 300, 0)), 0.25f);
  c->mDecay = ZeVector3(1.5f, 0.0f, 0.5f);
  c->update();
  // update() writes the capped value back to the field. The cap keeps the factor finite, here 1 /
  // (1 - 0.99) = 100, where a decay of 1 would divide by zero.
  EXPECT_EQ(c->mDecay.x, 0.99f);
  EXPECT_NEAR(c->mFactor.x, 100.0f, 1e-3f);
  EXPECT_EQ(c->mFactor.y, 0.0f);
  EXPECT_EQ(c->getWeight(ZeVector3(0, 399, 0)), 1.0f);  // decay 0: full weight to the face
}

TEST_F(LinkerBoundary, CapsuleMeasuresInLocalSpace) {
  auto* c = placed<LL::uCapsule>(ZeVector3(0, 0, 0), ZeVector3(1000, 1000, 1000));
  c->mPosA = ZeVector3(0, 0, 0);
  c->mPosB = ZeVector3(1, 0, 0);
  c->mStart = 0.05f;
  c->mEnd = 0.15f;
  // The scale makes one local unit 1000 world units, and mStart and mEnd are local too. The point
  // (500, 100, 0) lies 0.1 from the segment, so it weighs (0.15 - 0.1) / (0.15 - 0.05) = 0.5; at x
  // 1200 the point is 0.2 past the second end and outside.
  EXPECT_NEAR(c->getWeight(ZeVector3(500, 100, 0)), 0.5f, 1e-5f);
  EXPECT_EQ(c->getWeight(ZeVector3(500, 10, 0)), 1.0f);
  EXPECT_EQ(c->getWeight(ZeVector3(1200, 0, 0)), 0.0f);
}

TEST_F(LinkerBoundary, PolygonCoreAndBandInsideItsRotatedBox) {
  auto* p = make<LL::uPolygon>();
  auto* box = p->mBoxRotate->castTo<AHShapeBoxRotate>();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->getCorner(1), ZeVector3(100, 0, 100));  // the shape's own square of half size 100
  box->mHeight = 100.0f;
  p->mDecay = 0.5f;
  EXPECT_EQ(p->getWeight(ZeVector3(0, 10, 0)), 1.0f);
  EXPECT_EQ(p->getWeight(ZeVector3(40, 10, -40)), 1.0f);
  // Decay 0.5 makes a core of half size 50, so 75 lies halfway through the band: (100 - 75) / (100
  // - 50) = 0.5. The points try the band on all four sides.
  for (const ZeVector3& q : {ZeVector3(75, 10, 0), ZeVector3(0, 10, 75), ZeVector3(-75, 10, 0), ZeVector3(0, 10, -75)})
    EXPECT_NEAR(p->getWeight(q), 0.5f, 1e-5f) << q.x << "," << q.z;
  EXPECT_EQ(p->getWeight(ZeVector3(0, 150, 0)), 0.0f);  // over the box, though over the core
  EXPECT_EQ(p->getWeight(ZeVector3(150, 10, 0)), 0.0f);
}

TEST_F(LinkerBoundary, LinkersWeighNothingAndBoundariesFollowTheirParent) {
  auto* linker = placed<LL::uLinker>(ZeVector3(1000, 0, 0));
  auto* eff = placed<LL::uEffLinker>(ZeVector3(0, 0, 0));
  EXPECT_EQ(linker->getWeight(ZeVector3(1000, 0, 0)), 0.0f);
  EXPECT_EQ(eff->getWeight(ZeVector3(0, 0, 0)), 0.0f);
  auto* s = placed<LL::uSphere>(ZeVector3(0, 0, 0));
  EXPECT_EQ(s->mBndGroup, 1u);
  EXPECT_EQ(s->mBlockerPos, ZeVector3(0, 170, 0));
  EXPECT_EQ(s->mBlockerScale, ZeVector3(20, 20, 20));
  s->setParent(linker, -1);
  linker->mPos = ZeVector3(2000, 0, 0);
  s->update();  // refreshes the parent first
  EXPECT_EQ(s->getWeight(ZeVector3(2000, 0, 0)), 1.0f);
  // "WPos" places the child through the parent's inverse; a linker ignores it.
  s->setWPos(ZeVector3(2500, 0, 0));
  EXPECT_EQ(s->mPos, ZeVector3(500, 0, 0));
  linker->setWPos(ZeVector3(0, 0, 0));
  EXPECT_EQ(linker->mPos, ZeVector3(2000, 0, 0));
  // A singular transform works in world units.
  auto* flat = placed<LL::uCuboid>(ZeVector3(0, 0, 0), ZeVector3(0, 0, 0));
  const ZeMatrix& inv = flat->getInverse();
  const ZeMatrix id = ZeMatrix::identity();
  for (u32 r = 0; r < 4; ++r) EXPECT_EQ(inv.m[r], id.m[r]) << r;
}

// ---- The resource

TEST(LinkerResource, NamesAndBakeSizes) {
  // In each row the name begins at the first a, b or c of the last path part, not after an
  // underscore: "s100_main_b2" gives "ain_b2".
  const struct {
    const char* mPath;
    const char* mName;
  } names[] = {{"stage\\s100\\LightLnk\\s100_a12", "a12"}, {"s100_main_b2", "ain_b2"}, {"c07", "c07"}, {"x\\b01", "b01"}};
  for (const auto& n : names) EXPECT_EQ(LL::LightLink::nameOf(n.mPath), n.mName) << n.mPath;
  // Sizes round up to a power of two with 64 as the least, so 65 gives 128 and 300 gives 512.
  // Above 8192 the value is kept as given, which is why 8193 is not rounded.
  const struct {
    u32 mIn, mOut;
  } sizes[] = {{0, 64}, {65, 128}, {100, 128}, {300, 512}, {8192, 8192}, {8193, 8193}, {9000, 9000}};
  LL::BakeInfo info;
  for (const auto& s : sizes) {
    info.setCubeMapSize(s.mIn);
    EXPECT_EQ(info.getCubeMapSize(), s.mOut) << s.mIn;
  }
}

std::vector<u8> savedLinker(LL::rLightLinker& r) {
  ZeMemoryStream out;
  EXPECT_TRUE(r.save(&out));
  return writtenBytes(out);
}

TEST(LinkerResource, DocumentRoundTripsAndRefusesOtherKindsAndTruncation) {
  LL::rLightLinker r;
  EXPECT_EQ(r.mAttr, 22u);
  r.mEffectIntensity = 0.5f;
  r.mSkyColor = ZeVector4(0.1f, 0.2f, 0.3f, 0.4f);
  r.mCubeColor = 2.0f;
  // The priorities are added in falling order, and the link with 7 has to come back at index 1:
  // saving and loading keep the order of the links and do not sort them.
  for (s32 p : {20, 7}) {
    auto* link = new LL::LightLink;
    link->mPriority = p;
    link->mName = p == 20 ? "a00" : "a01";
    r.addLightLink(link);
  }
  auto* bake = new LL::BakeInfo;
  bake->mName = "bake0";
  bake->mCenterPos = ZeVector3(1, 2, 3);
  bake->setCubeMapSize(200);
  r.addBakeInfo(bake);
  const std::vector<u8> bytes = savedLinker(r);
  // The header as written by hand: "QDS", version 6, kind 14.
  const u8 header[8] = {'Q', 'D', 'S', 0, 6, 0, 14, 0};
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(std::memcmp(bytes.data(), header, sizeof header), 0);

  std::vector<u8> copy = bytes;
  ZeMemoryStream in(copy.data(), u32(copy.size()), ZeMemoryStream::kReadable);
  LL::rLightLinker back;
  ASSERT_TRUE(back.load(&in));
  ASSERT_EQ(back.getLightLinkNum(), 2u);
  EXPECT_EQ(back.getLightLink(1)->mPriority, 7);
  EXPECT_STREQ(back.getLightLink(1)->getName(), "a01");
  EXPECT_EQ(back.getLightLink(2), nullptr);
  ASSERT_EQ(back.getBakeInfoNum(), 1u);
  EXPECT_EQ(back.getBakeInfo(0)->mName, "bake0");
  EXPECT_EQ(back.getBakeInfo(0)->mCenterPos, ZeVector3(1, 2, 3));
  EXPECT_EQ(back.getBakeInfo(0)->getCubeMapSize(), 256u);
  EXPECT_EQ(back.mEffectIntensity, 0.5f);
  EXPECT_EQ(back.mSkyColor, ZeVector4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(back.mCubeColor, 2.0f);

  std::vector<u8> foreign = bytes;
  // Byte 6 is the low byte of the kind, 14 in the saved header. The document goes into `back`,
  // which still holds two links, to show that a refused load leaves it empty rather than with its
  // old links.
  foreign[6] = 1;
  ZeMemoryStream foreignIn(foreign.data(), u32(foreign.size()), ZeMemoryStream::kReadable);
  EXPECT_FALSE(back.load(&foreignIn));
  EXPECT_EQ(back.getLightLinkNum(), 0u);
  // The cuts leave the bare header, half the document and all but its last byte; even one missing
  // byte has to fail the load.
  for (size_t cut : {size_t(8), bytes.size() / 2, bytes.size() - 1}) {
    std::vector<u8> shortBytes(bytes.begin(), bytes.begin() + cut);
    ZeMemoryStream shortIn(shortBytes.data(), u32(shortBytes.size()), ZeMemoryStream::kReadable);
    EXPECT_FALSE(back.load(&shortIn)) << cut;
  }
}

TEST(LinkerResource, XmlFormRoundTrips) {
  LL::rLightLinker r;
  r.mCubeColor = 0.25f;
  auto* link = new LL::LightLink;
  link->mPriority = 3;
  link->mName = "a05";
  r.addLightLink(link);
  ZeMemoryStream out;
  ASSERT_TRUE(r.saveXml(&out));
  std::vector<u8> text = writtenBytes(out);
  ZeMemoryStream in(text.data(), u32(text.size()), ZeMemoryStream::kReadable);
  LL::rLightLinker back;
  ASSERT_TRUE(back.loadXml(&in));
  ASSERT_EQ(back.getLightLinkNum(), 1u);
  EXPECT_EQ(back.getLightLink(0)->mPriority, 3);
  EXPECT_STREQ(back.getLightLink(0)->getName(), "a05");
  EXPECT_EQ(back.mCubeColor, 0.25f);
}

class LinkerUnits : public LinkerFixture {
protected:
  // A link playing a schedule of those classes, its units made.
  LL::LightLink* link(const std::vector<std::string>& classes) {
    rScheduler* s = loadSchedule(unitSchedule(classes), "stage\\s100\\LightLnk\\s100_a01");
    EXPECT_NE(s, nullptr);
    mHeld.push_back(s);
    auto* l = new LL::LightLink;
    l->setSdl(s);
    l->mpPlayer = new uScheduler;
    l->mpPlayer->setScheduler(s);
    // The player is stepped by hand, since this link is not handed to the linker; applying the
    // frame is what makes the units that collectUnits() reads.
    l->mpPlayer->applyFrame(true);
    mLinks.emplace_back(l);
    return l;
  }
  // The links go first, while the schedules in mHeld and the base fixture's systems are still
  // there.
  void TearDown() override {
    mLinks.clear();
    LinkerFixture::TearDown();
  }
  std::vector<std::unique_ptr<LL::LightLink>> mLinks;
};

TEST_F(LinkerUnits, CollectsInClassOrderAndParentsLateBoundariesNextFrame) {
  LL::LightLink* l = link({"sLightLinker::uSphere", "sLightLinker::uLinker", "sLightLinker::uCuboid",
                           "sLightLinker::uLinker", "sLightLinker::uEffLinker"});
  EXPECT_STREQ(l->getName(), "a01");
  ASSERT_EQ(l->mpPlayer->getTrackNum(), 5u);
  auto* second = l->mpPlayer->getUnit(3)->castTo<LL::uLinker>();
  ASSERT_NE(second, nullptr);
  second->mPriority = 9;
  l->collectUnits();
  EXPECT_EQ(l->mpLinker, second);  // two linkers: the last
  EXPECT_EQ(l->mPriority, 9);
  EXPECT_NE(l->mpEffLinker, nullptr);
  ASSERT_EQ(l->mBoundaryNum, 2u);
  auto* sphere = l->mpBoundary[0];
  auto* cuboid = l->mpBoundary[1];
  EXPECT_EQ(sphere->getParent(), nullptr);  // listed before any linker
  EXPECT_NE(cuboid->getParent(), nullptr);
  // The linker found by the first pass is now known from the start, so the sphere gets it as
  // parent although the schedule lists the sphere first.
  l->collectUnits();
  EXPECT_EQ(sphere->getParent(), second);
}

TEST_F(LinkerUnits, GroupsPickTheLists) {
  LL::LightLink* l = link({"sLightLinker::uSphere", "sLightLinker::uSphere", "sLightLinker::uSphere"});
  // Group 0 goes into the ordinary list with both switches off, while groups 3 and 4 are each left
  // out until their own switch is on and the units are collected again.
  static_cast<LL::uBoundary*>(l->mpPlayer->getUnit(0))->mBndGroup = 0;
  static_cast<LL::uBoundary*>(l->mpPlayer->getUnit(1))->mBndGroup = 3;
  static_cast<LL::uBoundary*>(l->mpPlayer->getUnit(2))->mBndGroup = 4;
  l->collectUnits();
  EXPECT_EQ(l->mBoundaryNum, 1u);
  EXPECT_EQ(l->mEffBoundaryNum, 0u);
  mpLinker->mEnableEffect = true;
  l->collectUnits();
  EXPECT_EQ(l->mEffBoundaryNum, 1u);
  EXPECT_EQ(l->mVfxBoundaryNum, 0u);
  mpLinker->mEnableEffectScene = true;
  l->collectUnits();
  EXPECT_EQ(l->mVfxBoundaryNum, 1u);
  EXPECT_EQ(l->mpEffBoundary[0], l->mpPlayer->getUnit(1));
}

TEST_F(LinkerUnits, ListsRefuseUnitsPastTheirSize) {
  // The three extra spheres are dropped, and since the list fills in track order its last place
  // holds track kBoundaryMax - 1.
  std::vector<std::string> classes(LL::LightLink::kBoundaryMax + 3, "sLightLinker::uSphere");
  LL::LightLink* l = link(classes);
  l->collectUnits();
  EXPECT_EQ(l->mBoundaryNum, LL::LightLink::kBoundaryMax);
  EXPECT_EQ(l->mpBoundary[LL::LightLink::kBoundaryMax - 1], l->mpPlayer->getUnit(LL::LightLink::kBoundaryMax - 1));
}

// The link's light animation stands still while the game is halted and
// plays on once the halt is lifted.
TEST_F(LinkerUnits, AnimLightStandsStillWhileHalted) {
  mainstatetest::StateMain main;
  cNoxMainState* state = cNoxMainState::get();
  ASSERT_NE(state, nullptr);
  rScheduler* s = loadSchedule(unitSchedule({"sLightLinker::uSphere"}), "stage\\s100\\LightLnk\\s100_a02");
  ASSERT_NE(s, nullptr);
  mHeld.push_back(s);
  auto* anim = make<LL::uAnimLight>();
  anim->setScheduler(s);
  // With the pause off, only the halt can hold the frame at 1 during the five steps that follow;
  // one step after the halt moves it on by a whole frame, to 2.
  anim->setPause(false);
  anim->setFrameF(1.0f);
  state->setStatusFlag(cNoxMainState::kStatusHalt);
  for (u32 i = 0; i < 5; ++i) anim->move();
  EXPECT_EQ(anim->getFrameF(), 1.0f);
  state->clearStatusFlag(cNoxMainState::kStatusHalt);
  anim->move();
  EXPECT_EQ(anim->getFrameF(), 2.0f);
  // The stage scripts step it by hand whatever the halt.
  state->setStatusFlag(cNoxMainState::kStatusHalt);
  anim->addFrame(0.5f);
  EXPECT_EQ(anim->getFrameF(), 2.5f);
}

}  // namespace

namespace {

// The fuzz target's seed is stage 100's document as the stage tool writes it.
TEST(LinkerResource, StageDocumentIsTheFuzzSeed) {
  const std::vector<u8> bytes = stagetool::lightLinkFile();
  // A missing seed file reads as an empty vector, which would match an empty document, so that
  // case has to be ruled out first.
  ASSERT_FALSE(bytes.empty());
  const std::string seed = std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/rLightLinker/s100.lnk";
  std::ifstream in(seed, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<u8> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(held, bytes);
  // It names both links' schedules.
  std::vector<u8> copy = bytes;
  ZeMemoryStream stream(copy.data(), u32(copy.size()), ZeMemoryStream::kReadable);
  sLightLinker::rLightLinker links;
  ASSERT_TRUE(links.load(&stream));
  EXPECT_EQ(links.getLightLinkNum(), stagetool::kLightLinkNum);
}

}  // namespace
