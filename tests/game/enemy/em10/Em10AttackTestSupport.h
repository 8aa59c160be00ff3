// The attack tests' common fixture: a story game area that keeps rank points,
// attack or damage nodes on any pawn, and the hit parameter of a live node.
#pragma once

#include <memory>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {

class AttackTest : public Em10ActionTest {
protected:
  AttackTest() {
    sInfoMan::env().mpGameSys->mActiveMask = 0xf;
    sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
    mGame = std::make_unique<aGame>();
    mGame->initRankPoints();
  }
  static void addNodes(uPawn* unit, s32 type, s32 n) {
    ASSERT_TRUE(unit->mHit.setup(unit, u32(n), true));
    for (s32 i = 0; i < n; ++i) ASSERT_NE(unit->mHit.addNode(type, cNoxTree::kShapeSphere), nullptr);
  }
  static void addAttackNodes(uPawn* unit, s32 n) { addNodes(unit, cHit::Node::kTypeAttack, n); }
  static const cHit::Node* live(uPawn* unit, u32 node) {
    const cHit::Node* n = unit->mHit.getNode(node);
    return n && n->mEntry ? n : nullptr;
  }
  // The live node's hit parameter; 0 while the node is off.
  static s32 liveParam(uPawn* unit, u32 node) {
    const cHit::Node* n = live(unit, node);
    return n ? n->getHitParamId() : 0;
  }
  std::unique_ptr<aGame> mGame;
};

}  // namespace em10test
