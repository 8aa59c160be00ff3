// The coin: a collectible the players shoot. Each hit costs it hit points;
// with none left it sounds, shows the attacker's hit effect, is recorded as
// collected for every signed-in user, shows a gold pick-up on every
// player's display and is gone.
#pragma once

#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class uOmCoin : public uObjModel {
  ZE_DTI_DECLARE(uOmCoin)
public:
  static constexpr s32 kActWait = 0, kActDamage = 1, kActDie = 2;
  // The kind bits of the weapon whose hit deals kHeavyPoints.
  static constexpr u32 kHeavyKind = 0x100000;
  static constexpr s32 kHeavyPoints = 128;
  static constexpr s32 kDieSe = 11;
  static constexpr u32 kGoldItem = 0xf008;
  // The coin's actions: the base keeps the step bytes.
  class cActWait : public cAction {
    ZE_DTI_DECLARE(cActWait)
  };
  class cActDamage : public cAction {
    ZE_DTI_DECLARE(cActDamage)
  };
  class cActDie : public cAction {
    ZE_DTI_DECLARE(cActDie)
  public:
    void start() override;
    void move() override;
  };
  // One value for the whole class, registered for the tools; nothing in
  // the coin reads them.
  static f32 sOmegaY, sOmegaZ;

  uOmCoin();
  ~uOmCoin() override;
  uOmCoin(const uOmCoin&) = delete;
  uOmCoin& operator=(const uOmCoin&) = delete;
  void registerProperties(ZePropertyList* list) override;
  // Not the object base's: the resources, the table, life 1, action 0.
  void init() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  void preAction() override { updateDamage(); }
  bool onDamage() override;
  using uObjModel::onDamage;
  // The points a hit deals by the attacker's kind bits.
  static s32 pointsOf(s32 recordPoints, u32 kindBits) { return kindBits == kHeavyKind ? kHeavyPoints : recordPoints; }

  s32 mKillerClass = -1;
};

class uOm08fa : public uOmCoin {
  ZE_DTI_DECLARE(uOm08fa)
public:
  static constexpr u32 kKindId = 0x06f00800u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 4; }
};
