// The boot area.
#include "game/flow/area/aInit.h"

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sNoxVibration.h"
#include "game/flow/script/rMessage.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/net/sNoxStorage.h"
#include "input/rVibration.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "resource/sResource.h"

// Drives the boot sequence as a small state machine: update polls the loading steps until the
// archives are in, hands the fetched resources to the sound, message, vibration and id systems,
// then requests the next area. The resources sit in a static table that outlives the area, so end
// leaves them alone and releaseBootResources gives them back. Singletons are looked up at each use
// and skipped when absent. Taking must precede handing over, because the message and sound setup
// read their resources out of that table.
ZE_DTI_DEFINE(aInit, cArea, 0, 0)

aInit::BootFetch aInit::spBootFetch = nullptr;
// One entry per Boot value. A non-null entry owes one release, paid when takeBootResources
// replaces it or when releaseBootResources empties the table.
cResource* aInit::spBoot[aInit::kBootNum] = {};

namespace {
// Ties a table slot to the class and path that fetch it.
struct InitBootRow {
  aInit::Boot mSlot;
  // The class name is part of the lookup, since a path alone is ambiguous: the message texture and
  // the message layout share one path and differ only here.
  const char* mClass;
  const char* mPath;
};
// The order is the order the users expect them in: the sound banks before
// the music, the message textures before the fonts built from them.
constexpr InitBootRow kInitBootRows[] = {
    {aInit::kBootSoundRequest, "rSoundRequest", "sound\\se\\core\\se_core00"},
    {aInit::kBootCurveSet, "rSoundCurveSet", "sound\\se\\nox5_00"},
    {aInit::kBootDirectionalSet, "rSoundDirectionalSet", "sound\\se\\nox5_00"},
    {aInit::kBootReverb, "rSoundReverb", "sound\\se\\nox5"},
    {aInit::kBootEqualizer, "rSoundEQ", "sound\\se\\nox5"},
    {aInit::kBootStreamRequest, "rSoundStreamRequest", "sound\\bgm\\st_bgm"},
    {aInit::kBootMessageTexture, "rTexture", sMessage::kIconPath},
    {aInit::kBootMessageLayout, "rLayoutSpr", sMessage::kIconPath},
    {aInit::kBootFont0, "rTexture", sMessage::kFont0Path},
    {aInit::kBootFont1, "rTexture", sMessage::kFont1Path},
    {aInit::kBootMessageTag, "rMessage", sMessage::kTagTablePath},
};
// Kept out of the main list because it is taken later, after the sound, message and start-position
// setup.
constexpr InitBootRow kInitVibrationRow = {aInit::kBootVibration, "rVibration", "etc\\vibration"};
constexpr InitBootRow kInitIdMapRow = {aInit::kBootIdMap, "sId::rIdMapList", "id\\jpn\\menu"};

// The default fetch turns the class name into a type record below cResource and asks for the
// resource by type and path. Without a resource manager it returns null, which the callers store
// as an empty slot.
cResource* initFetch(const char* className, const char* path) {
  sResource* resources = sResource::get();
  return resources ? resources->getPresentResource(ZeDTI::findByName(className, &cResource::DTI), path) : nullptr;
}

// The message tables that get list bases in initMessages; 10 and 12 have longer base arrays of
// their own.
constexpr u32 kInitListTables[] = {0, 1, 5, 6, 8, 9, 10, 12};

// Passes the array together with its own length, so a list added to an array is counted without a
// change here. Table 10 gets nine bases, for lists 0 to 8, and list 8 starts at message 32; table
// 1 gets the single base 0.
void bindListBases(sMessage* messages, u32 t) {
  if (t == 10) return messages->setListBases(t, aInit::kListBases10, u32(std::size(aInit::kListBases10)));
  if (t == 12) return messages->setListBases(t, aInit::kListBases12, u32(std::size(aInit::kListBases12)));
  messages->setListBases(t, aInit::kListBases, u32(std::size(aInit::kListBases)));
}

// Typed view of a boot slot, null when the slot is empty. It takes no extra reference: the table
// remains the holder.
template <class T>
T* initBootAs(aInit::Boot slot) {
  cResource* resource = aInit::getBootResource(slot);
  return resource ? resource->castTo<T>() : nullptr;
}

// The message system takes the icons, the fonts, the language tables and the
// tag table, which every language shares.
void initMessages() {
  sMessage* messages = sMessage::get();
  if (!messages) return;
  messages->setIconResources(initBootAs<rLayoutSpr>(aInit::kBootMessageLayout),
                             initBootAs<rTexture>(aInit::kBootMessageTexture));
  messages->setDefaultFont(initBootAs<rTexture>(aInit::kBootFont0));
  messages->loadLanguageTables();
  // The one tag resource is opened under each language number, kLanguageMax included, always with
  // the second font, so tag lookups don't depend on the language chosen.
  if (rMessage* tags = initBootAs<rMessage>(aInit::kBootMessageTag))
    for (u32 language = 0; language <= sMessage::kLanguageMax; ++language)
      messages->openTable(sMessage::kTagTable, language, tags, initBootAs<rTexture>(aInit::kBootFont1));
  for (u32 t : kInitListTables) bindListBases(messages, t);
  messages->setStartUpPresets();
  messages->setStartUpBoxAreas();
  // Requested last, when the tables, list bases and presets are already in place.
  if (cNoxMainState* main = cNoxMainState::get()) messages->requestLanguage(s32(main->getLanguage()));
}

void initBackground(u32 colour) {
  if (sShader* shader = sShader::get()) shader->broadcastSceneValue(colour);
}
}  // namespace

void aInit::start() {
  cNoxMainState* main = cNoxMainState::get();
  if (main) {
    // The mask is zeroed before a preset is detected and applied, and the option choices are
    // filled after that.
    main->mPresetMask = 0;
    main->applyPreset(main->detectPreset());
    main->fillOptionChoices();
  }
  if (sNoxStorage* storage = sNoxStorage::get()) storage->mbInPlay = 0;
  if (main) main->setSystemFlag(kSystemFlagsAtStart);
  if (sTransition* transition = sTransition::get()) transition->clearAll();
  if (cGameSys* game = sInfoMan::env().mpGameSys) game->reset();
  if (main) main->setSystemFlag(kSystemFlagBoot);
}

// Advances at most one waiting stage per call. If the core archive is already held, the first call
// enters routine 1, the second passes through 2 to 3, and the third requests the next area.
void aInit::update() {
  switch (mRoutine) {
    case 0:
      mRoutine = 1;
      mSubStep = 0;
      break;
    case 1:
      // Leaves mRoutine at 1 while loading goes on, so the next update polls again.
      if (!runLoadSteps()) break;
      if (sTransition* transition = sTransition::get()) transition->clearAll();
      if (cNoxMainState* main = cNoxMainState::get()) main->mbCoreLoaded = true;
      mRoutine = 2;
      [[fallthrough]];
    case 2:
      mRoutine = 3;
      break;
    case 3:
      if (sNoxArea* areas = sNoxArea::get()) areas->requestArea(kNextArea);
      // Routine 4 has no case of its own and falls to the default, so the area is requested once.
      mRoutine = 4;
      break;
    default:
      break;
  }
  initBackground(kBlack);
}

void aInit::end() {
  if (sUnit* units = sUnit::get()) units->killAll();
}

// True once the core archives are in and the boot resources taken.
bool aInit::runLoadSteps() {
  // With no load manager the step counts as finished and the boot resources are not taken.
  sLoadMan* loader = sLoadMan::get();
  if (!loader) return true;
  switch (mSubStep) {
    case 0:
      // A second boot finds the core archive held: nothing to load or take.
      if (loader->hasCoreArchive()) return true;
      loader->requestMinimal();
      mSubStep = 1;
      return false;
    case 1:
      // The core request waits until the minimal one has finished; the loading display is switched
      // on between the two.
      if (loader->isLoading()) return false;
      if (cNoxMainState* main = cNoxMainState::get()) {
        main->setNowLoading(true, 0.0f);
        main->setNowLoadingControl(0);
      }
      loader->requestCore();
      mSubStep = 2;
      return false;
    default:
      if (loader->isLoading()) return false;
      // mSubStep stays at 2 here. The taking is not repeated because update leaves routine 1 as
      // soon as this returns true.
      takeBootResources();
      return true;
  }
}

void aInit::takeBootResources() {
  BootFetch fetch = spBootFetch ? spBootFetch : initFetch;
  auto take = [&](const InitBootRow& row) {
    // Fetched before the old entry is released, so a resource that is already held keeps a
    // reference throughout when this runs a second time. A failed fetch leaves the slot null.
    cResource* resource = fetch(row.mClass, row.mPath);
    if (spBoot[row.mSlot]) spBoot[row.mSlot]->release();
    spBoot[row.mSlot] = resource;
  };
  for (const InitBootRow& row : kInitBootRows) take(row);
  if (sNoxSound* sound = sNoxSound::get()) {
    sound->setSystemSe(spBoot[kBootSoundRequest]);
    sound->installCurveSet(spBoot[kBootCurveSet]);
    sound->installDirectionalSet(spBoot[kBootDirectionalSet]);
    sound->setReverbResource(spBoot[kBootReverb]);
    sound->applyReverbTable(nullptr);
    sound->setEqResource(spBoot[kBootEqualizer]);
    // Starts buses 0 to 8 with their equalizer switched off.
    for (s32 bus = 0; bus < 9; ++bus) sound->setEq(bus, false, 10.0f);
    sound->setAreaSound(spBoot[kBootStreamRequest]);
  }
  if (cNoxMainState* main = cNoxMainState::get())
    if (sInfoMan* info = sInfoMan::get()) info->setLanguage(s32(main->getLanguage()));
  // Has to follow the loop over the main rows, since it reads the icons, fonts and tag table from
  // their slots.
  initMessages();
  if (cStartPosTable* table = cStartPosTable::get()) table->build();
  take(kInitVibrationRow);
  if (sVibration* vibration = sNoxVibration::get()) {
    cResource* resource = spBoot[kBootVibration];
    vibration->setResource(resource ? resource->castTo<rVibration>() : nullptr);
  }
  take(kInitIdMapRow);
  if (sId* id = sId::get()) {
    cResource* list = spBoot[kBootIdMap];
    id->setIdMapList(list ? list->castTo<sId::rIdMapList>() : nullptr);
  }
}

// The systems are told to drop their pointers first, and the references go afterwards, so those
// systems are not left pointing at a resource this function has released.
void aInit::releaseBootResources() {
  if (sMessage* messages = sMessage::get()) {
    messages->closeLanguageTables(true);
    messages->releaseIconResources();
    messages->setDefaultFont(nullptr);
  }
  if (sVibration* vibration = sNoxVibration::get()) vibration->setResource(nullptr);
  if (sNoxSound* sound = sNoxSound::get()) {
    sound->setSystemSe(nullptr);
    sound->setReverbResource(nullptr);
    sound->setEqResource(nullptr);
    sound->setAreaSound(nullptr);
  }
  if (cStartPosTable* table = cStartPosTable::get()) table->clear();
  // Taken by reference so the slot itself becomes null. A second call then finds nothing to
  // release, and getBootResource returns null.
  for (cResource*& resource : spBoot) {
    if (resource) resource->release();
    resource = nullptr;
  }
}
