// Held weapons and pick-up items from the art library's shapes, each
// recognisable by its outline and colours: the weapons on a small skeleton
// of the joints the weapon code reads (the grip at the root, the muzzle,
// the sight, the cartridge port, the tip), drawn where their holder's hand
// puts them; the pick-ups rigid. Every model names one swatch texture
// (kSwatchTexture) of the colours below. Output depends on the arguments
// alone.
#pragma once

#include <vector>

#include "tools/formats/ModelWriter.h"

namespace heldModels {

enum Weapon : u32 { kHandgun, kRifle, kShotgun, kKnife, kGrenade, kMachete, kClub, kTorch, kWeaponNum };
enum Pickup : u32 { kAmmunition, kHealth, kGrenades, kKeyCard, kPickupNum };

// Joint numbers of a held weapon in index order: the root (at the grip),
// the body, the grip, the barrel, the muzzle, the sight, the cartridge port
// and the tip (a blade's point).
constexpr u8 kRootJoint = 0, kBodyJoint = 1, kGripJoint = 5, kBarrelJoint = 10, kMuzzleJoint = 100,
             kSightJoint = 101, kCartridgeJoint = 102, kTipJoint = 103;
constexpr u32 kHeldJointNum = 8;

constexpr const char* kSwatchTexture = "pawn\\wp\\common\\held_col";
std::vector<u8> swatchTexture();
// The glass's texture: one pale blue, mostly see-through (alpha
// kGlassAlpha), which the glass models' second material blends.
constexpr const char* kGlassTexture = "pawn\\om\\common\\glass_col";
constexpr u8 kGlassAlpha = 80;
std::vector<u8> glassTexture();

const char* weaponName(Weapon w);
const char* pickupName(Pickup p);
modelWriter::Model weapon(Weapon w);
modelWriter::Model pickup(Pickup p);
// A torch's flame: a yellow bulb with a red tongue rising from kFlameBase,
// rigid (the flame object a torch bearer carries). It hangs on the hand
// that holds the torch, at (-3, -1, 0) from the grip, while the torch leans
// 0.37 rad forward of upright from the grip: kFlameBase is the torch's tip
// (48 along its shaft) from there, so the flame burns on the torch's head.
constexpr f32 kTorchTip = 48.0f;
constexpr f32 kFlameBase[3] = {3.0f, 1.0f + kTorchTip * 0.93203909f, kTorchTip * 0.36235775f};
modelWriter::Model flame();

// Placed stage objects, rigid unless said: the coin (a gold disc standing
// on its edge, 20 across, its centre 12 up), the bolted lid (a steel hatch
// in a frame on the ground, the hatch on its own joint at the hinge so its
// opening motion lifts it) and the spent cartridge case in its three
// variations (0 a brass pistol case, 1 a long rifle case, 2 a red shell).
constexpr u8 kLidRootJoint = 0, kLidJoint = 1;
constexpr u32 kCartridgeVariationNum = 3;
modelWriter::Model coin();
modelWriter::Model lid();
// The co-op door's leaf: 130 wide, 230 high and 10 deep. Joint 0 is the
// root at the door's origin; the leaf hangs on joint 1 at the foot of its
// hinge side, which its swing turns about x (as the lid's hatch joint).
constexpr u8 kCoopDoorRootJoint = 0, kCoopDoorLeafJoint = 1;
constexpr f32 kCoopDoorWidth = 130.0f, kCoopDoorHeight = 230.0f, kCoopDoorDepth = 10.0f;
modelWriter::Model coopDoor();
// The hinged door of the door family: a frame (two posts and a lintel, on
// joint 0 at the door's origin, the foot of the hinge side) round a leaf
// 130 wide, 230 high and 6 deep reaching along +x from its hinge. The leaf
// hangs on joint 1 at the hinge's foot, as the co-op door's (the two share
// their push-out and hit shapes), which the door's motions turn about y;
// the padlock hangs on the latch post, 135 along. With `panels` the leaf is
// a frame of stiles and rails round four panels, each on its own joint and
// its own part (2-5: lower hinge side, lower latch side, upper hinge side,
// upper latch side) so that a panel knocked out is hidden alone.
constexpr u8 kDoorFrameJoint = 0, kDoorLeafJoint = 1, kDoorPanelJoint0 = 2;
constexpr u32 kDoorPanelNum = 4;
constexpr f32 kDoorWidth = 130.0f, kDoorHeight = 230.0f, kDoorDepth = 6.0f;
// The panels' centres on the leaf (x along it, y up) and half sizes.
constexpr f32 kDoorPanelX[2] = {35.0f, 95.0f}, kDoorPanelY[2] = {70.0f, 165.0f};
constexpr f32 kDoorPanelHalf[2] = {24.0f, 40.0f};
modelWriter::Model hingedDoor(bool panels);
// The padlock: a brass body 10 wide under a steel shackle, its back against
// the door at z 0, hung from its joint 1 at the shackle's top (the origin),
// which its shake swings and its landing lays flat.
constexpr u8 kPadlockJoint = 1;
modelWriter::Model padlock();
// The co-op gate: two leaves 180 wide, 250 high and 12 deep meeting at the
// origin, each hung on its hinge joint at its outer foot (left 1 at
// x = -180, right 2 at x = 180), which the opening turns about y; posts 70
// deep stand outside the hinges on the root.
constexpr u8 kCoopGateRootJoint = 0, kCoopGateLeftJoint = 1, kCoopGateRightJoint = 2;
// Joints on the leaves for their damage shapes: each leaf's hinge and
// meeting edges at mid-height.
constexpr u8 kCoopGateLeftMidHinge = 3, kCoopGateLeftMidEnd = 4, kCoopGateRightMidHinge = 5, kCoopGateRightMidEnd = 6;
constexpr f32 kCoopGateLeafWidth = 180.0f, kCoopGateHeight = 250.0f, kCoopGateLeafDepth = 12.0f,
              kCoopGateHalfDepth = 35.0f;
modelWriter::Model coopGate();
// The two-lever switch: a steel cabinet 200 wide, 120 high and 40 deep
// whose front faces +z, the levers' mounts on its front at joints 6 (left,
// -x) and 8 (right), a signal arm on joint 1 on its top that the opening
// raises, and joint 10 over its middle. A lever (left: grip joint 7, right:
// 9) is a red-handled arm on joint 1 turning about x at its pivot.
constexpr u8 kSwitchArmJoint = 1, kSwitchLeftMount = 6, kSwitchRightMount = 8, kSwitchTopJoint = 10;
constexpr u8 kLeverArmJoint = 1, kLeverLeftGrip = 7, kLeverRightGrip = 9;
constexpr f32 kSwitchMountX = 80.0f, kSwitchMountY = 80.0f, kSwitchFrontZ = 20.0f, kLeverLength = 60.0f;
modelWriter::Model coopSwitch();
// The co-op chest: a wooden box 100 wide, 60 deep and 40 high, its front to
// -z, the lid on its own joint hinged along the back top edge.
constexpr u8 kChestRootJoint = 0, kChestLidJoint = 1;
constexpr f32 kChestHalfWidth = 50.0f, kChestHalfDepth = 30.0f, kChestHeight = 40.0f;
modelWriter::Model coopChest();
// The treasure box: the same chest with its origin 105 above its base (where
// the box's approach zone hangs from), the lid on joint 1 and the seat of
// what it holds on joint 3, low inside.
constexpr u8 kTreasureBoxSeatJoint = 3;
constexpr f32 kTreasureBoxRaise = 105.0f;
modelWriter::Model treasureBox();
// The score-attack hourglass: a glass of two cones meeting at its waist, the
// sand in its lower half, in a wooden frame of two discs and three posts,
// 100 high on its root joint.
constexpr f32 kHourglassHeight = 100.0f;
modelWriter::Model hourglass();
modelWriter::Model coopSwitchLever(bool right);
// The breakable crate: three wooden slabs 100 across and 50 high stacked on
// joints 1-3 (their centres 25, 75 and 125 up, where the crate's physics
// pieces "piece_1"-"piece_3" stand), each with dark corner posts and a
// plank seam; joint 0 is the root at its foot. With `broken` the slabs show
// their split wood (the model the break swaps in, on the same joints).
constexpr u8 kCrateRootJoint = 0, kCratePieceNum = 3;
modelWriter::Model crate(bool broken);
// The one-player push box: a plank box 100 across and deep and 200 high on
// its root joint, its bottom at the origin, with dark battens on every edge.
modelWriter::Model pushBox();
// The two-player co-op box on wheels: a small lorry 260 wide, 750 long and
// 300 high on its root joint, its bottom at the origin and its cab at +z (a
// red cab with a dark windscreen, an olive cargo box ribbed down its sides,
// four black wheels), the box's push size.
// Joints 1 and 2 stand 100 up, kTrackCapsuleReach before and behind the
// middle: the shape capsules' ends.
constexpr f32 kTrackHalfWidth = 130.0f, kTrackHalfLength = 375.0f, kTrackHeight = 300.0f;
constexpr f32 kTrackCapsuleReach = 250.0f;
constexpr u8 kTrackFrontJoint = 1, kTrackBackJoint = 2;
modelWriter::Model coopTrack();
// The hanging chain: eight links 40 long, each centred on its joint (0-7),
// joint 0 at the origin and each the next link's parent 40 further down, as
// the chain's eight bodies hang; the top link carries the bracket that
// holds it to the wall behind.
constexpr u8 kChainLinkNum = 8;
constexpr f32 kChainLinkLength = 40.0f;
// The bracket the chain hangs from: an arm running back (+z) from the top
// link to the wall the chain stands before.
constexpr f32 kChainBracketReach = 150.0f;
modelWriter::Model chain();
modelWriter::Model cartridge(u32 variation);
// A wooden beam jutting 60 out of a wall along -z from the origin (16
// square), and the iron lamp that hangs from a point: a chain down from the
// origin, a shade flaring out below it and a yellow bulb in the shade, whose
// bottom is kLampDrop below the point. Both rigid.
constexpr f32 kBeamLength = 60.0f, kBeamHalf = 8.0f;
constexpr f32 kLampChainLength = 30.0f;
constexpr f32 kLampShadeBottom = 42.0f, kLampShadeRadius = 13.0f;
// The bulb's centre below the hanging point, and its half height.
constexpr f32 kLampBulbCentre = 43.0f, kLampBulbRadius = 7.0f;
constexpr f32 kLampDrop = kLampBulbCentre + kLampBulbRadius;
modelWriter::Model lampBeam();
modelWriter::Model hangingLamp();
// A brazier: an iron bowl on three splayed legs standing on the ground at
// the origin, its rim kBrazierRimHeight up and kBrazierRimRadius across,
// heaped with dark coals. Rigid.
constexpr f32 kBrazierRimHeight = 90.0f, kBrazierRimRadius = 30.0f;
modelWriter::Model brazier();
// A small path creature: a segmented crawler on kCrawlerJointNum spine
// joints (numbers 0 to 12, each the child of the one before, joint 0 the
// head in front at kCrawlerHeight above the ground and each next one
// kCrawlerStep behind it along -z), each segment skinned to its own joint
// with a pair of legs, the head orange. Its nest: a low mound of earth on one
// root joint at its foot (the joint its crowd's path rides on).
constexpr u32 kCrawlerJointNum = 13;
constexpr f32 kCrawlerStep = 7.0f, kCrawlerHeight = 4.0f;
modelWriter::Model crawler();
modelWriter::Model crawlerNest();

// The item box's two preview stands ("id\jpn\cockpit\QdSSBox" for panel 0,
// "QdSSBox2" for panel 1, the second's trim yellow where the first's is
// blue): a turntable, part kPreviewTablePart, a round steel plate 60
// across on a dark plinth with its top at the origin, and over it part
// kPreviewCasePart, the edges of a display case 60 on a side. Rigid.
constexpr u32 kPreviewTablePart = 1, kPreviewCasePart = 2;
constexpr f32 kPreviewHalf = 30.0f;
modelWriter::Model previewBox(bool partner);

// The winch yard. The crank: a hand wheel 80 across on joint 1 (its axle
// along z through the hub at the origin, the rim's handle at +x) on a post
// down to the paving 100 below; its motion turns joint 1 about z.
constexpr u8 kCrankWheelJoint = 1;
constexpr f32 kCrankHubHeight = 100.0f, kCrankWheelRadius = 40.0f;
modelWriter::Model crank();
// The shutter: a steel frame 300 wide and 600 high (its posts at x +-150)
// and a ribbed steel shutter on joint 1, closing the opening at rest, which
// the joint's y travel lifts.
constexpr u8 kShutterJoint = 1;
constexpr f32 kShutterHalfWidth = 150.0f, kShutterHeight = 600.0f;
modelWriter::Model shutter();
// The strip curtain: a frame 270 wide and 230 high along x, nine strips
// hanging from its top bar. Strip n bends on joint n (1-9), which sits at
// its foot on the ground: a joint's zone reaches only 80 up from it, so a
// joint by the top bar would never hold a walker. Each strip's skin blends
// from that joint at its foot to the frame at its top, so a bent joint
// bows the strip away around the walker while its top stays on the bar.
constexpr u8 kCurtainStripNum = 9;
constexpr f32 kCurtainHalfWidth = 135.0f, kCurtainHeight = 230.0f;
modelWriter::Model stripCurtain();
// A bush: a trunk and its leaves on joint 1 at its foot, bending there.
modelWriter::Model bush();
// The parked rotor on the building's roof: a skid frame and mast on joint
// 0, the main blades on joint 1 at the mast's head and a smaller crossing
// pair on joint 2 just above, both turning about their y (the display
// piece spins them).
constexpr u8 kRotorMainJoint = 1, kRotorUpperJoint = 2;
constexpr f32 kRotorMastHeight = 110.0f, kRotorBladeLength = 260.0f;
modelWriter::Model rotor();

// Stage 100's decor. The flag: a pole kFlagPoleHeight high on joint 0 and
// its cloth on joint 1 at the pole's head, hanging along +x; its motion
// swings the cloth about y. The wall lamp: a plate on the wall (joint 0)
// and an arm out along -z to a lantern on joint 1, which its motion sways
// about x. The shop sign: a wall plate (joint 0) and an arm out along +z,
// the board hanging below it on joint 1, hinged near the wall; its motion
// drops the board about that hinge.
constexpr u8 kFlagClothJoint = 1;
constexpr f32 kFlagPoleHeight = 240.0f, kFlagClothWidth = 110.0f, kFlagClothHeight = 66.0f;
modelWriter::Model decorFlag();
constexpr u8 kDecorLampJoint = 1;
constexpr f32 kDecorLampReach = 30.0f;
modelWriter::Model decorLamp();
constexpr u8 kShopSignBoardJoint = 1;
constexpr f32 kShopSignReach = 100.0f, kShopSignHinge = 8.0f, kShopSignHalfWidth = 45.0f, kShopSignHalfHeight = 30.0f;
modelWriter::Model shopSign();

// The planter: a concrete trough on joint 0 with its soil and a shrub.
constexpr f32 kPlanterHalfWidth = 55.0f, kPlanterHeight = 45.0f;
modelWriter::Model planter();
// The bollard: a round iron post on joint 0 with a collar and a cap.
constexpr f32 kBollardRadius = 12.0f, kBollardHeight = 90.0f;
modelWriter::Model bollard();

// The joke prop: a low wooden stage kJokePropHeight high on joint 0 with a
// striped board on two posts behind it; the player bows on its front (+z).
constexpr f32 kJokePropHalfWidth = 70.0f, kJokePropHeight = 20.0f;
modelWriter::Model jokeProp();

// The goods lift: a steel tower on joint 0 round a cage on joint 1 at the
// tower's foot, whose y travel the ride motions raise, and the cage's gate
// on joint 2 (a child of the cage), a leaf hinged at the cage's front left
// post that its motions swing open about y. The cage's floor is kLiftCage
// square inside its walls, open at the front (+z) behind the gate.
constexpr u8 kLiftTowerJoint = 0, kLiftCageJoint = 1, kLiftGateJoint = 2;
constexpr f32 kLiftHalfWidth = 130.0f, kLiftTowerHeight = 900.0f;
constexpr f32 kLiftCage = 236.0f, kLiftCageHeight = 260.0f, kLiftGateHeight = 220.0f;
modelWriter::Model goodsLift();
// The hanging cage: an open cage of bars on joint 1 (the goods lift's cage
// joint, so its motions move it), its floor at the origin and open at the
// front (+z) behind a folding gate on joint 2; on joint 0 a gantry of two
// posts standing kHangCageDrop below the floor (on the yard under the
// cage) behind it, the head beam and its pulley over the cage, and the
// hoist cables down to the cage's roof at rest (they stay up there once the
// cage has fallen).
constexpr f32 kHangCageHalf = 98.0f, kHangCageHeight = 230.0f, kHangCageDrop = 300.0f;
constexpr f32 kHangCageBeam = kHangCageHeight + 170.0f;
modelWriter::Model hangingCage();
// The free-standing ladder: rails and rungs kFreeLadderLength long on joint
// 1 at its foot (the origin), lying along +z at rest; its motions turn the
// joint about x to stand it up and let it fall.
constexpr u8 kFreeLadderJoint = 1;
constexpr f32 kFreeLadderLength = 392.0f, kFreeLadderHalfWidth = 25.0f;
modelWriter::Model freeLadder();

// The training dummy: a wooden post kDummyPostHeight high on a foot plate
// (joint 0 at its foot) and a round target board before it facing +z,
// white and red rings about a red bull, on joint 1 at the board's centre. Its motion list
// holds one idle motion, the board at rest.
constexpr u8 kDummyRootJoint = 0, kDummyBoardJoint = 1;
constexpr f32 kDummyPostHeight = 150.0f, kDummyBoardHeight = 120.0f, kDummyBoardRadius = 35.0f;
constexpr f32 kDummyBoardBack = 7.0f;  // just before the post's front
modelWriter::Model trainingDummy();
std::vector<u8> trainingDummyMotionList();

// The explosive barrel: a red drum kBarrelHeight high of radius
// kBarrelRadius with black hoops and a yellow band, standing on joint 0 at
// its foot; joint 1 at its middle carries its damage and push-out spheres.
constexpr u8 kBarrelRootJoint = 0, kBarrelMiddleJoint = 1;
constexpr f32 kBarrelHeight = 90.0f, kBarrelRadius = 30.0f;
modelWriter::Model explosiveBarrel();
// The rolling drum: the barrel's drum in blue with a white band, on joint
// 0 at its foot (its one body's place).
modelWriter::Model rollingDrum();
// The bottle crate: a wooden crate kBottleCrateSize[0] x [1] x [2] on
// joint 0 at its foot, three rows of green bottle necks standing out of it.
constexpr f32 kBottleCrateSize[3] = {60.0f, 30.0f, 40.0f};
modelWriter::Model bottleCrate();

// The pane for the back building's upper window: a pale glass slab
// kGlassPaneSize square and 2 thick standing on joint 0 at its foot, joint 1
// at its middle (its fixed body's and its hit sphere's).
constexpr f32 kGlassPaneSize = 120.0f;
modelWriter::Model glassPane();
// The display case: a wooden stand kCaseStandHeight high and a glass box
// kCaseGlassHeight high on it, kCaseHalf either way of its middle, on joint
// 0 at its foot; joint 1 at the glass box's middle.
constexpr f32 kCaseHalf = 35.0f, kCaseStandHeight = 70.0f, kCaseGlassHeight = 50.0f;
modelWriter::Model displayCase();

// The spike trap: a steel plate 2 x kSpikePlateHalf square on joint 0 at
// its foot, and nine spikes kSpikeHeight tall on joint 1, which its motions
// lower below the plate (kSpikeHidden) and raise; joint 2 at the spikes'
// tips carries the attack spheres.
constexpr u8 kSpikeTrapRootJoint = 0, kSpikeJoint = 1, kSpikeTipJoint = 2;
constexpr f32 kSpikePlateHalf = 90.0f, kSpikeHeight = 60.0f, kSpikeHidden = 64.0f;
modelWriter::Model spikeTrap();

// Stage 100's control corner (tools/stage StageSwitches.h). The switch box
// that the power switch and the three-position lever share: a post and a
// grey housing on joint 0, kSwitchBoxMount above the foot (the switch's
// boxes and standing points are reckoned from that joint), its lever on
// joint 1 hinged at the housing's front top, turning about x (its motions
// stand it up or lay it back, push it away or pull it near), and a green
// lamp on the housing's top.
constexpr u8 kSwitchBoxJoint = 0, kSwitchLeverJoint = 1;
constexpr f32 kSwitchBoxMount = 100.0f, kSwitchLeverLength = 60.0f;
modelWriter::Model switchBox();
// The kick plate: a yellow and black plate on joint 1 hinged at its foot
// across x, standing up from a steel sill on joint 0; its motions lay it
// back (away from +z) and stand it up again.
constexpr u8 kKickPlateJoint = 1;
constexpr f32 kKickPlateHeight = 70.0f, kKickPlateHalfWidth = 35.0f;
modelWriter::Model kickPlate();
// The pulley on the walkway's edge: a post with its hand wheel on joint 0,
// kPulleyHandleAt from the foot (the switch's box and standing point are
// reckoned from it), a boom reaching kPulleyReach out over -z, its cable
// and the car on joint 1 hanging at the boom's end, whose y travel the
// car's motions lower by kPulleyDrop and raise again, and the wheel's
// crank on joint 2 (a child of 0), turning about z.
constexpr u8 kPulleyHandleJoint = 0, kPulleyCarJoint = 1, kPulleyCrankJoint = 2;
constexpr f32 kPulleyHandleAt[3] = {0.0f, 150.0f, 110.0f};
constexpr f32 kPulleyReach = 130.0f, kPulleyBoomHeight = 260.0f, kPulleyDrop = 300.0f;
modelWriter::Model pulley();

// The laser puzzle's pieces (tools/stage StageLaserCorner.h). The emitter:
// a grey housing round its origin, the beam's source, with a red lens on its
// front (+z), on a pillar reaching kLaserEmitterHeight down to its foot; one
// joint. The mirror: a steel foot plate on joint 0 and, on joint 1 (the
// turning frame, at the foot), a framed silver panel kLaserMirrorHalfWidth
// either side, from kLaserMirrorBottom to kLaserMirrorTop, its mirror face
// to -z and a push bar on its back (+z). The target: a post and a red panel
// kLaserTargetHalf either side of kLaserTargetHeight, facing +z, on one
// joint.
constexpr f32 kLaserEmitterHeight = 100.0f;
constexpr f32 kLaserMirrorHalfWidth = 60.0f, kLaserMirrorBottom = 20.0f, kLaserMirrorTop = 200.0f;
constexpr f32 kLaserMirrorHalfDepth = 3.0f;
constexpr f32 kLaserTargetHeight = 100.0f, kLaserTargetHalf = 40.0f, kLaserTargetHalfDepth = 4.0f;
modelWriter::Model laserEmitter();
modelWriter::Model laserMirror();
modelWriter::Model laserTarget();
// The laser block: a stone block kLaserBlockHalf either side of its place
// and kLaserBlockHeight high, on a chain of four pivots at its bottom
// edges (+z, -z, +x, -x: joints 1-4, each the next one's parent), the block
// on the last: turning joint 1 + n topples it over that edge (fall n). A
// block standing off its unit's place (x, z) has its pivots there too.
constexpr f32 kLaserBlockHalf = 40.0f, kLaserBlockHeight = 160.0f;
constexpr u8 kLaserBlockPivotFirst = 1, kLaserBlockJoint = 4;
modelWriter::Model laserBlock(f32 x = 0.0f, f32 z = 0.0f);

// The ruin's trap floor: four wooden panels kTrapFloorHalf either side of
// its place, kTrapFloorThick thick with its top at kTrapFloorTop, on joint
// kTrapFloorJoint (a child of joint 0 at its place), which the collapse
// drops and tips.
constexpr f32 kTrapFloorHalf = 220.0f, kTrapFloorThick = 8.0f, kTrapFloorTop = 4.0f;
constexpr u8 kTrapFloorJoint = 1;
modelWriter::Model trapFloor();

// The glazed window (om1103 and om1104): on joint 0 at the sill's middle,
// kWindowHalfWidth either side and kWindowHeight up, in the wall's plane
// (z 0, its front +z). Joint 1 holds the pane (blue glass in a wooden
// frame with its cross bars), joint 2 the broken frame (the frame alone
// with glass splinters left in its corners); the window scales joint 2 to
// 0 while the glass stands and joint 1 to 0 once it is broken. Both
// joints sit at the opening's middle.
constexpr u8 kWindowPaneJoint = 1, kWindowFrameJoint = 2;
constexpr f32 kWindowHalfWidth = 60.0f, kWindowHeight = 120.0f, kWindowDepth = 8.0f;
modelWriter::Model window();

// The flag lift (om0892): a yellow-edged steel platform kFlagLiftHalf either
// side of its place on joint 1 (at rest at the model's origin) with two
// guide posts on joint 0; its move motion raises joint 1 by kFlagLiftRise.
constexpr u8 kFlagLiftPlatformJoint = 1;
constexpr f32 kFlagLiftHalf = 110.0f, kFlagLiftRise = 300.0f, kFlagLiftPostHeight = 420.0f;
modelWriter::Model flagLift();
// The scrolling rope (om08cb): a band kRopeLength long along x (its middle
// at the model's origin, kRopeThick square, on joint 0), its one material
// a standard one over the stripe texture: kRopeStripes stripes a repeat,
// red and white by turns along u, and u running 0 to kRopeRepeats along
// the band, so that a first UV offset of one stripe (1 / kRopeStripes)
// turns every stripe to the other colour.
constexpr u32 kRopeStripes = 4;
constexpr f32 kRopeLength = 480.0f, kRopeThick = 24.0f, kRopeRepeats = 4.0f;
modelWriter::Model rope(const char* texture);
// The stripe texture, and whether a texture coordinate u lies on a red stripe.
std::vector<u8> ropeTexture();
bool ropeIsRedAt(f32 u);
// The lever lift (om0944): a steel platform kLeverLiftHalf either side of
// its place carrying a green crate, on joint 2 (at rest at the bottom, the
// model's origin), between two guide posts; beside it a grey post whose
// yellow handle is on joint 1 (at kLeverHandleAt). Its motions (the
// leverLift motion list) raise joint 2 by kLeverLiftRise and lower it back,
// pull the handle down kLeverPull and let it back up.
constexpr u8 kLeverHandleJoint = 1, kLeverPlatformJoint = 2;
constexpr f32 kLeverLiftHalf = 110.0f, kLeverLiftRise = 300.0f, kLeverPull = 40.0f, kLeverCrateHalf = 35.0f;
constexpr f32 kLeverHandleAt[3] = {-170.0f, 110.0f, 60.0f};
modelWriter::Model leverLift();
// The fire pump (om08ed): a red tank on joint 0 and a steel piston with a
// yellow cap on joint 1, kPumpPistonAt above the foot, which its running
// motion drives kPumpStroke up and back down.
constexpr u8 kPumpPistonJoint = 1;
constexpr f32 kPumpPistonAt = 90.0f, kPumpStroke = 40.0f;
modelWriter::Model firePump();
// The tram of stage 119 (om0912): a low blue car kTramHalfLength long either
// way along z and kTramHalfWidth across, on four wheels, its flat roof
// kTramRoof above joint 0 and a red mat on it over joint 1, the rider's
// (held the roof's height above it). Both joints rest at `rest` in the
// unit's frame: the unit stands at the line's end and the car waits at the
// head, where its ride motion takes joint 0 from, to the unit's place.
constexpr u8 kTramRideJoint = 1;
constexpr f32 kTramHalfLength = 95.0f, kTramHalfWidth = 65.0f, kTramRoof = 63.7f;
modelWriter::Model tram(const f32 (&rest)[3]);
// The rolling boulder: a grey stone ball kBoulderRadius across its centre
// (joint 0, the origin), two dark bands round it (about x and about z) so
// that its turn shows as it rolls.
constexpr f32 kBoulderRadius = 140.0f;
modelWriter::Model boulder();
// The falling fence: a wooden panel kFenceHalfWidth either side of its foot
// and kFenceHeight high across x (three planks between two posts), standing
// on joint 2 and again on joint 3 (the one its physics body carries as it
// falls); the fence shows one of the two. Joints 0 and 1 stand at its foot
// too (a skin names joints by their place in the skeleton).
constexpr u8 kFenceStandJoint = 2, kFenceFallJoint = 3;
constexpr f32 kFenceHalfWidth = 100.0f, kFenceHeight = 180.0f, kFenceHalfDepth = 4.0f;
modelWriter::Model fence();
// Stage 103's platform: a steel deck kPlatformHalf each way about its
// origin, its top at the origin and kPlatformDeck thick, yellow kerbs along
// its edges, on joint 0 (it rides its shaft whole).
constexpr f32 kPlatformHalf = 250.0f, kPlatformDeck = 30.0f;
modelWriter::Model platform();
// The blast-breakable barrier: a wall of olive sandbag courses
// kBarrierHalfWidth either side of its foot across x, kBarrierHeight high
// and kBarrierHalfDepth either side across z, with a yellow warning band,
// on joint 0.
constexpr f32 kBarrierHalfWidth = 200.0f, kBarrierHeight = 150.0f, kBarrierHalfDepth = 30.0f;
modelWriter::Model barrier();
// The jeep (om1304): an olive body on joint 0 with its wheels, joints 1 and
// 2 where the stage-111 riders sit, and the gun mounts 21 (gun 2) and 28
// (gun 1) on its bed. Its long side runs along x.
constexpr f32 kJeepHalfLength = 160.0f, kJeepHalfWidth = 80.0f, kJeepBedHeight = 110.0f;
modelWriter::Model jeep();
// The invisible path model that plays the jeep's route (om001f): joint 2
// carries the jeep; a small dark block at the joint, inside the jeep.
modelWriter::Model jeepRail();
// The air boat (om1306), its bow toward +z and the driver's deck at height
// 0 of its origin: a flat white hull kBoatHalfWidth either side and
// kBoatHalfLength ahead and behind, kBoatDraft below the deck, on joint 0,
// a raised bow deck for the passenger, the driver's console, the engine
// and its caged air propeller on joint 6 (its blades turning about z at
// kBoatFanCentre), and two red rudder vanes on joints 3 and 4 behind the
// cage, pivoting about their front edges. Joints 1, 2 and 5 stand at the
// origin (the joint map names joints by their place in the skeleton).
constexpr u8 kBoatHullJoint = 0, kBoatRudderJoints[2] = {3, 4}, kBoatFanJoint = 6;
constexpr f32 kBoatHalfWidth = 100.0f, kBoatHalfLength = 320.0f, kBoatDraft = 36.0f;
constexpr f32 kBoatFanCentre[3] = {0.0f, 130.0f, -212.0f};
constexpr f32 kBoatRudderPivot[3] = {45.0f, 130.0f, -240.0f};
modelWriter::Model airBoat();
// The motor boat of the river (om1307), its bow toward +z, all of it but
// the pennant on the root joint 0 (its motions carry that joint along the
// river): a white hull with a red stripe, kMotorBoatHalfWidth either side
// from kMotorBoatStern to kMotorBoatBow, its bottom kMotorBoatKeel under the
// joint, the wooden deck kMotorBoatDeck over it (what the stage's deck
// part holds up: kMotorBoatDeckTop over the part's frame, the joint raised
// by the boat's 30.6), the helm's console before the stern where the
// helmsman stands, joint 1 (kMotorBoatHelm: a man placed 52 over it and
// 258 behind stands on the deck), the black outboard engine on the
// transom, and a short mast with a yellow pennant on joint 2, which the
// boat's second layer sways.
constexpr u8 kMotorBoatRootJoint = 0, kMotorBoatHelmJoint = 1, kMotorBoatPennantJoint = 2;
constexpr f32 kMotorBoatHalfWidth = 120.0f, kMotorBoatStern = -330.0f, kMotorBoatBow = 370.0f;
constexpr f32 kMotorBoatKeel = 30.0f, kMotorBoatDeck = 81.27f, kMotorBoatDeckTop = kMotorBoatDeck - 30.6f;
constexpr f32 kMotorBoatHelm[3] = {0.0f, kMotorBoatDeck - 52.0f, 0.0f};
constexpr f32 kMotorBoatPennant[3] = {70.0f, 190.0f, -180.0f};
modelWriter::Model motorBoat();

// The dock's gantry crane (om0927), which stands at the world's origin: two
// rails along x on the ground kCraneRailZ either side, on the root joint;
// the yellow gantry on joint 1 (which its motions carry along x), a leg
// frame on each rail and the bridge across them, its top kCraneBridgeTop
// high; the trolley on joint 2 on the bridge (carried along z) and the hook
// with its spreader on joint 3 under the trolley (raised and lowered), the
// spreader's underside at the joint, where a hung container's top is. The
// ladders' feet stand at joints 4 (the -z leg's -x post, climbed from -x)
// and 5 (the +z leg's +x post, climbed from +z), on the gantry; the cab
// hangs on the -z leg. The three moving joints rest where
// the crane waits at the origin, the hook up.
constexpr u8 kCraneGantryJoint = 1, kCraneTrolleyJoint = 2, kCraneHookJoint = 3, kCraneLadderJoints[2] = {4, 5};
constexpr f32 kCraneRailZ = 620.0f, kCraneRailHalfX = 1000.0f, kCraneBridgeTop = 800.0f, kCraneLegHalfX = 170.0f;
constexpr f32 kCraneHookUp = -240.0f;  // the hook joint's rest under the trolley
modelWriter::Model dockCrane();
// The crane's container (om0926): a blue box kDockContainerHalfX along x,
// kDockContainerHeight high and kDockContainerHalfZ across, its foot on
// joint 1 (which the container's motions carry; the unit stands at the
// origin while it is carried) with white ribs down its sides.
constexpr f32 kDockContainerHalfX = 250.0f, kDockContainerHeight = 240.0f, kDockContainerHalfZ = 115.0f;
modelWriter::Model dockContainer();
// The hoist's container (om0924): a red box 350 across (x), 250 high and
// 680 long (z) on joint 1 (which its motions raise by kHoistRise), between
// four grey posts on the root a little outside its corners, and the
// control box on the post at -z's +x side.
constexpr f32 kHoistHalfX = 175.0f, kHoistHeight = 250.0f, kHoistHalfZ = 340.0f, kHoistRise = 250.0f;
modelWriter::Model hoistContainer();
// The shell battery (om092f): a dark launcher frame on the root whose rack
// of six tubes (two rows of three along its x, where its shells sit: 49.54
// apart, 48.59 between the rows, their middles 72.885 high) rides joint 1,
// which its firing motion kicks back.
modelWriter::Model shellBattery();
// The battery's shell (wp4b): an olive body 40 long and 18 across along x
// about its origin, its red nose toward -x (where its flight takes it),
// rigid on its root joint.
modelWriter::Model dockShell();

// The jeep's parts, each on the jeep's joint 0 in the jeep's frame: the
// roll bar over the bed (om131b), the radio's whip aerial at the rear left
// corner (om131d).
modelWriter::Model jeepRoof();
modelWriter::Model jeepAntenna();
// A mounted machine gun (wp2d, wp2e): a pedestal on joint 0, the receiver,
// barrel (along +z), drum and grips on the turret joint 1, which the user
// turns; joints 2-8 ride the turret (the gun shield on joint 8, the second
// gun's bound joints 6-8).
constexpr f32 kJeepGunPivotHeight = 70.0f, kJeepGunBarrelLength = 120.0f;
modelWriter::Model jeepGun();
// The first gun's shield (om131c), on the gun's joint 8: a steel plate
// across the barrel's way with a slot for it.
modelWriter::Model jeepGunShield();

// A shot's wall chips (the effect model "effect\mod\wp\chip"): three
// parts numbered 0-2, each one rigid primitive about the origin, some 4 to
// 6 units across (a chip particle of size 1): a flat wedge and a blocky
// lump of brick, a rounded pebble of pale mortar.
constexpr u32 kWallChipPartNum = 3;
modelWriter::Model wallChips();
// A glowing coal the brazier's effect throws: a yellow lump some 12 across
// about the origin, drawn in the fixed light (the effect's colour makes it
// orange). Rigid.
constexpr f32 kCoalRadius = 6.0f;
modelWriter::Model coal();
// Stage 104's truck (om1303), its nose toward +z: a red cab over the front
// axle and a grey box bed behind, on joint 0; the cab's floor at joint 1
// (kTruckCab, where its driver stands and its windscreen sits), the fuel
// tanks on its flanks at joints 4 (left, -x) and 6 (right), which are its
// weak points, and joint 13 on the bed.
constexpr f32 kTruckHalfWidth = 120.0f, kTruckHalfLength = 360.0f, kTruckRoof = 300.0f;
constexpr f32 kTruckCab[3] = {-50.0f, 100.0f, 250.0f};
constexpr f32 kTruckTankA[3] = {-135.0f, 70.0f, 40.0f}, kTruckTankB[3] = {135.0f, 70.0f, 40.0f};
modelWriter::Model truck104();
// The truck's windscreen (om1317) in the cab joint's frame: the whole pane
// on joint 2, the cracked one on joint 3 (the unit shows one by the joints'
// scale).
modelWriter::Model truckGlass();

}  // namespace heldModels
