// The firearms' shot marks: the hole texture and the decal sets naming it.
#include "tools/stage/StageWeaponEffects.h"

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <memory>
#include <system_error>

#include "effect/particle/rEffectList.h"
#include "effect/resource/rEffectAnim.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmLock.h"
#include "game/object/uOmWindow.h"
#include "game/view/effect/sNoxEffect.h"
#include "core/ZeString.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/work/uWork.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

// Generates the textures, decal sets, common effects and effect lists for shots, doors, the
// padlock, windows and the explosive barrel, and writes them as loose files. The document builders
// return bytes and touch no disk; the write functions find where those bytes go, either by reading
// the resource table of an object they construct or by composing an effect key. Common effects
// documents refer to lists by path, so the same path constants are used to write the lists
// themselves. The one-cell animation is shared, and the door, window and barrel writers create it
// only when it is absent.
static_assert(effectkit::kMuzzleJoint == heldModels::kMuzzleJoint, "the flash bursts from the held weapons' muzzle");

std::vector<u8> shotHoleTexture() {
  constexpr u32 kSide = 64;
  texWriter::Texture t;
  t.width = t.height = kSide;
  // The callback runs per byte, not per texel: i / 4 is the texel and i % 4 the channel. Byte
  // 8323, for instance, is channel 3 (alpha) of texel 2080, which is x 32, y 32.
  texWriter::fillPattern(&t, [](u32, u32, u32 i) {
    const u32 pixel = i / 4, x = pixel % kSide, y = pixel / kSide;
    // The centre lies between texels 31 and 32, so the hole is symmetric. The middle of an edge
    // has r = 31.5 / 32, about 0.98, which is past 0.9, so the whole border is transparent.
    const f32 dx = f32(x) - 31.5f, dy = f32(y) - 31.5f, r = std::sqrt(dx * dx + dy * dy) / 32.0f;
    // The pit to 0.35 of the radius, the scorched ring fading out by 0.9.
    const bool pit = r < 0.35f;
    if (i % 4 == 3) {
      // The divisor 0.55 is 0.9 - 0.35, the width of the ring, so alpha falls linearly from 0.8 at
      // the pit's rim to 0 at 0.9. At r = 0.625 it is 0.4, stored as 102. Changing either radius
      // means changing the divisor too.
      const f32 a = pit ? 1.0f : r < 0.9f ? 0.8f * (0.9f - r) / 0.55f : 0.0f;
      return u8(255.0f * a + 0.5f);
    }
    // The three colour channels are equal, and texels beyond the ring keep 72 under zero alpha, so
    // blending neighbouring texels at the rim does not shift the colour.
    return u8(pit ? 8 : 72);
  });
  return texWriter::build(t);
}

std::vector<u8> shotHoleAdhesionFile() {
  sResource::registerResourcePropertyType();
  // The document names the map by class and path only.
  auto* hole = new rTexture;
  hole->setPath(kShotHoleTexture);
  rAdhesion table;
  auto* element = new AdhesionElement;
  for (u32 n = 0; n < AdhesionElement::kParamNum; ++n) {
    AdhesionParam* param = element->getParam(n);
    param->setBaseMap(hole);
    param->BaseSize = ZeRangeF{kShotHoleSize, kShotHoleSizeRange};
    param->RotY = ZeRangeF{0.0f, 360.0f};
    param->Color = kShotHoleColor;
    param->setAttackTime(kShotHoleAppear);
    param->setSustainTime(kShotHoleKeep);
    param->setReleaseTime(kShotHoleVanish);
  }
  // Drops the reference held since new, once every param has been given the map. It has to stay
  // after the loop, which still uses the pointer.
  hole->release();
  // The table takes the element only when the push succeeds; otherwise it is still owned here and
  // is deleted.
  if (!table.mArray.push(element)) delete element;
  return gameformats::document(table, rAdhesion::kTag);
}

namespace {

// A list of one burst, or (with a writer) a list that plays the burst in
// the children of its unit generator.
struct DemoList {
  const char* mpPath;
  // Needed even when mpWriter is set, because writeWeaponEffectFiles reads the sprite's texture
  // path from the burst it returns.
  effectkit::BurstList (*mpBurst)();
  art::EffectSprite mSprite;
  std::vector<u8> (*mpWriter)() = nullptr;
  std::vector<u8> file() const { return mpWriter ? mpWriter() : effectkit::burstList(mpBurst()); }
};
// Both demoListFile and writeWeaponEffectFiles walk this table, so a row added here is found by
// path and written to disk without further changes. The blood row has no writer and therefore
// becomes a plain burst list.
const DemoList kDemoLists[] = {
    {kMuzzleFlashList, effectkit::muzzleFlash, art::kSpriteFlash, effectkit::muzzleFlashList},
    {kMuzzleSmokeList, effectkit::muzzleSmoke, art::kSpriteSmoke, effectkit::muzzleSmokeList},
    {kShotSparkList, effectkit::shotSparks, art::kSpriteSpark, effectkit::shotSparkList},
    {kShotDustList, effectkit::shotDust, art::kSpriteDust, effectkit::shotDustList},
    {kShotRicochetList, effectkit::ricochetTrail, art::kSpriteSpark, effectkit::ricochetList},
    {kHumanoidBloodList, effectkit::humanoidBlood, art::kSpriteBlood},
    {effectkit::kBloodSplatList, effectkit::bloodSplat, art::kSpriteBlood, effectkit::bloodSplatList},
};

}  // namespace

// Every set number must be below kNewParamNum, since it indexes slot without a check. An empty
// list of pairs still yields a valid document, just one with no effects placed.
std::vector<u8> commonEffects(std::initializer_list<std::pair<u32, const char*>> placed) {
  sResource::registerResourcePropertyType();
  rCommonEffect table;
  // Next free entry of each set, so repeated sets fill up in the order given. For shotEffectFile,
  // the flash and smoke take entries 0 and 1 of set 8, and the sparks, dust and ricochet take 0, 1
  // and 2 of set 4.
  u32 slot[rCommonEffect::kNewParamNum] = {};
  for (const auto& [set, path] : placed) {
    auto* list = new rEffectList;
    // Only the path is set; the list's contents are not loaded, because the document names the
    // resource by class and path.
    list->setPath(path);
    const_cast<CommonEffectParam*>(table.getParam(set))->setEffect(slot[set]++, list);
    list->release();
  }
  return gameformats::document(table, rCommonEffect::kTag);
}

std::vector<u8> shotEffectFile() {
  return commonEffects({{kMuzzleSet, kMuzzleFlashList},
                        {kMuzzleSet, kMuzzleSmokeList},
                        {kShotHitSet, kShotSparkList},
                        {kShotHitSet, kShotDustList},
                        {kShotHitSet, kShotRicochetList}});
}

std::vector<u8> humanoidEffectFile() { return commonEffects({{kHumanoidHitSet, kHumanoidBloodList}}); }

std::vector<u8> enemyEffectFile(const char* path) {
  // The null test comes first because a std::string must not be built from a null pointer.
  // Wrapping the path makes this a comparison of text rather than of addresses.
  if (path && std::string(path) == kHumanoidEffects) return humanoidEffectFile();
  return commonEffects({});
}

std::vector<u8> demoListFile(const std::string& path) {
  for (const DemoList& list : kDemoLists)
    if (path == list.mpPath) return list.file();
  return {};
}

// Lets the stage's item rows decide what is needed: each item's class is instantiated so that its
// resource table can be read, and the decal and common effects files go to the paths found there.
// The shared textures, animation and lists follow once, after the loop.
bool writeWeaponEffectFiles(const std::string& root) {
  bool any = false;
  for (const ItemRow& item : stageItemRows(kStageNo)) {
    ZeDTI* record = ZeDTI::findById(uItem::kindWordOf(item.mItemId));
    // The instance exists only to give access to its table and is freed at the end of each pass.
    // An unknown id or a class that is not a uWork leaves rows null, and the item is skipped.
    std::unique_ptr<ZeObject> made(record ? record->newInstance() : nullptr);
    uWork* work = made ? made->castTo<uWork>() : nullptr;
    const uWork::ResourceRow* rows = work ? work->getResourceTable() : nullptr;
    const u32 count = work ? work->getResourceCount() : 0;
    for (u32 n = 0; rows && n < count; ++n) {
      const uWork::ResourceRow& row = rows[n];
      // An empty path ends the table early, while a null path is only a gap to step over. The
      // pointer is tested before it is dereferenced in both lines.
      if (row.mpPath && !*row.mpPath) break;
      if (!row.mpPath) continue;
      if (row.mpClass == &rAdhesion::DTI) {
        if (!writeLooseFile(resourceFile(root, rAdhesion::DTI, row.mpPath), shotHoleAdhesionFile())) return false;
        any = true;
      } else if (row.mpClass == &rCommonEffect::DTI) {
        if (!writeLooseFile(resourceFile(root, rCommonEffect::DTI, row.mpPath), shotEffectFile())) return false;
        any = true;
      }
    }
  }
  // With no decal or common effects row among the items, nothing would refer to the shared files,
  // so none are written and the result is still success.
  if (!any) return true;
  // The flame sprite is written here by name because no row of kDemoLists carries it, so the loop
  // below would not produce it.
  if (!writeLooseFile(resourceFile(root, rTexture::DTI, kShotHoleTexture), shotHoleTexture()) ||
      !writeLooseFile(resourceFile(root, rEffectAnim::DTI, effectkit::kDemoCellAnim), effectkit::cellAnim()) ||
      !writeLooseFile(resourceFile(root, rTexture::DTI, effectkit::kFlameTexture),
                      art::effectSpriteTexture(art::kSpriteFlame)))
    return false;
  for (const DemoList& list : kDemoLists) {
    const effectkit::BurstList burst = list.mpBurst();
    if (!writeLooseFile(resourceFile(root, rEffectList::DTI, list.mpPath), list.file()) ||
        !writeLooseFile(resourceFile(root, rTexture::DTI, burst.texture), art::effectSpriteTexture(list.mSprite)))
      return false;
  }
  return true;
}

// ---- The doors and the padlock

std::vector<u8> doorEffectFile() { return commonEffects({{sNoxEffect::kHitSet, kDoorSplinterList}}); }

namespace {

// The demo tree's breakable door and the padlock's first kind (the four
// share their files).
const ZeDTI* const kBreakableDoors[] = {&uOm100b::DTI};
constexpr u32 kDoorInstantBreak = 0, kDoorBreakByRequest = 3, kDoorBreakByPanels = 4, kDoorDeadPanel = 5;

// Composes the path through sNoxEffect::makeEffectPath instead of spelling it out, so the file
// name follows the key format. The text is copied into the returned string before the local
// ZeString is destroyed.
std::string keyedListPath(const ZeDTI* record, u32 number) {
  ZeString path;
  sNoxEffect::makeEffectPath(path, sNoxEffect::EffectKey::fromClass(record, number));
  return path.getText();
}

}  // namespace

bool writeDoorEffectFiles(const std::string& root) {
  // The hit set in the breakable door's own common effects.
  uOm100b panelled;
  // A constructed door supplies the table, so the path is not repeated here. Unlike the firearms'
  // loop, an empty path is skipped and does not end the walk.
  const uWork::ResourceRow* rows = panelled.getResourceTable();
  for (u32 n = 0; n < panelled.getResourceCount(); ++n)
    if (rows[n].mpClass == &rCommonEffect::DTI && rows[n].mpPath && *rows[n].mpPath &&
        !writeLooseFile(resourceFile(root, rCommonEffect::DTI, rows[n].mpPath), doorEffectFile()))
      return false;
  // A panel's hit throws a few splinters, a break a shower from the whole
  // leaf.
  const effectkit::BurstList panel = effectkit::doorSplinters(12, 4.0f), leaf = effectkit::doorSplinters(40, 60.0f);
  const effectkit::BurstList sparks = effectkit::padlockSparks();
  // The entries point at the local bursts above, so those must outlive the write loop. One
  // breakable door gives six files: the hit splinters, its four numbered lists and the padlock's
  // sparks.
  std::vector<std::pair<std::string, const effectkit::BurstList*>> lists = {{kDoorSplinterList, &panel}};
  // Numbers 0, 3 and 4 are breaks and get the 40-splinter shower; number 5, a hit on a dead panel,
  // gets the same 12 splinters as an ordinary panel hit.
  for (const ZeDTI* door : kBreakableDoors)
    for (u32 number : {kDoorInstantBreak, kDoorBreakByRequest, kDoorBreakByPanels, kDoorDeadPanel})
      lists.push_back({keyedListPath(door, number), number == kDoorDeadPanel ? &panel : &leaf});
  lists.push_back({keyedListPath(&uOm0014SF::DTI, 0), &sparks});
  for (const auto& [path, burst] : lists)
    if (!writeLooseFile(resourceFile(root, rEffectList::DTI, path.c_str()), effectkit::burstList(*burst))) return false;
  const std::string cell = resourceFile(root, rEffectAnim::DTI, effectkit::kDemoCellAnim);
  return writeLooseFile(resourceFile(root, rTexture::DTI, panel.texture), art::effectSpriteTexture(art::kSpriteSplinter)) &&
         writeLooseFile(resourceFile(root, rTexture::DTI, sparks.texture), art::effectSpriteTexture(art::kSpriteSpark)) &&
         (std::filesystem::exists(cell) || writeLooseFile(cell, effectkit::cellAnim()));
}

// Writes eight lists, four for each of the two groups, from three bursts that differ only in their
// two arguments. Burst numbers kEffectBurst and kEffectBurst + 1 share the larger one.
bool writeWindowEffectFiles(const std::string& root) {
  const effectkit::BurstList cracks = effectkit::windowShards(8, 4.0f), burst = effectkit::windowShards(48, 50.0f),
                             frame = effectkit::windowShards(10, 40.0f);
  for (const u32 group : {3u, 4u}) {  // 3 + the kind's variant
    const struct {
      u32 mNumber;
      const effectkit::BurstList* mpBurst;
    } lists[] = {{uOmWindow::kEffectHit, &cracks},
                 {uOmWindow::kEffectBurst, &burst},
                 {uOmWindow::kEffectBurst + 1, &burst},
                 {uOmWindow::kEffectFrame, &frame}};
    for (const auto& list : lists) {
      // The key is filled word by word because the group varies between the window kinds; only
      // words 2 and 3 change from one file to the next.
      sNoxEffect::EffectKey key;
      key.mWord[0] = uOmWindow::kEffectKind;
      key.mWord[1] = uOmWindow::kEffectGroup;
      key.mWord[2] = group;
      key.mWord[3] = list.mNumber;
      ZeString path;
      sNoxEffect::makeEffectPath(path, key);
      if (!writeLooseFile(resourceFile(root, rEffectList::DTI, path.getText()), effectkit::burstList(*list.mpBurst)))
        return false;
    }
  }
  const std::string splinter = resourceFile(root, rTexture::DTI, cracks.texture);
  const std::string cell = resourceFile(root, rEffectAnim::DTI, effectkit::kDemoCellAnim);
  // Each test short-circuits, so an existing splinter texture or animation is left untouched and a
  // write is tried only when the file is absent.
  return (std::filesystem::exists(splinter) ||
          writeLooseFile(splinter, art::effectSpriteTexture(art::kSpriteSplinter))) &&
         (std::filesystem::exists(cell) || writeLooseFile(cell, effectkit::cellAnim()));
}

// ---- The explosive barrel

std::vector<u8> blastEffectFile() {
  // All three lists share one set, so commonEffects places the fire, smoke and sparks in its
  // entries 0, 1 and 2.
  return commonEffects({{sNoxEffect::kSurfaceSet, kBlastFireList},
                        {sNoxEffect::kSurfaceSet, kBlastSmokeList},
                        {sNoxEffect::kSurfaceSet, kBlastSparkList}});
}

// Writes the common effects to the paths in the barrel's own resource table, then the three lists
// they name. It writes no sprite textures, so writeWeaponEffectFiles must also have run on the
// same root, with at least one firearm among the items, for those to be there.
bool writeBlastEffectFiles(const std::string& root) {
  uOm0886 barrel;
  const uWork::ResourceRow* rows = barrel.getResourceTable();
  for (u32 n = 0; n < barrel.getResourceCount(); ++n)
    if (rows[n].mpClass == &rCommonEffect::DTI && rows[n].mpPath && *rows[n].mpPath &&
        !writeLooseFile(resourceFile(root, rCommonEffect::DTI, rows[n].mpPath), blastEffectFile()))
      return false;
  const std::pair<const char*, effectkit::BurstList> lists[] = {
      {kBlastFireList, effectkit::blastFire()}, {kBlastSmokeList, effectkit::blastSmoke()},
      {kBlastSparkList, effectkit::blastSparks()}};
  for (const auto& [path, burst] : lists)
    if (!writeLooseFile(resourceFile(root, rEffectList::DTI, path), effectkit::burstList(burst))) return false;
  // The textures are the shot's flash, smoke and spark (written with the
  // firearms' effects); the one-cell sheet is shared.
  const std::string cell = resourceFile(root, rEffectAnim::DTI, effectkit::kDemoCellAnim);
  return std::filesystem::exists(cell) || writeLooseFile(cell, effectkit::cellAnim());
}

}  // namespace stagetool
