// An interface layout: a flat list of sprites that name their parents in the
// same list (a tree whose root is "SysRoot"), looked up by name, animated by
// frame, deep-copied into the layout units and drawn in list order.
#pragma once

#include "core/object/ZeArray.h"
#include "game/interface/base/cSprite.h"

class cLayoutSprite : public ZeObject {
  ZE_DTI_DECLARE(cLayoutSprite)
public:
  static constexpr const char* kSysRootName = "SysRoot";

  cLayoutSprite();
  ~cLayoutSprite() override;
  cLayoutSprite(const cLayoutSprite&) = delete;
  cLayoutSprite& operator=(const cLayoutSprite&) = delete;

  void registerProperties(ZePropertyList* list) override;

  // Inline: the layout units' draw walks every sprite of their layout each frame.
  cSprite* getSprite(s32 n) const { return n >= 0 ? static_cast<cSprite*>(mSprites.at(u32(n))) : nullptr; }
  u32 getSpriteNum() const { return mSprites.mLength; }
  // Hides every sprite of the list.
  void hideAll();
  // Replaces entry n, deleting the old sprite; a null sprite or an index out
  // of range is ignored.
  void setSprite(cSprite* sprite, s32 n);
  // Appends (the list owns it from then on); false when the list cannot grow.
  bool addSprite(cSprite* sprite);
  // Children of entry n become roots; the entry is deleted and later ones
  // move down.
  void eraseSprite(s32 n);
  // Deletes every sprite and leaves n empty entries.
  void resizeSprites(u32 n);

  cSprite* findSprite(const ZeString& name) const;
  s32 findSpriteIndex(const ZeString& name) const;
  // The same by a plain name, with no string made (a screen's per-frame
  // lookups).
  s32 findSpriteIndex(const char* name) const;
  cSprite* findSysRoot() const;
  bool isRootSprite(s32 n) const;
  u32 getChildNum(const cSprite* parent) const;
  cSprite* getChild(const cSprite* parent, u32 k) const;
  s32 getChildIndex(const cSprite* parent, u32 k) const;
  s32 getParentIndex(const cSprite* sprite) const;
  s32 getSpriteIndex(const cSprite* sprite) const;
  void setDispTree(cSprite* sprite, bool disp);

  void setFrame(f32 frame);
  void setFrameValue(f32 frame);
  void setFrameApplied(u8 applied);
  void setMatrixDone(u8 done);
  void calcWorldPriColors();
  // The same for the shown sprites only (what a frame draws).
  void calcShownPriColors();
  // Answers the number of world matrices it computed.
  u32 calcWorldMatrices();
  // A deep copy whose sprites point to their parents in the copy.
  void copyFrom(const cLayoutSprite& source);
  cSprite* getTaggedSprite() const;
  void setSpriteTag(s32 n, u8 tag);
  void draw(cTrans* context, const void* owner);

  // A document's tree as read: sprites held twice, or keys held twice, refuse
  // it (false, the list emptied, each object deleted once); parents outside
  // the list are deleted and their children made roots; every track is tidied;
  // cycles and chains longer than kChainMax are cut. `what` names the source
  // in the diagnostics.
  bool adoptLoaded(const char* what);
  // Cuts every parent cycle and chain longer than the walk limit by making
  // the deepest sprite a root; answers the number of sprites cut.
  u32 cutLongChains();

  // Moves on with every change the list's own calls make to which sprites
  // it holds; a layout made later never takes a stamp an earlier one had.
  // Who keeps pointers to a layout's sprites looks them up again once the
  // layout or its stamp is another.
  u32 getListStamp() const { return mListStamp; }

  u8 mDrawEnable = 1;
  ZeArray mSprites;  // of cSprite; owned

private:
  void restamp();
  u32 mListStamp = 0;
  ZeObject* getSpriteObject(u32 n) { return getSprite(s32(n)); }
  void setSpriteObject(ZeObject* object, u32 n);
  void deleteSprites();
};
