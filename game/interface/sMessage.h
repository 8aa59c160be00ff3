// The message system: the message texts on screen. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/object/cSystem.h"
#include "resource/cResourceRef.h"

class sMessage : public cSystem {
  ZE_DTI_DECLARE(sMessage)
public:
  sMessage();
  ~sMessage() override;
  static sMessage* get() { return spInstance; }
  void beginFrame();

  // The stage's radio voices (a stream request table), held by one
  // reference; null drops it.
  void setVoiceResource(cResource* resource) { mVoice.set(resource); }
  cResource* getVoiceResource() const { return mVoice.get(); }

private:
  static sMessage* spInstance;
  cResourceRef mVoice;
};
