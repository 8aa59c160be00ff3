#include "tools/stage/StageDataFiles.h"

#include <filesystem>

#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/model/EnemyShapeTrees.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

bool writeEnemyShapeTrees(const std::string& root) {
  for (const enemyShapes::ShapeFile& shapes : enemyShapes::files()) {
    const ZeDTI& type = shapes.mObjAdj ? static_cast<const ZeDTI&>(rObjAdj::DTI) : rHit::DTI;
    const std::string file = resourceFile(root, type, shapes.mPath.c_str());
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (file.empty() || error || !ArcWriter::writeFile(file, shapes.mBytes)) return false;
  }
  return true;
}

}  // namespace stagetool
