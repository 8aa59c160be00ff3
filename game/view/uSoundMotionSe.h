// The sound unit a pawn carries for motion-synchronised sounds: it holds the
// pawn's motion sound table and attribute sound table and moves once a frame
// from the pawn's update. This form holds the tables and counts its steps;
// playing the motion events' sounds comes with the game camera and view units.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "resource/cResourceRef.h"

class rSoundAttributeSe;
class rSoundMotionSe;

class uSoundMotionSe : public cUnit {
  ZE_DTI_DECLARE(uSoundMotionSe)
public:
  uSoundMotionSe() = default;
  explicit uSoundMotionSe(cUnit* owner) : mpOwner(owner) {}

  void move() override { ++mMoveCount; }
  void setSeResource(rSoundMotionSe* table);
  void setAttributeSeResource(rSoundAttributeSe* table);
  rSoundMotionSe* getSeResource() const;
  rSoundAttributeSe* getAttributeSeResource() const;

  cUnitHandle mpOwner;
  u32 mMoveCount = 0;

private:
  cResourceRef mSeTable;
  cResourceRef mAttributeTable;
};
