// The area-hit system: the registry of the game's trigger zones. It numbers
// each zone, keeps the list, and runs every enabled zone's update once per
// frame, split over the main system's job threads.
//
// The zones' storage never moves during play: the list is reserved for 2,048
// zones and the per-frame job list and shares keep their storage, growing only
// when more zones or more job threads than ever before take part, so a frame
// allocates nothing and nothing is ever written past them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"

class cAreaHit;
class cUnit;

class sAreaHit : public cSystem {
  ZE_DTI_DECLARE(sAreaHit)
public:
  static constexpr u32 kReserveNum = 2048;
  static constexpr u32 kJobListNum = 1024;  // the job list's first size
  static constexpr u32 kJobArgNum = 8;      // the shares' first count

  // What createFromDesc reads; callers fill it on the spot.
  struct Desc {
    s32 mType = 0;  // 1 box, 2 sphere, 3 cylinder, 4 polygon, 5 rotated box, 6 cone; else no shape
    u32 mFlags = 0;
    ZeVector3 mPos{0, 0, 0};
    ZeVector3 mAngle{0, 0, 0};    // radians
    ZeVector3 mBoxSize{0, 0, 0};  // full lengths
    f32 mShapeSize = 0.0f;        // radius of a sphere, cylinder or cone
    f32 mHeight = 0.0f;           // cylinder only
    // The shape's two parameters (a facing's angles, in radians, for the
    // zones that test one): fractions, so not whole numbers.
    f32 mParam1 = 0.0f;
    f32 mParam2 = 0.0f;
  };

  // One share of the frame's job list.
  struct JobArg {
    cAreaHit** mpList = nullptr;
    u32 mNum = 0;
  };

  sAreaHit();
  ~sAreaHit() override;
  sAreaHit(const sAreaHit&) = delete;
  sAreaHit& operator=(const sAreaHit&) = delete;
  static sAreaHit* get() { return spInstance; }

  // Destroys every listed zone, then empties and re-reserves the list.
  void cleanup() override;
  void move() override;
  // Every null entry and every zone not locked leaves the list; the zones
  // that leave are destroyed.
  virtual void purge();
  // Updates each zone of one share; run on a job thread.
  virtual void runJob(const JobArg& share);

  // A zone of the shape type for the owner, numbered and listed; null when it
  // cannot be made.
  cAreaHit* create(s32 type, cUnit* owner);
  cAreaHit* createFromDesc(const Desc& desc, cUnit* owner);
  // Disables, clears and destroys a listed zone that is not locked; answers
  // whether it did. An unknown or locked zone is left alone.
  bool remove(cAreaHit* zone);
  // Frees the list storage (the zones are not destroyed), reserves 2,048
  // entries and restarts the ids.
  void clear() { reserveEntries(kReserveNum); }
  // As clear, with room for n entries.
  void reserveEntries(u32 n);

  u32 getNum() const { return u32(mAreaHit.size()); }
  cAreaHit* getAreaHit(u32 n) const { return n < mAreaHit.size() ? mAreaHit[n] : nullptr; }
  const std::vector<cAreaHit*>& getList() const { return mAreaHit; }
  // The shares of the last frame that ran on the job threads.
  u32 getJobArgNum() const { return mJobArgNum; }
  const JobArg* getJobArg(u32 n) const { return n < mJobArgNum ? &mJobArg[n] : nullptr; }
  u32 getJobListNum() const { return u32(mJobList.size()); }

  bool mbStop = false;  // while set, move tests nothing
  bool mbJob = true;    // the tests run on the job threads
  u16 mNextId = 0;      // last id given
  u32 mEntryCapacity = 0;  // entries the list holds before it grows

private:
  static void runJobEntry(void* object, std::uintptr_t arg);
  void splitJobs();

  static sAreaHit* spInstance;

  std::vector<cAreaHit*> mAreaHit;  // not owning
  // Removed zones kept for the next ones, made anew with their shape kept
  // for a zone of the same type; at most kFreeZoneMax, as many as a crowded
  // stage's prompts hold at once.
  static constexpr u32 kFreeZoneMax = 1024;
  std::vector<cAreaHit*> mFreeZones;
  void deleteFreeZones();
  std::vector<cAreaHit*> mJobList;  // the frame's enabled zones, in list order
  std::vector<JobArg> mJobArg;
  u32 mJobArgNum = 0;
};
