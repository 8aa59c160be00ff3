// Stage 100's window: its row, its users' motion lists and its pane's body.
#include "tools/stage/StageWindow.h"

#include <optional>

#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOmWindow.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

std::vector<u8> windowPlayerMotionList() {
  const motionWriter::Motion dive = playerBuild::overSill(kWindowDiveFrames, kWindowDiveAhead, kWindowDiveRise);
  // Entries 0 and 2 stay empty, so that the dives keep their motion numbers; both share one
  // motion.
  std::vector<std::optional<motionWriter::Motion>> list(4);
  list[1] = dive;
  list[3] = dive;
  return motionWriter::buildLmt(list);
}

std::vector<u8> windowEnemyMotionList() {
  const auto stand = [](bool blow) {
    motionBuild::Clip clip = humanoidMotions::idle(kWindowBangFrames);
    clip.loop = false;
    // Each event pairs a bit word with a length in frames: of the 30 frames, 15 pass with no bit,
    // then bit 0 is set for 4.
    if (blow) clip.events = {{0, kWindowBangFrames / 2}, {0x1, 4}};
    return motionBuild::build(clip);
  };
  // Twelve entries reach the last number used, 8 + 3 = 11; 4 to 7 stay empty.
  std::vector<std::optional<motionWriter::Motion>> list(12);
  for (const u32 base : {0u, 8u})
    for (u32 n = 0; n < 4; ++n) list[base + n] = stand(n == 1);
  return motionWriter::buildLmt(list);
}

void addWindow(rLayout* list) {
  // The padding must come right before the window is added: a set put in between would take number
  // 70 and push the window to 71.
  padToSetNo(list, kWindowSetNo);
  auto* record = new cSetInfoCoord;
  record->setName("window00");
  record->setPosition(ZeVector3(kWindowRow.mPos[0], kWindowRow.mPos[1], kWindowRow.mPos[2]));
  record->setAngle(ZeVector3(0.0f, kWindowRow.mYaw, 0.0f));
  list->addSetInfo(new rLayout::SetInfo(kWindowRow.mClass, record));
}

bool writeWindowFiles(const std::string& root) {
  // An archive already there is kept as it is.
  if (!writeEmptyArchive(root, kWindowRow.mClass)) return false;
  uOm1103 window;
  // Motion lists by row: 0 the window's own (none), 1 and 2 the players', 3 the enemies'.
  const UnitFileBuilders files{
      [](u32 listNo) { return listNo == 3 ? windowEnemyMotionList() : windowPlayerMotionList(); },
      [] { return physfixtures::windowPane().write(); }};
  return writeRowFiles(root, window, files) && writeWindowEffectFiles(root);
}

}  // namespace stagetool
