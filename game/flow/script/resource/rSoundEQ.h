// Equaliser presets ("equ", own binary form "EQU" version 1) of the sound
// system. This class carries the type's extension, attribute word and answers
// and the preset record; the reader is not here yet.
#pragma once

#include "resource/cResource.h"

class rSoundEQ : public cResource {
  ZE_DTI_DECLARE(rSoundEQ)
public:
  class cEQData;
  static constexpr const char* kExtension = "equ";
  static constexpr u32 kMagic = 0x00515145;  // "EQU\0"
  static constexpr u32 kVersion = 1;
  static constexpr u32 kAttr = 22;

  rSoundEQ() { mAttr = kAttr; }
  const char* getExtension() override { return kExtension; }  // slot 6
  bool save(ZeStream*) override { return false; }              // slot 9: never written
  void unload() override {}  // slot 11: the presets stay until destruction or the next load
};

class rSoundEQ::cEQData : public ZeObject {
  ZE_DTI_DECLARE(cEQData)
};
