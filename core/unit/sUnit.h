// The unit manager: 32 move lines of units, run each frame in three passes in
// the order of their execute numbers; parallel lines hand their units to the
// job threads. Drawing goes line by line, once per draw context.
#pragma once

#include "core/object/cSystem.h"

class cTrans;
class cUnit;
class ZePropertyList;

class sUnit : public cSystem {
  ZE_DTI_DECLARE(sUnit)
public:
  static constexpr u32 kLineNum = 32;
  static constexpr u32 kExecuteNoMax = 31;
  static constexpr u32 kOrderNone = 255;  // an execution-order entry no line took

  class MoveLine : public ZeObject {
    ZE_DTI_DECLARE(MoveLine)
  public:
    enum : u32 { kParallel = 0x1, kPause = 0x2, kTrans = 0x4, kNumberShift = 3, kNumberMask = 0x3F << 3 };

    MoveLine() : MoveLine(0) {}
    explicit MoveLine(u32 number);
    void registerProperties(ZePropertyList* list) override;

    u32 getNumber() const { return (mFlags & kNumberMask) >> kNumberShift; }
    bool isParallel() const { return mFlags & kParallel; }
    bool isPause() const { return mFlags & kPause; }
    bool isTrans() const { return mFlags & kTrans; }
    void setParallel(bool on) { setFlag(kParallel, on); }
    void setPause(bool on) { setFlag(kPause, on); }
    void setTrans(bool on) { setFlag(kTrans, on); }
    bool isEmpty() const { return mpTop == nullptr; }
    // Execute numbers lie in 0 to 31; a larger one is refused and the line keeps its place.
    bool setExecuteNo(u32 no);
    u32 getExecuteNo() const { return mExecuteNo; }
    u32 getUnitNum() const;
    cUnit* getUnit(u32 index) const;
    cUnit* getTop() const { return mpTop; }
    // The "Unit" array property: a reader first sets the count, which opens
    // slots past the list's end; writing a unit into one appends it to the line.
    void setUnitProperty(cUnit* unit, u32 index);
    u32 getUnitSlotNum() const { return getUnitNum() + mOpenSlots; }
    void setUnitSlotNum(u32 n);
    cUnit* getBottom() const { return mpBottom; }

    const char* mName;
    u32 mFlags;
    f32 mDeltaTime = 1.0f;
    bool mExecuteJob = true;

  private:
    friend class sUnit;
    void setFlag(u32 bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }

    cUnit* mpTop = nullptr;
    cUnit* mpBottom = nullptr;
    u32 mExecuteNo;
    u32 mOpenSlots = 0;
  };

  // What the passes ask of the main system, which lies above the unit folder:
  // whether the frame is paused, the frame's time step and the job queue that
  // runs the parallel lines. The main system installs itself for its
  // lifetime; with none, the passes run every frame, each line keeps its own
  // time step and every unit moves on the calling thread.
  class MainHook {
  public:
    using JobFunc = void (*)(void* object);
    virtual bool isPaused() = 0;
    virtual f32 getDeltaTime() = 0;
    // False when the queue refuses the entry.
    virtual bool addJob(void* object, JobFunc func) = 0;
    virtual void executeJobs() = 0;  // runs the queue with dynamic scheduling

  protected:
    ~MainHook() = default;
  };
  static void setMainHook(MainHook* hook) { spMainHook = hook; }
  static MainHook* getMainHook() { return spMainHook; }

  sUnit();
  ~sUnit() override;

  static sUnit* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;                          // slot 5
  void move() override;                             // slot 6, first pass
  virtual void moveLine(MoveLine* line);            // slot 8
  virtual void moveLineAfter(MoveLine* line);       // slot 9
  virtual void moveAfter();                         // slot 10, second pass
  virtual void moveLineLast(MoveLine* line);        // slot 11
  virtual void moveLast();                          // slot 12, third pass
  virtual const char* getLineName(u32 line) const;  // slot 13
  // Draws one line's units that belong to the context's viewport and modes.
  virtual void draw(cTrans* context, u32 viewportNo, u8 modeMask, MoveLine* line);  // slot 14
  // Called by the render system once per draw context with that context's
  // viewport number and mode mask.
  virtual void drawLines(cTrans* context, u32 viewportNo, u8 modeMask);  // slot 15

  bool addUnit(u32 line, cUnit* unit);
  bool insertUnit(u32 line, cUnit* unit);
  bool removeUnit(cUnit* unit);
  // Ends a unit at once: on a held line (which reaps nothing) it is taken
  // out and deleted, elsewhere killed, to go with its line's next move.
  void endUnitNow(cUnit* unit);
  void killAll();
  void setGameMode(bool on);
  bool getGameMode() const { return mGameMode; }

  MoveLine* getLine(u32 line) { return line < kLineNum ? &mLines[line] : nullptr; }
  u32 getLineNum() const { return kLineNum; }
  // Line number of execution-order entry i (kOrderNone when no line took it).
  u32 getExecuteOrder(u32 i) const { return i < kLineNum ? mExecuteOrder[i] : kOrderNone; }
  // Job runs that the manager made at the end of a pass because no later line ran its queued jobs.
  u32 getTrailingJobRuns() const { return mTrailingJobRuns; }

  static const char* const kLineNames[kLineNum];
  static const u8 kGameExecuteNo[kLineNum];
  static const u8 kGameExecuteJob[kLineNum];

private:
  void buildExecuteOrder();
  void linkUnit(u32 line, cUnit* unit, bool atHead);
  void unlinkUnit(cUnit* unit);
  bool isPaused() const;
  void queueOrCall(cUnit* unit, bool parallel, bool lastPass);
  bool runQueuedJobs();

  static sUnit* spInstance;
  static MainHook* spMainHook;

  MoveLine mLines[kLineNum];
  u32 mExecuteOrder[kLineNum];
  u8 mPlaced[kLineNum];  // scratch of the ordering
  bool mGameMode = false;
  bool mbJobsQueued = false;
  u32 mTrailingJobRuns = 0;
};
