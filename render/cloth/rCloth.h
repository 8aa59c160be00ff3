// The cloth definition ("cdf"): which joints of a model hang as cloth chains.
// Only its class record is here yet, so resource tables can name the class;
// the chains and their reader come with the cloth unit.
#pragma once

#include "resource/cResource.h"

class rCloth : public cResource {
  ZE_DTI_DECLARE(rCloth)
public:
  rCloth() = default;
  const char* getExtension() override { return "cdf"; }
};
