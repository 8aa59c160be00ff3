// Base of every scene object. The unit manager keeps each unit in one of its
// move lines and runs its state machine; the flag word holds the state, the
// line and the move, draw and viewport bits.
#pragma once

#include "core/object/ZeObject.h"

class cTrans;
class ZePropertyList;
struct ZeVector3;

class cUnit : public ZeObject {
  ZE_DTI_DECLARE(cUnit)
public:
  enum State : u32 { kStateRemoved, kStateInit, kStateActive, kStateKill, kStateDelete };
  enum : u32 {
    kStateMask = 0x7,
    kLineShift = 3,
    kLineMask = 0x7F << kLineShift,
    kFlagMove = 0x400,
    kFlagTrans = 0x800,
    kFlagFix = 0x2000,
    kFlagVisible = 0x4000,
    kTransModeShift = 16,
    kTransViewShift = 24,
  };
  static constexpr u32 kNoLine = 63;
  static constexpr u32 kInitialFlags =
      kStateInit | (kNoLine << kLineShift) | kFlagMove | kFlagTrans | kFlagVisible | (15u << kTransViewShift);

  cUnit();
  ~cUnit() override;
  // A unit owns its handle slot and its place in a line: it is never copied.
  cUnit(const cUnit&) = delete;
  cUnit& operator=(const cUnit&) = delete;

  bool isAlive() override { return getState() == kStateInit || getState() == kStateActive; }
  void registerProperties(ZePropertyList* list) override;
  virtual void init() {}
  virtual void move() {}       // first pass
  virtual void moveLast() {}   // third pass
  virtual void moveAfter() {}  // second pass, frame thread only
  virtual void draw(cTrans* context) {}
  virtual bool getPosition(ZeVector3* out) { return false; }
  virtual const char* getName() { return getDTI()->getName(); }
  // Requests the unit's deletion; the unit manager deletes it two first passes later.
  virtual void kill();

  u32 getState() const { return mFlags & kStateMask; }
  void setState(u32 state) { mFlags = (mFlags & ~u32(kStateMask)) | (state & kStateMask); }
  bool isMove() const { return getState() == kStateActive && (mFlags & kFlagMove); }
  bool isDraw() const {
    return getState() == kStateActive &&
           (mFlags & (kFlagTrans | kFlagVisible)) == (kFlagTrans | kFlagVisible);
  }
  bool isFix() const { return mFlags & kFlagFix; }
  bool isVisible() const { return mFlags & kFlagVisible; }
  void setMove(bool on) { setBit(kFlagMove, on); }
  void setDraw(bool on) { setBit(kFlagTrans, on); }
  void setFix(bool on) { setBit(kFlagFix, on); }
  void setVisible(bool on) { setBit(kFlagVisible, on); }
  u32 getMoveLine() const { return (mFlags & kLineMask) >> kLineShift; }
  u32 getTransView() const { return mFlags >> kTransViewShift; }
  void setTransView(u32 mask) { mFlags = (mFlags & 0x00FFFFFFu) | ((mask & 0xFF) << kTransViewShift); }
  u32 getTransMode() const { return (mFlags >> kTransModeShift) & 0xFF; }
  void setTransMode(u32 mask) { mFlags = (mFlags & 0xFF00FFFFu) | ((mask & 0xFF) << kTransModeShift); }

  // The "mMoveLine" property: moves the unit into that line's list (63: out of
  // every line) under the unit manager's lock, so the field always names the
  // list that holds the unit. Other values are refused.
  bool setMoveLineProperty(u32 line);
  // The "Move" property reads true only for an active unit with the move bit.
  bool getMoveProperty() const { return isMove(); }

  u32 getHandleSlot() const { return mHandleSlot; }

  // The owner's routine bytes in mRno: byte 0 the mode, byte 1 the sub-mode,
  // bytes 2 and 3 scratch, cleared by every mode change.
  u8 getMode() const { return u8(mRno); }
  u8 getSubMode() const { return u8(mRno >> 8); }
  void setMode(u8 mode, u8 sub = 0) { mRno = u32(mode) | (u32(sub) << 8); }
  void setSubMode(u8 sub) { mRno = (mRno & ~0xff00u) | (u32(sub) << 8); }

  // Units live in the "Unit" heap, 16-byte aligned.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  u32 mFlags = kInitialFlags;
  cUnit* mpNext = nullptr;  // next unit of the same line
  cUnit* mpPrev = nullptr;  // previous unit of the same line
  f32 mDeltaTime = 1.0f;
  u32 mRno = 0;

private:
  friend class sUnit;
  void setBit(u32 bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }
  void setMoveLineField(u32 line) { mFlags = (mFlags & ~u32(kLineMask)) | ((line & 0x7F) << kLineShift); }

  u32 mHandleSlot;
};
