// stagebuild: writes the test stage (stage 100 and its first event's archive),
// the stage a new story enters (601 and its events) and the second playable
// stage (114 and its events), the demo edition's other demo stage (105),
// the benchmark runs' scenes (800-804) and the score-attack maps of stages 0
// and 1 (400, 401),
// all on the courtyard with their own placements, and the
// player set's archives (with the weapons' cartridge objects) under a
// resource root.
//   stagebuild <root>
//   stagebuild <root> --extra-yard-humanoids N   (stage 100 alone, with N
//       more humanoids in the yard: a tree for traffic measurements)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageFigures.h"
#include "tools/stage/StageSetPieces.h"
#include "tools/stage/StageWriter.h"

namespace {
// Their one event (stage 800's) plays stage 114's scene from its archive.
// The demo's other stage asks for its helicopters' class archives as it
// loads; nothing in the courtyard copy takes anything from them.
bool writeDemoStage(const char* root) {
  return stagetool::writeStageCopy(root, stagetool::kDemoStage) &&
         stagetool::writeEmptyArchive(root, "uOm1316_BackupHeli") &&
         stagetool::writeEmptyArchive(root, "uOm1316_BackupHeli2");
}

bool writeBenchmarkStages(const char* root) {
  for (const s32 stage : stagetool::kBenchmarkStages)
    if (!stagetool::writeStageCopy(root, stage)) return false;
  return true;
}
bool writeScoreAttackStages(const char* root) {
  for (const s32 stage : stagetool::kScoreAttackStages)
    if (!stagetool::writeStageCopy(root, stage)) return false;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[2], "--extra-yard-humanoids") == 0) {
    char* end = nullptr;
    const unsigned long count = std::strtoul(argv[3], &end, 10);
    if (*argv[3] == '\0' || *end != '\0' || !stagetool::setExtraYardHumanoids(u32(count < 100 ? count : 100))) {
      std::fprintf(stderr, "stagebuild: --extra-yard-humanoids takes 0 to %u\n", stagetool::kExtraYardMax);
      return 2;
    }
    if (stagetool::writeStage100(argv[1])) return 0;
    std::fprintf(stderr, "stagebuild: cannot write stage 100 under %s\n", argv[1]);
    return 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: stagebuild <root> [--extra-yard-humanoids N]\n");
    return 2;
  }
  if (stagetool::writeStage100(argv[1]) && stagetool::writeStageCopy(argv[1], stagetool::kNewGameStage) &&
      stagetool::writeStageEvents(argv[1], stagetool::kNewGameStage) &&
      stagetool::writeStageCopy(argv[1], stagetool::kSecondStage) &&
      stagetool::writeStageEvents(argv[1], stagetool::kSecondStage) && writeDemoStage(argv[1]) &&
      writeBenchmarkStages(argv[1]) && writeScoreAttackStages(argv[1]) && stagetool::writeSetPieceStages(argv[1]) &&
      stagetool::writePlayerSet(argv[1]) &&
      stagetool::writeEnemyShapeTrees(argv[1]) && stagetool::writePlacedModelFiles(argv[1]) &&
      stagetool::writeStageDataFiles(argv[1]) && stagetool::writeFigureScenes(argv[1]))
    return 0;
  std::fprintf(stderr, "stagebuild: cannot write the test stage under %s\n", argv[1]);
  return 1;
}
