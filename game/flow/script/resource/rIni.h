// Text settings tables ("ini", a text form): named values the stage and the
// systems read. This class carries the type's extension, attribute word and
// answers; its reader is not here yet.
#pragma once

#include "resource/cResource.h"

class rIni : public cResource {
  ZE_DTI_DECLARE(rIni)
public:
  static constexpr const char* kExtension = "ini";

  rIni() = default;  // attribute 0: a loose file of the resource folder
  const char* getExtension() override { return kExtension; }  // slot 6
  bool save(ZeStream*) override { return false; }              // slot 9: never written back
};
