// The elevators' test world: the co-op world with a model root, cages
// made at (500, 0, -300) facing +z with their flags and their first action
// running, players of the plain class near them, frames of the players'
// and the cages' steps, and the cage's listed prompts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmElevator.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace elevatortest {

class World : public cooptest::CoopWorld {
protected:
  using Lift = uOmElevator;

  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 100;
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    for (auto& lift : mLifts) {
      sObjModel::get()->releaseUnitIds(lift.get());
      lift->clearActions();
    }
    mLifts.clear();
    cNoxMainState::get()->mStatusFlag = 0;
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // A cage at (500, 0, -300) facing +z with its flags, the first action running.
  template <class T = uOm08b1> T& make(u16 flags = 0, u32 goType = 0) {
    auto* lift = new T;
    mLifts.emplace_back(lift);
    lift->setState(cUnit::kStateActive);
    lift->mPos = ZeVector3(500, 0, -300);
    lift->mStElevator = flags;
    lift->mAreaJump.mGoType = goType;
    lift->mRideCamera.mType = Lift::kCamNone;
    lift->updateLocalMatrix();
    lift->updateWorldMatrix();
    sObjModel::get()->entryWorkId(lift, 0, 1);
    sObjModel::get()->getEntryOf(lift)->mOwner = kHost;
    lift->init();
    lift->setState(cUnit::kStateActive);
    lift->stepAction();
    return *lift;
  }
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mPos = ZeVector3(480.0f + 40.0f * f32(slot), 0, -250);
    return p;
  }
  void frame() {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
    for (auto& lift : mLifts) {
      lift->stepActionHook();
      lift->stepCamera();
    }
  }
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) frame();
  }
  // The listed prompt owned by the cage with that button kind, or null.
  static cActionButton* promptOf(const Lift& lift, s32 button) {
    sActionButton* buttons = sActionButton::get();
    for (u32 i = 0; i < buttons->getRequestCount(); ++i) {
      cActionButton* p = buttons->getRequest(i);
      if (p && p->mOwner.get() == &lift && p->mMessage == button) return p;
    }
    return nullptr;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<Lift>> mLifts;
};

}  // namespace elevatortest
