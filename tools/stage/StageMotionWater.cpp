// Stage 100's moving water: the interactive water in the fountain basin of
// the east yard, rained on and stirred from its edges, and the sea beyond
// the north wall, seen from the walkway over the wall, and the gutter along
// the east wall.
#include "tools/stage/StageUnits.h"

namespace stagetool {

void addMotionWaterUnits(SdlWriter& w) {
  using namespace courtyard;
  // The grid spans 2000 units before its scale: the basin's inner square.
  const f32 scale = (kFountainX1 - kFountainX0) / 2000.0f;
  addStageUnit(w, kScrModelLine, kFountainName, "uInteractiveWater",
               {vectorValue("mPos", ZeVector4((kFountainX0 + kFountainX1) / 2, kFountainWater,
                                              (kFountainZ0 + kFountainZ1) / 2, 0)),
                vectorValue("mScale", ZeVector4(scale, 1, scale, 0)), integerValue("mDestinyOfRain", 3),
                floatValue("mWaveHeight", 0.05f), floatValue("mSpringK", 0.45f), floatValue("mDamping", 0.985f),
                vectorValue("mFresnel", ZeVector4(0.7f, 0.2f, 0, 0)),
                vectorValue("mWaterColor", ZeVector4(0.16f, 0.3f, 0.32f, 0.8f)), floatValue("mWaterFogFar", 600.0f)});
  // The near edge on the north wall's outer face, the sea running 10000 on.
  addStageUnit(w, kScrModelLine, kSeaName, "uOceanWater",
               {vectorValue("mPos", ZeVector4(-10000, kSeaLevel, kHalfZ + kWallThick, 0)),
                floatValue("mSize_X", 20000), floatValue("mSize_Z", 10000), floatValue("mWaveAmp", 0.25f),
                floatValue("mWaveFreq", 0.4f), floatValue("mTextureScale_X", 40), floatValue("mTextureScale_Z", 20),
                floatValue("mFresnelBias", 0.1f), floatValue("mFresnelFactor", 0.6f)});
  // The model is in world units: the unit stays at the origin. The flow time
  // wraps at 100 and the pattern repeats every unit of it, so a hundredth a
  // frame moves it one repeat (100 along the gutter) in about a second and a half.
  const u32 gutter = addStageUnit(
      w, kScrModelLine, kGutterName, "uFlowingWater",
      {vectorValue("mFresnel", ZeVector4(0.35f, 0.05f, 0, 0)), vectorValue("mWaterColor", ZeVector4(0.1f, 0.26f, 0.3f, 0.8f)),
       vectorValue("mReflectColor", ZeVector4(0.6f, 0.68f, 0.75f, 1)), floatValue("mWaveHeight", 0.4f),
       floatValue("mFlowSpeed", 0.012f)});
  addStageResource(w, gutter, "mpModel", "rModel", kGutterModel);
  addStageResource(w, gutter, "mpNormalMap", "rTexture", kGutterNormalMap);
}

}  // namespace stagetool

namespace stagetool {

void addFlatWaterUnit(SdlWriter& w) {
  using namespace courtyard;
  // Over the dock's top between the west wall and its east face; the timer
  // moves 0.6 a second, so the tide's cycle is a little over 8 s.
  const f32 x0 = -kHalfX, x1 = -1500.0f, z0 = -1300.0f, z1 = -500.0f;
  addStageUnit(w, kScrModelLine, kDockWaterName, "uFlatWater",
               {vectorValue("mPos", ZeVector4(x0, kDockTop + kDockFloodDepth, z0, 0)), floatValue("mSize_X", x1 - x0),
                floatValue("mSize_Z", z1 - z0), floatValue("mTideAmp", kDockTideAmp),
                floatValue("mTideFreq", kDockTideFreq), floatValue("mWaveAmp", 0.3f),
                floatValue("mFresnelBias", 0.1f), floatValue("mFresnelFactor", 0.6f),
                floatValue("mTextureScale_X", 6), floatValue("mTextureScale_Z", 8)});
}

}  // namespace stagetool
