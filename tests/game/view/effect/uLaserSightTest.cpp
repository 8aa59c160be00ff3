// The laser sight's beam: its defaults, the three layers' joints and radii
// by the update, the colours and batches of its draw, the dot's scale and the
// satellite marker's life.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/effect/EflBuilder.h"
#include "core/ZeString.h"
#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uLaserSight.h"
#include "platform/os/Clock.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "game/pawn/character/uNoxModel.h"
#include "render/material/cMaterial.h"
#include "render/resource/rModel.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/model/BeamModel.h"
#include "tools/stage/StageViewEffects.h"

namespace lasersighttest {

// The tolerance is an absolute 1e-4 per component. Near 1000 a float steps by about 6e-5, so small
// rounding still passes; near 2e8 it steps by 16, so there the check amounts to exact equality.
void expectNear(const ZeVector3& a, const ZeVector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Member order carries the setup: mScopedClock is built on mClock, and the application and main
// objects come after both, so they are created under the manual clock and destroyed before it is
// taken away.
class LaserSight : public ::testing::Test {
protected:
  void SetUp() override {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpCameras = sNoxCamera::get();
    ASSERT_NE(mpCameras, nullptr);
    // Each view starts empty, so the only controller a test can meet is the one put on view 0 just
    // below.
    for (u32 v = 0; v < sNoxCamera::kViewNum; ++v) mpCameras->setView(v, nullptr, false);
    // With the eye at z -550, a beam ending at the origin lies 550 away. The expected dot scales
    // of 1.6 and, in satellite mode, 32 rest on this distance.
    mEye.mCameraPos = ZeVector3(0, 0, -550);
    mpCameras->setView(0, &mEye, true);
    tcameraviews::setPlayerView(*mpCameras, 0, 0);
  }
  // The views hold the address of mEye, a member of this fixture, so they are emptied before the
  // fixture and its controller are destroyed.
  void TearDown() override {
    for (u32 v = 0; v < sNoxCamera::kViewNum; ++v) mpCameras->setView(v, nullptr, false);
  }
  // Restarts both the primitive list and the draw context before drawing, so the item count in the
  // result belongs to this one call. Read what you need from the returned context before calling
  // again, because the next call restarts the same list. The tests use owner 0, which makes view 0
  // the owner's and view 1 the partner's.
  const sPrim::Context* draw(uLaserSight& laser, u32 view) {
    sPrim* prim = sPrim::get();
    prim->beginFrame();
    mTrans.beginFrame(base(), 1u << 16, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mTrans.mViewportNo = view;
    laser.draw(&mTrans);
    return prim->getContext(0);
  }
  // Valid only for an index below the context's mItemNum, which is why the tests assert the count
  // before they read records.
  static const sPrim::Record* record(const sPrim::Context* c, u32 i) {
    return static_cast<const sPrim::Record*>(c->mpItem[i].mpRecord);
  }
  // Rounds the arena's start up to a multiple of 16. An address ending in 4 gets 12 added; an
  // aligned one gets (16 - 0) % 16 = 0. The shift is at most 15 and the arena has 16 spare bytes,
  // so the full 1 << 16 bytes remain behind it.
  u8* base() { return mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16; }

  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  sNoxCamera* mpCameras = nullptr;
  uCameraCtrl mEye;
  cTrans mTrans;
  std::vector<u8> mArena = std::vector<u8>((1u << 16) + 16);
  const ZeMatrix mOwner{};
};

TEST_F(LaserSight, StartsWithTheBeamsLook) {
  uLaserSight laser;
  EXPECT_EQ(laser.mRadius, 0.04f);
  EXPECT_EQ(laser.mEndRadius, 0.04f);
  EXPECT_EQ(laser.mBand, 0.02f);
  EXPECT_TRUE(laser.mColorOwn == ZeVector4(2, 0, 0, 1));
  EXPECT_TRUE(laser.mColorOther == ZeVector4(1.3f, 0, 0, 1));
  EXPECT_TRUE(laser.mBeamColor == ZeVector4(1.3f, 0, 0, 1));
  EXPECT_TRUE(laser.mCurrentColor == ZeVector4(5, 0, 0, 1));
  EXPECT_TRUE(laser.mPrimColor == ZeVector4(1, 0, 0, 0.2f));
  EXPECT_TRUE(laser.mPrimColor2 == ZeVector4(1, 0, 0, 0.186f));
  EXPECT_EQ(laser.mPrimScale, 1.2f);
  EXPECT_EQ(laser.mPrimScale2, 1.5f);
  EXPECT_EQ(laser.mVanishLength, 200.0f);
  EXPECT_TRUE(laser.mIsTransModel[0]);
  EXPECT_FALSE(laser.mIsTransModel[1]);
  EXPECT_FALSE(laser.mIsTransModel[2]);
  EXPECT_EQ(laser.mUVSpeed[0].x, -0.003f);
  EXPECT_EQ(laser.mUVSpeed[2].y, -0.02f);
  EXPECT_FALSE(laser.mIsDrawLine);
  EXPECT_EQ(laser.mbShowDot, 1);
  EXPECT_EQ(laser.mSatelliteScale, 20.0f);
  EXPECT_EQ(laser.mNearScale, 0.7f);
  EXPECT_EQ(laser.mFarDist, 1000.0f);
  // Mode 0 means not yet set up: construction alone does not do it, the first moveLast does.
  EXPECT_EQ(laser.getMode(), 0);
}

TEST_F(LaserSight, TheUpdatePlacesAllThreeLayersAndScrollsThem) {
  uLaserSight laser;
  // The arguments in order: visible, beam start, beam end, the owner's view (-1 for none), seen
  // through a scope, the owner's matrix, satellite mode. The call only stores them; the layers'
  // poses change in moveLast.
  laser.set(true, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1000), 0, false, mOwner, false);
  laser.moveLast();
  EXPECT_EQ(laser.getMode(), 1) << "set up on the first update";
  for (u32 i = 0; i < uLaserSight::kLayerNum; ++i) {
    const uLaserSight::LayerPose& pose = laser.getLayerPose(i);
    expectNear(pose.mJointPos[0], ZeVector3(0, 0, 0), "at the start");
    expectNear(pose.mJointPos[1], ZeVector3(0, 0, 200), "at the vanish length");
    expectNear(pose.mJointPos[2], ZeVector3(0, 0, 1000), "at the end");
    // Every layer is one band of 0.02 wider than the one before it: 0.04, 0.06 and 0.08 for layers
    // 0, 1 and 2.
    EXPECT_NEAR(pose.mJointRadius[0], 0.04f + 0.02f * f32(i), 1e-6f);
    EXPECT_NEAR(pose.mJointRadius[2], 0.04f + 0.02f * f32(i), 1e-6f);
    EXPECT_NEAR(pose.mRot.w, 1.0f, 1e-6f) << "along +z: no turn";
    // The offsets start at zero and gain the speed once per update, so after the first update they
    // equal the speed itself.
    EXPECT_NEAR(pose.mUVOffset.x, laser.mUVSpeed[i].x, 1e-7f);
    EXPECT_NEAR(pose.mUVOffset.y, laser.mUVSpeed[i].y, 1e-7f);
  }
  expectNear(laser.mPos, ZeVector3(0, 0, 1000), "the unit at the end");

  // Shorter than the vanish length: the middle joint on the end. Satellite
  // mode scales the radii. Each update scrolls once more.
  laser.mEndRadius = 0.1f;
  // The vector (30, 0, 40) is 50 long, well under the vanish length of 200.
  laser.set(true, ZeVector3(0, 0, 0), ZeVector3(30, 0, 40), 0, false, mOwner, true);
  laser.moveLast();
  const uLaserSight::LayerPose& pose = laser.getLayerPose(2);
  expectNear(pose.mJointPos[1], ZeVector3(30, 0, 40), "the vanish point is the end");
  // Layer 2 adds two bands, 2 x 0.02 = 0.04. The start gives (0.04 + 0.04) x 20 = 1.6. The middle
  // joint now sits on the end and takes the end radius: (0.1 + 0.04) x 20 = 2.8.
  EXPECT_NEAR(pose.mJointRadius[0], (0.04f + 0.04f) * 20.0f, 1e-5f);
  EXPECT_NEAR(pose.mJointRadius[1], (0.1f + 0.04f) * 20.0f, 1e-5f);
  EXPECT_NEAR(pose.mUVOffset.y, -0.04f, 1e-6f);
  // The turn takes +z onto the beam.
  const ZeQuaternion& q = pose.mRot;
  // This is the image of (0, 0, 1) under the quaternion, written out by components. The beam's
  // unit direction is (30, 0, 40) / 50 = (0.6, 0, 0.8), which it has to match.
  const ZeVector3 z(2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y));
  expectNear(z, ZeVector3(0.6f, 0, 0.8f), "turned onto the beam");

  // A zero-length beam moves nothing; an end past 1e8 keeps the position.
  laser.set(true, ZeVector3(5, 5, 5), ZeVector3(5, 5, 5), 0, false, mOwner, false);
  laser.moveLast();
  expectNear(laser.getLayerPose(2).mJointPos[2], ZeVector3(30, 0, 40), "left where it was");
  EXPECT_NEAR(laser.getLayerPose(2).mUVOffset.y, -0.04f, 1e-6f) << "not scrolled";
  laser.set(true, ZeVector3(0, 0, 0), ZeVector3(2e8f, 0, 0), 0, false, mOwner, false);
  laser.moveLast();
  // The previous position is (5, 5, 5) and not (30, 0, 40): the zero-length update left the layers
  // alone but did move the unit to its end point.
  expectNear(laser.mPos, ZeVector3(5, 5, 5), "the previous position");
  expectNear(laser.getLayerPose(0).mJointPos[2], ZeVector3(2e8f, 0, 0), "the beam still follows");

  // The mix stop bit holds the whole update.
  mMain.setStopFlag(uLaserSight::kStopMix, cNoxMainState::kStopSys);
  mMain.updateStopAndScriptFlags();
  // Had this update run, the end joint would now be at z 10. Finding the old 2e8 shows that the
  // new beam was stored but not applied.
  laser.set(true, ZeVector3(0, 0, 0), ZeVector3(0, 0, 10), 0, false, mOwner, false);
  laser.moveLast();
  expectNear(laser.getLayerPose(0).mJointPos[2], ZeVector3(2e8f, 0, 0), "stopped");
}

// With the kit's dot list and beam model on file the sight is built whole:
// each layer's model takes the beam on its three joints, in the beam colour
// by the update and in the view's colour by the draw.
TEST_F(LaserSight, TheKitsBeamModelTakesTheBeamOnItsThreeJoints) {
  // The files have to be on disk before the laser is built, since its effect list is expected to
  // be there straight after construction.
  ASSERT_TRUE(stagetool::writeViewEffectFiles(mRoot.string()));
  // The beam's base map: a real white texture in place of the root's placeholder.
  ASSERT_TRUE(ArcWriter::writeFile(mRoot.string() + "/nativePC/system/texture/NullWhite.tex", texWriter::sample()));
  uLaserSight laser;
  ASSERT_NE(laser.getEffectList(), nullptr) << "the dot list";
  laser.set(true, ZeVector3(10, 100, 0), ZeVector3(10, 100, 600), 0, false, mOwner, false);
  laser.moveLast();
  for (u32 i = 0; i < uLaserSight::kLayerNum; ++i) {
    uNoxModel* model = laser.getLayer(i);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->mpModel, nullptr) << "the beam model on layer " << i;
    EXPECT_STREQ(model->mpModel->getPath(), uLaserSight::kBeamModel);
    ASSERT_EQ(model->mJointNum, beamModel::kBeamJointNum);
    // The beam is 600 long and runs along +z, so the vanish joint lies 200 from the start and the
    // last joint at the full length.
    const ZeVector3 at[3] = {{10, 100, 0}, {10, 100, 200}, {10, 100, 600}};
    for (s32 j = 0; j < 3; ++j) {
      const ZeMatrix& m = model->getJointMatrix(j);
      // Row 3 of a joint matrix is its translation and row 2 its z axis. A z axis of (0, 0, 1)
      // means the joint is not turned, as the beam already runs along +z.
      expectNear(ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z), at[j], "the joint's place");
      EXPECT_NEAR(m.m[2].z, 1.0f, 1e-5f) << "its z along the beam";
    }
    ASSERT_GT(model->mMaterialNum, 0u);
    EXPECT_TRUE(model->mpMaterial[0]->mBaseMapFactor == laser.mBeamColor);
  }
  draw(laser, 1);
  EXPECT_TRUE(laser.getLayer(0)->mpMaterial[0]->mBaseMapFactor == laser.mColorOther) << "the partner's colour";
  EXPECT_TRUE(laser.getLayer(1)->mpMaterial[0]->mBaseMapFactor == laser.mBeamColor) << "layer 1 is not drawn";
}

TEST_F(LaserSight, TheDotScalesWithTheOwnersCameraDistance) {
  uLaserSight laser;
  // The scale is 0.7 up to a distance of 100 and 2.5 from 1000 on, with a straight line between.
  // At 550, halfway, it is 0.7 + 0.5 x 1.8 = 1.6; satellite mode multiplies that by 20, giving 32.
  const struct {
    f32 distance;
    bool satellite;
    f32 scale;
  } cases[] = {{50, false, 0.7f}, {100, false, 0.7f}, {550, false, 1.6f},
               {1000, false, 2.5f}, {4000, false, 2.5f}, {550, true, 32.0f}};
  for (const auto& c : cases) {
    laser.mbSatellite = c.satellite ? 1 : 0;
    EXPECT_NEAR(laser.getDotScale(c.distance), c.scale, 1e-4f) << c.distance;
  }
  // The update measures from the owner view's camera: 550 to the end.
  laser.set(true, ZeVector3(0, 0, -100), ZeVector3(0, 0, 0), 0, false, mOwner, false);
  laser.moveLast();
  EXPECT_NEAR(laser.mParticleScale, 1.6f, 1e-4f);
  laser.mbShowDot = 0;
  laser.moveLast();
  EXPECT_EQ(laser.mParticleScale, 0.0f) << "the dot hidden";
  // No owner: the scale is left alone.
  laser.mbShowDot = 1;
  // The value 3 is one the formula cannot give outside satellite mode, where it stays between 0.7
  // and 2.5. If it survives, the update wrote nothing.
  laser.mParticleScale = 3.0f;
  laser.set(true, ZeVector3(0, 0, -100), ZeVector3(0, 0, 0), -1, false, mOwner, false);
  laser.moveLast();
  EXPECT_EQ(laser.mParticleScale, 3.0f);
}

TEST_F(LaserSight, LineColoursAreChannelBytesWithAnIntensityWord) {
  // The word is laid out as alpha, red, green, blue. Alpha comes from the second argument and not
  // from the vector's fourth component: the next case has a 1 there and still gets 00. Blue is 0.5
  // x 255 = 127.5, rounded up to 0x80.
  EXPECT_EQ(uLaserSight::lineColourWord(ZeVector4(1, 0, 0.5f, 1), 1.0f), 0xFFFF0080u);
  // 2 x 255 = 510: the low 8 bits.
  EXPECT_EQ(uLaserSight::lineColourWord(ZeVector4(2, 0, 0, 1), 0.0f), 0x00FE0000u);
  // A component of 2 gives 2 x 256 = 512, but 0.5 still gives 256 and not 128, so a dim colour
  // does not lower the word below one whole unit.
  EXPECT_EQ(uLaserSight::lineIntensityWord(ZeVector4(0.5f, 0, 0, 0.2f)), 256);
  EXPECT_EQ(uLaserSight::lineIntensityWord(ZeVector4(2, 0, 0, 1)), 512);
}

TEST_F(LaserSight, TheDrawWritesTheLineAndTwoStripsAndHidesItselfFromAScope) {
  uLaserSight laser;
  mEye.mCameraPos = ZeVector3(0, 300, -550);  // above the beam: the strips lie flat across x
  laser.set(true, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1000), 0, false, mOwner, false);
  // The line is off by default and has to be asked for. No update runs in this test: the draw
  // works from the values given to set alone.
  laser.mIsDrawLine = true;
  laser.mtype = 1;
  const sPrim::Context* c = draw(laser, 0);
  ASSERT_EQ(c->mItemNum, 3u) << "the line and two strips";
  const sPrim::Record* line = record(c, 0);
  EXPECT_EQ(line->mWord0 & 31, u32(sPrim::kTypeLine));
  EXPECT_EQ((line->mWord0 >> 5) & 7, 1u) << "the blend of the type's low bits";
  ASSERT_EQ(line->mCount, 3u);
  // The line has the same three points as the layers: the start, the vanish point at 200 and the
  // end at 1000.
  EXPECT_EQ(line->vertices()[1].mPos[2], 200.0f);
  EXPECT_EQ(line->vertices()[2].mPos[2], 1000.0f);
  EXPECT_EQ(line->vertices()[0].mColour[3], 255);
  EXPECT_EQ(line->vertices()[2].mColour[3], 0) << "faded out at the end";
  for (u32 s = 1; s <= 2; ++s) {
    const sPrim::Record* strip = record(c, s);
    // A ribbon: the vertex stage moves each side by its side word (x 16
    // about 32768), square to the beam's direction bytes (+z).
    EXPECT_EQ(strip->mWord0 & 31, 2u);
    ASSERT_EQ(strip->mCount, 4u);
    const f32 width = s == 1 ? 1.2f : 1.5f;
    const sPrim::Vertex* v = strip->vertices();
    // Each side word is 16 bits, low byte first. Subtracting one from the other cancels the 32768
    // bias and leaves the width in sixteenths. A width of 1.2 is 19.2 sixteenths, which whole
    // numbers cannot hold, hence the tolerance of 1/16.
    const s32 minus = v[0].mTex1[0] | v[0].mTex1[1] << 8, plus = v[1].mTex1[0] | v[1].mTex1[1] << 8;
    EXPECT_NEAR(f32(plus - minus) / 16.0f, width, 1.0f / 16) << "the two sides' span";
    // Both sides share one position; the width exists only in the side words until the vertex
    // stage spreads them.
    EXPECT_EQ(v[0].mPos[0], v[1].mPos[0]);
    EXPECT_EQ(v[0].mTex2[2], 255);
    EXPECT_EQ(v[3].mPos[2], 1000.0f);
  }
  // The alphas come from the two primitive colours: 0.2 x 255 = 51, and 0.186 x 255 = 47.43, which
  // becomes 47.
  EXPECT_EQ(record(c, 1)->vertices()[0].mColour[3], 51);
  EXPECT_EQ(record(c, 2)->vertices()[0].mColour[3], 47);

  // The scope flag hides the beam only in the view of the owner named in the same call. Satellite
  // mode, set further down, overrides it there.
  laser.set(true, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1000), 0, true, mOwner, false);
  EXPECT_EQ(draw(laser, 0)->mItemNum, 0u) << "through a scope";
  EXPECT_EQ(draw(laser, 1)->mItemNum, 3u) << "the partner still sees it";
  laser.set(true, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1000), 0, true, mOwner, true);
  EXPECT_EQ(draw(laser, 0)->mItemNum, 3u) << "the designator shows in the owner's view";
  laser.set(false, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1000), 0, false, mOwner, false);
  EXPECT_EQ(draw(laser, 1)->mItemNum, 0u) << "not visible";
  laser.set(true, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), 0, false, mOwner, false);
  EXPECT_EQ(draw(laser, 1)->mItemNum, 0u) << "a zero-length beam";
}

TEST_F(LaserSight, TheSatelliteMarkerFollowsTheEndAndDiesOnTheUpdateAfterLeavingSatelliteMode) {
  sNoxEffect* effects = sNoxEffect::get();
  ASSERT_NE(effects, nullptr);
  uLaserSight laser;
  // The laser is never added to a unit line here, so the test sets its state and the dot switch by
  // hand.
  laser.setState(cUnit::kStateActive);
  laser.mbDotOn = 1;
  laser.set(true, ZeVector3(0, 3000, 0), ZeVector3(0, 0, 0), 0, false, mOwner, true);
  laser.moveLast();
  EXPECT_EQ(laser.getMarkerHandle(), 0) << "without the marker's list nothing is held";

  // The marker's list on file: the weapon effect 0x34, number 7.
  sNoxEffect::EffectKey key;
  // The path is built from the laser's own key, so the file lands exactly where the laser will
  // look for it.
  for (u32 i = 0; i < 4; ++i) key.mWord[i] = uLaserSight::kMarkerKey[i];
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  std::string file = mRoot.string() + "/nativePC/" + path.getText() + ".efl";
  for (char& ch : file)
    if (ch == '\\') ch = '/';
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  const std::vector<u8> emptyEfl = effectkit::emptyList();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(emptyEfl.data()), std::streamsize(emptyEfl.size()));
  sNoxEffect::get()->forgetMissingLists();  // the miss above is remembered
  laser.moveLast();
  const s32 handle = laser.getMarkerHandle();
  ASSERT_GT(handle, 0);
  uNoxEffect* marker = effects->findOwnerEffect(handle);
  ASSERT_NE(marker, nullptr);
  EXPECT_NE(marker->mMode & uEffectVFR::kMoveExUpdateMode, 0u);
  EXPECT_EQ(marker->mMode & uEffectVFR::kSyncUpdateMode, 0u);
  EXPECT_TRUE(marker->isForceUpdate());

  // It follows the end with the dot's scale: 550 from the owner's camera.
  laser.set(true, ZeVector3(0, 3000, 0), ZeVector3(0, 0, 0), 0, false, mOwner, true);
  laser.moveLast();
  // The handle is unchanged: a living marker is moved along with the beam, not spawned again on
  // each update.
  EXPECT_EQ(laser.getMarkerHandle(), handle);
  expectNear(marker->mPos, ZeVector3(0, 0, 0), "at the end");
  EXPECT_NEAR(marker->mScale.x, 32.0f, 1e-3f);

  // Not drawn: killed at once.
  laser.setDraw(false);
  // One update both clears the laser's handle and takes the effect off the effect system's list,
  // with no further step in between.
  laser.moveLast();
  EXPECT_EQ(laser.getMarkerHandle(), 0);
  EXPECT_EQ(effects->findOwnerEffect(handle), nullptr);
  laser.setDraw(true);
  laser.moveLast();
  const s32 again = laser.getMarkerHandle();
  ASSERT_GT(again, 0);
  // A marker that ended by itself is dropped, never touched.
  effects->killOwnerEffect(again);
  laser.moveLast();
  EXPECT_EQ(laser.getMarkerHandle(), 0);
  laser.moveLast();
  const s32 third = laser.getMarkerHandle();
  ASSERT_GT(third, 0);
  // Out of satellite mode: killed on the next update.
  laser.set(true, ZeVector3(0, 3000, 0), ZeVector3(0, 0, 0), 0, false, mOwner, false);
  laser.moveLast();
  EXPECT_EQ(laser.getMarkerHandle(), 0);
  EXPECT_EQ(effects->findOwnerEffect(third), nullptr);
}

}  // namespace lasersighttest
