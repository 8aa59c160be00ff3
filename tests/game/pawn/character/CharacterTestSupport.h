// A concrete character for the character tests, and a rig that gives it a
// hand-made skeleton and motion lists without a model resource; the rig
// takes everything back before the character goes.
#pragma once

#include <optional>
#include <vector>

#include "game/pawn/character/uCharacter.h"
#include "tools/formats/MotionWriter.h"

class rMotionList;

namespace chrtest {

class tCharacter : public uCharacter {
  ZE_DTI_DECLARE(tCharacter)
};

class CharacterRig {
public:
  // Joints by number; each joint's parent is the one before it (the first is the root).
  explicit CharacterRig(const std::vector<u8>& jointNos);
  ~CharacterRig();
  CharacterRig(const CharacterRig&) = delete;
  CharacterRig& operator=(const CharacterRig&) = delete;

  // The motions as list `slot`; false when the bytes are refused.
  bool addMotions(const std::vector<std::optional<motionWriter::Motion>>& motions, u32 slot = 0);
  uModel::Joint& joint(u32 index) { return mJoints[index]; }

  tCharacter unit;

private:
  u8 mMap[256];
  std::vector<uModel::Joint> mJoints;
  std::vector<rMotionList*> mLists;
};

// A motion of `frames` frames and no tracks.
motionWriter::Motion emptyMotion(u32 frames);

}  // namespace chrtest
