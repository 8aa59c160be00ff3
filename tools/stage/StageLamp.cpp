// Stage 100's beam, parent-connect unit and lamp.
#include "tools/stage/StageLamp.h"

#include "core/object/ZeProperty.h"
#include "resource/rScheduler.h"
#include "tools/effect/EffectKit.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageEffects.h"
#include "tools/stage/StageUnits.h"

namespace stagetool {

void addLampUnits(SdlWriter& w) {
  const std::string beamName(kLampBeamName);
  const u32 beam =
      addStageUnit(w, kScrModelLine, beamName.c_str(), "uScrModel",
                   {vectorValue("mPos", ZeVector4(kLampBeamPos[0], kLampBeamPos[1], kLampBeamPos[2], 0))});
  addStageResource(w, beam, "mpModel", "rModel", kLampBeamModel);
  // Its place is taken in the beam's space once it has found the beam.
  constexpr s32 kLampLineMask = s32(1u << kScrModelLine);
  const u32 connect = addStageUnit(w, kScrModelLine, kLampConnectName, "uParentConnect",
                                   {vectorValue("mPos", ZeVector4(kLampHang[0], kLampHang[1], kLampHang[2], 0)),
                                    integerValue("mParentMoveLine", kLampLineMask),
                                    integerValue("mChildMoveLine", kLampLineMask)});
  std::vector<u8> name;
  SdlWriter::append(name, w.addText(beamName));
  w.tracks.push_back({u8(rScheduler::kTypeText), u8(ZeProperty::kString), connect, "mParent", 0, {0}, name});
  // A model that poses every frame (a scenery model poses once, before the
  // connect unit has its place), hung on the connect unit.
  const u32 lamp = addStageUnit(w, kScrModelLine, kHangingLampName, "uModel", {});
  addStageResource(w, lamp, "mpModel", "rModel", kLampModel);
  std::vector<u8> parent;
  SdlWriter::append(parent, connect);
  w.tracks.push_back({u8(rScheduler::kTypeObjectRef), u8(ZeProperty::kClassRef), lamp, "mpParent", 0, {0}, parent});
  // After the model line, so the flame takes the lamp's place of this frame.
  const u32 flame = addStageUnit(w, kBrazierFxLine, kLampFlameName, "uEffectEdit",
                                 {vectorValue("mOffsetVec", ZeVector4(0, -heldModels::kLampDrop, 0, 0)),
                                  vectorValue("mDirectionVec", ZeVector4(0, 1, 0, 0)),
                                  integerValue("mJntNo", kLampFlameJoint),
                                  integerValue("mRelationEndType", 1)});
  std::vector<u8> model;
  SdlWriter::append(model, lamp);
  w.tracks.push_back({u8(rScheduler::kTypeObjectRef), u8(ZeProperty::kClassRef), flame, "mpModel", 0, {0}, model});
  addStageResource(w, flame, "mpSetDataList", "rEffectSetDataList", kLampFlameList);
}

void addLampEntries(std::vector<Entry>* out) {
  out->push_back({kLampBeamModel, "rModel", modelWriter::build(heldModels::lampBeam())});
  out->push_back({kLampModel, "rModel", modelWriter::build(heldModels::hangingLamp())});
}

}  // namespace stagetool
