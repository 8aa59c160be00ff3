// The enemies' shape trees. Humanoids (enemy 10 and its variants, 20 and
// its variant 26, 22) share the costume skeleton's joints in the enemies'
// numbers: damage spheres on the hips, the chest and the head, attack
// spheres on both hands, and two push-out spheres on the hips and the
// chest; the large 22 is half as large again. The crawler 0b and the sac 0c use their own joints.
// The co-op door's and gate's push-out shapes are boxes over their leaves.
#include "tools/model/EnemyShapeTrees.h"

#include <iterator>

#include "game/pawn/adjust/cObjAdjTree.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/HeldModels.h"

namespace enemyShapes {

namespace {
using gameformats::ShapeNode;
// Node types the hit check reads.
constexpr s8 kAttack = 0, kDamage = 1;
// Push-out spheres weigh as much as a default push-out node.
constexpr f32 kObjAdjWeight = 100.0f;

struct Sphere {
  s8 mType;
  s16 mJoint;
  f32 mRadius;
  s16 mJoint1 = -1;  // set: a capsule from mJoint to this joint
};

// An oriented box spanned by two opposite corners in the frame of one joint,
// so that it turns with that joint.
struct Box {
  s8 mType;
  s16 mJoint;
  ZeVector3 mCorner0, mCorner1;
};
// A fixed push-out node puts other units out of it and is never moved
// itself: the door and the gate stand where they are placed.
constexpr s8 kObjAdjFixed = s8(cObjAdjTree::Node::kTypeFixed);

std::vector<ShapeNode> nodes(const std::vector<Sphere>& spheres, const std::vector<Box>& boxes, f32 scale,
                             f32 weight) {
  std::vector<ShapeNode> out;
  for (const Sphere& sphere : spheres) {
    ShapeNode& node = out.emplace_back();
    node.mShape = sphere.mJoint1 < 0 ? 0 : 1;  // a sphere about the joint, or a capsule between two
    node.mType = sphere.mType;
    node.mJnt0 = sphere.mJoint;
    node.mJnt1 = sphere.mJoint1 < 0 ? sphere.mJoint : sphere.mJoint1;
    node.mRadius = sphere.mRadius * scale;
    node.mWeight = weight;
  }
  for (const Box& box : boxes) {
    ShapeNode& node = out.emplace_back();
    node.mShape = s8(cNoxTree::kShapeOrientedBox);
    node.mType = box.mType;
    node.mJnt0 = node.mJnt1 = box.mJoint;
    node.mX0 = box.mCorner0.x * scale;
    node.mY0 = box.mCorner0.y * scale;
    node.mZ0 = box.mCorner0.z * scale;
    node.mX1 = box.mCorner1.x * scale;
    node.mY1 = box.mCorner1.y * scale;
    node.mZ1 = box.mCorner1.z * scale;
    node.mWeight = weight;
  }
  return out;
}

// The enemies' costume skeleton joints: hips 1, chest 3, head 5, left hand 43, right hand 14.
const std::vector<Sphere> kHumanoidHit = {{kDamage, 1, 25.0f},
                                          {kDamage, 3, 25.0f},
                                          {kDamage, figureBuild::kEnemyHeadNumber, 15.0f},
                                          {kAttack, 43, 12.0f},
                                          {kAttack, 14, 12.0f}};
// The common humanoid's actions arm attack nodes by number: the catches
// 13-16 (the hands and forearms), the strikes 14, 16 (the punches), 19 and
// 20 (the kicks), the leaping chain 17 (the chest), the falls 13-17 and 21
// (the hips) against other units, the hit-set change 22 (the chest). Nodes
// 5-12 take hits on the limbs: upper arms 41 and 45, forearms 42 and 46,
// thighs 47 and 51, knees 48 and 52; the feet are joints 49 and 53.
const std::vector<Sphere> kHumanoidAttackHit = [] {
  std::vector<Sphere> spheres = kHumanoidHit;
  const Sphere more[] = {{kDamage, 41, 10.0f},
                         {kDamage, 42, 9.0f},
                         {kDamage, 45, 10.0f},
                         {kDamage, 46, 9.0f},
                         {kDamage, 47, 13.0f},
                         {kDamage, 48, 11.0f},
                         {kDamage, 51, 13.0f},
                         {kDamage, 52, 11.0f},
                         {kAttack, 43, 14.0f},  // 13
                         {kAttack, 14, 14.0f},
                         {kAttack, 42, 12.0f},
                         {kAttack, 46, 12.0f},
                         {kAttack, 3, 30.0f},  // 17
                         {kAttack, figureBuild::kEnemyHeadNumber, 18.0f},
                         {kAttack, 53, 14.0f},
                         {kAttack, 49, 14.0f},
                         {kAttack, 1, 30.0f},  // 21
                         {kAttack, 3, 30.0f}};
  spheres.insert(spheres.end(), std::begin(more), std::end(more));
  return spheres;
}();
const std::vector<Sphere> kHumanoidObjAdj = {{0, 1, 30.0f}, {0, 3, 30.0f}};
// Crawler joints: body 1, head 2, head front 16.
const std::vector<Sphere> kCrawlerHit = {{kDamage, 1, 30.0f}, {kDamage, 2, 20.0f}, {kAttack, 16, 15.0f}};
const std::vector<Sphere> kCrawlerObjAdj = {{0, 1, 45.0f}};
// Sac joints: root 0, core 1, tentacle mounts 100-103.
const std::vector<Sphere> kSacHit = {{kDamage, 1, 40.0f}, {kAttack, 100, 12.0f}, {kAttack, 101, 12.0f},
                                     {kAttack, 102, 12.0f}, {kAttack, 103, 12.0f}};
const std::vector<Sphere> kSacObjAdj = {{0, 1, 45.0f}, {0, 0, 30.0f}};
// Placed objects: the coin's one damage sphere about its root (the disc's
// centre); the lid's on its hatch joint and its push-out over the frame.
const std::vector<Sphere> kCoinHit = {{kDamage, 0, 14.0f}};
const std::vector<Sphere> kLidHit = {{kDamage, 1, 40.0f}};
const std::vector<Sphere> kLidObjAdj = {{0, 0, 45.0f}};
// The co-op door (its files under om1000): a damage sphere on the leaf's
// hinge joint, and the push-out box over the whole leaf on that joint, from
// the hinge at its foot across its width and up its height, as deep as it:
// the shut door enters it into the stage collision and marks the walk mesh
// under it.
const std::vector<Sphere> kCoopDoorHit = {{kDamage, 1, 60.0f}};
const std::vector<Box> kCoopDoorObjAdj = {
    {kObjAdjFixed,
     heldModels::kCoopDoorLeafJoint,
     {0, 0, -heldModels::kCoopDoorDepth / 2},
     {heldModels::kCoopDoorWidth, heldModels::kCoopDoorHeight, heldModels::kCoopDoorDepth / 2}}};
// The push box's push-out about its root (the box's foot), and the
// two-lever switch's about its cabinet (the switch lets it push no unit;
// its shapes are for the stage collision): one sphere on the root joint.
const std::vector<Sphere> kRootObjAdj = {{0, 0, 60.0f}};
// The co-op gate: per leaf, a damage capsule across its middle (mid-height,
// hinge to meeting edge) on joints that ride on the leaf, so that it swings
// open with it. The push-out box stands over both shut leaves, hinge to
// hinge, as high and as deep as they are, on the gate's root: it pushes
// nobody (the gate skips every push-out shape; its bodies block), but the
// shut gate enters it into the stage collision and marks the walk mesh
// under it, and freeing the walk mesh as the opening starts needs the whole
// gateway in the one shape (the gate enters and marks shape 0 alone), which
// no single leaf's joint could carry.
const std::vector<Sphere> kCoopGateHit = {{kDamage, 3, 60.0f, 4}, {kDamage, 5, 60.0f, 6}};
const std::vector<Box> kCoopGateObjAdj = {
    {kObjAdjFixed,
     heldModels::kCoopGateRootJoint,
     {-heldModels::kCoopGateLeafWidth, 0, -heldModels::kCoopGateLeafDepth / 2},
     {heldModels::kCoopGateLeafWidth, heldModels::kCoopGateHeight, heldModels::kCoopGateLeafDepth / 2}}};
// The goods lift's cage (om08b1): its back and side walls and its roof, on
// the cage's joint, so that they rise with it. The lift enters them into
// the stage collision every frame: they keep players and enemies out of
// the walls and the riders under the roof, and the front stays open for
// boarding.
const std::vector<Box> kGoodsLiftObjAdj = [] {
  const f32 c = heldModels::kLiftCage / 2, h = heldModels::kLiftCageHeight, t = 4.0f;
  const s16 j = heldModels::kLiftCageJoint;
  return std::vector<Box>{{kObjAdjFixed, j, {-c, 0, -c - t}, {c, h, -c + t}},
                          {kObjAdjFixed, j, {-c - t, 0, -c}, {-c + t, h, c}},
                          {kObjAdjFixed, j, {c - t, 0, -c}, {c + t, h, c}},
                          {kObjAdjFixed, j, {-c, h - t, -c}, {c, h + t, c}}};
}();
// The co-op chest: its one attack sphere (the chest arms it while the lid
// opens) on the lid joint.
const std::vector<Sphere> kCoopChestHit = {{kAttack, 1, 40.0f}};
// The two-player box (its files under om1302): a damage capsule and a
// push-out capsule down its length, between the joints 250 before and
// behind its middle, as wide as the lorry.
const std::vector<Sphere> kCoopTrackHit = {
    {kDamage, heldModels::kTrackFrontJoint, heldModels::kTrackHalfWidth, heldModels::kTrackBackJoint}};
const std::vector<Sphere> kCoopTrackObjAdj = {
    {0, heldModels::kTrackFrontJoint, heldModels::kTrackHalfWidth, heldModels::kTrackBackJoint}};

// The free-standing ladder (its files under om002a): the attack box its
// kick arms while it falls, along its rails from the foot to the top on
// its one joint.
const std::vector<Box> kFreeLadderHit = {{kAttack,
                                          heldModels::kFreeLadderJoint,
                                          {-heldModels::kFreeLadderHalfWidth, -10, 0},
                                          {heldModels::kFreeLadderHalfWidth, 10, heldModels::kFreeLadderLength}}};
// The training dummy (its files under om0000): node 0 the attack sphere it
// arms every frame, small at the post's foot where no walker's damage
// shapes reach; node 1 the damage sphere over its board.
const std::vector<Sphere> kDummyHit = {{kAttack, heldModels::kDummyRootJoint, 5.0f},
                                       {kDamage, heldModels::kDummyBoardJoint, heldModels::kDummyBoardRadius}};
// The laser pieces (their files under om092d, om0945 and om0947): one
// damage box each that a beam meets, the mirror's over its panel on the
// turning joint, the targets' over their red panels.
const std::vector<Box> kLaserMirrorHit = {
    {kDamage,
     1,
     {-heldModels::kLaserMirrorHalfWidth, heldModels::kLaserMirrorBottom, -heldModels::kLaserMirrorHalfDepth},
     {heldModels::kLaserMirrorHalfWidth, heldModels::kLaserMirrorTop, heldModels::kLaserMirrorHalfDepth}}};
const std::vector<Box> kLaserTargetHit = {
    {kDamage,
     0,
     {-heldModels::kLaserTargetHalf, heldModels::kLaserTargetHeight - heldModels::kLaserTargetHalf,
      -heldModels::kLaserTargetHalfDepth},
     {heldModels::kLaserTargetHalf, heldModels::kLaserTargetHeight + heldModels::kLaserTargetHalf,
      heldModels::kLaserTargetHalfDepth}}};

// The window (its files under om1103): node 0 the damage box over the
// pane, on the pane's joint (a broken window suspends it); one fixed
// push-out box across the opening, which the window keeps skipped while the
// glass stands and whose set it skips once broken (the wall's sill and the
// frame hold players out of the opening).
const std::vector<Box> kWindowHit = {{kDamage,
                                      heldModels::kWindowPaneJoint,
                                      {-heldModels::kWindowHalfWidth, -heldModels::kWindowHeight / 2, -4},
                                      {heldModels::kWindowHalfWidth, heldModels::kWindowHeight / 2, 4}}};
const std::vector<Box> kWindowObjAdj = {
    {kObjAdjFixed, 0, {-heldModels::kWindowHalfWidth, 0, -4}, {heldModels::kWindowHalfWidth, heldModels::kWindowHeight, 4}}};
// The shop sign (its files under om1315): node 0 the damage box over the
// board, on the board's joint.
const std::vector<Box> kShopSignHit = {
    {kDamage,
     heldModels::kShopSignBoardJoint,
     {-3, -8 - 2 * heldModels::kShopSignHalfHeight, 4},
     {3, -4, 4 + 2 * heldModels::kShopSignHalfWidth}}};
// The joke prop (its files under om091e): one fixed push-out box over its
// stage and board, short of where the player stands to bow.
const std::vector<Box> kJokePropObjAdj = {{kObjAdjFixed,
                                           0,
                                           {-heldModels::kJokePropHalfWidth, 0, -30},
                                           {heldModels::kJokePropHalfWidth, heldModels::kJokePropHeight + 130, 30}}};
// The bollard (its files under om08e8): a damage box up its post that shots
// strike, and a fixed push-out box round it, which the bollard also enters
// as stage collision every frame.
constexpr f32 kBollardHalf = heldModels::kBollardRadius + 2.0f;
const std::vector<Box> kBollardHit = {
    {kDamage, 0, {-kBollardHalf, 0, -kBollardHalf}, {kBollardHalf, heldModels::kBollardHeight, kBollardHalf}}};
const std::vector<Box> kBollardObjAdj = {
    {kObjAdjFixed, 0, {-kBollardHalf, 0, -kBollardHalf}, {kBollardHalf, heldModels::kBollardHeight, kBollardHalf}}};
// The explosive barrel (its files under om0886): nodes 0-3 the blast's
// attack spheres at its foot (the unit sizes them by its variant), node 4
// the damage sphere over the drum that shots strike; its push-out sphere
// over the drum.
const std::vector<Sphere> kBarrelHit = {{kAttack, heldModels::kBarrelRootJoint, 50.0f},
                                        {kAttack, heldModels::kBarrelRootJoint, 50.0f},
                                        {kAttack, heldModels::kBarrelRootJoint, 50.0f},
                                        {kAttack, heldModels::kBarrelRootJoint, 50.0f},
                                        {kDamage, heldModels::kBarrelMiddleJoint, heldModels::kBarrelRadius + 10.0f}};
const std::vector<Sphere> kBarrelObjAdj = {{0, heldModels::kBarrelMiddleJoint, heldModels::kBarrelRadius + 5.0f}};
// The glass pane and the display case: a damage sphere over the pane and
// over the case's glass box (joint 1 of each), the pane's push-out sphere.
const std::vector<Sphere> kGlassPaneHit = {{kDamage, 1, heldModels::kGlassPaneSize * 0.5f}};
const std::vector<Sphere> kGlassPaneObjAdj = {{0, 1, heldModels::kGlassPaneSize * 0.5f}};
const std::vector<Sphere> kDisplayCaseHit = {{kDamage, 1, heldModels::kCaseHalf + 5.0f}};
// The spike trap (its files under om08c6): nodes 0 and 1 the spikes'
// attack spheres about their tips, the near and the far reach; its
// push-out sphere over the plate.
const std::vector<Sphere> kSpikeTrapHit = {{kAttack, heldModels::kSpikeTipJoint, 70.0f},
                                           {kAttack, heldModels::kSpikeTipJoint, 100.0f}};
const std::vector<Sphere> kSpikeTrapObjAdj = {{0, heldModels::kSpikeTrapRootJoint, heldModels::kSpikePlateHalf}};
// The rolling boulder (its files under om0026): node 0 the attack sphere
// it rolls into whatever stands in its way with (also the sphere of its
// physics query), node 1 the damage sphere that shots wear its life down
// on, and its push-out sphere, all the ball.
const std::vector<Sphere> kBoulderHit = {{kAttack, 0, heldModels::kBoulderRadius},
                                         {kDamage, 0, heldModels::kBoulderRadius}};
const std::vector<Sphere> kBoulderObjAdj = {{0, 0, heldModels::kBoulderRadius}};
// The falling fence (under om08ac): node 0 the damage box over the standing
// panel, and one fixed push-out box over it.
const std::vector<Box> kFenceHit = {{kDamage,
                                     heldModels::kFenceStandJoint,
                                     {-heldModels::kFenceHalfWidth, 0, -heldModels::kFenceHalfDepth},
                                     {heldModels::kFenceHalfWidth, heldModels::kFenceHeight, heldModels::kFenceHalfDepth}}};
const std::vector<Box> kFenceObjAdj = {
    {kObjAdjFixed, 0, {-heldModels::kFenceHalfWidth, 0, -10}, {heldModels::kFenceHalfWidth, heldModels::kFenceHeight, 10}}};

// The air boat (under om1306): node 0 its ram, an attack box over the bow
// that its drive arms; node 1 the damage box over the hull and the cage;
// one push-out box over the hull (the boat marks its push-out shapes
// skipped: its riders stand inside it).
constexpr f32 kBoatW = heldModels::kBoatHalfWidth, kBoatL = heldModels::kBoatHalfLength;
const std::vector<Box> kAirBoatHit = {
    {kAttack, heldModels::kBoatHullJoint, {-kBoatW, -heldModels::kBoatDraft, kBoatL - 140}, {kBoatW, 60, kBoatL + 20}},
    {kDamage, heldModels::kBoatHullJoint, {-kBoatW, -heldModels::kBoatDraft, -kBoatL}, {kBoatW, 240, kBoatL}}};
const std::vector<Box> kAirBoatObjAdj = {
    {0, heldModels::kBoatHullJoint, {-kBoatW, -heldModels::kBoatDraft, -kBoatL}, {kBoatW, 60, kBoatL}}};
// Stage 103's platform (under om08be): node 0 a damage box over the deck,
// and one fixed push-out box over it.
const std::vector<Box> kPlatformHit = {
    {kDamage, 0, {-heldModels::kPlatformHalf, -heldModels::kPlatformDeck, -heldModels::kPlatformHalf},
     {heldModels::kPlatformHalf, 0, heldModels::kPlatformHalf}}};
const std::vector<Box> kPlatformObjAdj = {
    {kObjAdjFixed, 0, {-heldModels::kPlatformHalf, -heldModels::kPlatformDeck, -heldModels::kPlatformHalf},
     {heldModels::kPlatformHalf, 0, heldModels::kPlatformHalf}}};
// The blast-breakable barrier (under om0941): node 0 the damage box over the
// wall that the blast strikes, node 1 the attack box its break may strike
// what stands beside it with (a little wider), and one fixed push-out box
// over the wall (node 0, which marks the navigation under it).
const std::vector<Box> kBarrierHit = {
    {kDamage, 0, {-heldModels::kBarrierHalfWidth, 0, -heldModels::kBarrierHalfDepth},
     {heldModels::kBarrierHalfWidth, heldModels::kBarrierHeight, heldModels::kBarrierHalfDepth}},
    {kAttack, 0, {-heldModels::kBarrierHalfWidth - 40, 0, -heldModels::kBarrierHalfDepth - 40},
     {heldModels::kBarrierHalfWidth + 40, heldModels::kBarrierHeight, heldModels::kBarrierHalfDepth + 40}}};
const std::vector<Box> kBarrierObjAdj = {
    {kObjAdjFixed, 0, {-heldModels::kBarrierHalfWidth, 0, -heldModels::kBarrierHalfDepth},
     {heldModels::kBarrierHalfWidth, heldModels::kBarrierHeight, heldModels::kBarrierHalfDepth}}};
// The motor boat (under om1307): node 0 the attack box over its bow, armed
// from C on; node 1 the damage box over the hull, both on its root joint.
const std::vector<Box> kMotorBoatHit = {
    {kAttack, heldModels::kMotorBoatRootJoint, {-heldModels::kMotorBoatHalfWidth, -heldModels::kMotorBoatKeel,
                                                heldModels::kMotorBoatBow - 120.0f},
     {heldModels::kMotorBoatHalfWidth, heldModels::kMotorBoatDeck, heldModels::kMotorBoatBow + 20.0f}},
    {kDamage, heldModels::kMotorBoatRootJoint,
     {-heldModels::kMotorBoatHalfWidth, -heldModels::kMotorBoatKeel, heldModels::kMotorBoatStern},
     {heldModels::kMotorBoatHalfWidth, heldModels::kMotorBoatDeck + 30.0f, heldModels::kMotorBoatBow}}};
// The boat ride's crouch points (both under oma011): the attack box a low
// beam sweeps the deck with, in the point's own frame (it hangs at the
// beam's underside): across the channel, from the height of a standing
// rider's chest to just over the beam's underside, so that a crouched one
// passes under it.
constexpr f32 kCrouchReach = 450.0f;
const std::vector<Box> kCrouchBeamHit = {
    {kAttack, -1, {-kCrouchReach, -35.0f, -30.0f}, {kCrouchReach, 15.0f, 30.0f}}};
struct Row {
  const char* mPath;
  bool mObjAdj;
  const std::vector<Sphere>* mpSpheres;
  f32 mScale;
  const std::vector<Box>* mpBoxes = nullptr;
};
const std::vector<Sphere> kNoSpheres;// The laser block (under om092e): node 0 its attack box as it falls, node 1
// the damage box a beam meets, both over the block on its last pivot (whose
// frame has the block's -x edge at its origin), turning as it falls.
const std::vector<Box> kLaserBlockHit = {
    {kAttack,
     heldModels::kLaserBlockJoint,
     {0, 0, -heldModels::kLaserBlockHalf},
     {2 * heldModels::kLaserBlockHalf, heldModels::kLaserBlockHeight, heldModels::kLaserBlockHalf}},
    {kDamage,
     heldModels::kLaserBlockJoint,
     {0, 0, -heldModels::kLaserBlockHalf},
     {2 * heldModels::kLaserBlockHalf, heldModels::kLaserBlockHeight, heldModels::kLaserBlockHalf}}};

// Stage 508's breakable and stampede barrier (under om095c and om095d): the
// laser block's model, node 0 the damage box over the block that shots strike.
const std::vector<Box> kS508BreakHit = {
    {kDamage,
     heldModels::kLaserBlockJoint,
     {0, 0, -heldModels::kLaserBlockHalf},
     {2 * heldModels::kLaserBlockHalf, heldModels::kLaserBlockHeight, heldModels::kLaserBlockHalf}}};

const std::vector<Box> kNoBoxes;
// The classes' rows: hit trees, then push-out trees.
const Row kRows[] = {
    {"pawn\\em\\em10\\soft\\em10", false, &kHumanoidAttackHit, 1.0f},
    {"pawn\\em\\em12\\soft\\em12", true, &kHumanoidObjAdj, 1.0f},
    {"pawn\\em\\em14\\soft\\em14", false, &kHumanoidAttackHit, 1.0f},
    {"pawn\\em\\em20\\soft\\em20", false, &kHumanoidHit, 1.0f},
    {"pawn\\em\\em22\\soft\\em22", false, &kHumanoidHit, 1.5f},
    {"pawn\\em\\em23\\soft\\em23", false, &kHumanoidAttackHit, 1.0f},
    {"pawn\\em\\em24\\soft\\em24", false, &kHumanoidAttackHit, 1.0f},
    {"pawn\\em\\em26\\soft\\em26", false, &kHumanoidHit, 1.0f},
    {"pawn\\em\\em0b\\soft\\em0b", false, &kCrawlerHit, 1.0f},
    {"pawn\\em\\em0c\\soft\\em0c", false, &kSacHit, 1.0f},
    {"pawn\\om\\om08fa\\soft\\om08fa", false, &kCoinHit, 1.0f},
    {"pawn\\om\\om089f\\soft\\om089f", false, &kLidHit, 1.0f},
    {"pawn\\om\\om1000\\soft\\om1000", false, &kCoopDoorHit, 1.0f},
    {"pawn\\om\\om0893\\soft\\om0893", false, &kCoopGateHit, 1.0f},
    {"pawn\\om\\om08e2\\soft\\om08e2", false, &kCoopChestHit, 1.0f},
    {"pawn\\om\\om1302\\soft\\om1302", false, &kCoopTrackHit, 1.0f},
    {"pawn\\om\\om002a\\soft\\om002a", false, &kNoSpheres, 1.0f, &kFreeLadderHit},
    {"pawn\\om\\om0000\\soft\\om0000", false, &kDummyHit, 1.0f},
    {"pawn\\om\\om092d\\soft\\om092d", false, &kNoSpheres, 1.0f, &kLaserMirrorHit},
    {"pawn\\om\\om0945\\soft\\om0945", false, &kNoSpheres, 1.0f, &kLaserTargetHit},
    {"pawn\\om\\om0947\\soft\\om0947", false, &kNoSpheres, 1.0f, &kLaserTargetHit},
    {"pawn\\om\\om092e\\soft\\om092e", false, &kNoSpheres, 1.0f, &kLaserBlockHit},
    {"pawn\\om\\om095c\\soft\\om095c", false, &kNoSpheres, 1.0f, &kS508BreakHit},
    {"pawn\\om\\om095d\\soft\\om095d", false, &kNoSpheres, 1.0f, &kS508BreakHit},
    {"pawn\\om\\om1103\\soft\\om1103", false, &kNoSpheres, 1.0f, &kWindowHit},
    {"pawn\\om\\om0886\\soft\\om0886", false, &kBarrelHit, 1.0f},
    {"pawn\\om\\om08c6\\soft\\om08c6", false, &kSpikeTrapHit, 1.0f},
    {"pawn\\om\\om0701\\soft\\om0701", false, &kGlassPaneHit, 1.0f},
    {"pawn\\om\\om08da\\soft\\om08DA", false, &kDisplayCaseHit, 1.0f},
    {"pawn\\om\\om1315\\soft\\om1315", false, &kNoSpheres, 1.0f, &kShopSignHit},
    {"pawn\\om\\om08e8\\soft\\om08e8", false, &kNoSpheres, 1.0f, &kBollardHit},
    {"pawn\\om\\om0026\\soft\\om0026", false, &kBoulderHit, 1.0f},
    {"pawn\\om\\om08ac\\soft\\om08ac", false, &kNoSpheres, 1.0f, &kFenceHit},
    {"pawn\\om\\om1306\\soft\\om1306", false, &kNoSpheres, 1.0f, &kAirBoatHit},
    {"pawn\\om\\om08be\\soft\\om08be", false, &kNoSpheres, 1.0f, &kPlatformHit},
    {"pawn\\om\\om0941\\soft\\om0941", false, &kNoSpheres, 1.0f, &kBarrierHit},
    {"pawn\\om\\om1307\\soft\\om1307", false, &kNoSpheres, 1.0f, &kMotorBoatHit},
    {"pawn\\om\\oma011\\soft\\oma011", false, &kNoSpheres, 1.0f, &kCrouchBeamHit},
    {"pawn\\em\\em10\\soft\\em10", true, &kHumanoidObjAdj, 1.0f},
    // The placed body (uOmde94) pushes out as the humanoid it was.
    {"pawn\\em\\em94\\soft\\em94", true, &kHumanoidObjAdj, 1.0f},
    {"pawn\\em\\em10\\soft\\em1d", true, &kHumanoidObjAdj, 1.0f},
    {"pawn\\em\\em14\\soft\\em14", true, &kHumanoidObjAdj, 1.0f},
    {"pawn\\em\\em20\\soft\\em20", true, &kHumanoidObjAdj, 1.0f},
    {"pawn\\em\\em22\\soft\\em22", true, &kHumanoidObjAdj, 1.5f},
    {"pawn\\em\\em23\\soft\\em23", true, &kHumanoidObjAdj, 1.0f},
    {"pawn\\em\\em24\\soft\\em24", true, &kHumanoidObjAdj, 1.0f},
    {"pawn\\em\\em0b\\soft\\em0b", true, &kCrawlerObjAdj, 1.0f},
    {"pawn\\em\\em0c\\soft\\em0c", true, &kSacObjAdj, 1.0f},
    {"pawn\\om\\om089f\\soft\\om089f", true, &kLidObjAdj, 1.0f},
    {"pawn\\om\\om1000\\soft\\om1000", true, &kNoSpheres, 1.0f, &kCoopDoorObjAdj},
    {"pawn\\om\\om0003\\soft\\om0003", true, &kRootObjAdj, 1.0f},
    {"pawn\\om\\om0939\\soft\\om0939", true, &kRootObjAdj, 1.0f},
    {"pawn\\om\\om0893\\soft\\om0893", true, &kNoSpheres, 1.0f, &kCoopGateObjAdj},
    {"pawn\\om\\om08e2\\soft\\om08e2", true, &kRootObjAdj, 1.0f},
    {"pawn\\om\\om1302\\soft\\om1302", true, &kCoopTrackObjAdj, 1.0f},
    {"pawn\\om\\om1103\\soft\\om1103", true, &kNoSpheres, 1.0f, &kWindowObjAdj},
    {"pawn\\om\\om08b1\\soft\\om08b1", true, &kNoSpheres, 1.0f, &kGoodsLiftObjAdj},
    {"pawn\\om\\om0886\\soft\\om0886", true, &kBarrelObjAdj, 1.0f},
    {"pawn\\om\\om08c6\\soft\\om08c6", true, &kSpikeTrapObjAdj, 1.0f},
    {"pawn\\om\\om0701\\soft\\om0701", true, &kGlassPaneObjAdj, 1.0f},
    {"pawn\\om\\om091e\\soft\\om091e", true, &kNoSpheres, 1.0f, &kJokePropObjAdj},
    {"pawn\\om\\om08e8\\soft\\om08e8", true, &kNoSpheres, 1.0f, &kBollardObjAdj},
    {"pawn\\om\\om0026\\soft\\om0026", true, &kBoulderObjAdj, 1.0f},
    {"pawn\\om\\om08ac\\soft\\om08ac", true, &kNoSpheres, 1.0f, &kFenceObjAdj},
    {"pawn\\om\\om1306\\soft\\om1306", true, &kNoSpheres, 1.0f, &kAirBoatObjAdj},
    {"pawn\\om\\om08be\\soft\\om08be", true, &kNoSpheres, 1.0f, &kPlatformObjAdj},
    {"pawn\\om\\om0941\\soft\\om0941", true, &kNoSpheres, 1.0f, &kBarrierObjAdj},
};
}  // namespace

std::vector<ShapeFile> files() {
  std::vector<ShapeFile> out;
  for (const Row& row : kRows) {
    const std::vector<Box>& boxes = row.mpBoxes ? *row.mpBoxes : kNoBoxes;
    if (row.mObjAdj)
      out.push_back(
          {row.mPath, true, gameformats::objAdjTree(nodes(*row.mpSpheres, boxes, row.mScale, kObjAdjWeight))});
    else
      out.push_back({row.mPath, false, gameformats::hitTree(nodes(*row.mpSpheres, boxes, row.mScale, 0.0f))});
  }
  return out;
}

}  // namespace enemyShapes
