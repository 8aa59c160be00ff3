// Stage 100's banner unit, its cloth unit and their files.
#include "tools/stage/StageBanner.h"

#include "core/object/ZeProperty.h"
#include "resource/rScheduler.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/model/BannerModel.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {

namespace {
// Keyed once at frame 0: a held key would write its value every frame, and
// the cloth settles (and takes its definition) once.
constexpr u32 kOnceAtStart = u32(rScheduler::kModeOnce) << 24;
}  // namespace

void addBannerUnit(SdlWriter& w) {
  const u32 banner = addStageUnit(w, kScrModelLine, kBannerName, "uScrModelUV", {});
  // The speed is a two-lane property: its track names that type.
  std::vector<u8> speed;
  for (const f32 c : {kBannerSpeedU, 0.0f, 0.0f, 0.0f}) SdlWriter::append(speed, c);
  w.tracks.push_back({u8(rScheduler::kTypeVector), u8(ZeProperty::kFloat2), banner, "mSpeedUV0", 0, {0}, speed});
  addStageResource(w, banner, "mpModel", "rModel", kBannerModel);
  addStageResource(w, banner, "mpMotionList", "rMotionList", kBannerMotionList);
  // The base layer plays the sway from the start.
  const u32 layer = u32(w.tracks.size());
  w.tracks.push_back({u8(rScheduler::kTypeObject), u8(ZeProperty::kClass), banner, "mMotion", 0, {}, {}});
  std::vector<u8> motion;
  SdlWriter::append(motion, u32(0));
  w.tracks.push_back({u8(rScheduler::kTypeInteger), u8(ZeProperty::kU32), layer, "mMotionNo", 0, {kOnceAtStart}, motion});

  const u32 cloth = addStageUnit(w, kClothLine, kBannerClothName, "uCloth", {});
  std::vector<u8> model;
  SdlWriter::append(model, banner);
  w.tracks.push_back({u8(rScheduler::kTypeObjectRef), u8(ZeProperty::kClassRef), cloth, "mpModel", 0, {0}, model});
  std::vector<u8> define;
  SdlWriter::append(define, w.addResource(ArcWriter::classIdOf("rCloth"), kBannerCloth));
  w.tracks.push_back({u8(rScheduler::kTypeResource), u8(ZeProperty::kClassRef), cloth, "mpInfoFile", 0, {kOnceAtStart},
                      define});
  std::vector<u8> settle;
  SdlWriter::append(settle, u8(1));
  w.tracks.push_back({u8(rScheduler::kTypeFlag), u8(ZeProperty::kBool), cloth, "mResetScene", 0, {kOnceAtStart}, settle});
}

void addBannerEntries(std::vector<Entry>* out) {
  out->push_back({kBannerTexture, "rTexture", bannerModel::texture()});
  const modelWriter::Model model = bannerModel::model(kBannerTexture, kBannerRect[0], kBannerRect[1], kBannerRect[2],
                                                      kBannerRect[3], kBannerZ);
  out->push_back({kBannerModel, "rModel", modelWriter::build(model)});
  out->push_back({kBannerMotionList, "rMotionList", bannerModel::swayMotionList(kBannerRod)});
  out->push_back({kBannerCloth, "rCloth", bannerModel::clothDefine(kBannerRect[3] - kBannerRect[2])});
}

}  // namespace stagetool
