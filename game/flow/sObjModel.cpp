/*
 * Points spInstance at the newest object-model manager; only its own destructor clears it.
 */
#include "game/flow/sObjModel.h"

ZE_DTI_DEFINE(sObjModel, cSystem, 0, 0)

sObjModel* sObjModel::spInstance = nullptr;

sObjModel::sObjModel() { spInstance = this; }

sObjModel::~sObjModel() {
  if (spInstance == this) spInstance = nullptr;
}
