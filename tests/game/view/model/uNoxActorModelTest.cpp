// The scene actor family: the montage number's clamp and its re-application
// every move, the unit scale of one model folder, the detail setting's
// level-of-detail pairs, the crowd gathering switch, face ids by costume and
// the face model's one-time formatted load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/view/model/uNoxActorModel.h"
#include "render/device/sRender.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MontageWriter.h"

namespace {

// A montage of `sets` part sets, set n scaling the model by n + 1.
std::vector<u8> montageBytes(u32 sets) {
  montageWriter::Montage m;
  // With this single entry, part 3 is the one that answers to the hundreds: 101 and 300 hide it, 2
  // and 400 show it.
  m.entries.push_back({3, 1, 1u << 0});
  for (u32 i = 0; i < sets; ++i) {
    montageWriter::Record r;
    // Scales start at 1, so no set gives 0 and a test can zero mScale to see whether a set was
    // applied.
    r.scale = f32(i + 1);
    m.records.push_back(r);
  }
  return montageWriter::build(m);
}

// The units are clamped to the last set and the hundreds kept. With 3 sets the last is 2, so 205
// becomes 202, 7 becomes 2 and 103 becomes 102, while 102 stays.
TEST(NoxActorModel, MontageNumbersPastThePartSetsTakeTheLastOfTheirHundred) {
  uNoxActorModel actor;
  actor.setMontage(205);
  EXPECT_EQ(actor.getMontageNo(), 205) << "without a montage the number is only stored";

  rModelMontage montage;
  ASSERT_TRUE(loadBytes(montage, montageBytes(3)));
  ASSERT_EQ(montage.getMontageNum(), 3u);
  actor.setMontageEx(&montage);
  EXPECT_EQ(actor.getMontageEx(), &montage);
  const struct {
    s32 in, stored;
  } cases[] = {{205, 202}, {7, 2}, {1, 1}, {0, 0}, {102, 102}, {103, 102}};
  for (const auto& c : cases) {
    actor.setMontage(c.in);
    EXPECT_EQ(actor.getMontageNo(), c.stored) << c.in;
  }
  // The units choose the part set, the hundreds hide their keys after it:
  // 101 is set 1 (scale 2) without key 1's part, 2 is set 2 with it.
  const struct {
    s32 in;
    f32 scale;
    bool keyPartShown;
  } applied[] = {{101, 2.0f, false}, {2, 3.0f, true}, {300, 1.0f, false}, {400, 1.0f, true}};
  for (const auto& c : applied) {
    actor.mScale = ZeVector3(0, 0, 0);
    actor.setMontage(c.in);
    EXPECT_EQ(actor.mScale.x, c.scale) << c.in;
    EXPECT_EQ(actor.getPartDisp(3), c.keyPartShown) << c.in;
  }
  // A montage of no part sets keeps the number as given.
  rModelMontage empty;
  ASSERT_TRUE(loadBytes(empty, montageBytes(0)));
  actor.setMontageEx(&empty);
  actor.setMontage(7);
  EXPECT_EQ(actor.getMontageNo(), 7);
  // The actor is declared before both montages and so is destroyed after them; it must let go
  // here, or it would still point at a resource that is gone.
  actor.setMontageEx(nullptr);
  EXPECT_EQ(actor.getMontageEx(), nullptr);
}

TEST(NoxActorModel, TheMoveReappliesTheMontageAndForcesUnitScaleForOneFolderOnly) {
  rModelMontage montage;
  ASSERT_TRUE(loadBytes(montage, montageBytes(3)));
  for (const char* path : {"pawn\\em\\em10\\model\\em1000", "pawn\\em\\em11\\model\\em1100"}) {
    SCOPED_TRACE(path);
    rModel model;
    model.setPath(path);
    uNoxActorModel actor;
    actor.mpModel = &model;
    actor.mScale = ZeVector3(3, 3, 3);
    // The offset joins the position while the matrices are built and is then removed, so y is 50
    // in the world matrix and 0 in mPos. Left in, it would add up from move to move.
    actor.mOffsetPos = ZeVector3(0, 50, 0);
    actor.move();
    const bool unit = std::string(path).starts_with("pawn\\em\\em10");
    EXPECT_EQ(actor.mScale.x, unit ? 1.0f : 3.0f);
    EXPECT_EQ(actor.mPos.y, 0.0f) << "the offset is taken back";
    EXPECT_EQ(actor.mWorldMat[3].y, 50.0f) << "and reached the matrices";
    // The pointer was stored without taking a reference, so it is cleared before the actor is
    // destroyed, which keeps the model on the stack out of the actor's teardown.
    actor.mpModel = nullptr;
  }
  // The montage's part set, applied again every move (its scale overrides
  // what the scene set).
  uNoxActorModel actor;
  actor.setMontageEx(&montage);
  actor.setMontage(2);
  // setMontage(2) has already scaled the actor by 3; the 9 stands in for a value set by the scene,
  // and the move must bring 3 back.
  actor.mScale = ZeVector3(9, 9, 9);
  actor.move();
  EXPECT_EQ(actor.mScale.x, 3.0f);
  actor.setMontageEx(nullptr);
}

class NoxActorLod : public RenderFixture {};

TEST_F(NoxActorLod, TheDetailSettingPicksTheFarAndNearLevels) {
  ASSERT_NE(makeRender(), nullptr);
  rModel model;
  const s32 distances[2] = {2000, 5000};
  std::memcpy(model.mHeaderExtra, distances, sizeof distances);
  uNoxActorModel actor;
  actor.mpModel = &model;
  // The engine's bias values play no part here.
  mpRender->mLodLengthOffset[0] = mpRender->mLodLengthOffset[1] = 1500.0f;
  // Each mask is a single bit. The near range includes its limit: detail 3 gives 2 at 2000 and 4
  // at 2001. Detail 2 shows the second limit, with 2 at 3000 and 4 at 5001. Details 5 and 9 answer
  // as detail 0 does at the same distances.
  const struct {
    u32 detail;
    s32 distance, mask;
  } cases[] = {{3, 6000, 4}, {3, 3000, 4}, {3, 1000, 2}, {3, 2000, 2},  {3, 2001, 4}, {0, 3000, 2},
               {0, 1000, 1}, {1, 3000, 4}, {1, 1000, 1}, {2, 3000, 2},  {4, 1000, 4}, {5, 3000, 2},
               {9, 1000, 1}, {4, 5000, 4}, {4, 5001, 4}, {2, 5001, 4}};
  for (const auto& c : cases) {
    mpRender->mLodOffset = c.detail;
    EXPECT_EQ(actor.getLodMask(c.distance), c.mask) << "detail " << c.detail << " at " << c.distance;
  }
  // The detail and distance below are those of the first case, which gave 4.
  actor.mRenderInfo.mLOD = 2;
  mpRender->mLodOffset = 3;
  EXPECT_EQ(actor.getLodMask(6000), 2) << "a forced level wins";
  actor.mpModel = nullptr;
}

TEST(NoxActorModel, TheCrowdIsSentToTheGatheringPointOncePerSwitchOn) {
  uNoxActorModel actor;
  actor.mPathCollectPos = ZeVector3(100, 0, 200);
  actor.setPathCollective(true);
  EXPECT_EQ(actor.mPathControl.mMode, cPathControl::kModeGather);
  EXPECT_EQ(actor.mPathControl.mGatherSpeed, uNoxActorModel::kCollectValue);
  EXPECT_EQ(actor.mPathControl.mGatherGoal.x, 100.0f);
  // Putting the mode back by hand makes a second order visible. The switch acts on going from off
  // to on, so the repeated true changes nothing, and a false is needed to arm it again.
  actor.mPathControl.mMode = cPathControl::kModeNone;
  actor.setPathCollective(true);
  EXPECT_EQ(actor.mPathControl.mMode, cPathControl::kModeNone) << "on again: not sent again";
  actor.setPathCollective(false);
  EXPECT_EQ(actor.mPathControl.mMode, cPathControl::kModeNone) << "off only stores";
  actor.setPathCollective(true);
  EXPECT_EQ(actor.mPathControl.mMode, cPathControl::kModeGather);
}

TEST(NoxActorFace, FaceIdsFollowTheCostume) {
  // Costumes 5, 6 and 7 have face ids of their own for each character; the others tried, -1
  // included, fall back to the character number, 0 or 1.
  const struct {
    s32 character, costume;
    u32 id;
  } cases[] = {{0, 5, 10}, {0, 6, 11}, {0, 7, 20}, {0, 0, 0},  {0, 4, 0},  {0, 8, 0},
               {1, 5, 12}, {1, 6, 13}, {1, 7, 21}, {1, 0, 1},  {1, -1, 1}, {1, 8, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(uNoxActorPLFace::faceIdOf(c.character, c.costume), c.id) << c.character << " " << c.costume;
}

// The text is a printf-style format for one integer, so whatever would read another argument or a
// different type must be refused: %s would take the 7 for a pointer. Flags and width pass,
// precision and length modifiers do not, and %% counts as no conversion.
TEST(NoxActorFace, OnlyOneIntegerConversionFormatsAName) {
  const struct {
    std::string text;
    const char* name;  // null: refused
  } cases[] = {{"pawn\\pl\\face%02d", "pawn\\pl\\face07"},
               {"f%-4x|", "f7   |"},
               {"100%% f%u", "100% f7"},
               {"f%+d", "f+7"},
               {"face", nullptr},
               {"f%d%d", nullptr},
               {"f%s", nullptr},
               {"f%n", nullptr},
               {"f%.3d", nullptr},
               {"f%ld", nullptr},
               {"f%", nullptr},
               {"f%%d", nullptr},
               {std::string(254, 'a') + "%d", "255"},    // 255 characters: fits
               {std::string(255, 'a') + "%d", nullptr},  // 256: does not
               {"f%300d", nullptr}};
  for (const auto& c : cases) {
    char out[uNoxActorPLFace::kNameMax];
    const bool made = uNoxActorPLFace::formatName(c.text.c_str(), 7, out);
    EXPECT_EQ(made, c.name != nullptr) << c.text;
    if (!made) continue;
    // "255" is a mark for the long case, not a name: 254 letters plus the digit 7 make 255
    // characters, so the length is checked instead of the text.
    if (std::string(c.name) == "255") {
      EXPECT_EQ(std::strlen(out), 255u);
    } else {
      EXPECT_STREQ(out, c.name) << c.text;
    }
  }
  char out[uNoxActorPLFace::kNameMax];
  EXPECT_FALSE(uNoxActorPLFace::formatName(nullptr, 7, out));
}

TEST(NoxActorFace, TheModelPathLoadsOnlyOnce) {
  uNoxActorPL00Face face;
  EXPECT_EQ(face.mId, 0u) << "no live user: costume 0";
  EXPECT_TRUE(face.mbLoad);
  EXPECT_STREQ(face.getModelPath(), "");
  // The first set turns mbLoad off, and that closes the path to later sets. The text is kept as
  // given, with its %02d still unformatted.
  face.setModelPath("pawn\\pl\\pl00\\face\\f%02d");
  EXPECT_FALSE(face.mbLoad);
  EXPECT_STREQ(face.getModelPath(), "pawn\\pl\\pl00\\face\\f%02d");
  EXPECT_EQ(face.mpModel, nullptr) << "nothing to load from";
  face.setModelPath("other%d");
  EXPECT_STREQ(face.getModelPath(), "pawn\\pl\\pl00\\face\\f%02d") << "the second set changes nothing";
  uNoxActorPL01Face other;
  EXPECT_EQ(other.mId, 1u);
}

}  // namespace
