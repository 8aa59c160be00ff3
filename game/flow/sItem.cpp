/*
 * Points spInstance at the newest item manager; only that object's destructor clears it.
 */
#include "game/flow/sItem.h"

ZE_DTI_DEFINE(sItem, cSystem, 0, 0)

sItem* sItem::spInstance = nullptr;

sItem::sItem() { spInstance = this; }

sItem::~sItem() {
  if (spInstance == this) spInstance = nullptr;
}
