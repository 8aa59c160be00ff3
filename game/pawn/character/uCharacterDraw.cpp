// The character's draw steps: per-view hiding and the view fade before the
// game model's culling, its own shape blend before the stored position is
// applied, and the shape-blend maps of each shape-flagged part.
#include "game/pawn/character/cShapeEx.h"
#include "game/pawn/character/uCharacter.h"
#include "render/device/sRender.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

bool uCharacter::cullForDraw(cTrans* context, s32& planeMask) {
  const u32 view = context ? context->mViewportNo : kFadeViewNum;
  if (view < kFadeViewNum && mbViewHidden[view]) return false;
  applyViewFadeToMaterials(s32(view));
  return uPawn::cullForDraw(context, planeMask);
}

bool uCharacter::applyStoredPos(cTrans* context, s32& planeMask) {
  if (mpShapeEx) mpShapeEx->drawShapeBlend(context);
  return uPawn::applyStoredPos(context, planeMask);
}

void uCharacter::setPrimShapeMaps(cTrans* context, const void* primitive) {
  if (!context || !primitive) return;
  bindShapeMaps(context, static_cast<const rModel::Primitive*>(primitive)->mPartNo);
}

// The current map of a target is the one its buffer bit picks with the
// renderer's buffer index; a map read now is kept for the next frame.
void uCharacter::bindShapeMaps(cTrans* context, u32 part) {
  if (!mpShapeEx || !mpShapeEx->getShapeRes()) {
    context->setTexture(QdSamplerShapeMap, static_cast<cTrans::TextureBase*>(nullptr));
    context->setTexture(QdSamplerPrevShapeMap, static_cast<cTrans::TextureBase*>(nullptr));
    return;
  }
  const sRender* render = sRender::get();
  const u32 buffer = render ? render->getBufferIndex() : 0;
  const u32 nextFrame = (render ? render->getFrame() : 0) + 1;
  cShapeEx::Target* target = mpShapeEx->findSlot(part);
  cShapeEx::Target* active = mpShapeEx->findActiveSlot(part);
  if (!active) active = target;
  cTrans::TextureBase* map = target ? target->getMap(buffer) : nullptr;
  if (map) {
    // A side of one texel or none has no texel step: 0, not a division by zero.
    const f32 width = f32(map->getWidth()) - 1.0f, height = f32(map->getHeight()) - 1.0f;
    const f32 sizeInv[4] = {width > 0.0f ? 1.0f / width : 0.0f, height > 0.0f ? 1.0f / height : 0.0f, 1.0f, 1.0f};
    context->setVectorIfChanged(gQdShapeMapSizeInv, sizeInv);
  }
  context->setTexture(QdSamplerShapeMap, map);
  if (target) target->mUsedFrame = nextFrame;
  context->setTexture(QdSamplerPrevShapeMap, active ? active->getMap(buffer) : nullptr);
  if (active) active->mUsedFrame = nextFrame;
}
