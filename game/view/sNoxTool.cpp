/*
 * Keeps a pointer to the latest tool system until its destruction.
 */
#include "game/view/sNoxTool.h"

ZE_DTI_DEFINE(sNoxTool, sTool, 0, 0)

sNoxTool* sNoxTool::spInstance = nullptr;

sNoxTool::sNoxTool() { spInstance = this; }

sNoxTool::~sNoxTool() {
  if (spInstance == this) spInstance = nullptr;
}
