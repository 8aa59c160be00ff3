// Stage 304's wall tissue: its model, pulse and picture.
#include "tools/stage/StageWallTissue.h"

#include "game/object/uOmS304_Organism.h"
#include "render/resource/rTexture.h"
#include "tools/model/BannerModel.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {
constexpr const char* kTissueTexture = "pawn\\om\\om0949\\model\\om0949_flesh";
}  // namespace

bool writeWallTissueFiles(const std::string& root) {
  const modelWriter::Model model =
      bannerModel::model(kTissueTexture, kTissueRect[0], kTissueRect[1], kTissueRect[2], kTissueRect[3], 0.0f);
  const f32 rod[3] = {0.0f, kTissueRect[3], 0.0f};
  const UnitFileBuilders files{[rod](u32) { return bannerModel::swayMotionList(rod); }, {}};
  uOm0949 forward;
  uOm094c back;
  for (uOmS304_Organism* unit : {static_cast<uOmS304_Organism*>(&forward), static_cast<uOmS304_Organism*>(&back)})
    if (!writeEmptyArchive(root, unit->getDTI()->getName()) || !writeUnitFiles(root, unit->getDTI(), &model) ||
        !writeRowFiles(root, *unit, files))
      return false;
  return writeResourceFile(root, rTexture::DTI, kTissueTexture, bannerModel::texture());
}

}  // namespace stagetool
