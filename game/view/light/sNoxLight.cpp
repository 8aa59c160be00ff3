// The game light system's set-up: the registry's steps with the game's rules
// (light linking, per-view back lights, actor lights on a player's joint,
// projected-map slots and the model's cube-map ambient).
#include "game/view/light/sNoxLight.h"

#include <cmath>
#include <cstdio>

#include "game/pawn/character/uNoxModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "game/view/light/uPLActor.h"
#include "game/view/light/uSpotMapLight.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/model/u3dId.h"
#include "render/light/sLightSetup.h"
#include "render/light/uBackLight.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"

ZE_DTI_DEFINE(sNoxLight, sLight, 0, 0)

sNoxLight* sNoxLight::spInstance = nullptr;

namespace {

constexpr f32 kNoxLightDegToRad = 0.017453292f;
constexpr s32 kActorJoint = 4;

const sLight::GroupName kNoxGroupNames[sNoxLight::kGameGroupCount] = {
    {"SCR", 1u << 0},           {"OBJ_PL", 1u << 1},        {"OBJ_ACTRESS", 1u << 2},  {"OBJ_EM", 1u << 3},
    {"OBJ_ETC", 1u << 4},       {"OM_NOREACTION", 1u << 5}, {"OM_REACTION0", 1u << 6}, {"EFF0", 1u << 7},
    {"EFF1", 1u << 8},          {"EFF2", 1u << 9},          {"EFF3", 1u << 10},        {"ITEM", 1u << 11},
    {"MUZ_SCR", 1u << 12},      {"MUZ_PL", 1u << 13},       {"MUZ_ACTRESS", 1u << 14}, {"MUZ_EM_ETC", 1u << 15},
    {"SCR_FREE0", 1u << 16},    {"SCR_FREE1", 1u << 17},    {"SCR_FREE2", 1u << 18},   {"SCR_FREE3", 1u << 19},
    {"SCR_FREE4", 1u << 20},    {"SCR_FREE5", 1u << 21},    {"SCR_FREE6", 1u << 22},   {"SCR_FREE7", 1u << 23},
    {"SCR_FREE8", 1u << 24},    {"OBJ_EM84", 1u << 25},     {"SCR_FREE10", 1u << 26},  {"ITEM_WEP", 1u << 27},
    {"SCR_FREE12", 1u << 28},   {"OM_REACTION1", 1u << 29}, {"OM_REACTION2", 1u << 30}, {"SOFT", 1u << 31},
};

constexpr const char* kProbeParam = "gQdLightProbeParam";
constexpr const char* kProbeMap[sLight::kSlotMax] = {"QdLightProbeMap0", "QdLightProbeMap1", "QdLightProbeMap2",
                                                     "QdLightProbeMap3"};
constexpr const char* kInvMatrix[sLight::kSlotMax] = {"gQdLightInvMatrix0", "gQdLightInvMatrix1",
                                                      "gQdLightInvMatrix2", "gQdLightInvMatrix3"};

// The game's rules for one set-up. The linker is held only while it is
// switched on; without a unit its point forms are asked at the position.
struct NoxRules {
  static constexpr bool kSpotMapIsSpot = true;

  NoxRules(const sNoxLight& system, cUnit* unit, const ZeVector3& position)
      : mSystem(system), mpUnit(unit), mPosition(position) {
    sLightLinker* linker = sLightLinker::get();
    mpLinker = linker && linker->mEnableLightLinker ? linker : nullptr;
    if (unit) {
      mpModel = unit->castTo<uModel>();
      mpPlayer = unit->castTo<uPlayer>();
    }
  }

  void begin(cTrans* context) {
    mViewport = context->mViewportNo;
    context->setTexture(QdSamplerAlbedoMapEx, mSystem.getNullWhite());
    for (u32 n = 0; n < sLight::kSlotMax; ++n) {
      mProbe[n] = ZeVector4(0, 0, 0, 0);
      mpMap[n] = mSystem.getNullWhite();
      mMatrix[n] = ZeMatrix::identity();
    }
  }

  bool keepShadowLight(uShadowLight* shadowLight) {
    if (!mpLinker) return true;
    f32 weight = 1.0f;
    return mpUnit ? mpLinker->isShadowLightOn(&weight, mpUnit, shadowLight)
                  : mpLinker->isShadowLightOnAt(&weight, mPosition, shadowLight);
  }

  void limits(u32& perPixel, u32& simple) {
    if (mpModel && mpModel->mFullLighting) perPixel = simple = sLight::kSlotMax;
  }

  bool weigh(uLight* light, f32* weight) {
    if (!mpLinker) return true;
    return mpUnit ? mpLinker->getLightFactor(weight, mpUnit, light, mViewport)
                  : mpLinker->getLightFactorAt(weight, mPosition, light);
  }

  bool evaluateSH(uLight* light, uPointLight* point, const ZeVector3& at, f32* sample) {
    if (point) return point->evaluateSH(at, sample);
    // A back light has no kind of its own; only those are asked their class.
    if (light->mLightKind == uLight::kKindNone)
      if (auto* back = light->castTo<uBackLight>()) return back->evaluateSHForView(at, sample, mViewport);
    return light->evaluateSH(at, sample);
  }

  bool colour(uLight* light, ZeVector3* colour) {
    if (!mpLinker) return true;
    return mpUnit ? mpLinker->getLightColor(colour, mpUnit, light, mViewport)
                  : mpLinker->getLightColorAt(colour, mPosition, light);
  }

  // An actor light lighting a player stands on the player's joint 4 (its
  // world matrix when the joint is missing), not at its own world position.
  void placePoint(uPointLight& light, f32* row) {
    if (!mpPlayer) return;
    const uPLActor* actor = light.castTo<uPLActor>();
    if (!actor) return;
    const ZeVector3 q = actor->placedBy(mpPlayer->getJointMatrix(kActorJoint));
    row[0] = q.x;
    row[1] = q.y;
    row[2] = q.z;
    row[3] = uLight::rangeReciprocal(actor->mStart, actor->mEnd);
  }

  void spotSlot(uLight* light, u32 slot) {
    if (!mpUnit) return;
    const auto* spot = light->castTo<uSpotMapLight>();
    if (!spot) return;
    const f32 h = spot->mCone * 0.5f * kNoxLightDegToRad;
    mProbe[slot] = ZeVector4(std::cos(h), std::sin(h), spot->mEnd, std::fabs(spot->mEnd * std::tan(h)));
    mpMap[slot] = spot->getLightProbeMap() ? spot->getLightProbeMap() : mSystem.getNullWhite();
    mMatrix[slot] = spot->getMapMatrix();
  }

  // The model's cube-map ambient, unscaled: always while the linker is on,
  // else only a valid one while the stage has cube maps.
  void addAmbient(f32* sh) {
    const uNoxModel* model = mpUnit ? mpUnit->castTo<uNoxModel>() : nullptr;
    if (!model || !model->mbCubeMapInterp) return;
    if (!mpLinker) {
      const sCubeMapInterp* interp = sCubeMapInterp::get();
      if (!model->mbAmbientValid || !interp || interp->getCubeMapInfoCount() == 0) return;
    }
    const f32* ambient = &model->mAmbient[0].x;
    for (u32 k = 0; k < sLight::kShFloats; ++k) sh[k] += ambient[k];
  }

  void finishPerPixel(cTrans* context, u32 used) {
    const sNoxLight::ProbeIds& ids = mSystem.getProbeIds();
    context->setArray(ids.mParam, mProbe, used);
    for (u32 n = 0; n < sLight::kSlotMax; ++n) {
      context->setTexture(ids.mMap[n], mpMap[n]);
      // Transposed: float4 k holds column k.
      ZeVector4 t[4];
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t[c][r] = mMatrix[n][r][c];
      context->setArray(ids.mInvMatrix[n], t, 4);
    }
  }

  const sNoxLight& mSystem;
  cUnit* mpUnit;
  const ZeVector3& mPosition;
  const sLightLinker* mpLinker = nullptr;
  const uModel* mpModel = nullptr;
  uPlayer* mpPlayer = nullptr;
  u32 mViewport = 0;
  ZeVector4 mProbe[sLight::kSlotMax];
  rTexture* mpMap[sLight::kSlotMax];
  ZeMatrix mMatrix[sLight::kSlotMax];
};

}  // namespace

sNoxLight::sNoxLight() {
  spInstance = this;
  if (sResource* resources = sResource::get())
    // A missing file leaves the system without it (the parameters get none),
    // not the program stopped.
    mpNullWhite = static_cast<rTexture*>(resources->getPresentResource(&rTexture::DTI, kNullWhite));
  if (sShader* shader = sShader::get()) {
    mProbeIds.mParam = shader->getParameterIdByName(kProbeParam, sShader::kTypeArray, kSlotMax);
    for (u32 n = 0; n < kSlotMax; ++n) {
      mProbeIds.mMap[n] = shader->getParameterIdByName(kProbeMap[n], sShader::kTypeTexture, 1);
      mProbeIds.mInvMatrix[n] = shader->getParameterIdByName(kInvMatrix[n], sShader::kTypeArray, 4);
    }
  }
}

sNoxLight::~sNoxLight() {
  if (mpNullWhite) mpNullWhite->release();
  mpNullWhite = nullptr;
  if (spInstance == this) spInstance = nullptr;
}

const sLight::GroupName* sNoxLight::getGroupNames() { return kNoxGroupNames; }
u32 sNoxLight::getGroupCount() { return kGameGroupCount; }

void sNoxLight::setupLighting(cTrans* context, u32 queryKind, const ZeVector3& position, const ZeSphere& sphere,
                              const ZeAABB& box, u32 groupMask, u32 flags, cUnit* unit) {
  if (!context) return;
  // A 3D interface model whose unit has its own lights on is lit by them
  // alone, in every run of a rigid model too: its picture is no place of the
  // scene, whose lights would light it from wherever they stand. (With both
  // off it takes the scene's, as every model does.)
  const u3dIdModel* model = unit ? unit->castTo<u3dIdModel>() : nullptr;
  if (model && model->mpOwner && (model->mpOwner->mKeyOn || model->mpOwner->mAmbientOn)) {
    lightsetup::Records none;
    if (flags & kSetupPerPixel) lightsetup::writePerPixel(context, none);
    if (flags & kSetupSimple) lightsetup::writeSimple(context, none);
    if (flags & kSetupSH) {
      const f32 zero[kShFloats] = {};
      packShCoefficients(context, zero, zero + kShBlock, zero + 2 * kShBlock);
    }
    model->mpOwner->applyLighting(context, position);
    return;
  }
  NoxRules rules(*this, unit, position);
  lightsetup::run(*this, rules, context, queryKind, position, sphere, box, groupMask, flags);
}
