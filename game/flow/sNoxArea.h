// The area system: the running areas and the area requests. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sNoxArea : public cSystem {
  ZE_DTI_DECLARE(sNoxArea)
public:
  sNoxArea();
  ~sNoxArea() override;
  static sNoxArea* get() { return spInstance; }
  void endAll();
  // Asks for an area by its class name; the request is taken up by the area
  // sequence.
  void requestArea(const char* name) { mpRequest = name; }
  const char* getRequest() const { return mpRequest; }

private:
  const char* mpRequest = nullptr;

  static sNoxArea* spInstance;
};
