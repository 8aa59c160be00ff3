// The figure scenes: each a pedestal model unit that the viewer turns (the
// first model without a parent), the character hung from it standing on its
// top, the weapon hung from the character's item hand, a sun and a fill;
// and each figure's own archive, which the viewer asks for with the scene
// and which holds the figure's schedule and the pedestal.
#include "tools/stage/StageFigures.h"

#include <filesystem>

#include "render/resource/rModel.h"
#include "core/object/ZeProperty.h"
#include "resource/rArchive.h"
#include "resource/rScheduler.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/FlatBoxes.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {
namespace {

constexpr u32 kFigureModelLine = kScrModelLine;
constexpr f32 kPedestalTop = 20.0f;
struct FigureRow {
  const char* character;
  const char* weapon;
};
// Figure 1: the first player with the handgun; figure 2: the partner with
// the rifle.
constexpr FigureRow kFigures[2] = {
    {"pawn\\pl\\pl00\\model\\pl0000", "pawn\\wp\\held\\handgun"},
    {"pawn\\pl\\pl01\\model\\pl0100", "pawn\\wp\\held\\rifle"},
};

void hangFrom(SdlWriter& w, u32 unit, u32 parent) {
  std::vector<u8> ref;
  SdlWriter::append(ref, parent);
  w.tracks.push_back({u8(rScheduler::kTypeObjectRef), u8(ZeProperty::kClassRef), unit, "mpParent", 0, {0}, ref});
}

// A round-ish plinth of flat boxes: a wide base, a column and a cap.
std::vector<u8> pedestalModel() {
  modelWriter::Model m;
  m.materials.push_back(flatBoxes::material(false, 0, true));
  flatBoxes::layOut(&m, {{{0, 3, 0}, {46, 3, 46}}, {{0, 11, 0}, {38, 6, 38}}, {{0, 18.5f, 0}, {42, 1.5f, 42}}});
  // Lit by the scene's lights, as the figure standing on it.
  modelWriter::setLightGroup(&m, modelWriter::kDefaultLightGroups);
  return modelWriter::build(m);
}

}  // namespace

std::vector<u8> figureSchedule(s32 figure) {
  if (figure < 1 || figure > 2) return {};
  const FigureRow& row = kFigures[figure - 1];
  SdlWriter w;
  w.frameWord = 2;
  w.tracks.push_back({u8(rScheduler::kTypeNone), 0, 0, "", 0, {}, {}});
  const u32 pedestal = addStageUnit(w, kFigureModelLine, "pedestal", "uModel", {});
  addStageResource(w, pedestal, "mpModel", "rModel", kPedestalModel);
  const u32 character = addStageUnit(w, kFigureModelLine, "figure", "uModel",
                                     {vectorValue("mPos", ZeVector4(0, kPedestalTop, 0, 0))});
  addStageResource(w, character, "mpModel", "rModel", row.character);
  hangFrom(w, character, pedestal);
  const u32 weapon = addStageUnit(w, kFigureModelLine, "weapon", "uModel",
                                  {integerValue("mParentNo", figureBuild::kItemHandNumberR)});
  addStageResource(w, weapon, "mpModel", "rModel", row.weapon);
  hangFrom(w, weapon, character);
  addStageUnit(w, kLightLine, kSunName, "uInfiniteLight",
               {vectorValue("mDir", ZeVector4(kSunDir[0], kSunDir[1], kSunDir[2], 0)),
                vectorValue("mColor", ZeVector4(kSunColour[0], kSunColour[1], kSunColour[2], kSunColour[3])),
                integerValue("mGroup", kCourtyardLightGroup)});
  addStageUnit(w, kLightLine, "fill", "uHemiSphereLight",
               {vectorValue("mDir", ZeVector4(0, 1, 0, 0)),
                vectorValue("mColor", ZeVector4(kFillColour[0], kFillColour[1], kFillColour[2], 1)),
                vectorValue("mRevColor", ZeVector4(kFillRevColour[0], kFillRevColour[1], kFillRevColour[2], 0)),
                integerValue("mGroup", kCourtyardLightGroup)});
  return w.build();
}

bool writeFigureScenes(const std::string& root) {
  const auto write = [&root](const ZeDTI& type, const std::string& path, const std::vector<u8>& bytes) {
    return writeResourceFile(root, type, path, bytes);
  };
  const std::vector<u8> pedestal = pedestalModel();
  if (!write(rModel::DTI, kPedestalModel, pedestal)) return false;
  for (s32 n = 1; n <= 2; ++n) {
    const std::string path = "id\\figdata\\fig0" + std::to_string(n) + "\\fig_main";
    const std::vector<u8> schedule = figureSchedule(n);
    if (!write(rScheduler::DTI, path, schedule)) return false;
    ArcWriter archive;
    archive.add(path, ArcWriter::classIdOf("rScheduler"), schedule.data(), schedule.size());
    archive.add(kPedestalModel, ArcWriter::classIdOf("rModel"), pedestal.data(), pedestal.size());
    if (!write(rArchive::DTI, "Image\\Archive\\fig0" + std::to_string(n), archive.build())) return false;
  }
  return true;
}

}  // namespace stagetool
