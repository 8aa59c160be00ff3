// The heavy enemy 20's test set from the test biped: joint numbers moved to
// the enemy's, the motion tracks following them.
#include "tools/model/Em20SetBuilder.h"

#include <fstream>

#include "tools/model/CharacterBuilder.h"

namespace em20Build {
namespace {

// The biped's joint number to the enemy's.
u8 renumber(u8 no) {
  if (no == charBuild::kWeapon) return u8(kWeaponJointNo);
  if (no == charBuild::kEyeL) return u8(kEyeJointNo[0]);
  if (no == charBuild::kEyeR) return u8(kEyeJointNo[1]);
  return no;
}

bool writeBytes(const std::string& path, const std::vector<u8>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// Motions the enemy moves with: walk, run, back and the jumps' run-up.
bool isMoving(u32 n) { return n == 3 || n == 4 || n == 22 || n == 23; }

}  // namespace

modelWriter::Model model() {
  modelWriter::Model m = *charBuild::biped(charBuild::kBaseJointNum);
  for (modelWriter::Joint& j : m.joints) j.number = renumber(j.number);
  m.deriveJointMap = true;
  return m;
}

std::vector<std::optional<motionWriter::Motion>> motions() {
  const auto biped = *charBuild::bipedMotions(charBuild::kBaseJointNum);
  std::vector<std::optional<motionWriter::Motion>> list(kMotionNum);
  for (u32 n = 0; n < kMotionNum; ++n) {
    motionWriter::Motion m = *biped[isMoving(n) ? charBuild::kMotionWalk : charBuild::kMotionIdle];
    m.sharedTableOf = -1;
    for (motionWriter::Track& t : m.tracks) t.jointNo = renumber(t.jointNo);
    list[n] = std::move(m);
  }
  return list;
}

bool writeSet(const std::string& folder) {
  return writeBytes(folder + "/em2000.mod", modelWriter::build(model())) &&
         writeBytes(folder + "/em20.lmt", motionWriter::buildLmt(motions()));
}

}  // namespace em20Build
