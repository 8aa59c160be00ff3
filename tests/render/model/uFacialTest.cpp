// The facial animation unit on a hand-built face: the pattern table's reader
// against hand-written bytes and its refusals, the animation's take-over and
// refusals, the base pose with weighted pattern offsets (with and without a
// motion list), the eye turns, and the frame: pause, key lag, hold and wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/io/ZeMemoryStream.h"
#include "render/model/uFacial.h"
#include "resource/cImageResource.h"
#include "resource/rFacialAnimation.h"
#include "resource/rMotionList.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/render/model/uModelJointTestSupport.h"
#include "tools/formats/FacialPatternWriter.h"
#include "tools/formats/FcaWriter.h"

namespace {

// These are joint numbers, not array positions. The hand model stores the three joints at
// positions 0, 1 and 2, so the jaw, number 3, is mJoint[1].
constexpr u8 kFaceRoot = 0, kFaceJaw = 3, kFaceEye = 5;

// Loads a resource from bytes in memory and returns it with the one reference from new, which the
// caller must release. The path is given before the load because units take their name from it and
// diagnostics print it.
template <class R>
R* loadFacialResource(const std::vector<u8>& bytes, const char* path) {
  auto* r = new R;
  r->setPath(path);
  // The stream takes a pointer to writable bytes, hence the cast. It is opened for reading, so the
  // vector's contents stay as they are.
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  EXPECT_TRUE(r->load(&stream));
  return r;
}

// A track of one key: its value holds for every frame.
FcaWriter::Track constantTrack(f32 value) {
  FcaWriter::Track t;
  FcaWriter::Key k;
  k.value = value;
  t.keys.push_back(k);
  return t;
}

// Fixture that puts a facial unit, a pattern table and a three-joint model together. The table and
// animations belong to the fixture, and the unit must be gone before they are released.
class Facial : public ::testing::Test {
protected:
  void SetUp() override {
    // Root 0, the jaw 3 under it, the eye 5 under the jaw.
    mHand.build({255, 0, 1}, {kFaceRoot, kFaceJaw, kFaceEye});
    FacialPatternWriter w = FacialPatternWriter::jaw(kFaceJaw);
    // A scale for the jaw: the first triple is the base, the second the pattern. The blend adds
    // the weighted difference, so at weight 0.5 the x scale grows by (1.2 - 1) * 0.5 = 0.1.
    w.entries.push_back({1, 2, kFaceJaw, {1, 1, 1, 1.2f, 1, 1}});
    // A rotation pair: the identity as base, then 60 degrees about y (sine 0.5 and cosine 0.866 of
    // the half angle). The root must ignore the offset, so this entry would show if it did not.
    w.entries.push_back({3, 0, kFaceRoot, {0, 0, 0, 1, 0, 0.5f, 0, 0.8660254f}});
    // The same turn for the eye. It has to vanish when the eye is steered by the animation and to
    // stay when the eye has no joint number; at weight 0.5 it then adds 0.25 to y.
    w.entries.push_back({3, 0, kFaceEye, {0, 0, 0, 1, 0, 0.5f, 0, 0.8660254f}});
    mpPattern = loadFacialResource<cImageResource>(w.build(), "face\\pattern");
  }
  void TearDown() override {
    // The unit lets go of its pattern and animation here, before the fixture gives back its own
    // references to them.
    mUnit.reset();
    for (cResource* r : mResources) r->release();
    mpPattern->release();
    mUnit.reset();
  }
  // Four eye tracks (right eye about x 0.3) and one weight track.
  rFacialAnimation* animation(f32 weight, u32 frames = 100, u32 left = 0xFFFFFFFFu) {
    // The first four tracks are the eye values, with 0.3 for the right eye's turn about x; the
    // fifth is the weight of the first pattern. The two words name the right and left eye joints,
    // and the default 0xFFFFFFFF reads as -1, meaning none.
    FcaWriter w;
    w.frameNum = frames;
    w.words[0] = kFaceEye;
    w.words[1] = left;
    for (f32 v : {0.3f, 0.0f, 0.0f, 0.0f, weight}) w.tracks.push_back(constantTrack(v));
    return keep(loadFacialResource<rFacialAnimation>(w.build(), "event\\face\\talk01"));
  }
  rFacialAnimation* keep(rFacialAnimation* r) {
    // Records the reference for teardown and hands the pointer back, so a load can be wrapped in
    // place.
    mResources.push_back(r);
    return r;
  }
  uFacial& unit() {
    // The unit is made at its first use, and later calls return the same one.
    if (!mUnit) mUnit = std::make_unique<uFacial>();
    return *mUnit;
  }
  // The pattern has to come before the animation: a unit without a pattern table does not keep the
  // animation it is given.
  void start(rFacialAnimation* a) {
    unit().setModel(&mHand.mUnit);
    unit().setPattern(mpPattern);
    unit().setAnimation(a);
  }
  uModel::Joint& joint(u8 no) { return *mHand.mUnit.getJoint(no); }

  HandModel mHand;
  cImageResource* mpPattern = nullptr;
  std::vector<cResource*> mResources;
  // Declared after the model, so it is destroyed before the model it points to.
  std::unique_ptr<uFacial> mUnit;
};

TEST_F(Facial, DefaultsAndNothingWithoutAPattern) {
  uFacial& u = unit();
  EXPECT_EQ(u.mEyeJointNumRight, -1);
  EXPECT_EQ(u.mEyeJointNumLeft, -1);
  EXPECT_EQ(u.mFrame, 0.0f);
  EXPECT_EQ(u.mSpeed, 1.0f);
  EXPECT_EQ(u.mFrameNum, 100u);
  EXPECT_TRUE(u.mLoop);
  EXPECT_FALSE(u.mPause);
  EXPECT_EQ(u.getTransMode(), 1u);
  EXPECT_EQ(u.getState(), u32(cUnit::kStateInit));
  EXPECT_STREQ(u.getName(), "uFacial");
  rFacialAnimation* a = animation(0.5f);
  // There is no pattern yet, so the animation must be turned away without a trace: no pointer, no
  // reference and no state bit on the resource.
  u.setAnimation(a);
  EXPECT_EQ(u.getAnimation(), nullptr);
  EXPECT_EQ(a->mRefCount, 1) << "neither stored nor referenced";
  EXPECT_EQ(a->getStateWord() & uFacial::kAnimationStateBit, 0u);
}

TEST_F(Facial, ThePatternTableAgainstHandWrittenBytes) {
  FacialPatternWriter w;
  w.entries.push_back({1, 1, 7, {1, 2, 3}});
  const std::vector<u8> bytes = w.build();
  // The table starts with a 24-byte header, and the entry count stands at byte 6. One entry of 16
  // bytes follows, so its values begin at byte 40.
  std::vector<u8> hand(24, 0);
  hand[6] = 1;
  // Byte 1 is the component (0 rotation, 1 translation, 2 scale), byte 3 the joint, and bytes 12
  // to 15 the offset of the values from the start of the table, lowest byte first.
  const u8 entry[16] = {1, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0};
  hand.insert(hand.end(), entry, entry + 16);
  for (f32 v : {1.0f, 2.0f, 3.0f}) {
    u8 b[4];
    std::memcpy(b, &v, 4);
    hand.insert(hand.end(), b, b + 4);
  }
  EXPECT_EQ(bytes, hand);

  std::vector<uFacial::PatternEntry> entries;
  ASSERT_TRUE(uFacial::readPatternTable(hand.data(), u32(hand.size()), &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].mJoint, 7);
  EXPECT_EQ(entries[0].mValues, 40u);
  // The number of values follows from the bytes that remain: 52 - 40 = 12, enough for one triple.
  EXPECT_EQ(entries[0].mValueNum, 1u);

  struct Bad {
    const char* what;
    u32 size;        // bytes of the table kept
    u32 count;       // entry count written at byte 6
    u32 reference;   // value offset of the entry
    u8 component;
  };
  // The whole table is 24 + 16 + 12 = 52 bytes. Three entries would need 24 + 48 = 72; values at
  // 44 leave 8 bytes where a triple needs 12; and 0xFFFFFFF8 + 12 wraps to 4 in 32 bits, so a
  // plain sum would look as if it fitted.
  const Bad cases[] = {
      {"shorter than the header", 20, 1, 40, 1},
      {"entries past the end", 52, 3, 40, 1},
      {"values past the end", 52, 1, 53, 1},
      {"less than one value left", 52, 1, 44, 1},
      {"a rotation needs 16 bytes", 52, 1, 40, 0},
      {"an offset near 2^32", 52, 1, 0xFFFFFFF8u, 1},
  };
  for (const Bad& c : cases) {
    std::vector<u8> t = hand;
    t.resize(c.size);
    // The count field is 16 bits wide, so just the low half of the number is written.
    if (t.size() > 7) std::memcpy(&t[6], &c.count, 2);
    if (t.size() >= 40) {
      // Byte 36 is the entry's offset field (24 + 12) and byte 25 its component (24 + 1). The
      // table of 20 bytes has no entry to change.
      std::memcpy(&t[36], &c.reference, 4);
      t[25] = c.component;
    }
    EXPECT_FALSE(uFacial::readPatternTable(t.data(), u32(t.size()), &entries)) << c.what;
    // The vector still held the entry of the good read above, so a refusal has to empty it and not
    // merely leave it alone.
    EXPECT_TRUE(entries.empty()) << c.what;
  }

  DiagnosticsCapture errors;
  auto* bad = new cImageResource;
  std::vector<u8> t = hand;
  // Nine entries would need 24 + 9 * 16 = 168 bytes. The image resource loads the bytes all the
  // same; the table is checked when the unit gets it.
  t[6] = 9;
  ZeMemoryStream stream(t.data(), u32(t.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(bad->load(&stream));
  // A good table is set first, so the null below shows that the refusal also let go of the earlier
  // one.
  unit().setPattern(mpPattern);
  unit().setPattern(bad);
  EXPECT_EQ(unit().getPattern(), nullptr) << "a bad table leaves the unit without one";
  EXPECT_EQ(errors.take(), "uFacial: pattern table \"\" refused\n");
  EXPECT_EQ(bad->mRefCount, 1);
  EXPECT_EQ(mpPattern->mRefCount, 1);
  bad->release();
}

TEST_F(Facial, AnAnimationTakesFramesEyesAndKeys) {
  unit().setPattern(mpPattern);
  EXPECT_EQ(unit().getWorkBytes(), 5u * 48u);
  unit().mFrame = 2.5f;
  // The values differ from the unit's defaults of 100 frames and no eye joints, so the checks
  // below show they came from the animation.
  rFacialAnimation* a = animation(0.5f, 40, 9);
  unit().setAnimation(a);
  EXPECT_EQ(unit().getAnimation(), a);
  EXPECT_EQ(a->mRefCount, 2);
  EXPECT_NE(a->getStateWord() & uFacial::kAnimationStateBit, 0u);
  EXPECT_EQ(unit().mFrameNum, 40u);
  EXPECT_EQ(unit().mEyeJointNumRight, s32(kFaceEye));
  EXPECT_EQ(unit().mEyeJointNumLeft, 9);
  EXPECT_STREQ(unit().getName(), "talk01") << "after the last backslash";

  DiagnosticsCapture errors;
  // Two kinds of refusal: three tracks are fewer than the four the eyes need, and five tracks of
  // which the last has no key leave a weight without a value.
  FcaWriter three;
  for (int t = 0; t < 3; ++t) three.tracks.push_back(constantTrack(1));
  FcaWriter keyless = three;
  keyless.tracks.push_back(constantTrack(1));
  keyless.tracks.push_back({});
  for (const FcaWriter* w : {&three, &keyless}) {
    rFacialAnimation* refused = keep(loadFacialResource<rFacialAnimation>(w->build(), "x"));
    unit().setAnimation(refused);
    EXPECT_EQ(unit().getAnimation(), nullptr) << "the unit stays idle";
    EXPECT_EQ(refused->mRefCount, 1);
  }
  EXPECT_EQ(errors.take(), "uFacial: animation \"x\" refused\nuFacial: animation \"x\" refused\n");
  EXPECT_EQ(a->mRefCount, 1) << "the earlier animation was let go";
}

TEST_F(Facial, TheBasePoseWithWeightedOffsets) {
  // The sine and cosine of 0.2, so the jaw pattern is a turn of 0.4 about x.
  const f32 s = 0.19866933f, c = 0.98006658f;  // the jaw pattern's half angle
  start(animation(0.5f));
  // Minus w puts this rotation on the far side from the base (0, 0, 0, 1): their dot product is
  // -0.8. The unit must therefore negate both base and offset, giving x = -s * 0.5.
  joint(kFaceJaw).mQuat = ZeQuaternion{0, 0, -0.6f, -0.8f};
  unit().move();
  const ZeQuaternion& q = joint(kFaceJaw).mQuat;
  EXPECT_FLOAT_EQ(q.x, -s * 0.5f);
  // The weighted difference from the base is added without normalising: 1 + (0.98006658 - 1) * 0.5
  // is about 0.99003.
  EXPECT_FLOAT_EQ(q.w, -(1 + (c - 1) * 0.5f)) << "the base and the offset on the joint's side";
  joint(kFaceJaw).mQuat = ZeQuaternion{0, 0, 0, 1};
  unit().move();
  // q is a reference to the joint's own rotation, so it shows the result of this second move.
  EXPECT_FLOAT_EQ(q.x, s * 0.5f);
  EXPECT_FLOAT_EQ(q.w, 1 + (c - 1) * 0.5f);
  EXPECT_EQ(joint(kFaceJaw).mTrans, ZeVector3(0, -0.75f, 0.25f));
  EXPECT_FLOAT_EQ(joint(kFaceJaw).mScale.x, 1.1f);
  EXPECT_FLOAT_EQ(joint(kFaceRoot).mQuat.w, 1.0f) << "the root takes the base, no offsets";
  // The track holds an angle of 0.3, and a quaternion stores the sine of half of it. The sign is
  // dropped because q and -q are the same rotation.
  EXPECT_NEAR(std::fabs(joint(kFaceEye).mQuat.x), std::sin(0.15f), 1e-6f) << "the eye turned about x";
  EXPECT_NEAR(joint(kFaceEye).mQuat.y, 0.0f, 1e-6f) << "its pattern offset removed";
  EXPECT_NE(mHand.mUnit.mJoint[1].mWorldMat[1].z, 0.0f) << "world matrices rebuilt";

  struct Weight {
    f32 weight;
    bool applied;
  };
  // The limit is 1e-9 on the magnitude, the limit itself included, so -1e-9 still applies and
  // 9.9e-10 does not.
  for (const Weight& w : {Weight{1e-9f, true}, Weight{9.9e-10f, false}, Weight{-1e-9f, true}}) {
    unit().setAnimation(animation(w.weight));
    unit().move();
    // The base translation is 0, so even the tiniest applied offset makes y differ from 0.
    EXPECT_EQ(joint(kFaceJaw).mTrans.y != 0.0f, w.applied) << w.weight;
  }

  FcaWriter four;
  for (f32 v : {0.0f, 0.0f, 0.0f, 0.0f}) four.tracks.push_back(constantTrack(v));
  unit().setAnimation(keep(loadFacialResource<rFacialAnimation>(four.build(), "four")));
  // A value the base pose does not have, so the zeros after the move prove that the base was
  // written.
  joint(kFaceJaw).mTrans = ZeVector3(4, 4, 4);
  unit().move();
  EXPECT_EQ(joint(kFaceJaw).mTrans, ZeVector3(0, 0, 0)) << "four tracks: the base pose alone";
}

TEST_F(Facial, WithAMotionListTheMotionKeepsRotationsAndScales) {
  auto* list = new rMotionList;
  // The presence of a list in the first slot is what switches the mode; it needs no contents.
  mHand.mUnit.mpMotionList[0] = list;
  start(animation(0.5f));
  joint(kFaceJaw).mQuat = ZeQuaternion{0, 0, 0.6f, 0.8f};
  joint(kFaceJaw).mTrans = ZeVector3(9, 9, 9);
  joint(kFaceJaw).mScale = ZeVector3(2, 2, 2);
  unit().move();
  const ZeQuaternion& q = joint(kFaceJaw).mQuat;
  EXPECT_FLOAT_EQ(q.x, 0.19866933f * 0.5f);
  EXPECT_FLOAT_EQ(q.z, 0.6f);
  // The offset is added to the rotation the joint already had: w becomes 0.8 + (0.98006658 - 1) *
  // 0.5, about 0.79003. The scale likewise goes from 2 to 2.1, while the translation of 9 is
  // dropped for the base.
  EXPECT_FLOAT_EQ(q.w, 0.8f + (0.98006658f - 1) * 0.5f);
  EXPECT_EQ(joint(kFaceJaw).mTrans, ZeVector3(0, -0.75f, 0.25f)) << "translations reset to the base";
  EXPECT_FLOAT_EQ(joint(kFaceJaw).mScale.x, 2.1f);
  // The pointer was put in without taking a reference, so it is taken out again before the list is
  // released.
  mHand.mUnit.mpMotionList[0] = nullptr;
  list->release();
}

TEST_F(Facial, FramesPauseLagHoldAndWrap) {
  FcaWriter w;
  w.frameNum = 40;
  for (int t = 0; t < 5; ++t) {
    FcaWriter::Track track;
    // Each track has ten keys one frame apart, so a key index can be compared directly with the
    // frame number.
    for (s32 f = 0; f < 10; ++f) {
      FcaWriter::Key k;
      k.frame = f;
      k.interpolation = 1;
      track.keys.push_back(k);
    }
    w.tracks.push_back(track);
  }
  rFacialAnimation* keys = keep(loadFacialResource<rFacialAnimation>(w.build(), "keys"));
  start(keys);
  unit().mSpeed = 2.0f;
  // At speed 2 the frame runs 2, 4, 6 while the key index runs 1, 2, 3: a move advances a track by
  // at most one key.
  for (u32 n = 1; n <= 3; ++n) {
    unit().move();
    EXPECT_EQ(unit().mFrame, 2.0f * f32(n));
    EXPECT_EQ(unit().getKeyIndex(4), n) << "one key per move, behind the frame";
  }

  unit().mPause = true;
  joint(kFaceJaw).mTrans = ZeVector3(4, 4, 4);
  unit().move();
  EXPECT_EQ(unit().mFrame, 6.0f);
  // The keys leave their values at the default, so no offset is added and the jaw lands on the
  // base translation.
  EXPECT_EQ(joint(kFaceJaw).mTrans, ZeVector3(0, 0, 0)) << "paused: the pose is still applied";
  unit().mPause = false;

  unit().mFrame = 2.75f;
  // A jump replaces the whole part of the frame and keeps the fraction, so 2.75 becomes 6.75. The
  // key index goes straight to 6 instead of catching up one key per move.
  unit().setFrame(6);
  EXPECT_EQ(unit().mFrame, 6.75f);
  EXPECT_EQ(unit().getKeyIndex(0), 6u);

  unit().mSpeed = 1.0f;
  // 39.5 + 1 = 40.5 passes the 40 frames, and the loop carries the rest over to 0.5. The key
  // indices must start from 0 again.
  unit().mFrame = 39.5f;
  unit().move();
  EXPECT_FLOAT_EQ(unit().mFrame, 0.5f) << "looped";
  EXPECT_EQ(unit().getKeyIndex(4), 0u);
  unit().mLoop = false;
  // Fifty moves are more than the 39 needed from 0.5, so the frame reaches the end and then stays
  // at 40 - 1 = 39.
  for (int n = 0; n < 50; ++n) unit().move();
  EXPECT_EQ(unit().mFrame, 39.0f) << "held at the last frame";
  // A count of 0 is treated as 1, so the last frame is 0 and count - 1 does not wrap.
  unit().mFrameNum = 0;
  unit().move();
  EXPECT_EQ(unit().mFrame, 0.0f) << "no frames count as one";
}

TEST_F(Facial, EyesOfNoJointAndADeadModel) {
  start(animation(0.5f));
  // This comes after start, because setting the animation writes the eye joint numbers.
  unit().mEyeJointNumRight = -1;
  unit().move();
  const ZeQuaternion& eye = joint(kFaceEye).mQuat;
  EXPECT_EQ(eye.x, 0.0f) << "eye -1: no turn";
  EXPECT_FLOAT_EQ(eye.y, 0.25f) << "and its pattern offset stays";
  // The unit looks at the model's state when it moves, so it lets go of a dying model instead of
  // posing it.
  mHand.mUnit.setState(cUnit::kStateKill);
  unit().move();
  EXPECT_EQ(unit().getModel(), nullptr) << "a dying face model leaves the unit idle";
  mHand.mUnit.setState(cUnit::kStateInit);
}

}  // namespace
