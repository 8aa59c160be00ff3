// The hourglass's two effect lists and their sprites.
#include "tools/stage/StageBonusEffects.h"

#include <filesystem>
#include <system_error>

#include "core/ZeString.h"
#include "effect/particle/rEffectList.h"
#include "effect/resource/rEffectAnim.h"
#include "game/object/uOmHourGlass.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rTexture.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

}  // namespace

// The key is built from the class uOm0100 and the effect number, so a list is found by class,
// wherever the hourglass stands.
std::string hourglassEffectPath(unsigned n) {
  ZeString path;
  sNoxEffect::makeEffectPath(path, sNoxEffect::EffectKey::fromClass(&uOm0100::DTI, n));
  return path.getText();
}

bool writeHourglassEffectFiles(const std::string& root) {
  // Each row ties an effect number to its burst and the sprite drawn for that burst's texture.
  const struct {
    u32 number;
    effectkit::BurstList burst;
    art::EffectSprite sprite;
  } lists[] = {{uOmHourGlass::kEffectGlow, effectkit::hourglassSand(), art::kSpriteSpark},
               {uOmHourGlass::kEffectBurst, effectkit::hourglassBurst(), art::kSpriteFlash}};
  for (const auto& list : lists) {
    const std::string path = hourglassEffectPath(list.number);
    // The texture goes to the path the burst itself names, so the list and its picture can't drift
    // apart. The first failed write ends the work, and files already written stay on disk.
    if (!writeLooseFile(resourceFile(root, rEffectList::DTI, path.c_str()), effectkit::burstList(list.burst)) ||
        !writeLooseFile(resourceFile(root, rTexture::DTI, list.burst.texture), art::effectSpriteTexture(list.sprite)))
      return false;
  }
  // The animation has one fixed path, so it is written once, after the loop.
  return writeLooseFile(resourceFile(root, rEffectAnim::DTI, effectkit::kDemoCellAnim), effectkit::cellAnim());
}

}  // namespace stagetool
