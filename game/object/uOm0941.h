// The blast-breakable barrier: a physics-backed piece that only the two
// explosive shells can remove, and only once the stage script has made it
// breakable. On the session host the lethal blast breaks it: its stage
// collision parts go off, its push-out and damage nodes go away, the
// navigation under it reopens, hit effects and a crash sound play, it may
// strike what stands beside it and drop its placement's item, and it is gone
// the frame after.
#pragma once

#include "game/object/uOmHavok.h"
#include "game/pawn/work/cAction.h"

class uOm0941 : public uOmHavok {
  ZE_DTI_DECLARE(uOm0941)
public:
  static constexpr u32 kKindId = 0x06094100;
  enum Act : s32 { kActWait = 0, kActBreak = 1 };
  static constexpr u32 kItemKind = 0x07;
  static constexpr u32 kShellIds[2] = {324, 387};
  static constexpr u32 kBlastFlag = 0x2000;
  static constexpr u32 kNavBlocked = 0x80000;
  static constexpr f32 kNavDrop = -50.0f;
  static constexpr s32 kSeBreak = 11;
  static constexpr u32 kStrikeMask = 15;
  static constexpr s32 kStrikeHitParam = 0x1E0017;
  static constexpr u8 kHitEffectAxis = 4;
  static constexpr u32 kHitTarget = 15, kHitGroup = 32;

  uOm0941() { setHitMasks(kHitTarget, kHitGroup); }
  ~uOm0941() override;
  uOm0941(const uOm0941&) = delete;
  uOm0941& operator=(const uOm0941&) = delete;

  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  void preAction() override { updateDamage(); }
  bool onDamage() override;

  // Whether a hit by the attacker's kind word with the damage flags is a blast
  // that counts: one of the two explosive shells, with the blast flag.
  static bool isBlast(u32 attackerKind, u32 flags);
  // The stage's collision parts of the two keys switched off (a key below 0
  // switches nothing).
  void disableParts();

  u8 mbBreakable = 0;
  u8 mbDropItem = 1;
  u8 mbStrike = 0;
  s32 mKeyA = -1;
  s32 mKeyB = -1;
  u8 mbNavMarked = 0;
};

class uOm0941_cActWait : public cAction {
  ZE_DTI_DECLARE(uOm0941_cActWait)
public:
  void start() override {
    for (u8& b : mStep) b = 0;
  }
  void move() override;
};
class uOm0941_cActBreak : public cAction {
  ZE_DTI_DECLARE(uOm0941_cActBreak)
public:
  void start() override;
  void move() override;
};
