// The layout-sprite system: 91 numbered layout slots (0-90; 91 means no slot
// throughout the interface). Binding a layout resource to a slot makes the
// slot's layout unit, which screens then reach by the slot number.
#pragma once

#include "core/ZeString.h"
#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"

class cLayoutSprite;
class cSprite;
class cTrans;
class rLayoutSpr;
class uLayoutSpr;

class sLayoutSpr : public cSystem {
  ZE_DTI_DECLARE(sLayoutSpr)
public:
  static constexpr s32 kSlotNum = 91;
  static constexpr s32 kNoSlot = 91;
  static constexpr u32 kUnitLine = 30;
  // The primitive system's virtual-screen mode of the layout space: the
  // 1280 x 720 layout fills the width and is centred vertically.
  static constexpr u32 kScreenLayout = 3;

  // One bound slot: its unit (held by handle: a unit deleted elsewhere reads
  // null), the display word last set and the binder's data.
  class LSPInfo : public ZeObject {
    ZE_DTI_DECLARE(sLayoutSpr::LSPInfo)
  public:
    LSPInfo() = default;
    ~LSPInfo() override;
    LSPInfo(const LSPInfo&) = delete;
    LSPInfo& operator=(const LSPInfo&) = delete;

    void registerProperties(ZePropertyList* list) override;
    void bindResource(rLayoutSpr* resource);
    void releaseUnit();
    void draw(cTrans* context, const void* owner);
    cSprite* getSprite(s32 i) const;
    u32 getSpriteNum() const;
    void setSprite(cSprite* sprite, s32 i);
    cSprite* findSprite(const ZeString& name) const;
    s32 findSpriteIndex(const ZeString& name) const;
    void setUnitDraw(bool on);
    bool isUnitShown() const;
    void setViewportMask(u8 mask);
    u8 getViewportMask() const;
    uLayoutSpr* getUnit() const;
    // The unit's own copy (whatever layout it animates), or null.
    cLayoutSprite* getOwnLayout() const;

    u32 mUnitDisp = 0;
    cUnitRef<uLayoutSpr> mpuLayoutSpr;
    void* mpUserData = nullptr;

  private:
    bool getUnitDisp() const { return u8(mUnitDisp) != 0; }
    void setUnitDisp(bool on) { mUnitDisp = (mUnitDisp & ~0xFFu) | (on ? 1u : 0u); }
    uLayoutSpr* getUnitObject() const { return getUnit(); }
  };

  sLayoutSpr();
  ~sLayoutSpr() override;
  static sLayoutSpr* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;
  void move() override;
  void clear();
  // Once a frame, before units move: every sprite's matrix is computed anew
  // (at most once) in the frame.
  void resetMatrixFlags();

  // A slot bound already is released first.
  bool bindSlot(rLayoutSpr* resource, s32 n, void* userData);
  void releaseSlot(s32 n);
  LSPInfo* getSlot(s32 n) const;
  s32 getSlotNum() const { return kSlotNum; }
  uLayoutSpr* getSlotUnit(s32 n) const;
  cLayoutSprite* getSlotLayout(s32 n) const;
  void setSlotDraw(u32 word, s32 n);
  void setSlotUnitDraw(s32 n, bool on);
  bool isSlotShown(s32 n) const;
  void setSlotViewportMask(s32 n, u8 mask);
  u8 getSlotViewportMask(s32 n) const;
  void setSlotPause(bool on, s32 n);
  void setSlotStop(bool on, s32 n);
  void setSlotRefResource(bool on, s32 n);
  void setSlotFrame(f32 frame, s32 n);
  void applySlotFrame(f32 frame, s32 n);
  u32 calcSlotMatrices(s32 n);
  void calcSlotPriColors(s32 n);
  cSprite* findSlotNode(const ZeString& name, s32 n) const;
  s32 findSlotNodeIndex(const ZeString& name, s32 n) const;
  cSprite* findSlotNode(const char* name, s32 n) const;
  cSprite* getSlotSprite(s32 n, s32 i) const;
  void setSlotSprite(s32 n, s32 i, cSprite* sprite);
  cSprite* setSpriteDisp(bool disp, s32 n, s32 i);
  void drawSprite(cTrans* context, const void* owner, cSprite* sprite);
  void drawLayout(cTrans* context, const void* owner, cLayoutSprite* layout);

  LSPInfo* mLSPInfos[kSlotNum] = {};

private:
  static sLayoutSpr* spInstance;
};
