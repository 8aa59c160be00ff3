/*
 * Takes a results opening through timed stages, with an optional caption unit on top. load has to
 * come before begin for the caption to appear, since begin builds the unit from the layout load
 * kept. step then counts the stages down and removes the caption.
 */
#include "game/interface/screen/uIdResultsIntro.h"

#include <algorithm>

#include "core/unit/sUnit.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "resource/sResource.h"

uIdResultsIntro::~uIdResultsIntro() {
  killCaption();
  if (mpCaptionRes) mpCaptionRes->release();
  mpCaptionRes = nullptr;
}

void uIdResultsIntro::load() {
  sResource* resources = sResource::get();
  cResource* caption = resources ? resources->getPresentResource(&rLayoutSpr::DTI, kCaptionPath) : nullptr;
  if (!caption) return;
  mpCaptionRes = caption->castTo<rLayoutSpr>();
  // After a failed cast no member holds the reference, so it is dropped here.
  if (!mpCaptionRes) caption->release();
}

void uIdResultsIntro::begin() {
  mFade = 0;
  mTimer = 0;
  mStep = kFade;
  if (!mpCaptionRes) return;
  auto* caption = new uLayoutSpr;
  caption->setResource(mpCaptionRes);
  caption->setFix(true);
  sUnit* units = sUnit::get();
  if (units && units->addUnit(kCaptionLine, caption))
    mCaption = caption;
  else
    delete caption;
}

bool uIdResultsIntro::step(f32 dt) {
  switch (mStep) {
    case kFade:
      mFade = std::min(mFade + dt, kFadeSeconds);
      if (mFade < kFadeSeconds) return false;
      mTimer = kFadeSeconds;
      mStep = kWait;
      return true;
    case kWait:
    case kCaption:
      mTimer -= dt;
      if (mTimer > 0.0f) return false;
      // Leaving the wait loads 1.55 s for the caption; time overshot is dropped, not carried over.
      mTimer = mStep == kWait ? kCaptionSeconds : 0.0f;
      if (mStep == kCaption) killCaption();
      ++mStep;
      return true;
    default:
      return false;
  }
}

void uIdResultsIntro::killCaption() {
  if (cUnit* unit = mCaption.get()) {
    unit->setFix(false);
    unit->kill();
  }
  mCaption.clear();
}
