/*
 * Tracks the latest capture system built and forgets it when destroyed.
 */
#include "game/view/sCapture.h"

ZE_DTI_DEFINE(sCapture, cSystem, 0, 0)

sCapture* sCapture::spInstance = nullptr;

sCapture::sCapture() { spInstance = this; }

sCapture::~sCapture() {
  if (spInstance == this) spInstance = nullptr;
}
