// The order set of a player: the character's, plus the partner's zone check,
// the player's voice, weapon display and invincibility, and three read-only
// values (partner ready, man, riding).
#pragma once

#include "game/flow/script/order/cFSMOrderCharacter.h"

class uPlayer;

class cFSMOrderPlayer : public cFSMOrderCharacter {
  ZE_DTI_DECLARE(cFSMOrderPlayer)
public:
  class FuncParamAreaHitPl;
  class FuncParamOrderFSM;
  class FuncParamVoice;
  class FuncParamWeaponTrans;
  class FuncParamMuteki;
  // Script override word bits.
  static constexpr u32 kOverrideHitsOff = 0x10, kOverrideHitsOn = 0x20, kOverrideWeaponHidden = 0x80;
  static constexpr u32 kStatusReady = 0x40;
  static constexpr u32 kRideVehicle = 0x4000;

  cFSMOrderPlayer() = default;
  explicit cFSMOrderPlayer(uPawn* owner) : cFSMOrderCharacter(owner) {}

  uPlayer* getPlayer() const;
  void registerProperties(ZePropertyList* list) override;
  void registerOrders() override;

  virtual void areaHitPl(cAIFSMAgent* agent);
  virtual void addOrderFSM(cAIFSMAgent* agent);
  virtual void subOrderFSM(cAIFSMAgent* agent);
  virtual void voice(cAIFSMAgent* agent);
  virtual void weaponTrans(cAIFSMAgent* agent);
  virtual void muteki(cAIFSMAgent* agent);

  // The voice of "Voice" n (0-3) with a partner of character id `partnerId`
  // (-1 without one); -1 for other numbers, which play nothing.
  static s32 getVoiceNo(u32 n, s32 partnerId);

private:
  bool getPartnerReady() const;
  bool getPlMale() const;
  bool getVehicleRide() const;
  void ignoreBool(bool) {}
};
