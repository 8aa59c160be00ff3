// The game's haze filter.
#include "game/view/screen/uNoxHazeFilter.h"

#include "core/object/ZePropertyList.h"
#include "render/shader/sShader.h"

// Replaces the noise technique of the base class's haze while mDisableCamera is set; otherwise the
// base's own choice stands.
ZE_DTI_DEFINE(uNoxHazeFilter, uHazeFilter, 0, 0)

uNoxHazeFilter::uNoxHazeFilter() { mFlags |= kUnitFlag; }

void uNoxHazeFilter::registerProperties(ZePropertyList* list) {
  uHazeFilter::registerProperties(list);
  list->addMember(this, "mDisableCamera", ZeProperty::kBool, &mDisableCamera);
}

void uNoxHazeFilter::selectNoisePass(cTrans* context) {
  if (!mDisableCamera) return uHazeFilter::selectNoisePass(context);
  // The name is looked up at each call, and without a shader system the invalid id is passed on.
  sShader* shader = sShader::get();
  selectTechnique(context, shader ? shader->getTechniqueIdByName(kNoxNoiseTechnique) : sShader::kInvalidId, 0);
}
