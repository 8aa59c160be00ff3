/*
 * Registers the tool system's instance when constructed and unregisters it when destroyed.
 */
#include "game/flow/system/sNoxTool.h"

ZE_DTI_DEFINE(sNoxTool, cSystem, 0, 0)

sNoxTool* sNoxTool::spInstance = nullptr;

sNoxTool::sNoxTool() { spInstance = this; }

sNoxTool::~sNoxTool() {
  if (spInstance == this) spInstance = nullptr;
}
