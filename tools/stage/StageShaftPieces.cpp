// Stage 103's shaft pieces: the platform's and the barrier's files.
#include "tools/stage/StageShaftPieces.h"

#include "effect/particle/rEffectList.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/object/uOm08be.h"
#include "game/object/uOm0941.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rTexture.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "tools/model/HeldModels.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/sound/DemoSounds.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

constexpr u32 kDroppedMoney = 0x402;
constexpr const char* kBarrierBurstList = "effect\\efl\\om\\om0941_burst";
constexpr const char* kBarrierBurstTexture = "effect\\tex\\om\\om0941_burst";

// The barrier's burst as a blast takes it: a cloud of olive-grey grit the
// width of the wall thrown up and out, falling back, its dust hanging.
effectkit::BurstList barrierBurst() {
  effectkit::BurstList s;
  s.texture = kBarrierBurstTexture;
  s.count = 36, s.steps = 4;
  s.shape = 7;
  s.radius = heldModels::kBarrierHalfWidth * 0.6f;
  s.directionMode = 1;
  s.speed = 3.0f, s.speedRange = 2.0f;
  s.gravity = 0.05f;
  s.size = 2.6f, s.sizeRange = 1.0f, s.growth = 0.02f;
  s.colour = 0xF08C8A70u;
  s.fadeIn = 1, s.hold = 40, s.holdRange = 15, s.fadeOut = 30;
  return s;
}

bool writeSoundSet(const std::string& root, const char* set, const demoSounds::SetFiles& files) {
  return writeLooseFile(nativeFile(root, set, "spc"), files.package) &&
         writeLooseFile(nativeFile(root, set, "srq"), files.table);
}

}  // namespace

bool writeShaftPiecesFiles(const std::string& root) {
  // The walls' units load nothing but their class archive.
  if (!writeEmptyArchive(root, "uOmS103ScrAdj")) return false;
  const modelWriter::Model platformModel = heldModels::platform();
  uOm08be platform;
  if (!writeEmptyArchive(root, "uOm08be") || !writeUnitFiles(root, &uOm08be::DTI, &platformModel) ||
      !writeRowFiles(root, platform, {{}, [] { return physfixtures::platformDeck().write(); }}) ||
      !writeSoundSet(root, demoSounds::kPlatformSet, demoSounds::platformSetFiles()))
    return false;
  const modelWriter::Model barrierModel = heldModels::barrier();
  uOm0941 barrier;
  if (!writeEmptyArchive(root, "uOm0941") || !writeUnitFiles(root, &uOm0941::DTI, &barrierModel) ||
      !writeRowFiles(root, barrier, {{}, [] { return physfixtures::barrierBlock().write(); }}) ||
      !writeSoundSet(root, demoSounds::kBarrierSet, demoSounds::barrierSetFiles()))
    return false;
  // What a broken barrier drops when its placement names nothing: money.
  if (!writeItemFiles(root, kDroppedMoney)) return false;
  // The barrier's hit set: the burst its break spawns with the breaker's
  // word, after the rows' empty effect file.
  return writeResourceFile(root, rCommonEffect::DTI, unitRowPath(barrier, rCommonEffect::DTI),
                           commonEffects({{sNoxEffect::kHitSet, kBarrierBurstList}})) &&
         writeLooseFile(resourceFile(root, rEffectList::DTI, kBarrierBurstList), effectkit::burstList(barrierBurst())) &&
         writeLooseFile(resourceFile(root, rTexture::DTI, kBarrierBurstTexture),
                        art::effectSpriteTexture(art::kSpriteDust));
}

}  // namespace stagetool
