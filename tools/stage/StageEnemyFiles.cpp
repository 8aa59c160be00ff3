// The common humanoid's loose resource files: every row of its resource
// table the load asks for. Its body stands on the players' skeleton (the
// same joint numbers), so the players' motions on foot, joint extensions
// and adhesion sets serve it as they are. Its models, hit and push-out
// trees and footstep tables come from their own writers (figurebuild,
// the stage's shape trees, soundwrite); a row whose file is missing ends
// the stage's load.
#include "tools/stage/StageEnemies.h"

#include <filesystem>
#include <system_error>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "render/resource/rShape.h"
#include "render/resource/rShapeWeight.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/MontageWriter.h"
#include "tools/formats/ShapeWeightWriter.h"
#include "tools/formats/ShapeWriter.h"
#include "tools/model/CharacterTables.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/sound/DemoSounds.h"

namespace stagetool {

namespace {

// Written by another tool.
bool isWrittenElsewhere(const ZeDTI* type) {
  return type == &rModel::DTI || type == &rHit::DTI || type == &rObjAdj::DTI || type == &rSoundMotionSe::DTI ||
         type == &rSoundAttributeSe::DTI;
}

// Motion list `list`: the players' motions on foot' stand at every number
// its actions play, their walk and run where it walks and runs (list 8's
// 82 and 84), all sharing the track tables of numbers 0, 1 and 4, which
// hold the stand, walk and run in every list.
std::vector<u8> motionListFile(u32 list) {
  const std::vector<std::optional<motionWriter::Motion>> foot = playerBuild::footMotionList();
  constexpr u32 kStand = 0, kWalk = 1, kRun = 4;
  std::vector<std::optional<motionWriter::Motion>> motions(kEnemyMotionNum);
  const auto copy = [&](u32 no, u32 from) {
    motions[no] = foot[from];
    if (no != from) motions[no]->sharedTableOf = s32(from);
  };
  // The numbers the shared tables live at come first.
  for (const u32 no : {kStand, kWalk, kRun}) motions[no] = foot[no];
  for (u32 no = 0; no < kEnemyMotionNum; ++no) {
    if (motions[no]) continue;
    copy(no, list == kEnemyWalkList && no == kEnemyWalkMotion  ? kWalk
             : list == kEnemyWalkList && no == kEnemyRunMotion ? kRun
                                                               : kStand);
  }
  return motionWriter::buildLmt(motions);
}

// Every montage number the humanoid draws shows the whole body at its own
// size; the parts of keys 1 and 14 are shown by choice 0 of every record,
// so only a hundreds group hides them.
std::vector<u8> montageFile() {
  montageWriter::Montage montage;
  montage.entries = {{kEnemyKeyPart1, 1, 1u}, {kEnemyKeyPart14, 14, 1u}};
  montage.records.resize(kEnemyMontageNum);
  return montageWriter::build(montage);
}

// The humanoid's cries as the kit's low voice: every hurt number its damage
// actions play a hurt cry, its death and kill number the death cry, in each
// of its four voice sets (the number plus 50 per set). Its idle chatter and
// shouts have no sound in the kit and stay silent.
std::vector<u8> voiceTableFile() {
  std::vector<demoSounds::KitRoute> routes;
  for (u16 set = 0; set < kEnemyVoiceSetNum; ++set)
    for (const u16 no : kEnemyHurtVoices)
      routes.push_back({u16(no + set * kEnemyVoiceSetStep), no == kEnemyDeathVoice ? demoSounds::kDeathLow : demoSounds::kHurtLow});
  return demoSounds::writeKitRouteSet(routes);
}

template <class Resource>
std::vector<u8> savedEmpty() {
  Resource resource;
  ZeMemoryStream stream;
  if (!resource.save(&stream)) return {};
  return writtenBytes(stream);
}

}  // namespace

std::vector<u8> enemyResourceFile(const ZeDTI* type, u32 motionListNo) {
  if (type == &rMotionList::DTI) return motionListFile(motionListNo);
  if (type == &rModelMontage::DTI) return montageFile();
  if (type == &rShape::DTI) return shapeWriter::build({});
  if (type == &rShapeWeight::DTI) return shapeWeightWriter::build({0, 0, 0, {-1}, {}});
  if (type == &rSoundRequest::DTI) return voiceTableFile();
  if (type == &rCommonEffect::DTI) return savedEmpty<rCommonEffect>();
  return characterTables::fileOf(type);
}

bool writeEnemyResourceFiles(const std::string& root) {
  uEm10 unit;
  const uWork::ResourceRow* rows = unit.getResourceTable();
  u32 motionListNo = 0;  // motion-list rows load into lists 0, 1, ... in table order, pathless ones too
  for (u32 n = 0; n < unit.getResourceCount(); ++n) {
    const uWork::ResourceRow& row = rows[n];
    const u32 listNo = motionListNo;
    if (row.mpClass == &rMotionList::DTI) ++motionListNo;
    if (!row.mpPath || isWrittenElsewhere(row.mpClass)) continue;
    const std::vector<u8> bytes = enemyResourceFile(row.mpClass, listNo);
    const std::string file = resourceFile(root, *row.mpClass, row.mpPath);
    if (file.empty() || bytes.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error || !ArcWriter::writeFile(file, bytes)) return false;
  }
  return true;
}

}  // namespace stagetool
