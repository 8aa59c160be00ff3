// "tex2" texture resources.
#include "render/resource/r2Texture.h"

#include "resource/sResource.h"

// Destruction releases the held resources only while the resource manager exists, then clears both
// pointers.
ZE_DTI_DEFINE(r2Texture, rTexture, 0, 0)

r2Texture::~r2Texture() {
  for (cResource*& r : mpResource) {
    if (r && sResource::get()) sResource::get()->releaseResource(r);
    r = nullptr;
  }
}
