// Stage 100's banner unit and files.
#include "tools/stage/StageBanner.h"

#include "core/object/ZeProperty.h"
#include "resource/rScheduler.h"
#include "tools/model/BannerModel.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {

void addBannerUnit(SdlWriter& w) {
  const u32 banner = addStageUnit(w, kScrModelLine, kBannerName, "uScrModelUV", {});
  // The speed is a two-lane property: its track names that type.
  std::vector<u8> speed;
  for (const f32 c : {kBannerSpeedU, 0.0f, 0.0f, 0.0f}) SdlWriter::append(speed, c);
  w.tracks.push_back({u8(rScheduler::kTypeVector), u8(ZeProperty::kFloat2), banner, "mSpeedUV0", 0, {0}, speed});
  addStageResource(w, banner, "mpModel", "rModel", kBannerModel);
}

void addBannerEntries(std::vector<Entry>* out) {
  out->push_back({kBannerTexture, "rTexture", bannerModel::texture()});
  const modelWriter::Model model = bannerModel::model(kBannerTexture, kBannerRect[0], kBannerRect[1], kBannerRect[2],
                                                      kBannerRect[3], kBannerZ);
  out->push_back({kBannerModel, "rModel", modelWriter::build(model)});
}

}  // namespace stagetool
