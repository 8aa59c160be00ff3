// A scripted enemy brain for enemies whose own decisions are not built yet:
// it issues the requests it is given, in order, one per think, and follows
// "when action X is done, request Y" rules so an action chain runs on its own.
// Each request draws the owner's action random word from the intel's own
// seeded sequence, so a run replays the same way.
#pragma once

#include "game/enemy/intel/uEmIntel.h"

class uEmIntelScripted : public uEmIntel {
  ZE_DTI_DECLARE(uEmIntelScripted)
public:
  static constexpr u32 kQueueMax = 16;
  static constexpr u32 kRuleMax = 16;
  static constexpr u32 kDefaultSeed = 0x2545f491u;

  uEmIntelScripted() = default;

  void init() override;
  void move() override;

  // Queues a request; false when the queue is full.
  bool pushRequest(s32 action);
  // When the owner's running action is `whenAction` and it reports done
  // (`uEnemy::mbActEnd`), `request` is issued. A later rule for the same
  // action replaces the earlier; false when the table is full.
  bool addChainRule(s32 whenAction, s32 request);
  void clearScript();
  // The sequence the owner's action random words come from (0 picks the default).
  void seedRandom(u32 seed);
  u32 nextRandom();

  u32 getQueuedCount() const { return mQueueCount; }
  u32 getIssuedCount() const { return mIssuedCount; }
  s32 getLastRequest() const { return mLastRequest; }

private:
  struct Rule {
    s32 whenAction;
    s32 request;
  };
  bool issue(uEnemy* owner, s32 action);

  s32 mQueue[kQueueMax] = {};
  u32 mQueueHead = 0, mQueueCount = 0;
  Rule mRules[kRuleMax] = {};
  u32 mRuleCount = 0;
  u32 mRandomState = kDefaultSeed;
  u32 mIssuedCount = 0;
  s32 mLastRequest = -1;
};
