// The ledge of stage 508 that gives way under a jump: its player events
// carry a player to the authored take-off point and play the jump and its
// landing, or an escape move. What starts the jump (action 1) and the two
// events is the stage's scripted events; nothing in the piece does.
#pragma once

#include "game/object/s508/uOmS508_Break.h"

class uOm095a_Jump : public uOmS508_Break {
  ZE_DTI_DECLARE(uOm095a_Jump)
public:
  static constexpr u32 kKindId = 0x06095a00u;
  static constexpr u32 kPlJump = 0x14F, kPlLand = 0x150, kPlEscape = 0xF02, kPlEscapeBody1 = 0xF16;
  static constexpr f32 kToPointSeconds = 0.1f, kPlBlend = 10.0f;

  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onEnd(uOmS508_Break& piece) override;
    cOmPromptRef mPrompt;
  };
  class cActJump : public cActBase {
    ZE_DTI_DECLARE(cActJump)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onMove(uOmS508_Break& piece) override;
    void onEnd(uOmS508_Break& piece) override;
    s32 mEffect = 0;
  };
  class cActPlJump : public cActPlBase {
    ZE_DTI_DECLARE(cActPlJump)
  public:
    void onStart(uPlayer& player, uOmS508_Break& piece) override;
    void onMove(uPlayer& player, uOmS508_Break& piece) override;
  };
  class cActPlEscape : public cActPlBase {
    ZE_DTI_DECLARE(cActPlEscape)
  public:
    void onStart(uPlayer& player, uOmS508_Break& piece) override;
    void onMove(uPlayer& player, uOmS508_Break& piece) override;
  };

  const ActionRow* getActionTable() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  // The landing: from the check frame of the player parameters on, ground no
  // lower than the player's height less their margin puts him on it.
  static bool landOnGround(uPlayer& player);
};
