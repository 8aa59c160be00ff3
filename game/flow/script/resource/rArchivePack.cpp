// Archive pack indexes: the class record.
#include "game/flow/script/resource/rArchivePack.h"

ZE_DTI_DEFINE(rArchivePack, cResource, 0, 0)
