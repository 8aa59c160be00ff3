// The boot area, first of every run: loads the core archives and the
// resources that live for the whole run (sound banks, title music, message
// textures and fonts, start positions, the vibration table, the interface id
// map), then hands over to the demo area.
#pragma once

#include "core/unit/cArea.h"

class cResource;

class aInit : public cArea {
  ZE_DTI_DECLARE(aInit)
public:
  // The boot resources, in the order they are taken.
  enum Boot : u32 {
    kBootSoundRequest,
    kBootCurveSet,
    kBootDirectionalSet,
    kBootReverb,
    kBootEqualizer,
    kBootStreamRequest,
    kBootMessageTexture,
    kBootMessageLayout,
    kBootFont0,
    kBootFont1,
    kBootMessageTag,
    kBootVibration,
    kBootIdMap,
    kBootNum
  };
  static constexpr const char* kNextArea = "aDemo";
  static constexpr u32 kSystemFlagBoot = 0x20;
  static constexpr u32 kSystemFlagsAtStart = 0x200 | 0x80;
  static constexpr u32 kBlack = 0xFF000000u;

  // The list bases bound to the language tables. A demo table keeps its
  // plain messages in list 0; tables 10 and 12 also hold the joke routine's
  // captions (table 10 list 8, table 12 list 12) in one block from message
  // kListBlockFirst, which every list past 0 starts at.
  static constexpr u16 kListBlockFirst = 32;
  static constexpr u16 kListBases[] = {0};
  static constexpr u16 kListBases10[] = {0, kListBlockFirst, kListBlockFirst, kListBlockFirst, kListBlockFirst,
                                         kListBlockFirst, kListBlockFirst, kListBlockFirst, kListBlockFirst};
  static constexpr u16 kListBases12[] = {0,
                                         kListBlockFirst,
                                         kListBlockFirst,
                                         kListBlockFirst,
                                         kListBlockFirst,
                                         kListBlockFirst,
                                         kListBlockFirst,
                                         kListBlockFirst,
                                         kListBlockFirst,
                                         kListBlockFirst,
                                         kListBlockFirst,
                                         kListBlockFirst,
                                         kListBlockFirst};

  // How a boot resource is fetched: the resource manager's load-now lookup
  // of the named class by default; tests watch the order through it.
  using BootFetch = cResource* (*)(const char* className, const char* path);
  static void setBootFetch(BootFetch fetch) { spBootFetch = fetch; }

  aInit() = default;
  bool load() override { return true; }
  void start() override;
  void update() override;
  void end() override;

  u8 getRoutine() const { return mRoutine; }
  u8 getSubStep() const { return mSubStep; }

  // The resources held for the run, until releaseBootResources.
  static cResource* getBootResource(u32 n) { return n < kBootNum ? spBoot[n] : nullptr; }
  // Run by the main system's shutdown: drops every boot resource and empties
  // the start-position table.
  static void releaseBootResources();
  // Fetches every boot resource (through the boot fetch), sets the
  // information language, builds the start-position table and hands the
  // vibration table over. The in-game area does the same when it is the
  // first area of the process.
  static void takeBootResources();

private:
  bool runLoadSteps();

  u8 mRoutine = 0;
  u8 mSubStep = 0;

  static BootFetch spBootFetch;
  static cResource* spBoot[kBootNum];
};
