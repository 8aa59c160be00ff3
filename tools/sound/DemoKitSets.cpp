// The request sets that hand the kit's sounds to the players' guns:
// each is a request table at the path the unit's resource table loads, whose
// requests play programs of the kit's package, so a unit's own request
// numbers reach the kit's sounds without a package of their own; and the
// players' own sets, which carry their kit sounds in a package of their own
// (a costume's files are written where no kit may be).
#include <cstdio>
#include <iterator>

#include "tools/sound/DemoSounds.h"
#include "tools/sound/RequestWriter.h"

namespace demoSounds {

namespace {

// The kit package's program of a kit request: one program per request, in
// table order from 1 (as the kit set itself is written).
s16 kitProgram(u16 request) {
  for (u32 i = 0; i < std::size(kKitRequests); ++i)
    if (kKitRequests[i] == request) return s16(i + 1);
  return 0;
}

}  // namespace

std::vector<KitRoute> weaponKitRoutes(u16 shot) {
  // Entry 0 is the holder's shot; 1, 3 and 51 the shot heard by view (the
  // first view, a computer's, another view); 27-29 the dry click by view,
  // played as the metal ring of the empty action.
  std::vector<KitRoute> routes;
  for (u16 entry : {0, 1, 3, 51}) routes.push_back({entry, shot});
  for (u16 entry : {27, 28, 29}) routes.push_back({entry, kImpactMetal});
  return routes;
}

SetFiles playerSetFiles(const char* set, bool highVoice) {
  const std::vector<std::vector<u16>> requests = {{std::begin(kPlayerBlows), std::end(kPlayerBlows)},
                                                  {std::begin(kPlayerCries), std::end(kPlayerCries)},
                                                  {std::begin(kPlayerIce), std::end(kPlayerIce)}};
  return setFiles(set, requests,
                  {{kitSound(kImpactFlesh)}, {kitSound(highVoice ? kHurtHigh : kHurtLow)}, {kitSound(kImpactStone)}});
}

std::vector<KitSet> kitSets() {
  std::vector<KitSet> sets;
  for (const KitWeapon& w : kKitWeapons) {
    char path[64];
    std::snprintf(path, sizeof(path), "sound\\se\\wp\\se_wp%02x", w.id);
    sets.push_back({path, weaponKitRoutes(w.shot)});
  }
  // The placed objects' sets: their action sounds (0-2), hit and break
  // sounds (10-12), contact sounds (17, 19-23). The coin and the lid ring as
  // metal, the cartridge case clicks on stone.
  const struct {
    const char* path;
    u16 ring;
    u16 knock;
  } objects[] = {{"sound\\se\\om\\se_om08fa", kImpactMetal, kImpactMetal},
                 {"sound\\se\\om\\se_om089f", kImpactMetal, kImpactStone},
                 {"sound\\se\\om\\se_om0043", kImpactStone, kImpactMetal}};
  for (const auto& o : objects) {
    std::vector<KitRoute> routes;
    for (u16 entry : {0, 1, 2, 10, 11, 12}) routes.push_back({entry, o.ring});
    for (u16 entry : {17, 19, 20, 21, 22, 23}) routes.push_back({entry, o.knock});
    sets.push_back({o.path, routes});
  }
  // The co-op door: its entry 16 is the thud of a player setting his shoulder
  // to the leaf; the leaf's fall knocks on stone.
  sets.push_back({"sound\\se\\om\\se_om1010", {{16, kImpactStone}, {0, kImpactMetal}, {1, kImpactStone}}});
  // The two-lever switch and its levers: the opening and the pull clank.
  sets.push_back({"sound\\se\\om\\se_om0939", {{0, kImpactMetal}, {1, kImpactMetal}}});
  sets.push_back({"sound\\se\\om\\se_om093e", {{0, kImpactMetal}, {1, kImpactMetal}}});
  // The co-op gate: its iron-bound leaves groan as they give and knock
  // against their stops.
  sets.push_back({"sound\\se\\om\\se_om0893", {{0, kImpactMetal}, {1, kImpactStone}}});
  // The co-op chest: the lid knocks on wood as it opens.
  sets.push_back({"sound\\se\\om\\se_om08e2", {{0, kImpactStone}, {1, kImpactStone}}});
  // The two-player box: its stroke and the stroke's end rumble like metal,
  // its shake and its break knock.
  sets.push_back({"sound\\se\\om\\se_om1302",
                  {{8, kImpactMetal}, {18, kImpactMetal}, {16, kImpactStone}, {11, kImpactStone}}});
  // The crate: its hit and break sounds (10, 11, 15) crack like wood; its
  // pieces landing (17, 19-23) knock on the paving.
  std::vector<KitRoute> crate;
  for (u16 entry : {10, 11, 15}) crate.push_back({entry, kImpactWood});
  for (u16 entry : {17, 19, 20, 21, 22, 23}) crate.push_back({entry, kImpactStone});
  sets.push_back({"sound\\se\\om\\se_om0823", crate});
  // The window: a hit on its frame (10) rings, the glass bursts (11), an
  // enemy's blow on the pane (16) knocks.
  sets.push_back({"sound\\se\\om\\se_om1103", {{10, kImpactMetal}, {11, kImpactGlass}, {16, kImpactStone}}});
  // The explosive barrel: its blast (11).
  sets.push_back({"sound\\se\\om\\se_om0886", {{11, kBlast}}});
  // The rolling drum and the bottle crate: a break (11), the drum's metal
  // and the crate's bottles.
  sets.push_back({"sound\\se\\om\\se_om0841", {{11, kImpactMetal}}});
  sets.push_back({"sound\\se\\om\\se_om084b", {{11, kImpactGlass}}});
  // The pile of boxes: a box knocked out and the pile breaking (11).
  sets.push_back({"sound\\se\\om\\se_om0840", {{11, kImpactWood}}});
  // The pane and the display case: the glass bursting (11).
  sets.push_back({"sound\\se\\om\\se_om0701", {{11, kImpactGlass}}});
  sets.push_back({"sound\\se\\om\\se_om08da", {{11, kImpactGlass}}});
  // The spike trap: the spikes' stab (2) into flesh, their spring and
  // return (0, 1) clank.
  sets.push_back({"sound\\se\\om\\se_om08c6", {{2, kImpactFlesh}, {0, kImpactMetal}, {1, kImpactMetal}}});
  // The shop sign: its spring gives as the board drops (its drop's motion
  // sound, record 1).
  sets.push_back({"sound\\se\\om\\se_om1315", {{1, kSpring}}});
  // The bollard: its iron post rings when struck (10) or knocked (11).
  sets.push_back({"sound\\se\\om\\se_om08e8", {{10, kImpactMetal}, {11, kImpactMetal}}});
  // The parked rotor: its frame rings like metal when struck.
  sets.push_back({"sound\\se\\om\\se_om1316", {{10, kImpactMetal}}});
  // The chain's rattles, hard (25) and soft (26), ring like metal.
  sets.push_back({"sound\\se\\om\\se_om0896", {{25, kImpactMetal}, {26, kImpactMetal}}});
  // The winch yard: the crank's ratchet, run-back and stop (its entries 0,
  // 1, 4, 9 and 5) and the shutter's travel, drop and clang (0, 1, 9) ring
  // like metal; the bushes' and the curtain's rustle (16) is the soft step.
  std::vector<KitRoute> crank;
  for (u16 entry : {0, 1, 4, 5, 9}) crank.push_back({entry, kImpactMetal});
  sets.push_back({"sound\\se\\om\\se_om0872", crank});
  sets.push_back({"sound\\se\\om\\se_om0875", {{0, kImpactMetal}, {1, kImpactMetal}, {9, kImpactMetal}}});
  sets.push_back({"sound\\se\\om\\se_om086f", {{16, kStepWood}}});
  sets.push_back({"sound\\se\\om\\se_om08ad", {{16, kStepWood}}});
  // The hinged doors: the push (0), the close (2), the kick (7), the break
  // (11) and a panel knocked out (12) knock like wood on stone, the rattle
  // (16) rings like the iron of the hasp; the breakable door's the same.
  const std::vector<KitRoute> door = {{0, kImpactStone},  {2, kImpactStone},  {7, kImpactStone},
                                      {11, kImpactStone}, {12, kImpactStone}, {16, kImpactMetal}};
  sets.push_back({"sound\\se\\om\\se_om1003", door});
  sets.push_back({"sound\\se\\om\\se_om100B", door});
  // The padlock: its shake (16), its drop (11) and its clink on landing
  // (20, and 21 the low landing) ring like metal.
  sets.push_back({"sound\\se\\om\\se_om0014", {{16, kImpactMetal}, {11, kImpactMetal}, {20, kImpactMetal}, {21, kImpactMetal}}});
  // The treasure box: its lid knocks on wood as it rises and lands open.
  sets.push_back({"sound\\se\\om\\se_om088a", {{0, kImpactStone}, {1, kImpactStone}}});
  // The free-standing ladder: its feet scrape as it is stood up (0) and its
  // top knocks on the loft (1); it scrapes as it topples (2) and knocks on
  // the paving where it lands (3).
  sets.push_back({kFreeLadderSet, {{0, kStepWood}, {1, kImpactStone}, {2, kStepWood}, {3, kImpactStone}}});
  // The control corner: metal on metal at the stops, the plate's iron on
  // the paving, the ratchet's clicks and the cable's rattle.
  sets.push_back({kSwitchSet, {{0, kImpactMetal}, {1, kImpactStone}}});
  sets.push_back({kKickPlateSet, {{0, kImpactStone}, {1, kImpactMetal}}});
  sets.push_back({kPulleySet, {{0, kImpactMetal}, {1, kImpactMetal}}});
  // The laser pieces: a target rings as it lights (3; target B also 0 and
  // 1) and clicks as it goes dark (9); the mirror grinds as it starts to
  // turn (0) and rolls back (1), and knocks at the end of either (2, 3).
  sets.push_back({"sound\\se\\om\\se_om0945", {{3, kImpactMetal}, {9, kImpactStone}}});
  sets.push_back({"sound\\se\\om\\se_om0947", {{0, kImpactMetal}, {1, kImpactMetal}, {3, kImpactMetal}, {9, kImpactStone}}});
  // The laser block: a stone thud as it lands (its motion sound records 0, 1).
  sets.push_back({"sound\\se\\om\\se_om092e", {{0, kImpactStone}, {1, kImpactStone}}});
  sets.push_back({kFallCageSet, {{kFallCageClang, kImpactMetal}, {kFallCageCrash, kImpactStone}}});
  sets.push_back({"sound\\se\\om\\se_om092d", {{0, kStepWood}, {1, kStepWood}, {2, kImpactStone}, {3, kImpactStone}}});
  return sets;
}

std::vector<u8> writeKitRouteSet(const std::vector<KitRoute>& routes) {
  SreqDesc table;
  table.packages = {kKitSet};
  for (const KitRoute& route : routes) {
    SreqDesc::Request r;
    r.reqNo = route.entry;
    r.package = 0;
    r.program = kitProgram(route.kit);
    r.split = 0;
    r.volumeCurve = kWorldCurve;
    table.requests.push_back(r);
  }
  return writeSreq(table);
}

}  // namespace demoSounds
