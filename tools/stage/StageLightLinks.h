// Stage 100's light links (StageLightLinks.cpp): the "lnk" document, the two
// link schedules it names, and the second viewport's environment cube.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

constexpr const char* kLightLinks = "stage\\s100\\LightLnk\\s100";
constexpr u32 kLightLinkNum = 2;
constexpr const char* kLightLinkSchedule[kLightLinkNum] = {"stage\\s100\\LightLnk\\s100_a00",
                                                           "stage\\s100\\LightLnk\\s100_a01"};
// Each link's fog start and end and its first shadow's view distance.
constexpr f32 kLinkFogStart[kLightLinkNum] = {1000.0f, 200.0f};
constexpr f32 kLinkFogEnd[kLightLinkNum] = {30000.0f, 4000.0f};
constexpr f32 kLinkShadowDistance[kLightLinkNum] = {kShadowDistance, 2000.0f};
// Both links' receiver bias along the sun's rays at the far end of the
// shadow's range (nearer pixels take their share of it by view depth): it
// lifts a sunlit wall face's depth clear of the map's own texels of it, while
// a point moved along its ray stays in the shadow of whatever lies up it.
constexpr f32 kLinkShadowSlopeBias = 150.0f;
// The exposure. The control's measure of the demo's sunlit paving is about
// 0.44, of the view behind the player in the sunlit yard about 0.37 (the
// figures, the brick and the walkway's shade in it), of the courtyard's
// shaded north wall about 0.2; and the demo's art is made to be seen at an
// exposure factor of 1 in play. So the key value puts factor 1 at an
// adapted luminance of 0.34, the top of the range: every view as bright as
// the play view behind the player or brighter keeps factor 1, and a darker
// one opens up to 1.25 (at 0.27) over about a second. (Keyed on the sunlit
// paving, the brightest view, every play view opened by a fifth: the sky
// over the walls paled and the brick's texture spread.) The sky's light
// (kSkyLight) keeps it blue over the walls at the widest exposure. (Left to
// adapt without a range, a dim view's factor reached 8: the sky blew out to
// white and the 8-bit scene's shadows fell to black.)
constexpr f32 kLinkMaxLuminance = 0.34f;
constexpr f32 kLinkMidGray = 1.0f / kLinkMaxLuminance;
constexpr f32 kLinkMaxExposure = 1.25f;
// The measure is of the whole picture: its middle, which the control would
// weigh as much, is the player's own back in the third-person view, and his
// clothes (measuring far darker than the yard round him) opened the
// exposure fully on a sunlit view, burning the paving and the sky out.
constexpr f32 kLinkCenterWeight = 0.0f;
constexpr f32 kLinkMinLuminance = kLinkMaxLuminance / kLinkMaxExposure;
constexpr f32 kCornerFogColour[4] = {0.45f, 0.5f, 0.6f, 1.0f};
// The far corner's cuboid: its centre 400 in from both walls, half size
// 400, the inner half (full weight) 200, so the settings blend in over the
// 200 units between.
constexpr f32 kCornerScale = 400.0f;
constexpr f32 kCornerDecay = 0.5f;
constexpr f32 kCornerCentre[3] = {-courtyard::kHalfX + kCornerScale, 200.0f, -courtyard::kHalfZ + kCornerScale};
constexpr const char* kCornerLightName = "cornerLight";
// The corner's cool grade (the input levels' floor and ceiling), its
// vignette plane; both links' bloom threshold and scan lines.
constexpr f32 kCornerGradeLow[3] = {0.06f, 0.03f, 0.0f};
constexpr f32 kCornerGradeHigh[3] = {1.0f, 1.0f, 0.92f};
constexpr const char* kCornerVignette = "stage\\s100\\tex\\s100vignette";
// The bloom's threshold is of the light the view shows: the sky's cream band
// (about 0.92) and the pale sunlit stone lie over it. Its four levels add up
// over a broad bright area, so the glow is tinted down to a third.
constexpr f32 kLinkBloomThreshold = 0.75f;
constexpr f32 kLinkBloomColour = 0.25f;
constexpr f32 kLinkScanlineAlpha = 0.3f;

// The cube-map interpolation ("cmi"): a global volume and a sphere around
// the courtyard's centre, both on the bounce cube.
constexpr const char* kCubeMapInterp = "stage\\s100\\soft\\s100cube";
constexpr f32 kCubeGlobalIntensity = 0.6f;
constexpr f32 kCubeCentreStart = 300.0f, kCubeCentreEnd = 600.0f;
std::vector<u8> cubeMapInterpFile();

std::vector<u8> lightLinkSchedule(u32 link);
std::vector<u8> lightLinkFile();
// The corner's vignette, the schedules (which take it), the document and
// the cube-map interpolation (the archive's entries in that order).
void addLightLinkEntries(std::vector<Entry>* out);
// The shadow blocker: a unit cube around its origin (the linker scales it).
std::vector<u8> shadowBlockModel();
// The second environment cube, the shadow blocker and the corner's motes
// (its area effect's list), as loose files.
bool writeLightLinkSystemFiles(const std::string& root);

}  // namespace stagetool
