// Physics layouts: the XML form shared by the three kinds.
#include "game/flow/physics/rHavokLayout.h"

#include "core/math/ZeVector.h"
#include "game/flow/physics/cHavokDocument.h"

ZE_DTI_DEFINE_NOINSTANCE(rHavokLayout, cResource, 1, 0)

bool rHavokLayout::load(ZeStream* stream) {
  keepReplacedBlocks(true);
  const bool ok = cHavokDocument::loadXml(stream, getRootName(), this);
  keepReplacedBlocks(false);
  return ok;
}

void rHavokLayout::copyXyz(ZeVector3& to, const ZeVector3& from) {
  to.x = from.x;
  to.y = from.y;
  to.z = from.z;
}

bool rHavokLayout::save(ZeStream* stream) { return cHavokDocument::saveXml(stream, getRootName(), this); }
