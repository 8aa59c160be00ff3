// Base of every interface screen: one layout slot, texts, messages, numbers
// and icons through the message system in the 1280 x 720 layout space (moved
// by the screen offset, anchored by the screen's text anchor), the menu
// input words with cursor rules, rectangles and the interface's system
// sounds. It also carries the bytes through which a screen tells the
// controller that runs it how it closed (done, cancel, back-to-top).
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class cLayoutSprite;
class cSprite;
class cTrans;
class rTexture;
struct ZeRect;

class uIdBase : public cUnit {
  ZE_DTI_DECLARE(uIdBase)
public:
  static constexpr u32 kNoSlot = 91;
  static constexpr s32 kLayoutWidth = 1280;
  static constexpr s32 kLayoutHeight = 720;
  static constexpr u32 kMessageTable = 0;
  static constexpr u32 kIconTable = 1;
  static constexpr u32 kTagTable = 15;
  // Pad direction masks.
  static constexpr u32 kUp = 0x10010, kRight = 0x20020, kDown = 0x40040, kLeft = 0x80080;

  // A colour record: bytes b, g, r, a as the engine's colours.
  struct Colour {
    u8 b, g, r, a;
    u32 word() const { return u32(a) << 24 | u32(r) << 16 | u32(g) << 8 | b; }
  };
  struct MessageBlock {
    s32 size, x, y;
    const Colour* colour;
    u32 textId;
    s32 layer;
  };

  // Screens draw in the interface pass (bit 0 of the draw byte).
  static constexpr u32 kTransMode = 1;

  uIdBase() { setTransMode(kTransMode); }
  ~uIdBase() override;

  // Runs the screen's script (see uIdScreens): the stand-in screens have no
  // input handling of their own.
  void move() override;
  void draw(cTrans* context) override { mpContext = context; }
  void kill() override;

  // ---- Layout slot (uIdBase.cpp).
  // Binds the layout file to the slot; false when it could not. A required
  // file that is missing is an error; an optional one is looked for first
  // and its absence only leaves the screen without nodes.
  enum LayoutNeed : u8 { kLayoutRequired, kLayoutOptional };
  bool loadLayout(u32 slot, const char* path, u32 rootPri, LayoutNeed need = kLayoutRequired);
  void releaseLayout();
  bool hasLayoutSlot() const { return mLayoutSlot < kNoSlot; }
  cSprite* findNode(const char* name) const;
  cSprite* hideAllSprites();
  cSprite* showNode(const char* name);
  void setNodePos(const char* name, s32 x, s32 y);
  void showNodes(const char* const* names, u32 n);
  void setNodePri(const char* name, u32 pri);
  s32 getNodePri(const char* name) const;
  void setNodeAnimate(const char* name, u8 on);
  s32 getNodeWidth(const char* name) const;
  void showNodeAlpha(const char* name, u8 alpha);
  void showNodeAlphaScaleX(const char* name, u8 alpha, f32 sx);
  // The layout unit's frame setting gives every animated node the value of
  // its scale track, and a node without a scale animation of its own holds
  // the one key (1, 1, 1) a sprite is made with: a scale a screen sets
  // before the layout unit moves goes into that key too, or the node is
  // drawn unscaled (a sound level's point at its full length).
  static void holdScale(cSprite* sprite);
  void setNodeColor(const char* name, const Colour* colour);
  void setNodeColorScale(const char* name, const Colour* colour, f32 scale);
  void setNodeColorOnly(const char* name, const Colour* colour);
  void setNodeScaleX(const char* name, f32 sx);
  void setNodeGreyScaleY(const char* name, f32 sy, u8 grey);
  void setNodePosAlpha(const char* name, s32 x, s32 y, u8 alpha) { setNodePosAlphaScaleXY(name, x, y, alpha, 1, 1); }
  void setNodePosColor(const char* name, s32 x, s32 y, const Colour* colour) {
    setNodePosColorScaleXY(name, x, y, colour, 1, 1);
  }
  void setNodePosAlphaScale(const char* name, s32 x, s32 y, u8 alpha, f32 s) {
    setNodePosAlphaScaleXY(name, x, y, alpha, s, s);
  }
  void setNodePosColorScale(const char* name, s32 x, s32 y, const Colour* colour, f32 s) {
    setNodePosColorScaleXY(name, x, y, colour, s, s);
  }
  void setNodePosAlphaScaleXY(const char* name, s32 x, s32 y, u8 alpha, f32 sx, f32 sy);
  void setNodePosColorScaleXY(const char* name, s32 x, s32 y, const Colour* colour, f32 sx, f32 sy);
  void copyNodeImage(const char* dst, const char* src);
  void setNodeImage(const char* dst, const char* src, const ZeRect* rect);
  // The same on nodes found already (null: nothing happens), for a screen
  // that keeps its nodes while its layout stays (see getLayout).
  cSprite* showNode(cSprite* sprite);
  void showNodeAlpha(cSprite* sprite, u8 alpha);
  void setNodePos(cSprite* sprite, s32 x, s32 y);
  void setNodeColor(cSprite* sprite, const Colour* colour);
  void setNodePosAlphaScaleXY(cSprite* sprite, s32 x, s32 y, u8 alpha, f32 sx, f32 sy);
  void copyNodeImage(cSprite* to, const cSprite* from);
  // The slot's layout (null without one): its address and list stamp tell
  // whether nodes found in it earlier still stand.
  cLayoutSprite* getLayout() const;
  void setRootPos(s32 x, s32 y);
  void setRootAlpha(u8 alpha);
  // The root's alpha alone, for a screen that shows its nodes anew each
  // frame and then makes the world colours of the shown ones
  // (calcShownPriColors): the hidden ones take theirs when shown again.
  void setRootAlphaOnly(u8 alpha);
  void calcShownPriColors();
  void setLayoutPause(bool on);

  // ---- Texts and messages (uIdBaseText.cpp).
  void drawText(s32 size, s32 x, s32 y, const Colour* colour, const char* text, s32 layer);
  s32 drawTextRight(s32 size, s32 x, s32 y, const Colour* colour, const char* text, s32 layer);
  void drawTextCentered(s32 size, s32 x, s32 y, const Colour* colour, const char* text, s32 layer);
  void drawTextCenteredXY(s32 size, s32 x, s32 y, const Colour* colour, const char* text, s32 layer);
  void drawMessage(s32 size, s32 x, s32 y, const Colour* colour, s32 n, s32 layer, s32 limit);
  s32 drawMessageRight(s32 size, s32 x, s32 y, const Colour* colour, s32 n, s32 layer, s32 limit);
  void drawMessageCentered(s32 size, s32 x, s32 y, const Colour* colour, s32 n, s32 layer);
  void drawMessageCenteredXY(s32 size, s32 x, s32 y, const Colour* colour, s32 n, s32 layer);
  s32 getMessageWidth(s32 size, s32 n, s32 limit) const;
  s32 getMessageHeight(s32 size, s32 n) const;
  s32 getTableMessageWidth(s32 size, u32 table, s32 n, s32 limit) const;
  s32 getTextWidth(s32 size, const char* text) const { return getTableTextWidth(size, kMessageTable, text); }
  s32 getTableTextWidth(s32 size, u32 table, const char* text) const;
  void drawMessageBlock(const MessageBlock& block);
  void drawMessageBlockCentered(const MessageBlock& block);
  f32 drawMessageBlockRight(const MessageBlock& block);
  void drawTagText(s32 size, s32 x, s32 y, const Colour* colour, const char* text, s32 layer);
  // Decimal text with the language's thousands separator; at most 15 characters.
  static void formatNumber(char* buffer, s32 value, s32 language);
  void formatNumber(char* buffer, s32 value) const { formatNumber(buffer, value, getLanguage()); }
  static s32 localizeDecimalPoint(char* text, s32 language);
  void drawNumber(s32 size, s32 x, s32 y, const Colour* colour, s32 value, s32 layer);
  void drawNumberCentered(s32 size, s32 x, s32 y, const Colour* colour, s32 value, s32 layer);
  s32 drawNumberRight(s32 size, s32 x, s32 y, const Colour* colour, s32 value, s32 layer);
  static bool mapMessageId(u32 id, u32* table, u32* number);
  static s32 getItemIconMessage(u32 id);
  // The icon message drawItemIcon draws for an id: its icon, + 100 for the
  // alternate form; message 1024 for an id 4608-4863 whose bit in the item
  // flag set (8 words, null: none set) is clear; -1 for none.
  static s32 getItemIconDrawn(u32 id, bool alternate, const u32* itemFlags);
  void drawItemIcon(s32 size, s32 x, s32 y, const Colour* colour, u32 id, s32 layer, bool alternate);
  // The description message of an item or feature code (-1 for none) and its
  // drawing centred on (x, y): the locked form with `locked`; a flagged code
  // not `owned` shows message 1024.
  static s32 getItemDescription(u32 id, bool locked, bool owned);
  void drawItemDescription(s32 size, s32 x, s32 y, const Colour* colour, u32 id, s32 layer, bool locked, bool owned);
  void drawItemIconCenteredXY(s32 size, s32 x, s32 y, const Colour* colour, u32 id, s32 layer, bool alternate);

  // ---- Input and cursors (uIdBaseInput.cpp).
  // The menu words of pad 0 or 1 (a negative pad reads the active one);
  // pad 0 takes the keyboard's menu bits with it.
  u32 getMenuTrg(s32 pad) const;
  u32 getMenuRep(s32 pad) const;
  u32 getMenuOn(s32 pad) const;
  static s32 moveCursor(u32 trg, u32 rep, s32 index, s32 count);
  static s32 moveCursorH(u32 trg, u32 rep, s32 index, s32 count);
  static s32 moveListCursor(u32 trg, u32 rep, s32 row, s32 count, s32* scroll, s32 rows);
  s32 moveMenuCursor(s32 index, s32 count) const;
  s32 moveMenuCursorH(s32 index, s32 count) const;
  static u8 calcBlinkAlpha(f32 t);

  // ---- Shapes and sounds (uIdBaseInput.cpp).
  void drawRect(s32 x, s32 y, s32 w, s32 h, const Colour* colour, s32 layer);
  void dimScreen(u8 alpha, s32 layer);
  void drawLineXY(s32 x1, s32 y1, s32 x2, s32 y2, const Colour* colour, s32 layer);
  void drawLine(s32 x, s32 y, s32 length, const Colour* colour, s32 layer) { drawLineXY(x, y, x + length, y, colour, layer); }
  void drawLineV(s32 x, s32 y, s32 length, const Colour* colour, s32 layer) { drawLineXY(x, y, x, y + length, colour, layer); }
  void drawFrame(s32 x, s32 y, s32 w, s32 h, const Colour* colour, s32 layer);
  void drawTexturedRect(s32 x, s32 y, s32 w, s32 h, const Colour* colour, s32 layer, rTexture* texture);
  // The layer of texts written over the screen's own layout of root priority
  // `rootPri`: in front of every node and of the texts' own outlines. A
  // node's priority adds to its root's, so none lies in front of the root's
  // own, and a glyph's outline lies one layer behind the glyph. Primitives
  // of one layer sort by their owners' addresses, and the layout unit owns
  // the nodes while the screen owns its texts: a text at the root's own
  // priority would lie over or under a node of priority 0 by chance.
  static constexpr s32 getTextLayerOver(u32 rootPri) { return s32(rootPri) - 2; }
  static s32 getLayoutWidth() { return kLayoutWidth; }
  static s32 getLayoutHeight() { return kLayoutHeight; }
  static f32 toLayoutX(s32 x) { return f32(x); }
  static f32 toLayoutY(s32 y) { return f32(y); }
  void playSe(s32 n);
  void playSe64() { playSe(64); }
  void playSe66() { playSe(66); }
  void playSe67() { playSe(67); }
  void playSe69() { playSe(69); }
  void playSe70() { playSe(70); }
  void playSe71() { playSe(71); }
  void playSe74() { playSe(74); }
  void playSe76() { playSe(76); }
  void playSe78() { playSe(78); }
  void playDecideSe() { playSe(69); }

  // The run result a controller reads once the done byte is set: +1 done,
  // -1 done with cancel, -2 done with back-to-top (only for screens that
  // support it; elsewhere the back byte is ignored); 0 while not done.
  s32 getResult(bool backSupported = false) const {
    if (!mDone) return 0;
    if (backSupported && mBackToTop) return -2;
    return mCancel ? -1 : 1;
  }

  u32 mLayoutSlot = kNoSlot;
  u32 mTextList = 0;
  u32 mTextPreset = 0;
  s32 mOffsetX = 0;
  s32 mOffsetY = 0;
  cTrans* mpContext = nullptr;
  // Set while a screen's draw records its texts and messages straight into
  // its own draw context (as its rectangles are), whole pages and all, rather
  // than through the queued forms: a screen's texts then land in the same
  // view pass and batch order as its dim and frames, whichever job thread
  // draws the unit, and in the frame that placed them. Only while that draw
  // runs: placed at another time they take the queued forms.
  u8 mDirectText = 0;

  u8 mDone = 0;
  u8 mCancel = 0;
  u8 mBackToTop = 0;
  cUnitHandle mOwner;  // the owner link (the top-menu scene for the start-up menus)

protected:
  u8 getAnchor() const { return u8((mTextList << 4) | mTextPreset); }
  // The context direct texts record into: the stored one, while the screen's
  // draw runs on the calling thread (a context an earlier frame's draw stored
  // belongs to a frame the render thread may be translating); else null.
  cTrans* getDirectTextContext() const;
  static s32 getLanguage();
  bool substituteKeyboardMessage(s32 size, s32 y, const Colour* colour, s32 n, s32 layer);
};
