// The character tests' character and skeleton rig.
#include "tests/game/pawn/character/CharacterTestSupport.h"

#include "core/memory/ZeAllocator.h"
#include "resource/rMotionList.h"
#include "tests/resource/cFileImageTestSupport.h"

// Builds a character on a single-chain skeleton held in the rig's own arrays, loads motion lists
// into its slots from in-memory images, and detaches everything again on destruction.
ZE_DTI_DEFINE(chrtest::tCharacter, uCharacter, 0, 0)

namespace chrtest {

CharacterRig::CharacterRig(const std::vector<u8>& jointNos) : mJoints(jointNos.size()) {
  for (u8& e : mMap) e = uModel::kNoJoint;
  // Each joint hangs from the one before it: numbers {5, 9} give joint 1 parent 0 and map 9 to 1.
  // A repeated number maps to its last joint.
  for (u32 j = 0; j < jointNos.size(); ++j) {
    mJoints[j].mNo = jointNos[j];
    mJoints[j].mParent = j == 0 ? uModel::kNoJoint : u8(j - 1);
    mMap[jointNos[j]] = u8(j);
  }
  unit.mJoint = mJoints.data();
  unit.mJointNum = u32(mJoints.size());
  unit.mpJointNoMap = mMap;
  unit.setMotionLayerNum(unit.mBlendNum);
}

CharacterRig::~CharacterRig() {
  for (u32 s = 0; s < uModel::kMotionListMax; ++s) unit.setMotionList(nullptr, s);
  for (rMotionList* list : mLists) list->release();
  for (uModel::Motion& m : unit.mMotion) {
    ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(m.mpMotionJoint);
    m.mpMotionJoint = nullptr;
  }
  // The joint array and map belong to the rig, so the unit must drop them before its own
  // destructor runs.
  unit.mJoint = nullptr;
  unit.mJointNum = 0;
  unit.mpJointNoMap = uModel::sNoJointMap;
}

bool CharacterRig::addMotions(const std::vector<std::optional<motionWriter::Motion>>& motions, u32 slot) {
  rMotionList* list = new rMotionList;
  if (!loadBytes(*list, motionWriter::buildLmt(motions))) {
    // A failed load leaves the slot as it was.
    list->release();
    return false;
  }
  // Keeps the creation reference for the destructor to release.
  mLists.push_back(list);
  unit.setMotionList(list, slot);
  return true;
}

motionWriter::Motion emptyMotion(u32 frames) {
  motionWriter::Motion m;
  m.frameNum = frames;
  return m;
}

}  // namespace chrtest
