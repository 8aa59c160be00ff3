// The key-item notice: the screen dims, the item's model turns in a picture
// in the middle and a message names it. The in-game area makes it when a
// player takes a key item (ids 0x5nn), waits for its done byte and removes
// it; the notice ends itself at once when play stops under it.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/interface/base/uIdBase.h"

class u3dId;

class uIdItemGet00 : public uIdBase {
  ZE_DTI_DECLARE(uIdItemGet00)
public:
  static constexpr const char* kTargetPath = "id\\jpn\\cockpit\\QdSSKeyItem";
  static constexpr u32 kModelLine = 27;
  static constexpr u32 kKeyItemNum = 20;
  static constexpr f32 kWaitSeconds = 0.15f, kShowSeconds = 2.0f;
  static constexpr s32 kMessage = 270;
  static constexpr s32 kDimLayer = 65, kLayer = 64;
  static constexpr u8 kDimAlpha = 128;
  // The main system's status flag of the notice's request: cleared, the
  // notice closes.
  static constexpr u32 kStatusRequest = 0x100;
  // The pad buttons that close it while it shows: the game's skip pair, as
  // for skipping a camera or a note (not decide and cancel).
  static constexpr u32 kCloseButtons = 0x8001;
  enum Routine : u8 { kWait, kWaiting, kShow, kEnd };

  uIdItemGet00() = default;
  ~uIdItemGet00() override;

  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  // The model path of a key item; null for an id outside the table.
  static const char* getModelPath(u32 itemId);
  // True when play stops under the notice: it ends at once.
  static bool isInterrupted();
  u3dId* getModel() const;

  f32 mTimer = 0;
  s32 mSlot = 0;      // the player who took the item, set by the creator
  u32 mItemId = 0;    // the key item, set by the creator
  cUnitHandle mModel;  // the u3dId that renders the item, owned by the notice

private:
  void makeModel();
  void endNotice();
  bool closePressed() const;
};
