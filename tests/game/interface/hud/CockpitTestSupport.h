// Shared by the HUD tests: a world with the systems the HUD reads (units,
// layout slots, players, session, information, cameras, sounds), player
// units of their own class, and a HUD bound to the demo tree's cockpit
// layout without the resource manager. Time is the frame-rate system's
// default: one frame a move, a thirtieth of a second.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "tests/game/view/camera/tCameraViews.h"
#include "tools/interface/CockpitLayout.h"

// A player class of the HUD tests alone (its character number, bits 8-23
// of the class id, is past the four characters: it counts as 0).
class tuCockpitPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuCockpitPlayer)
public:
  // The ring and command operations a set-up would make; the player deletes them.
  tuCockpitPlayer() {
    mpOpeWepSlot = new cOpeWepSlot;
    mpOpeEmotion = new cOpeEmotion;
  }
};

namespace cockpittest {

class CockpitWorld : public ::testing::Test {
protected:
  void SetUp() override {
    mSession = std::make_unique<cGameSys>();
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = mSession.get();
    mSession->mActiveMask = 3;
    mUnits = std::make_unique<sUnit>();
    mInfo = std::make_unique<sInfoMan>();
    mPlayers = std::make_unique<sPlayer>();
    mLayouts = std::make_unique<sLayoutSpr>();
    mCamera = std::make_unique<sNoxCamera>();
    mSound = std::make_unique<sNoxSound>();
    mpResource = new rLayoutSpr;
    ASSERT_TRUE(layoutWriter::fill(mpResource, cockpitLayout::rows()));
  }
  // A fresh world, for tables of cases.
  void reset() {
    TearDown();
    SetUp();
  }
  void TearDown() override {
    for (uIdCockpit00* hud : mHuds) delete hud;
    mHuds.clear();
    mSound.reset();
    mCamera.reset();
    mLayouts.reset();
    mPlayers.reset();
    mInfo.reset();
    mUnits.reset();
    mSession.reset();
    if (mpResource) mpResource->release();
    mpResource = nullptr;
    sInfoMan::env() = sInfoMan::Environment();
  }

  // A local player relaxing (action 1) at full life.
  uPlayer* makePlayer(s32 slot, s32 life = 1000, s32 lifeMax = 1000) {
    uPlayer* p = mPlayers->createPlayer(&tuCockpitPlayer::DTI, slot);
    if (p) tcameraviews::showOwnCamera(*mCamera, *p, true);
    if (!p) return nullptr;
    p->mLife = s16(life);
    p->mLifeMax = s16(lifeMax);
    p->mControlKind = cGameSys::kControlLocal;
    p->mActionNo = 1;
    return p;
  }
  static void pair(uPlayer* a, uPlayer* b) {
    a->mpPartner[1] = b;
    b->mpPartner[1] = a;
  }
  // The player's HUD as the player's initialisation makes it, with the
  // cockpit layout bound (no resource manager: init finds none).
  uIdCockpit00* makeHud(uPlayer* p) {
    auto* hud = new uIdCockpit00;
    hud->mPlayerSlot = p->mPlayerNo;
    hud->mRightSide = p->mSideFlag;
    hud->setPlayers(p);
    hud->init();
    hud->bindLayout(mpResource);
    hud->relayout();
    // The slot's unit as the unit manager's first move leaves it.
    if (uLayoutSpr* unit = mLayouts->getSlotUnit(hud->mLayoutSlot)) unit->setState(cUnit::kStateActive);
    mHuds.push_back(hud);
    return hud;
  }
  // One frame: the matrices are new each frame, as the main system resets them.
  void frame(uIdCockpit00* hud) {
    mLayouts->resetMatrixFlags();
    hud->move();
  }
  void frames(uIdCockpit00* hud, s32 n) {
    for (s32 i = 0; i < n; ++i) frame(hud);
  }
  static s32 countShown(const uIdCockpit00* hud) {
    s32 shown = 0;
    for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n)
      if (const cSprite* s = hud->getNode(n); s && s->mIsDisp) ++shown;
    return shown;
  }
  cSprite* node(uIdCockpit00* hud, const char* name) {
    for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n)
      if (const char* nodeName = uIdCockpit00::getNodeName(n); nodeName && std::string_view(nodeName) == name)
        return hud->getNode(n);
    return nullptr;
  }

  std::unique_ptr<cGameSys> mSession;
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sInfoMan> mInfo;
  std::unique_ptr<sPlayer> mPlayers;
  std::unique_ptr<sLayoutSpr> mLayouts;
  std::unique_ptr<sNoxCamera> mCamera;
  std::unique_ptr<sNoxSound> mSound;
  rLayoutSpr* mpResource = nullptr;
  std::vector<uIdCockpit00*> mHuds;
};

}  // namespace cockpittest
