// The engine's tool-page system: the pages of the systems' tools. Only its
// class records are here; the pages and their drawing come later.
#pragma once

#include "core/object/cSystem.h"

class sToolBase : public cSystem {
  ZE_DTI_DECLARE(sToolBase)
};

class sTool : public sToolBase {
  ZE_DTI_DECLARE(sTool)
};
