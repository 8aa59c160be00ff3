// The creature, boss and gimmick kinds' sync records: one row per kind with
// its extra part written out by hand from the layout, checked both ways (our
// writer gives those bytes, our reader on the peer's copy takes them and its
// own record then gives them again) with the pose outcome of the received
// action; the repeated walks that send a short message instead; the lasher's
// rotation; and crafted records refused without a change.
#include "game/net/cNetEmKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <type_traits>

#include "game/enemy/cEm40Action.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/flow/manager/sEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/net/NetRecordBytes.h"

namespace netemkindstest {
namespace {

using netbytes::Bytes;
using netbytes::putF32;
using netbytes::putU16;
using netbytes::putU32;

constexpr u32 kRows = 160;  // enough action rows for every kind's numbers
const ZeVector3 kRecvPos(10, 20, 30);

// The values every kind's fields are given on the owner's machine.
constexpr u32 kRandom = 0x11223344;
constexpr f32 kDestDir = 0.5f;
const ZeVector3 kDestPos(1, 2, 3);
constexpr u32 kSync[4] = {0xa1, 0xa2, 0xa3, 0xa4};
constexpr u32 kPart[2] = {0xb1, 0xb2};
constexpr u8 kPartState = 0xc1;
constexpr u8 kAimBytes[4] = {1, 2, 3, 4};
constexpr u32 kAimVector[3] = {0xd1, 0xd2, 0xd3};
constexpr u8 kStance[2] = {5, 6};
constexpr s16 kGrabWord = -3;
constexpr s8 kGrabByte = -4;
constexpr u32 kGrabWords[3] = {0xe1, 0xe2, 0xe3};

// The extra parts' pieces, as the layout names them.
void R(Bytes& b) { putU32(b, kRandom); }
void D(Bytes& b) { putF32(b, kDestDir); }
void P(Bytes& b) { putF32(b, 1), putF32(b, 2), putF32(b, 3); }
void S(Bytes& b, u32 n) { putU32(b, kSync[n - 1]); }
void K(Bytes& b, u32 n) { putU32(b, kPart[n - 1]); }
void RDP(Bytes& b) { R(b), D(b), P(b); }

// The base record for an action as the owner writes it: life 300 of 400,
// state flags 0x80, sync byte -2, no target, the received position, yaw 0
// (the angle the unit keeps exactly: others come back through its rotation
// a bit off).
Bytes baseByHand(s32 action) {
  Bytes b;
  putU32(b, u32(action));
  putU16(b, 300), putU16(b, 400);
  b.push_back(0x80), b.push_back(0xfe);
  putU16(b, 0);
  putF32(b, kRecvPos.x), putF32(b, kRecvPos.y), putF32(b, kRecvPos.z);
  putF32(b, 0);
  putU32(b, 0x5eed);
  return b;
}

enum class Pose { kStop, kHold, kSnap, kMoveOn };

f32 fromBits(u32 x) {
  f32 f = 0;
  std::memcpy(&f, &x, 4);
  return f;
}

template <class Em>
void fillKind(Em& e) {
  e.mActRandom = kRandom, e.mDestDir = kDestDir, e.mDestPos = kDestPos;
  for (u32 i = 0; i < 4; ++i) e.mSyncWords[i] = kSync[i];
  e.SArg0 = e.SArg1 = e.mSyncWord = e.mSyncValue = 0;
  // The two words: the giant family's script arguments, enemy 42's sync
  // word and value; 40's region-break bits; 84's core counter.
  if constexpr (std::is_same_v<Em, uEm40> || std::is_same_v<Em, uEm41Arm> || std::is_same_v<Em, uEm41Core>)
    e.SArg0 = s32(kPart[0]), e.SArg1 = s32(kPart[1]);
  else
    e.mSyncWord = s32(kPart[0]), e.mSyncValue = s32(kPart[1]);
  e.mBreakRegionBit = kPartState;
  if constexpr (std::is_same_v<Em, uEm84>) e.mCoreLife = s32(kPart[0]);
  // 80's damage reaction: sector, part, last hitting player, staggers, the
  // hit's vector.
  if constexpr (std::is_same_v<Em, uEm80>) {
    e.mHitSector = kAimBytes[0], e.mHitRegion = kAimBytes[1], e.mLastHitPlayer = kAimBytes[2];
    e.mStaggerCount = kAimBytes[3];
    e.mHitVec = ZeVector3(fromBits(kAimVector[0]), fromBits(kAimVector[1]), fromBits(kAimVector[2]));
  }
  // 82's arm variant, phase and guard; its damage budget and hit sector.
  if constexpr (std::is_same_v<Em, uEm82>)
    e.mArmKind = kStance[0], e.mPhase = kStance[1], e.mGuardMode = 1, e.mDamageBudget = kGrabWord,
    e.mHitSector = kGrabByte;
  // 83's and 84's aim: the pitch target, the pitch, the twist.
  if constexpr (std::is_same_v<Em, uEm83> || std::is_same_v<Em, uEm84>) {
    e.mAimPitchTarget = fromBits(kGrabWords[0]);
    e.mAimPitch = ZeVector3(fromBits(kGrabWords[1]), 0, 0);
    e.mTwistAngle = fromBits(kGrabWords[2]);
  }
}

struct KindRow {
  const char* mName;
  const ZeDTI* mEnemy;
  void (*mFill)(uEnemy&);
  const ZeDTI* (*mRecord)(uEnemy&);
  s32 mAction;
  void (*mExtra)(Bytes&);
  Pose mPose;
};
template <class Em>
KindRow row(const char* name, s32 action, void (*extra)(Bytes&), Pose pose) {
  return {name, &Em::DTI, [](uEnemy& e) { fillKind(static_cast<Em&>(e)); },
          [](uEnemy& e) -> const ZeDTI* { return static_cast<Em&>(e).getNetRecord()->getDTI(); }, action, extra, pose};
}

const KindRow kKinds[] = {
    row<uEm30>("30 walk", 2, [](Bytes& b) { D(b); }, Pose::kHold),
    row<uEm30>("30 wait", 0, [](Bytes& b) { D(b); }, Pose::kStop),
    row<uEm34>("34", 5, [](Bytes& b) { RDP(b), S(b, 1); }, Pose::kHold),
    row<uEm40>("40", 0, [](Bytes& b) { R(b), D(b), K(b, 1), K(b, 2), b.push_back(kPartState), b.resize(b.size() + 3); },
               Pose::kStop),
    row<uEm41Arm>("41Arm", 3, [](Bytes& b) { R(b), D(b), K(b, 1), K(b, 2); }, Pose::kSnap),
    row<uEm41Core>("41Core", 0, [](Bytes& b) { R(b), D(b), K(b, 1), K(b, 2); }, Pose::kSnap),
    row<uEm42>("42", 1, [](Bytes& b) { R(b), D(b), K(b, 1), K(b, 2); }, Pose::kSnap),
    row<uEm42Core>("42Core", 1, [](Bytes& b) { R(b), D(b), K(b, 1), K(b, 2); }, Pose::kSnap),
    row<uEm42Slime>("42Slime", 1, [](Bytes& b) { R(b), D(b), K(b, 1), K(b, 2); }, Pose::kSnap),
    row<uEm42Tentacle>("42Tentacle", 1, [](Bytes& b) { R(b), D(b), K(b, 1), K(b, 2); }, Pose::kSnap),
    row<uEm43>("43", 2, [](Bytes& b) { S(b, 1), S(b, 2), S(b, 3); }, Pose::kSnap),
    row<uEm46>("46", 2, [](Bytes& b) { S(b, 1), S(b, 2), S(b, 3); }, Pose::kSnap),
    row<uEmc5>("c5", 2, [](Bytes& b) { S(b, 1), S(b, 2), S(b, 3); }, Pose::kSnap),
    row<uEm44>("44", 8, [](Bytes& b) { D(b), P(b); }, Pose::kHold),
    row<uEm45>("45", 0, RDP, Pose::kSnap),
    row<uEm4502>("4502 appear", 1, [](Bytes& b) { R(b); }, Pose::kMoveOn),
    row<uEm4502>("4502", 2, [](Bytes& b) { R(b); }, Pose::kSnap),
    row<uEm50>("50", 9, RDP, Pose::kStop),
    row<uEm52>("52", 3, RDP, Pose::kStop),
    row<uEm60>("60", 3, [](Bytes&) {}, Pose::kSnap),
    row<uEm71>("71", 0, [](Bytes&) {}, Pose::kSnap),
    row<uEmc3>("c3", 0, [](Bytes&) {}, Pose::kSnap),
    row<uEm61>("61", 1, RDP, Pose::kStop),
    row<uEm62>("62", 5, RDP, Pose::kHold),
    row<uEm62>("62 stop", 3, RDP, Pose::kStop),
    row<uEm62>("62 after hold", 6, RDP, Pose::kSnap),
    row<uEm63>("63", 3, RDP, Pose::kSnap),
    row<uEm65>("65", 2, RDP, Pose::kSnap),
    row<uEm65>("65 stop", 0, RDP, Pose::kStop),
    row<uEm65>("65 after stop", 1, RDP, Pose::kSnap),
    row<uEm65>("65 hold", 3, RDP, Pose::kHold),
    row<uEm66>("66", 0, RDP, Pose::kSnap),
    row<uEm66>("66 hold", 5, RDP, Pose::kHold),
    row<uEm6c>("6c", 3, RDP, Pose::kHold),
    row<uEm6f>("6f", 4, RDP, Pose::kSnap),
    row<uEm6d>("6d", 1, RDP, Pose::kSnap),
    row<uEm70>("70", 0, RDP, Pose::kSnap),
    row<uEm80>("80", 14, RDP, Pose::kHold),
    row<uEm80>("80 aim", 109,
               [](Bytes& b) {
                 RDP(b);
                 for (const u8 a : kAimBytes) b.push_back(a);
                 for (const u32 v : kAimVector) putU32(b, v);
               },
               Pose::kSnap),
    row<uEm82>("82", 2, [](Bytes& b) { RDP(b), b.push_back(5), b.push_back(6), b.push_back(1), b.push_back(0); },
               Pose::kHold),
    row<uEm82>("82 stop", 1, [](Bytes& b) { RDP(b), b.push_back(5), b.push_back(6), b.push_back(1), b.push_back(0); },
               Pose::kStop),
    row<uEm82>("82 grab", 47,
               [](Bytes& b) {
                 RDP(b), b.push_back(5), b.push_back(6), b.push_back(1), b.push_back(0);
                 putU16(b, u16(kGrabWord)), b.push_back(u8(kGrabByte)), b.push_back(0);
               },
               Pose::kSnap),
    row<uEm83>("83 stop", 0, RDP, Pose::kStop),
    row<uEm83>("83 hold", 5, RDP, Pose::kHold),
    row<uEm83>("83 grab", 16,
               [](Bytes& b) {
                 RDP(b);
                 for (const u32 v : kGrabWords) putU32(b, v);
               },
               Pose::kSnap),
    row<uEm84>("84", 1, [](Bytes& b) { RDP(b), K(b, 1); }, Pose::kStop),
    row<uEm84>("84 hold", 5, [](Bytes& b) { RDP(b), K(b, 1); }, Pose::kHold),
    row<uEm84>("84 grab", 52,
               [](Bytes& b) {
                 RDP(b), K(b, 1);
                 for (const u32 v : kGrabWords) putU32(b, v);
               },
               Pose::kSnap),
    row<uEm87>("87", 0, [](Bytes& b) { R(b), D(b); }, Pose::kSnap),
    row<uEm8e>("8e", 0, [](Bytes& b) { R(b), D(b); }, Pose::kSnap),
    row<uEmc0>("c0", 0, [](Bytes& b) { S(b, 1), S(b, 2), S(b, 3), S(b, 4), P(b), D(b); }, Pose::kSnap),
    row<uEmc2>("c2", 0, [](Bytes& b) { S(b, 1); }, Pose::kSnap),
};

// The check alone of the enemy's own record kind (the kinds' records have no
// common entry for it).
bool checkOnly(uEnemy& e, const u8* data, u32 size, cNetEnemy::Base* out) {
#define GW_TEST_CHECK(Record, Enemy)                                      \
  if (Enemy* em = e.castTo<Enemy>())                                      \
    if (Record* r = em->getNetRecord() ? em->getNetRecord()->castTo<Record>() : nullptr) \
      return r->check(data, size, out);
  GW_NET_EM_KIND_TABLE(GW_TEST_CHECK)
  GW_TEST_CHECK(cNetEm32, uEm32)
#undef GW_TEST_CHECK
  ADD_FAILURE() << "no record kind";
  return false;
}

class NetEmKinds : public testing::Test {
protected:
  uEnemy* make(const ZeDTI* dti) {
    auto* e = static_cast<uEnemy*>(sEnemy::get()->create(const_cast<ZeDTI*>(dti), sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    if (!e) return nullptr;
    e->buildActionTable(mActionRows, kRows);
    e->setState(cUnit::kStateActive);
    return e;
  }
  // The owner's copy as it writes: base fields and the kind's own.
  uEnemy* makeOwner(const KindRow& k) {
    uEnemy* e = make(k.mEnemy);
    if (!e) return nullptr;
    k.mFill(*e);
    e->mActionNo = k.mAction, e->mActionPrev = k.mAction + 1;
    e->mLife = 300, e->mLifeMax = 400, e->mbDeadFlag = 0x80, e->mSyncByte = -2, e->mSyncWord2 = 0x5eed;
    e->mPos = kRecvPos;
    return e;
  }
  inteltest::IntelTestWorld mWorld;
  uPawn::ActionRow mActionRows[kRows] = {};
};

TEST_F(NetEmKinds, EveryKindWritesItsLayoutByHandAndThePeerTakesItWithItsPose) {
  for (const KindRow& k : kKinds) {
    SCOPED_TRACE(k.mName);
    uEnemy* owner = makeOwner(k);
    ASSERT_NE(owner, nullptr);
    Bytes want = baseByHand(k.mAction);
    k.mExtra(want);
    u8 out[256] = {};
    const u32 n = owner->writeNet(out, sizeof out);
    ASSERT_EQ(Bytes(out, out + n), want);
    EXPECT_EQ(netemkinds::getRecordBytes(k.mRecord(*owner), k.mAction), want.size());

    // The peer's copy stands 100 units off, facing elsewhere, doing action 7.
    uEnemy* copy = make(k.mEnemy);
    ASSERT_NE(copy, nullptr);
    copy->mPos = ZeVector3(110, 20, 30);
    copy->mActionNo = 7;
    copy->setMoveEnable(false);
    // 83's and 84's aim part clears the two pitch components it does not
    // carry; without the part they stay.
    ZeVector3* pitch = nullptr;
    if (uEm83* e83 = copy->castTo<uEm83>()) pitch = &e83->mAimPitch;
    if (uEm84* e84 = copy->castTo<uEm84>()) pitch = &e84->mAimPitch;
    if (pitch) *pitch = ZeVector3(0, 0.5f, 0.5f);
    // The check alone passes the record and leaves the copy as it was.
    cNetEnemy::Base base;
    ASSERT_TRUE(checkOnly(*copy, want.data(), u32(want.size()), &base));
    EXPECT_EQ(base.mAction, k.mAction);
    EXPECT_EQ(base.mLife, 300);
    EXPECT_EQ(copy->mActionNo, 7);
    EXPECT_EQ(copy->mPos.x, 110);
    ASSERT_TRUE(copy->readNet(want.data(), u32(want.size())));
    if (pitch) {
      const bool aimed = want.size() > cNetEnemy::kBaseBytes + 24;
      EXPECT_EQ(pitch->y, aimed ? 0.0f : 0.5f);
      EXPECT_EQ(pitch->z, aimed ? 0.0f : 0.5f);
      if (!aimed) *pitch = ZeVector3(0, 0, 0);  // as the owner's, for the record written back
    }
    // 82's guard came back through its set-up (montage 1 for the guard).
    if (uEm82* e82 = copy->castTo<uEm82>()) {
      EXPECT_EQ(e82->mGuardMode, 1);
      EXPECT_EQ(e82->getMontageNo(), 1);
    }
    EXPECT_EQ(copy->mActionNo, k.mAction);
    EXPECT_EQ(copy->mLife, 300);
    EXPECT_EQ(copy->mSyncByte, -2);
    const bool easing = copy->mNetFlags & uPawn::kNetPosOn;
    switch (k.mPose) {
      case Pose::kSnap:
        EXPECT_EQ(copy->mPos.x, kRecvPos.x);
        EXPECT_FALSE(easing);
        break;
      case Pose::kStop:
        EXPECT_EQ(copy->mPos.x, 110);
        EXPECT_FALSE(easing);
        break;
      case Pose::kHold:
        EXPECT_EQ(copy->mPos.x, 110);
        EXPECT_TRUE(easing);
        break;
      case Pose::kMoveOn:
        EXPECT_TRUE(copy->isMove());
        EXPECT_TRUE(easing);
        break;
    }
    // Its own record now is the owner's, byte for byte.
    copy->mActionPrev = k.mAction + 1;
    copy->mPos = kRecvPos;
    copy->setAngleY(0);
    u8 again[256] = {};
    EXPECT_EQ(Bytes(again, again + copy->writeNet(again, sizeof again)), want);
  }
}

TEST_F(NetEmKinds, ARepeatedWalkSendsNoRecordAndOtherRepeatsStillDo) {
  const struct {
    const char* mName;
    const ZeDTI* mEnemy;
    s32 mAction;
    bool mShort;
  } cases[] = {
      {"30 run", &uEm30::DTI, 6, true},  {"30 turn", &uEm30::DTI, 3, false}, {"32", &uEm32::DTI, 3, true},
      {"61", &uEm61::DTI, 3, true},      {"62", &uEm62::DTI, 4, false},      {"65", &uEm65::DTI, 4, true},
      {"6d", &uEm6d::DTI, 2, true},      {"6f", &uEm6f::DTI, 3, false},      {"44", &uEm44::DTI, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    uEnemy* e = make(c.mEnemy);
    ASSERT_NE(e, nullptr);
    e->mActionNo = e->mActionPrev = c.mAction;
    u8 out[256];
    EXPECT_EQ(e->writeNet(out, sizeof out) == 0, c.mShort);
  }
}

TEST_F(NetEmKinds, TheLasherCarriesItsRotationAndTongueAndPlacesThemByAction) {
  // The record by hand: rotation (0, 0, 0, 2) (normalised on receipt), the
  // part-link word, the anchor, then R, D, P.
  const auto byHand = [](s32 action, const ZeQuaternion& q) {
    Bytes b = baseByHand(action);
    putF32(b, q.x), putF32(b, q.y), putF32(b, q.z), putF32(b, q.w);
    putU32(b, 0x77);
    putU32(b, 1), putU32(b, 2), putU32(b, 3);
    RDP(b);
    return b;
  };
  auto* owner = static_cast<uEm32*>(make(&uEm32::DTI));
  ASSERT_NE(owner, nullptr);
  owner->mActionNo = 2, owner->mActionPrev = 1;
  owner->mLife = 300, owner->mLifeMax = 400, owner->mbDeadFlag = 0x80, owner->mSyncByte = -2;
  owner->mSyncWord2 = 0x5eed, owner->mPos = kRecvPos;
  owner->mQuat = {0, 0, 0, 1};
  const ZeQuaternion turned = owner->mQuat;
  owner->mPartLink[0] = 0x77;
  owner->mPartAnchor[0] = 1, owner->mPartAnchor[1] = 2, owner->mPartAnchor[2] = 3;
  owner->mActRandom = kRandom, owner->mDestDir = kDestDir, owner->mDestPos = kDestPos;
  u8 out[256];
  const u32 n = owner->writeNet(out, sizeof out);
  EXPECT_EQ(Bytes(out, out + n), byHand(2, turned));

  const struct {
    s32 mCurrent, mReceived;
    bool mPlaced;
  } cases[] = {{0, 2, true}, {0, 1, false}, {16, 0, true}, {24, 1, true}, {21, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mCurrent << " <- " << c.mReceived);
    auto* copy = static_cast<uEm32*>(make(&uEm32::DTI));
    ASSERT_NE(copy, nullptr);
    copy->mActionNo = c.mCurrent;
    copy->mPos = ZeVector3(110, 20, 30);
    copy->mQuat = {0, 1, 0, 0};
    const Bytes b = byHand(c.mReceived, ZeQuaternion{0, 0, 0, 2});
    ASSERT_TRUE(copy->readNet(b.data(), u32(b.size())));
    EXPECT_EQ(copy->mPartLink[0], 0x77u);
    EXPECT_EQ(copy->mPartLink[1], 0x77u);
    EXPECT_EQ(copy->mPartAnchor[2], 3u);
    EXPECT_EQ(copy->getNetRecord()->castTo<cNetEm32>()->mRecvQuat.w, 1.0f);
    EXPECT_EQ(copy->mPos.x, c.mPlaced ? kRecvPos.x : 110);
    EXPECT_EQ(copy->mQuat.w, c.mPlaced ? 1.0f : 0.0f);
    EXPECT_FALSE(copy->mNetFlags & (uPawn::kNetPosOn | uPawn::kNetTurnOn));
    EXPECT_EQ(copy->mActionNo, c.mReceived);
  }
}

// Every kind, the humanoid ones included: an enemy that has not run its
// first frame and is not dead is placed at once, and the read ends there.
TEST_F(NetEmKinds, AnEnemyBeforeItsFirstFrameIsPlacedAndTheReadEndsThere) {
  const struct {
    const char* mName;
    const ZeDTI* mEnemy;
    u32 mExtraBytes;
  } cases[] = {{"61", &uEm61::DTI, 20}, {"0b", &uEm0b::DTI, 20}, {"0c", &uEm0c::DTI, 16},
               {"10", &uEm10::DTI, 24}, {"20", &uEm20::DTI, 8},  {"22", &uEm22::DTI, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    uEnemy* copy = make(c.mEnemy);
    ASSERT_NE(copy, nullptr);
    copy->setState(cUnit::kStateInit);
    Bytes b = baseByHand(3);
    b[8] = 0;  // not dead
    for (u32 i = 0; i < c.mExtraBytes; ++i) b.push_back(i < 4 ? 0x44 : 0);
    copy->mActionNo = 7;
    ASSERT_TRUE(copy->readNet(b.data(), u32(b.size())));
    EXPECT_EQ(copy->mPos.x, kRecvPos.x);
    EXPECT_EQ(copy->mActionNo, 7);    // no request
    EXPECT_EQ(copy->mActRandom, 0u);  // nor the extra part
  }
  // A dead one is not placed: the read goes on.
  uEnemy* dead = make(&uEm61::DTI);
  ASSERT_NE(dead, nullptr);
  dead->setState(cUnit::kStateInit);
  Bytes b = baseByHand(3);
  RDP(b);
  ASSERT_TRUE(dead->readNet(b.data(), u32(b.size())));
  EXPECT_EQ(dead->mActionNo, 3);
}

// The base names the target by its network id: the copy's escapes start on
// the player the owner's giant held, whatever the copy's own target was.
// A hit from no sector (-1) and on no part (-2) travels as bytes 0xff and
// 0xfe and comes back negative on both damage kinds, not as 255 and 254;
// 80's hitting player and stagger count are counts and stay unsigned.
TEST_F(NetEmKinds, TheHitSectorComesBackSigned) {
  const struct {
    const ZeDTI* mEnemy;
    s32 mAction;
    u32 mSectorAt;
  } cases[] = {{&uEm80::DTI, 109, 52}, {&uEm82::DTI, 47, 58}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mEnemy->getName());
    uEnemy* owner = make(c.mEnemy);
    ASSERT_NE(owner, nullptr);
    owner->mActionNo = c.mAction, owner->mActionPrev = c.mAction + 1;
    owner->mHitSector = -1, owner->mHitRegion = -2;
    // (82 derives from 80: the class, not a cast, tells them apart.)
    uEm80* owner80 = c.mEnemy == &uEm80::DTI ? owner->castTo<uEm80>() : nullptr;
    if (owner80) owner80->mLastHitPlayer = 1, owner80->mStaggerCount = 200;
    u8 out[256] = {};
    const u32 n = owner->writeNet(out, sizeof out);
    ASSERT_GT(n, c.mSectorAt);
    EXPECT_EQ(out[c.mSectorAt], 0xff);
    if (owner80) {
      EXPECT_EQ(out[c.mSectorAt + 1], 0xfe);
      EXPECT_EQ(out[c.mSectorAt + 2], 1);
      EXPECT_EQ(out[c.mSectorAt + 3], 200);
    }
    uEnemy* copy = make(c.mEnemy);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->readNet(out, n));
    EXPECT_EQ(copy->mHitSector, -1);
    if (uEm80* copy80 = owner80 ? copy->castTo<uEm80>() : nullptr) {
      EXPECT_EQ(copy80->mHitRegion, -2);
      EXPECT_EQ(copy80->mLastHitPlayer, 1);
      EXPECT_EQ(copy80->mStaggerCount, 200);
    }
  }
}

TEST_F(NetEmKinds, TheGiantsEscapesStartOnTheHeldPlayer) {
  const struct {
    s32 mAction;
    const ZeDTI* mEscape;
  } cases[] = {{9, &cEm40ActNearCatchEscape_PL::DTI}, {13, &cEm40ActFarCatchEscape_PL::DTI}};
  for (const auto& c : cases) {
    auto* owner = static_cast<uEm40*>(make(&uEm40::DTI));
    auto* copy = static_cast<uEm40*>(make(&uEm40::DTI));
    ASSERT_NE(copy, nullptr);
    uPlayer* held = mWorld.player(0);
    uPlayer* other = mWorld.player(1);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(other, nullptr);
    owner->mpTarget = held;
    owner->mActionNo = c.mAction;
    u8 out[256];
    const u32 n = owner->writeNet(out, sizeof out);
    ASSERT_GT(n, 12u);
    EXPECT_EQ(out[10] | out[11] << 8, 0x1000 | held->mPlayerNo);
    copy->mpTarget = other;
    ASSERT_TRUE(copy->readNet(out, n));
    EXPECT_EQ(copy->getTarget(), held);
    EXPECT_TRUE(held->isEventActionOf(c.mEscape));
    EXPECT_FALSE(other->isEventActionOf(c.mEscape));
  }
}

TEST_F(NetEmKinds, CraftedRecordsAreRefusedAndChangeNothing) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const auto withFloat = [](Bytes b, size_t at, f32 v) {
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  const auto rdp = [](s32 action) {
    Bytes b = baseByHand(action);
    RDP(b);
    return b;
  };
  Bytes aim80 = rdp(109);  // the aim action without its aim part
  // The float fields of the kinds' parts, each given a value no float field
  // takes: 80's hit position, 83's aim pitch target, c0's fourth work word,
  // the slime's sync value.
  Bytes aimNan = rdp(109);
  aimNan.resize(aimNan.size() + 16);
  aimNan = withFloat(aimNan, 56, nan);
  Bytes grabInf = rdp(16);
  grabInf.resize(grabInf.size() + 12);
  grabInf = withFloat(grabInf, 52, std::numeric_limits<f32>::infinity());
  Bytes c0Nan = baseByHand(0);
  c0Nan.resize(c0Nan.size() + 32);
  c0Nan = withFloat(c0Nan, 44, nan);
  Bytes slimeNan = baseByHand(1);
  slimeNan.resize(slimeNan.size() + 16);
  slimeNan = withFloat(slimeNan, 44, nan);
  Bytes grab83 = rdp(13);
  Bytes plain80 = rdp(14);
  plain80.resize(plain80.size() + 16);  // an aim part the action does not carry
  const auto lasher = [](f32 x, f32 w) {
    Bytes b = baseByHand(2);
    putF32(b, x), putF32(b, 0), putF32(b, 0), putF32(b, w);
    b.resize(b.size() + 16);
    RDP(b);
    return b;
  };
  const struct {
    const char* mName;
    const ZeDTI* mEnemy;
    Bytes mBytes;
  } cases[] = {
      {"short", &uEm61::DTI, [&] { Bytes b = rdp(1); b.pop_back(); return b; }()},
      {"long", &uEm61::DTI, [&] { Bytes b = rdp(1); b.push_back(0); return b; }()},
      {"base only", &uEm61::DTI, baseByHand(1)},
      {"NaN direction", &uEm61::DTI, withFloat(rdp(1), 36, nan)},
      {"far destination", &uEm61::DTI, withFloat(rdp(1), 40, 2e8f)},
      {"infinite destination", &uEm70::DTI, withFloat(rdp(1), 48, std::numeric_limits<f32>::infinity())},
      {"NaN position", &uEm70::DTI, withFloat(rdp(1), 12, nan)},
      {"action outside the table", &uEm70::DTI, rdp(s32(kRows))},
      {"negative action", &uEm70::DTI, rdp(-2)},
      {"aim part missing", &uEm80::DTI, aim80},
      {"aim part not carried", &uEm80::DTI, plain80},
      {"grab part missing", &uEm83::DTI, grab83},
      {"NaN hit position", &uEm80::DTI, aimNan},
      {"infinite aim pitch", &uEm83::DTI, grabInf},
      {"NaN work word", &uEmc0::DTI, c0Nan},
      {"NaN sync value", &uEm42Slime::DTI, slimeNan},
      {"empty", &uEm60::DTI, Bytes{}},
      {"rotation of no length", &uEm32::DTI, lasher(0, 0)},
      {"rotation not finite", &uEm32::DTI, lasher(nan, 1)},
      {"rotation out of range", &uEm32::DTI, lasher(0, 2e8f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    uEnemy* copy = make(c.mEnemy);
    ASSERT_NE(copy, nullptr);
    copy->mLife = 50, copy->mActionNo = 7, copy->mActRandom = 9;
    const u32 reports = cNetRecord::getReportCount();
    cNetEnemy::Base base;
    EXPECT_FALSE(checkOnly(*copy, c.mBytes.data(), u32(c.mBytes.size()), &base));
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
    EXPECT_FALSE(copy->readNet(c.mBytes.data(), u32(c.mBytes.size())));
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 2);
    EXPECT_EQ(copy->mLife, 50);
    EXPECT_EQ(copy->mActionNo, 7);
    EXPECT_EQ(copy->mActRandom, 9u);
  }
}

}  // namespace
}  // namespace netemkindstest
