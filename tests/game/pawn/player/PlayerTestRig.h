// The player tests' rig: a test player class (variant 0x80, no character
// row) whose resource table loads the test player set that tools/model
// writes, a world with the game's systems and the test stage of the pawn
// helpers, players made by the player system in slots 0-3 with control kinds
// 0-2, and a motion clock that sets layer 0's frame, length and end flag.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/unit/sUnit.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tests/game/view/camera/tCameraViews.h"

namespace playerrig {

// The set's folder under the resource root, and its engine path stem.
constexpr const char* kSetFolder = "pawn/pltest";
constexpr const char* kSetStem = "pawn\\pltest\\";

// The hit tree and push-out set in memory: their files are placeholders.
class tPlayerHit : public rHit {
  ZE_DTI_DECLARE(tPlayerHit)
public:
  tPlayerHit() { mAttr |= kAttrNative; }
  const char* getExtension() override { return "plhit"; }
  bool load(ZeStream*) override {
    for (const playerBuild::NodeDesc& desc : playerBuild::hitNodes()) {
      auto* node = new rHit::Node;
      node->mType = desc.mType;
      node->mJnt0 = node->mJnt1 = desc.mJoint;
      node->mRadius = desc.mRadius;
      addNode(node);
    }
    return true;
  }
};

class tPlayerObjAdj : public rObjAdj {
  ZE_DTI_DECLARE(tPlayerObjAdj)
public:
  tPlayerObjAdj() { mAttr |= kAttrNative; }
  const char* getExtension() override { return "plobj"; }
  bool load(ZeStream*) override {
    for (const playerBuild::NodeDesc& desc : playerBuild::objAdjNodes()) {
      auto* node = new rObjAdj::Node;
      node->mJnt0 = node->mJnt1 = desc.mJoint;
      node->mRadius = desc.mRadius;
      addNode(node);
    }
    return true;
  }
};

// The test player: kind 0x01, character 0, variant 0x80 (no parameter row).
class tPlayer : public uPlayer {
  ZE_DTI_DECLARE(tPlayer)
public:
  static constexpr u32 kKindId = 0x01000080;
  const ResourceRow* getResourceTable() override { return rows(); }
  u32 getResourceCount() override { return kRowNum; }

  static constexpr u32 kRowNum = 1 + playerBuild::kBankNum + 2 + playerBuild::kCameraSetNum + 1;
  static const ResourceRow* rows() {
    static std::string paths[kRowNum];
    static ResourceRow table[kRowNum];
    u32 n = 0;
    auto add = [&](const std::string& file, const ZeDTI* dti) {
      paths[n] = kSetStem + file.substr(0, file.rfind('.'));
      table[n] = ResourceRow{paths[n].c_str(), dti};
      ++n;
    };
    add(playerBuild::modelFile(), &rModel::DTI);
    for (u32 bank = 0; bank < playerBuild::kBankNum; ++bank) add(playerBuild::motionFile(bank), &rMotionList::DTI);
    add("pl.plhit", &tPlayerHit::DTI);
    add("pl.plobj", &tPlayerObjAdj::DTI);
    for (u32 i = 0; i < playerBuild::kCameraSetNum; ++i) add(playerBuild::cameraFile(i), &rAHCamera::DTI);
    table[n] = ResourceRow{"", nullptr};
    return table;
  }
};

// The test player on a stage whose number the test sets.
class tStagePlayer : public tPlayer {
  ZE_DTI_DECLARE(tStagePlayer)
public:
  s32 getLiveStageNo() const override { return mStage; }
  s32 mStage = 0;
};

// The game's systems over a resource root holding the test player set.
class PlayerWorld {
public:
  PlayerWorld() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    const std::filesystem::path folder = std::filesystem::path(mRoot.string()) / "nativePC" / kSetFolder;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(playerBuild::writeSet(folder.string()));
    std::ofstream(folder / "pl.plhit") << "hit";
    std::ofstream(folder / "pl.plobj") << "obj";
  }
  ~PlayerWorld() {
    if (sPlayer* players = sPlayer::get())
      for (s32 n = 0; n < sPlayer::kSlotNum; ++n) players->removePlayerAt(n);
  }
  PlayerWorld(const PlayerWorld&) = delete;
  PlayerWorld& operator=(const PlayerWorld&) = delete;

  // A player made by the player system in slot n with the control kind, set
  // up as the unit manager does at its first move.
  template <class Player = tPlayer>
  Player* create(s32 n, s32 controlKind) {
    uPlayer* unit = sPlayer::get()->createPlayer(&Player::DTI, n);
    if (!unit) return nullptr;
    unit->mControlKind = controlKind;
    unit->setState(cUnit::kStateActive);
    unit->init();
    // Placed in view n as a four-view layout would; a local player's view
    // shows its own camera.
    if (sNoxCamera* cameras = sNoxCamera::get(); cameras && n < 4) {
      tcameraviews::setPlayerView(*cameras, n, n);
      if (controlKind == uPlayer::kControlPad && unit->getCameraCtrl()) cameras->setView(u32(n), unit->getCameraCtrl(), true);
    }
    return static_cast<Player*>(unit);
  }
  // Four players: slots 0-3 with control kinds local pad, computer partner,
  // network and local pad.
  static constexpr s32 kFourKinds[4] = {uPlayer::kControlPad, uPlayer::kControlComputer, uPlayer::kControlNetwork,
                                        uPlayer::kControlPad};
  template <class Player = tPlayer>
  bool createFour(Player* (&out)[4]) {
    for (s32 n = 0; n < 4; ++n)
      if (!(out[n] = create<Player>(n, kFourKinds[n]))) return false;
    return true;
  }
  pawntest::TestWorld& stage() { return mStage; }

private:
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
  pawntest::TestWorld mStage;
};

// A live entry of the id and count in the first free slot, made the equip.
inline cItem* equipItem(uPlayer* player, u32 id, s32 num) {
  cItem* e = player->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
  e->Id = id;
  e->Num = num;
  e->Alive = true;
  player->mItemManager.setEquip(s32(e->SlotNo));
  return e;
}

// Layer 0's frame, length and end flag, as the motion would leave them.
inline void setMotionClock(uPlayer& player, f32 frame, f32 count, bool end) {
  uModel::Motion& layer = player.mMotion[0];
  layer.mFrame = frame;
  layer.mFrameMax = count;
  if (end)
    layer.mState |= uModel::Motion::kStateReachedEnd;
  else
    layer.mState &= u16(~uModel::Motion::kStateReachedEnd);
}

}  // namespace playerrig
