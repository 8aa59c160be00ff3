// Test helpers that place players in the views the way a layout would,
// without running one.
#pragma once

#include "core/unit/sUnit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"

namespace tcameraviews {
// Keys view `view` to `slot`; any other view keyed to it loses the key; a
// view outside 0-3 leaves the slot without a view.
inline void setPlayerView(sNoxCamera& cameras, s32 slot, s32 view) {
  for (s32& key : cameras.mViewKey)
    if (key == slot) key = -1;
  if (view >= 0 && view < s32(sNoxCamera::kKeyNum)) cameras.mViewKey[view] = slot;
}
// Views 0-3 keyed to players 0-3.
inline void keyViewsInOrder(sNoxCamera& cameras) {
  for (s32 i = 0; i < s32(sNoxCamera::kKeyNum); ++i) cameras.mViewKey[i] = i;
}
// The player's view shows its own camera (made when it has none), or none.
inline void showOwnCamera(sNoxCamera& cameras, uPlayer& player, bool on) {
  if (!player.getCameraCtrl() && sUnit::get()) player.setCameraCtrl(uCameraCtrl::create(&player, nullptr));
  if (cameras.getViewOfPlayer(player.mPlayerNo) < 0) setPlayerView(cameras, player.mPlayerNo, player.mPlayerNo);
  const s32 view = cameras.getViewOfPlayer(player.mPlayerNo);
  if (view >= 0) cameras.setViewportCamera(u32(view), on ? player.getCameraCtrl() : nullptr);
}
}  // namespace tcameraviews
