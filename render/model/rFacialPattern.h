// Facial pattern tables ("fpt"): the poses a facial unit blends, kept as the
// file's bytes; the unit reads them through its own bounded reader when the
// table is set.
#pragma once

#include "resource/cImageResource.h"

class rFacialPattern : public cImageResource {
  ZE_DTI_DECLARE(rFacialPattern)
public:
  static constexpr const char* kExtension = "fpt";
  const char* getExtension() override { return kExtension; }
};
