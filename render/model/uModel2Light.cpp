// The two-light-map binding: for now the material's own binding.
#include "render/model/uModel2Light.h"

#include "render/material/cMaterial.h"

void uModel2Light::applyMaterial(cTrans* context, cMaterial* material, uModel*) {
  if (context && material) material->apply(context);
}
