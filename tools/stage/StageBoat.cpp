// Stage 118's air boat: its row, motions, the basin's water and its files.
#include "tools/stage/StageBoat.h"

#include <optional>

#include "game/object/uOmBoatAir.h"
#include "resource/rMotionList.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageUnits.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {
// Both keys, at frame 0 and at the last frame, hold no joint entries, so the clip has a length but
// moves nothing. The frame count must be at least 1, since an unsigned 0 would wrap at the
// subtraction.
motionWriter::Motion still(u32 frames, bool loop) {
  motionBuild::Clip c;
  c.frames = frames;
  c.loop = loop;
  c.poses = {{0.0f, {}}, {f32(frames - 1), {}}};
  return motionBuild::build(c);
}
}  // namespace

std::vector<u8> boatMotionList() {
  std::vector<std::optional<motionWriter::Motion>> list;
  for (u32 n = 0; n < 18; ++n) {
    const bool crash = n >= 4 && n <= 12;
    // Motion 10 also falls in the crash range, so its test has to come before the crash test: it
    // gets 100 frames, its last being 99, where the other crashes get 60.
    const u32 frames = n == 3 ? kBoatRideOffFrames : n == 10 ? 100 : crash ? 60 : n == 16 ? 30 : 60;
    // Motions 3 to 12 and 17 run out once; 0 to 2 and 13 to 16 loop.
    list.push_back(still(frames, !crash && n != 3 && n != 17));
  }
  return motionWriter::buildLmt(list);
}

std::vector<u8> boatRiderMotionList() {
  std::vector<std::optional<motionWriter::Motion>> list(40, still(kRiderMotionFrames, false));
  return motionWriter::buildLmt(list);
}

void addBasinWaterUnit(SdlWriter& w) {
  using namespace courtyard;
  // The position is the corner at the quay and at minus the half depth, so the sizes run from
  // there to kBasinX1 and to plus the half depth. A zero tide keeps the level the boat's ride
  // height is measured from.
  addStageUnit(w, kScrModelLine, kBasinWaterName, "uFlatWater",
               {vectorValue("mPos", ZeVector4(kBasinQuayX, 0.0f, -kBasinHalfZ, 0)),
                floatValue("mSize_X", kBasinX1 - kBasinQuayX), floatValue("mSize_Z", 2 * kBasinHalfZ),
                floatValue("mTideAmp", 0.0f), floatValue("mWaveAmp", 0.4f), floatValue("mFresnelBias", 0.1f),
                floatValue("mFresnelFactor", 0.6f), floatValue("mTextureScale_X", 16),
                floatValue("mTextureScale_Z", 12)});
}

bool writeBoatFiles(const std::string& root) {
  if (!writeEmptyArchive(root, "uOm1306")) return false;
  const modelWriter::Model boat = heldModels::airBoat();
  // The model, and an empty file for each row no other writer has made yet.
  if (!writeUnitFiles(root, &uOm1306::DTI, &boat)) return false;
  // This unit exists only so that its own resource rows can be asked for the paths.
  uOm1306 unit;
  const char* own = unitRowPath(unit, rMotionList::DTI, 0);
  const char* riders = unitRowPath(unit, rMotionList::DTI, 1);
  // Both paths are tested before either list is written, so a missing row leaves neither list half
  // done.
  return own && riders && writeResourceFile(root, rMotionList::DTI, own, boatMotionList()) &&
         writeResourceFile(root, rMotionList::DTI, riders, boatRiderMotionList());
}

}  // namespace stagetool
