// A unit's list of push-out shapes against the stage collision.
#include "game/pawn/cObjAdj.h"

ZE_DTI_DEFINE(cObjAdj, ZeObject, 0, 0)

void cObjAdj::setAllSkip(bool flag) {
  for (Node& node : mNode) node.mSkip = flag ? 1 : 0;
}
