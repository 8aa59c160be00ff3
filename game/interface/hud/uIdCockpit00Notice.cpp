// The HUD's notices, timer, aiming marker, backdrop and player markers, as
// hooks: the frame calls them in their places, the requests keep their
// values, and none draws yet.
#include "game/interface/hud/uIdCockpit00.h"

namespace {
constexpr f32 kTimeMax = 5940.0f;  // 99 minutes
}  // namespace

void uIdCockpit00::setTime(f32 seconds) {
  mTime = seconds < kTimeMax ? seconds : kTimeMax;
  mTimeOn = 1;
}

void uIdCockpit00::hideTime() { mTimeOn = 0; }
void uIdCockpit00::showNotice(s32 n, f32 seconds) {}

void uIdCockpit00::hideButtonGuide() {
  mNoticeShown = 0;
  mNoticeStep = 0;
  mNoticeDuration = mNoticeAlpha = mNoticeWidth = 0;
}

void uIdCockpit00::requestAim(u8 kind) {
  mAimRequest = 1;
  mAimKind = kind;
}

void uIdCockpit00::requestBackdrop() { mBackdropRequest = 1; }
void uIdCockpit00::stepAimEdge() {}
void uIdCockpit00::stepNotice() {}
void uIdCockpit00::stepBackdrop() {}
void uIdCockpit00::composeTime() {}
void uIdCockpit00::composeAim() {}
void uIdCockpit00::composeNotice() {}
void uIdCockpit00::drawNoticeText(cTrans* context) {}
void uIdCockpit00::drawMarkers(cTrans* context) {}
