// The game sound manager: decides which music plays. Each idle frame it
// picks, by priority, no music (a loading screen or an event), the stage
// map's action music of the scenario, its battle music (a battle, or battle
// music forced on), else the standard music that stage code asked for. A
// change starts the old music's ending request at once and the new music
// two frames later.
#pragma once

#include "core/object/cSystem.h"
#include "resource/cResourceRef.h"

class sNoxSoundMan : public cSystem {
  ZE_DTI_DECLARE(sNoxSoundMan)
public:
  sNoxSoundMan();
  ~sNoxSoundMan() override;
  static sNoxSoundMan* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void cleanup() override;                                 // slot 5
  void move() override;                                    // slot 6

  // The states of the trigger word.
  enum Trigger : u32 { kTriggerNoBgm = 1, kTriggerAction = 2, kTriggerBattle = 4, kTriggerStd = 8 };
  // "mBattleBgm": 0 automatic, 1 forced on, 2 forced off.
  enum Battle : u32 { kBattleAuto = 0, kBattleOn = 1, kBattleOff = 2 };

  // A music entry as the map gives it; only the stream and its number play.
  struct BgmEntry {
    cResource* mpStream = nullptr;
    s32 mReqNo = -1;
    u32 mWord = 0;
    u32 mByte = 0;
    f32 mDelay = 0.0f;
  };

  void requestBgm(cResource* stream, s32 number);
  void setBgmMap(cResource* map);
  cResource* getBgmMap() const { return mpNoxBgmMap.get(); }
  static void setBattleBgm(u32 value) { smBattleBgm = value; }
  static u32 getBattleBgm() { return smBattleBgm; }
  void stopBgm();
  void stopAllBgm();
  static bool setStatusTrigger(u32 word);
  static u32 getStatusTrigger() { return smTrigger; }
  static const BgmEntry& getCurrentBgm() { return smCurrentBgm; }
  static s32 getBgmCountdown() { return smBgmCountdown; }
  static cResource* getStdBgmRes() { return smStdBgmRes.get(); }
  static s32 getStdBgmNo() { return smStdBgmNo; }
  static bool isReload() { return smbReload; }
  static u16 getOldSceno() { return smOldSceno; }

  bool checkNoBgm();
  bool checkActionBgm();
  bool checkBattleBgm();
  bool checkStdBgm();

private:
  bool lookupBgm(BgmEntry* out, s32 scenario, bool battle) const;
  bool switchBgm(const BgmEntry& entry, bool endWithZero);
  bool playStdBgm();
  // Starts the current music's ending request (0 or 1).
  void endCurrentBgm(s32 request);
  void makeCurrent(cResource* stream, s32 number, const BgmEntry* from);
  cResource* getStdBgmResOfList() const { return smStdBgmRes.get(); }
  static bool triggerBit(u32 bit) { return (smTrigger & bit) != 0; }
  bool getTriggerNoBgm() const { return triggerBit(kTriggerNoBgm); }
  bool getTriggerAction() const { return triggerBit(kTriggerAction); }
  bool getTriggerBattle() const { return triggerBit(kTriggerBattle); }
  bool getTriggerStd() const { return triggerBit(kTriggerStd); }
  void setTriggerBit(u32 bit, bool on) { smTrigger = on ? smTrigger | bit : smTrigger & ~bit; }
  void setTriggerNoBgm(bool on) { setTriggerBit(kTriggerNoBgm, on); }
  void setTriggerAction(bool on) { setTriggerBit(kTriggerAction, on); }
  void setTriggerBattle(bool on) { setTriggerBit(kTriggerBattle, on); }
  void setTriggerStd(bool on) { setTriggerBit(kTriggerStd, on); }

  cResourceRef mpNoxBgmMap;
  // Class-wide, as the program has always kept them: one manager at a time.
  static u16 smOldSceno;
  static bool smbReload;
  static cResourceRef smStdBgmRes;
  static s32 smStdBgmNo;
  static u32 smBattleBgm;
  static u32 smTrigger;
  static BgmEntry smCurrentBgm;  // its stream holds one reference
  static s32 smBgmCountdown;
  static sNoxSoundMan* spInstance;
};
