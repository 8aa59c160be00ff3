// The non-player characters: enemy units that never fight (bystanders,
// soldiers, corpses, captives). They take the whole enemy machinery but stay
// out of targeting and out of the flock, build no action table and act
// through event actions. Every member differs only in its class record and
// its resource table, both from the one table in uEmNpcTable.inc.
#pragma once

#include "game/pawn/enemy/uEnemy.h"

class uEmNpc : public uEnemy {
  ZE_DTI_DECLARE(uEmNpc)
public:
  static constexpr u32 kResourceNum = 19;
  // Kind byte and variant of every member's kind id word.
  static constexpr u32 kKindEnemy = 0x03, kVariant = 0xfe;
  static constexpr u32 kindId(u32 id) { return kKindEnemy << 24 | id << 8 | kVariant; }

  uEmNpc() = default;
  // The enemy's init, then out of targeting and the flock, then the class's resources.
  void init() override;
  u32 getResourceCount() override { return kResourceNum; }
  // Mode 0 does nothing for these characters.
  void onNothing() override {}

protected:
  // Push-out shapes that push others and are never pushed (one member's).
  virtual bool isPushOutFixed() const { return false; }
};

#define GW_EM_NPC(Class, id, model, request, motionSe, montage, jointEx, fixed) \
  class Class : public uEmNpc {                                                 \
    ZE_DTI_DECLARE(Class)                                                       \
  public:                                                                       \
    static constexpr u32 kKindId = kindId(id);                                  \
    const ResourceRow* getResourceTable() override;                             \
                                                                                \
  protected:                                                                    \
    bool isPushOutFixed() const override { return fixed; }                      \
  };
#include "game/pawn/enemy/uEmNpcTable.inc"
#undef GW_EM_NPC
