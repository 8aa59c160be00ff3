// The partner think's sandbox: players made by the player system (the
// leader in slot 0, the partner in slot 1, linked as partners), a floor of
// 2000 x 2000 far from the test stage's meshes with a wall across it that
// is open at one end, the path finder's faces of that floor (cells of 500
// split in two triangles, none under the wall), the live stage and progress
// numbers, and the frame length set by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace partnersandbox {

// The floor's corner, the cell size and the wall: row kWallRow of cells is
// missing from x index 0 to kWallCells - 1, so the way past it is at the
// +x end.
constexpr f32 kOriginX = 20000.0f, kOriginZ = 0.0f, kCell = 500.0f;
constexpr s32 kCells = 4, kWallRow = 2, kWallCells = 3;
constexpr f32 kDelta = 1.0f / 30.0f;

inline ZeVector3 at(f32 x, f32 z) { return ZeVector3(kOriginX + x, 0, kOriginZ + z); }
// Whether a floor point (local x, z) lies in the wall's footprint.
inline bool inWall(f32 x, f32 z) {
  return z >= kWallRow * kCell && z < (kWallRow + 1) * kCell && x < kWallCells * kCell;
}

// The path finder's faces over the floor cells, linked across shared sides.
inline std::vector<cAIPathFinding::Node> floorFaces() {
  std::vector<cAIPathFinding::Node> faces;
  for (s32 j = 0; j < kCells; ++j)
    for (s32 i = 0; i < kCells; ++i) {
      if (j == kWallRow && i < kWallCells) continue;
      const ZeVector3 a = at(i * kCell, j * kCell), b = at((i + 1) * kCell, j * kCell),
                      c = at((i + 1) * kCell, (j + 1) * kCell), d = at(i * kCell, (j + 1) * kCell);
      cAIPathFinding::Node lower, upper;
      lower.mVertex[0] = a, lower.mVertex[1] = b, lower.mVertex[2] = c;
      upper.mVertex[0] = a, upper.mVertex[1] = c, upper.mVertex[2] = d;
      faces.push_back(lower);
      faces.push_back(upper);
    }
  auto same = [](const ZeVector3& p, const ZeVector3& q) { return p.x == q.x && p.z == q.z; };
  for (size_t f = 0; f < faces.size(); ++f)
    for (s32 e = 0; e < 3; ++e) {
      const ZeVector3 &p = faces[f].mVertex[e], &q = faces[f].mVertex[(e + 1) % 3];
      for (size_t g = 0; g < faces.size() && faces[f].mLink[e] < 0; ++g) {
        if (g == f) continue;
        for (s32 k = 0; k < 3; ++k) {
          const ZeVector3 &r = faces[g].mVertex[k], &s = faces[g].mVertex[(k + 1) % 3];
          if ((same(p, r) && same(q, s)) || (same(p, s) && same(q, r))) faces[f].mLink[e] = s32(g);
        }
      }
    }
  return faces;
}

// A weapon id (group 1, with an item row) whose row fires the ammunition, 0 for none.
inline u32 weaponFiring(u32 ammo) {
  for (u32 id = 0x100; id < 0x150; ++id) {
    const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(id);
    if (row && row->mBulletId == ammo && sParameter::findItemInfo(id)) return id;
  }
  return 0;
}

inline void placePlayer(uPlayer* p, const ZeVector3& pos, f32 yaw) {
  p->mPos = pos;
  p->setAngleY(yaw);
  p->updateLocalMatrix();
  p->updateWorldMatrix();
}

// Moves a partner over a frame of `dt` seconds the way its walk commands on
// `pad` ask: turns toward the walk direction and steps at a walk or run
// pace, backs off at the walk pace against the walk direction (its back
// kept toward where it steps), or turns on the spot at its pace, past the
// wanted yaw as a turn motion would (the player's own actions stand in the
// flow test of the program). No step ends where `blocked` says.
inline void stepByCommands(uPlayer* partner, const cPadEx& pad, f32 dt, bool (*blocked)(const ZeVector3&)) {
  const f32 yaw = partner->getAngleY();
  const bool back = pad.isRequest(6);
  if (pad.isRequest(2) || pad.isRequest(5) || back) {
    const f32 dir = cSub::wrapAngle(yaw + pad.mWalkAngleY * 0.017453292f);
    const f32 speed = pad.isRequest(5) ? 400.0f : 150.0f;
    ZeVector3 p = partner->mPos;
    cSub::moveAlongYaw(p, speed * dt, back ? cSub::wrapAngle(dir + cSub::kPi) : dir);
    if (!blocked || !blocked(p)) partner->mPos = p;
    placePlayer(partner, partner->mPos, cSub::wrapAngle(yaw + cSub::turnStep(yaw, dir, 6.0f * dt)));
  } else if (pad.isRequest(7) || pad.isRequest(8) || pad.isRequest(9)) {
    const f32 turn = (pad.isRequest(8) ? -1.0f : 1.0f) * 1.5f * dt;
    placePlayer(partner, partner->mPos, cSub::wrapAngle(yaw + turn));
  }
}

class PartnerSandbox : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mWorld.createFour(mP));
    mLeader = mP[0];
    mPartner = mP[1];
    mPartner->mpPartner[1] = mLeader;
    mLeader->mpPartner[1] = mPartner;
    mIntel = mPartner->mpPlIntel.get();
    ASSERT_NE(mIntel, nullptr);
    if (!mIntel->mpNpcThink) mIntel->mpNpcThink = new cPlIntelNpcThink;
    if (!mIntel->mpNpcStage) mIntel->mpNpcStage = new cPlIntelNpcStage;
    mThink = mIntel->mpNpcThink;
    mPad = &mIntel->mPadEx;
    mFps = sFps::get();
    ASSERT_NE(mFps, nullptr);
    mSavedDelta = mFps->mDeltaSec;
    mFps->mDeltaSec = kDelta;
    mInfo = sInfoMan::get();
    ASSERT_NE(mInfo, nullptr);
    setStage(100, 1100);
    place(mLeader, at(1000, 400), 0);
    place(mPartner, at(1000, 100), 0);
    mThink->init(mPartner, mIntel, mPad);
  }
  void TearDown() override { mFps->mDeltaSec = mSavedDelta; }

  void setStage(s32 stage, s32 progress) {
    mInfo->getLiveGameInfo().mProgress.mStage = stage;
    mInfo->getLiveGameInfo().mProgress.mProgress = progress;
  }
  static void place(uPlayer* p, const ZeVector3& pos, f32 yaw) { placePlayer(p, pos, yaw); }
  // The floor's faces in the path finder, with a mesh so that it counts as
  // having one.
  void removeFloor() {
    if (cAIPathFinding* finder = sAI::get()->findPathFinding(nullptr)) {
      finder->releaseGraph();
      finder->mNode.clear();
    }
  }
  void addFloor() {
    sAI* ai = sAI::get();
    ASSERT_NE(ai, nullptr);
    cAIPathFinding* finder = ai->findPathFinding(nullptr);
    if (!finder) {
      finder = new cAIPathFinding("PATH_FINDING");
      ai->appendModule(finder);
    }
    auto* mesh = new rNavigationMesh;
    finder->setNavigationMesh(mesh);
    mesh->release();
    finder->mNode = floorFaces();
  }
  // Runs the think frames with the gates open (the start wait done).
  void thinkFrames(s32 n) {
    for (s32 i = 0; i < n; ++i) mThink->think();
  }
  void stepPartnerByCommands(f32 dt = kDelta) {
    stepByCommands(mPartner, *mPad, dt,
                   [](const ZeVector3& p) { return inWall(p.x - kOriginX, p.z - kOriginZ); });
  }

  playerrig::PlayerWorld mWorld;
  playerrig::tPlayer* mP[4] = {};
  playerrig::tPlayer* mLeader = nullptr;
  playerrig::tPlayer* mPartner = nullptr;
  uPlIntel* mIntel = nullptr;
  cPlIntelNpcThink* mThink = nullptr;
  cPadEx* mPad = nullptr;
  sFps* mFps = nullptr;
  sInfoMan* mInfo = nullptr;
  f32 mSavedDelta = 0.0f;
};

}  // namespace partnersandbox
