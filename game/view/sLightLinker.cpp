// The light linker: its link resources and its event mode.
#include "game/view/sLightLinker.h"

#include "game/flow/script/sEventPlayer.h"

ZE_DTI_DEFINE(sLightLinker, cSystem, 0, 0)
ZE_DTI_DEFINE(sLightLinker::rLightLinker, cImageResource, 0, 0)

sLightLinker* sLightLinker::spInstance = nullptr;

sLightLinker::sLightLinker() { spInstance = this; }

sLightLinker::~sLightLinker() {
  reset();
  if (spInstance == this) spInstance = nullptr;
}
void sLightLinker::shutdown() { reset(); }

void sLightLinker::addLinkResource(cResource* resource) {
  if (!resource) return;
  for (cResource* held : mAdded)
    if (held == resource) return;
  resource->addRef();
  mAdded.push_back(resource);
}

void sLightLinker::reset() {
  setLinkResource(nullptr);
  std::vector<cResource*> added;
  // The list is emptied before the releases, so code run by a release finds no stale entries.
  added.swap(mAdded);
  for (cResource* held : added) held->release();
}

void sLightLinker::setEventMode(bool on, s32 row) {
  mbEventMode = on;
  mEventRow = on ? row : -1;
  // The row is looked up only when turning on.
  mbEventLight = on && sEventPlayer::isRowFlagSet(row);
  // Switching on again while already on keeps the set-up flag.
  if (!on) mbEventSetUp = false;
}
