// Shape trees: the class records.
#include "game/flow/script/resource/rNoxTree.h"

ZE_DTI_DEFINE(rNoxTree, cResource, 0, 0)
ZE_DTI_DEFINE(rNoxTree::Node, ZeObject, 0, 0)
