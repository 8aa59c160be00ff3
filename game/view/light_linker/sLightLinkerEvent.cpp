// The light linker's event mode, the event colour filter and the stage light
// groups.
#include <cstring>

#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/light/uNoxShadow.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/model/uScrModel.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "resource/rScheduler.h"

namespace {

// Switches the light linker into and out of event mode, and also runs the separate event colour
// filter and the stage light groups. Entering saves the options, convergence, filter priorities,
// linker switches and shadow map sizes before overriding them, then empties the link players and
// kills their boundary and light units. Leaving writes the saved values back and returns the
// schedules. setEventMode() acts only on a change, which keeps the saved values from being
// overwritten by the event's own.
constexpr const char* kEventOptionKey[5] = {"Lighting", "WaterQuality", "NormalMapping", "Specular",
                                            "FilterQuality"};
// Matched by index with kEventOptionKey, so both tables have to keep the same order.
constexpr const char* kEventOptionText[5] = {"HIGH", "HIGH", "ON", "ON", "HIGH"};
constexpr u32 kEventFilterPriority = 500000;
constexpr u32 kEventShadowSize = 16;
constexpr u32 kMonoCorrector = 10, kTintCorrector = 11;
// The area system's slot of the current stage area.
constexpr u32 kStageAreaSlot = 3;

// After "FilterQuality" changes: system textures 0-2 back to their defaults
// and the first environment cube as texture 3.
void eventSystemTextures(cResource* envCube) {
  sShader* shader = sShader::get();
  if (!shader) return;
  for (u32 slot = 0; slot < 3; ++slot) shader->setSystemTexture(nullptr, slot);
  // Without a cube, slot 3 keeps the texture it has.
  if (rTexture* cube = envCube ? envCube->castTo<rTexture>() : nullptr) shader->setSystemTexture(cube, 3);
}

// Correctors 10 and 11 by the colour mode; another mode leaves them.
void eventBonusCorrectors(uColorCorrectFilter& filter, s32 mode) {
  // Mode 1 enables just the first of the two, mode 2 just the second, and modes 0 and 3 turn both
  // off.
  if (mode < 0 || mode > 3) return;
  filter.mCorrector[kMonoCorrector].mEnable = mode == 1;
  filter.mCorrector[kTintCorrector].mEnable = mode == 2;
}

}  // namespace

bool sLightLinker::isShadowEnabled() const {
  if (mShadowQuality != 0) return true;
  // With shadow quality 0, shadows can still be on during an event whose row has the flag set.
  return mIsEventMode && sEventPlayer::isRowFlagSet(mEventNo);
}

void sLightLinker::setOptionTexts(const char* const (&texts)[5]) {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) return;
  for (u32 i = 0; i < 5; ++i) {
    // A null text leaves its option alone; leaveEventMode() uses this for options that had no
    // value on entry.
    if (!texts[i]) continue;
    main->setConfigValue(kEventOptionKey[i], texts[i]);
    // Index 4 is "FilterQuality". As the last option, it resets the textures after the other texts
    // have been set.
    if (i == 4) eventSystemTextures(mpEnvCube[0]);
  }
}

void sLightLinker::setEventMode(bool on, s32 eventNumber) {
  // Stored before the early return, so going straight from one event to another updates the number
  // without entering the mode twice.
  mEventNo = eventNumber;
  if (on == mIsEventMode) return;
  if (on)
    enterEventMode();
  else
    leaveEventMode();
}

void sLightLinker::enterEventMode() {
  if (sRender* render = sRender::get()) mSavedConvergence = render->getConvergence();
  if (const cNoxMainState* main = cNoxMainState::get())
    for (u32 i = 0; i < 5; ++i) {
      const char* text = main->getConfigValueText(kEventOptionKey[i]);
      // The flag tells an option without a value from one with a text. The text is copied because
      // setOptionTexts() replaces the configured values right after this loop.
      mbSavedText[i] = text != nullptr;
      mSavedText[i] = text ? text : "";
    }
  setOptionTexts(kEventOptionText);
  const s32 mode = getFilterMode();
  for (u32 i = 0; i < kViewNum; ++i) {
    uColorCorrectFilter* filter = mpColorCorrect[i].get();
    if (!filter) continue;
    // Saved before the override. A view without a filter is skipped and keeps whatever was saved
    // for it earlier.
    mSavedPriority[i] = s32(filter->mPriority);
    filter->mPriority = kEventFilterPriority;
    // Correctors 0 to 3 go off for the event, while the two bonus correctors follow the colour
    // mode.
    for (u32 c = 0; c < 4; ++c) filter->mCorrector[c].mEnable = false;
    eventBonusCorrectors(*filter, mode);
  }
  // Both switches must be saved before the line below clears them.
  mSavedLightLinker = mEnableLightLinker;
  mSavedFilter = mEnableFilter;
  mEnableLightLinker = mEnableFilter = false;
  uNoxShadow* shadows[kViewNum] = {mpShadow[0].get(), mpShadow[1].get()};
  // The sizes change only when both views have a shadow. Each view uses two slots, map size then
  // blocker size, so view 1 is in slots 2 and 3.
  if (shadows[0] && shadows[1])
    for (u32 i = 0; i < kViewNum; ++i) {
      mSavedShadowSize[2 * i] = s32(shadows[i]->getMapSize());
      mSavedShadowSize[2 * i + 1] = s32(shadows[i]->getBlockerMapSize());
      shadows[i]->setMapSize(kEventShadowSize);
      shadows[i]->setBlockerMapSize(kEventShadowSize);
    }
  // Players lose their schedules before the units are killed, so no schedule is still driving
  // them.
  for (u32 n = 0; n < getLinkNum(); ++n)
    if (uScheduler* player = getLink(n)->mpPlayer) player->setScheduler(nullptr);
  // The loop reads mpNext after kill(), which relies on a killed unit staying in its line until it
  // is reaped.
  if (sUnit* units = sUnit::get())
    for (u32 line : {kBoundaryLine, kLightLine, kShadowLightLine})
      if (sUnit::MoveLine* l = units->getLine(line))
        for (cUnit* unit = l->getTop(); unit; unit = unit->mpNext) unit->kill();
  // Set last, so the calls above still run with the mode off.
  mIsEventMode = true;
}

void sLightLinker::leaveEventMode() {
  if (sRender* render = sRender::get()) render->setConvergence(mSavedConvergence);
  const char* texts[5];
  // Options without a value on entry are passed as null and so keep the event's text.
  for (u32 i = 0; i < 5; ++i) texts[i] = mbSavedText[i] ? mSavedText[i].c_str() : nullptr;
  setOptionTexts(texts);
  if (sArea* areas = sArea::get())
    if (cArea* stage = areas->getArea(kStageAreaSlot)) stage->onEventEnd();
  sCamera* cameras = sCamera::get();
  if (cameras)
    for (u32 v = 0; v < sCamera::kViewportNum; ++v) cameras->getViewport(v)->setRenderTarget(nullptr);
  for (u32 i = 0; i < kViewNum; ++i) {
    uColorCorrectFilter* filter = mpColorCorrect[i].get();
    if (!filter) continue;
    // A saved -1 is not written back.
    if (mSavedPriority[i] != -1) filter->mPriority = u32(mSavedPriority[i]);
    for (u32 c = 0; c < 4; ++c) filter->mCorrector[c].mEnable = true;
  }
  if (sPrim* prim = sPrim::get()) prim->mEventEndFlag[0] = prim->mEventEndFlag[1] = 1;
  // Restored before the shadow maps, whose block tests mEnableLightLinker: if the linker was off
  // before the event, the maps stay at the event size.
  mEnableLightLinker = mSavedLightLinker;
  mEnableFilter = mSavedFilter;
  uNoxShadow* shadows[kViewNum] = {mpShadow[0].get(), mpShadow[1].get()};
  if (mEnableLightLinker && shadows[0] && shadows[1])
    for (u32 i = 0; i < kViewNum; ++i) {
      shadows[i]->setMapSize(u32(mSavedShadowSize[2 * i]));
      shadows[i]->setBlockerMapSize(u32(mSavedShadowSize[2 * i + 1]));
    }
  // Each player gets its own link's schedule again, undoing the null given on entry.
  for (u32 n = 0; n < getLinkNum(); ++n)
    if (LightLink* link = getLink(n); link->mpPlayer)
      link->mpPlayer->setScheduler(static_cast<rScheduler*>(link->getSdl()));
  if (cameras)
    for (u32 v = 0; v < sCamera::kViewportNum; ++v) {
      sCamera::Viewport* viewport = cameras->getViewport(v);
      // Fog goes back to fixed values before move(), so anything move() sets for a viewport
      // stands.
      viewport->setFog(ZeVector4(1, 1, 1, 0), 1000.0f, 30000.0f);
      viewport->mFogPlaneType = 0;
      viewport->mFogPlaneWidth = 0.0f;
      viewport->mFogPlaneDist = 0.0f;
      viewport->mFogAttenuation = 1.0f;
      viewport->mFogPlaneDir = ZeVector3(0, 1, 0);
    }
  move();
  // Cleared after move(), which therefore runs with the switches restored but the mode still on.
  mIsEventMode = false;
}

// ---- The event colour filter

void sLightLinker::createEventColorFilter() {
  // Made only when no link resource is loaded, and not a second time while one is alive.
  if (!sInfoMan::get() || mprLnk || mpEventFilter.get()) return;
  uColorCorrectFilter* filter = new uColorCorrectFilter;
  if (!filter) return;
  filter->mPriority = kEventFilterPriority;
  if (sUnit* units = sUnit::get()) units->addUnit(kUnitLine, filter);
  // Choices other than 1 and 2 add the filter without setting up a corrector.
  const s32 choice = playerFilterChoice();
  if (choice == 1) {
    uColorCorrectFilter::Corrector& c = filter->mCorrector[kMonoCorrector];
    c.mEnable = true;
    c.mType = 18;
    c.mFactor = ZeVector3(0.5f, 0.5f, 0.5f);
  } else if (choice == 2) {
    uColorCorrectFilter::Corrector& c = filter->mCorrector[kTintCorrector];
    c.mEnable = true;
    c.mType = 22;
    c.mFactor = ZeVector3(0, 0, 0);
    c.mFactor2 = ZeVector3(0.26923f, 0.4423f, 0.68589f);
  }
  mpEventFilter = filter;
}

void sLightLinker::deleteEventColorFilter() {
  if (uColorCorrectFilter* filter = mpEventFilter.get()) filter->kill();
  // Cleared at once, though the kill may be reaped later, so a new filter can be created straight
  // away.
  mpEventFilter = nullptr;
}

void sLightLinker::showEventColorFilters() {
  if (!mIsEventMode) return;
  const s32 mode = getFilterMode();
  // Modes 1 and 2 are those in which eventBonusCorrectors() enables a corrector, so the filters
  // have something to draw although correctors 0 to 3 are off.
  if (mode != 1 && mode != 2) return;
  uColorCorrectFilter* a = mpColorCorrect[0].get();
  uColorCorrectFilter* b = mpColorCorrect[1].get();
  if (!a || !b) return;
  for (uColorCorrectFilter* f : {a, b}) {
    f->setDraw(true);
    f->setMove(true);
  }
}

// ---- Stage light groups

bool sLightLinker::takesStageLightGroup(s32 stage, cUnit* unit) {
  if (!unit) return false;
  const bool player = unit->isKindOf(&uPlayer::DTI), enemy = unit->isKindOf(&uEnemy::DTI),
             scr = unit->isKindOf(&uScrModel::DTI), obj = unit->isKindOf(&uObjModel::DTI);
  const char* name = unit->getName();
  // An unnamed unit matches no name, so the name tests below need no null check.
  auto named = [name](const char* want) { return name && std::strcmp(name, want) == 0; };
  // Stage 404, for example, takes any uScrModel, a uObjModel only under one of two names, and no
  // player. Unlisted stages take nothing.
  switch (stage) {
    case 100:
    case 308:
    case 310:
    case 314:
    case 501:
      return player;
    case 103:
    case 107:
      return player || scr;
    case 304:
      return scr;
    case 315:
      return enemy || player || scr || (obj && named("om0964"));
    case 316:
      return enemy || player || (scr && named("s316_01_A"));
    case 404:
      return scr || (obj && (named("om0967") || named("om088d")));
    case 407:
      return enemy || player;
    default:
      return false;
  }
}

void sLightLinker::applyStageLightGroup(cUnit* unit) {
  sInfoMan* info = sInfoMan::get();
  if (!unit || !info) return;
  if (!takesStageLightGroup(info->getLiveGameInfo().mProgress.mStage, unit)) return;
  // Units that do not qualify keep their group, and nothing here puts an earlier group back.
  if (uModel* model = unit->castTo<uModel>()) model->mLightGroup = 8;
}
