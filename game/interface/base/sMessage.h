// The message system: every localized text of the interface. Texts are
// messages of 19 table slots, runs of 32-bit units that are glyphs (cells of
// a font texture) or control codes; this system binds the tables with the
// language, lays messages out (sMessageLayout), draws them into its glyph
// command lists or a draw context (sMessageDraw) and times them in the
// players' message windows and the tables' message boxes.
#pragma once

#include <cstdarg>

#include "core/object/cSystem.h"
#include "resource/cResourceRef.h"

class cTrans;
class cUnit;
class rLayoutSpr;
class rMessage;
class rTexture;

class sMessage : public cSystem {
  ZE_DTI_DECLARE(sMessage)
public:
  using Unit = u32;
  static constexpr u32 kTableNum = 19;
  static constexpr u32 kLanguageTableNum = 15;  // tables 0-14 follow the language
  static constexpr u32 kTagTable = 15;
  static constexpr u32 kItemTable = 1;
  static constexpr u32 kPresetNum = 5;
  static constexpr u32 kLanguageMax = 8;
  static constexpr u32 kReturnSlots = 4;
  static constexpr u32 kNumberDigitsMax = 16;
  static constexpr u32 kNumberMessages = 32;
  static constexpr u32 kChoiceMax = 8;
  static constexpr u32 kPairMax = 4;
  static constexpr u32 kCommandMax = 800;
  static constexpr u32 kIconSlot = 1;
  // Glyphs above this number carry their own width byte and are narrowed.
  static constexpr u16 kGlyphWideMin = 623;
  static constexpr u16 kGlyphNone = 0xFFFF;
  // A message that starts with this glyph is empty.
  static constexpr u16 kGlyphEmpty = 282;
  static constexpr f32 kWideGlyphRatio = 0.89361703f;
  static constexpr u32 kWidthTableSize = 312;
  static constexpr const char* kTagTablePath = "etc\\message\\mes_tag";
  static constexpr const char* kFont0Path = "etc\\message\\font00_j";
  static constexpr const char* kFont1Path = "etc\\message\\font01_j";
  static constexpr const char* kIconPath = "etc\\message\\mes_tex";
  // The path of a language table without its language suffix, null for a
  // slot that nothing binds.
  static const char* getLanguageTablePath(u32 t);
  static constexpr u32 kTagWidthTableSize = 81;

  // Flags word of draw states and requests.
  enum : u32 {
    kFlagDefault = 0x80,
    kFlagRenderBit = 0x100,
    kFlagSingleLine = 0x200,
    kFlagCentre = 0x400,
    kFlagFromBottom = 0x800,
    kFlagBoxAbove = 0x2000,
    kFlagRight = 0x4000,
    kFlagNoOutline = 0x8000,
    kFlagGradient = 0x10000,
    kFlagItalic = 0x20000,
    kFlagThousands = 0x40000,
    kFlagPairs = 0x80000,
    kFlagMinDigitsMask = 0xF00000,
    kFlagZeroPad = 0x1000000,
    kFlagStackedChoices = 0x4000000,
    kFlagRecording = 0x20000000,
    kFlagIconPending = 0x40000000,
    kFlagPageStop = 0x80000000,
  };

  struct Rect {
    f32 x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  };
  struct Source {
    u16 x = 0, y = 0, w = 0, h = 0;
  };
  struct Preset {
    f32 x, y, w, h, centreX;
  };
  struct Corner {
    f32 x, y, z;
  };

  // What the control-code interpreter works on: one per layout pass, one
  // per table box.
  struct DrawState {
    f32 penX = 0.0f, penY = 0.0f;
    f32 glyphW = 0.0f, glyphH = 0.0f;
    Rect area;
    u32 colour = 0xFFFFFFFFu;
    u32 shadowColour = 0xFF010101u;
    u32 gradientColour = 0xFF404040u;
    u32 baseColour = 0xFFFFFFFFu;
    u32 renderWord1 = 0;
    u32 renderWord2 = 0;
    u32 flags = kFlagDefault;
    f32 charSpacing = 0.0f;
    f32 lineSpacing = 0.0f;
    u32 waitValue = 0;
    u16 typingStep = 1;
    s32 layer = 96;
    s32 speaker = -1;
    s32 value42 = -1;
    u16 icon = 0;
    u8 optionBits = 0;
    u8 callDepth = 0;
    u8 waitKind = 0;
    u8 defaultChoice = 0;
    u8 choiceGroup = 0;
    u8 choiceCount = 0;
    Rect choiceRects[kChoiceMax];
    u32 choiceIds[kChoiceMax] = {};
    s32 cancelId = -1;
    u8 pairCount = 0;
    u16 pairFirst[kPairMax] = {};
    u16 pairSecond[kPairMax] = {};
  };

  // Parameters of every text, message and number drawing.
  struct Request {
    f32 x = 0.0f, y = 0.0f;
    f32 glyphW = -1.0f, glyphH = -1.0f;
    u32 flags = 0xFFFFFFFFu;
    u32 colour = 0, shadowColour = 0, gradientColour = 0;
    u8 anchor = 0;
    f32 charSpacing = -1.0f, lineSpacing = -1.0f;
    u32 renderWord1 = kRenderWord1;
    u32 renderWord2 = 0;
    s32 layer = -1;
    s32 glyphLimit = -1;
    const Corner* quad = nullptr;
  };
  static constexpr u32 kRenderWord1 = 0x5400;

  // One entry of a glyph command list.
  struct Command {
    rTexture* texture = nullptr;
    Rect rect;
    Source source;  // icon commands: the icon number in source.x
    Corner quad[4];
    u32 colour = 0, shadowColour = 0, gradientColour = 0;
    u32 renderWord1 = 0, renderWord2 = 0;
    s32 layer = 0;
    u32 flags = 0;
    u8 table = 0;
    u8 anchor = 0;
  };

  struct Colours {
    u32 colour, shadow, gradient;
  };

  // The characters of a formatted number, least significant first.
  struct NumberText {
    char chars[kNumberDigitsMax] = {};
    f32 advances[kNumberDigitsMax] = {};
    u32 count = 0;
    Rect rect;
    f32 startX = 0.0f;
  };

  // One request of a message box's queue.
  struct BoxEntry {
    u16 message = 0;
    u8 flags = 0;  // kBoxEntryUsed while the entry holds a request
    u8 preset = 0;
    s32 layer = 0;
  };
  static constexpr u32 kBoxQueueNum = 2;
  static constexpr u8 kBoxEntryUsed = 0x80;
  static constexpr u8 kNoSelection = 255;
  // Steps of a message box.
  enum BoxStep : u8 {
    kBoxTake = 0,
    kBoxLayout = 1,
    kBoxTyping = 2,
    kBoxWaitShown = 3,
    kBoxShown = 4,
    kBoxWaitMark = 5,
    kBoxEnd = 6,
    kBoxPop = 7,
    kBoxChoices = 9,
  };
  // Box request flags.
  enum : u32 { kBoxKeepQueue = 1, kBoxOnlyIdle = 4 };

  class Table {
  public:
    Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // A draw state from the defaults: colours with alpha 0, flags -1 and
    // negative spacings take the table's.
    void initDrawState(DrawState* state, u32 flags, u32 colour, u32 shadow, u32 gradient, f32 charSpacing,
                       f32 lineSpacing) const;
    const Unit* getMessage(s32 n) const;
    // The choices a page recorded, with their group and layout.
    void takeChoices(const DrawState& state);
    // Box area k (D17: past the five areas, area 0).
    const Rect& getBoxArea(u32 k) const { return mBoxAreas[k < kPresetNum ? k : 0]; }
    f32 getBoxBaseY(u32 k) const { return mBoxBaseY[k < kPresetNum ? k : 0]; }
    const BoxEntry& boxHead() const { return mQueue[mQueueHead]; }
    const Unit* getListMessage(u32 key) const;
    u16 getMessageCount() const;
    u8 getEndCode() const;
    bool isOpen() const { return mOpen != 0; }
    bool isEndCode(Unit unit) const;
    rTexture* getFont() const;
    // One past the last unit of the run that holds `unit` (D16: every walk
    // ends there), null for a unit in none of this table's runs.
    const Unit* limitOf(const Unit* unit) const;

    const Unit* mReturn[kReturnSlots] = {};
    u32 mNameCode = 0;
    s32 mNumberValue = -1;
    u8 mSuspended = 0;
    // The message box.
    u8 mChoiceBranch = 0;
    u8 mChoiceCount = 0;
    u8 mStackedChoices = 0;
    s32 mCancelId = -1;
    Rect mChoiceRects[kChoiceMax];
    u32 mChoiceIds[kChoiceMax] = {};
    u8 mWaitKind = 0;
    u8 mDefaultChoice = 0;
    u8 mBoxAbove = 0;
    u8 mSelected = kNoSelection;
    s32 mResult = -1;
    s32 mPageH = 0, mPageW = 0;
    DrawState mBoxState;
    u8 mBoxStep = kBoxTake;
    u8 mBoxSubstep = 0;
    s16 mWaitCounter = 0;
    s16 mTypingCounter = 0;
    s32 mBoxLayer = 96;
    const Unit* mpPageStart = nullptr;
    const Unit* mpTypingPos = nullptr;
    const Unit* mpPageEnd = nullptr;
    BoxEntry mQueue[kBoxQueueNum];
    u8 mQueueHead = 0, mQueueTail = 0, mQueueCount = 0;
    Unit mNumberUnits[kNumberDigitsMax + 1] = {};
    cResourceRef mFonts[4];
    cResourceRef mResource;
    rMessage* mpMessage = nullptr;
    const Unit* mpFirst = nullptr;
    const Unit* mpEnd = nullptr;
    u8 mOpen = 0;
    Corner mQuad[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    Rect mBoxAreas[kPresetNum];
    f32 mBoxBaseY[kPresetNum] = {};
    u32 mDefaultFlags = kFlagDefault;
    u32 mDefaultColour = 0xFFFFFFFFu;
    u32 mDefaultShadow = 0xFF010101u;
    u32 mDefaultGradient = 0xFF404040u;
    f32 mDefaultGlyphW = 35.0f;
    f32 mDefaultGlyphH = 35.0f;
    s32 mDefaultLayer = 96;
    f32 mDefaultCharSpacing = 0.0f;
    f32 mDefaultLineSpacing = 0.0f;
    u16 mDefaultTypingStep = 1;
    s32 mDigitBase = 0;
    // List bases carry their count (D12): a list past it has no message.
    const u16* mpListBases = nullptr;
    u32 mListBaseNum = 0;
  };

  sMessage();
  ~sMessage() override;
  static sMessage* get() { return spInstance; }

  // ---- Tables and lookup (sMessage.cpp).
  bool openTable(u32 t, u32 language, rMessage* resource, rTexture* font);
  void closeTable(u32 t, u32 language);
  void loadLanguageTables();
  void closeLanguageTables(bool all);
  void setListBases(u32 t, const u16* bases, u32 count);
  rMessage* getTableResource(u32 t) const;
  Table* getTable(u32 t);
  const Table* getOpenTable(u32 t) const;
  Table* getOpenTable(u32 t);
  void setDefaultFont(rTexture* font) { mpDefaultFont = font; }
  rTexture* getDefaultFont() const { return mpDefaultFont; }
  void setIconResources(rLayoutSpr* layout, rTexture* texture);
  void releaseIconResources();
  u32 getMessageLength(u32 t, u32 key) const;
  bool hasText(u32 t, u32 key) const;
  static void getAnchorPosition(u32 layout, f32* x, f32* y);
  const Preset& getPreset(u32 k) const { return mPresets[k < kPresetNum ? k : 0]; }
  void setPreset(u32 k, const Preset& preset);
  // The presets of the start-up area (two split modes of one view each).
  void setStartUpPresets();
  void requestLanguage(s32 language) { mRequestedLanguage = language; }
  s32 getCurrentLanguage() const { return mCurrentLanguage; }
  s32 getSwitchState() const { return mSwitchState; }
  void move() override;
  void updateLanguageSwitch();

  // ---- Layout and metrics (sMessageLayout.cpp).
  s32 measureMessage(u32 t, u32 key, Rect* out, u32 flags, f32 glyphW, f32 glyphH, s32 steps);
  void measureListMessage(u32 t, u32 key, Rect* out, const Rect* in, u32 flags);
  f32 measureLine(const Unit* first, u32 t, Rect* out, const DrawState* state);
  const Unit* layoutUnits(const Unit* first, const Unit* end, u32 t, Rect* out, const Rect* in, u32 flags,
                          DrawState* state, u32 stopKind);
  const Unit* stepUnits(const Unit* unit, u32 t, DrawState* state);
  const Unit* skipToCode(const Unit* unit, u32 t, u32 flags, u32 code, bool value9);
  const Unit* skipToPageEnd(const Unit* unit, u32 t, u32 flags) { return skipToCode(unit, t, flags, 0, false); }
  // Steps the measuring and skipping walks of the calling thread have taken.
  static u64 getWalkSteps();
  f32 getTextWidth(u32 t, const char* text, f32 glyphW) const;
  u32 formatNumber(u32 t, NumberText* out, f32 spacing, s32 value, const Rect& in, u32 flags);
  u32 formatNumberCompact(u32 t, NumberText* out, f32 spacing, s32 value, const Rect& in, u32 flags);
  void buildNumberUnits(u32 t, u32 flags);
  bool getGlyphSource(u16 glyph, u8 widthByte, u32 kind, u32 t, Source* out) const;
  static bool getGlyphBox(u8 widthByte, u32 kind, Rect* out, const Rect& in);
  static bool getUnitBox(Unit unit, Rect* out, const Rect& in);
  bool getUnitSource(Unit unit, u32 t, Source* out) const;
  static f32 scaleByWidthByte(f32 a, f32 b) { return a * b / 128.0f; }
  const Unit* applyControl(const Unit* unit, DrawState* state, u32 t);
  static bool continuesAfter(Unit unit, u32 flags, bool value9);
  static bool continuesInLine(Unit unit, u32 flags);
  static u8 getWidthByte(Unit unit);
  static u32 getGlyphKind(Unit unit);
  // Plain ASCII: the pair number of a character (-1 no glyph) and its width
  // byte on a table.
  static s32 getAsciiPair(u8 c);
  static u8 getAsciiWidthByte(u32 t, s32 pair);
  static const u8* getWidthTable();
  // The name message (table 1) of a name code's kind and index.
  static u32 getNameMessage(u32 kind, u32 index);
  static const u8* getTagWidthTable();
  s32 getSpeaker() const { return mSpeaker; }

  // ---- Drawing (sMessageDraw.cpp).
  void beginFrame();
  u32 drawUnits(const Unit* first, const Unit* end, u32 t, const Request& request, cTrans* context,
                const void* user);
  u32 drawMessageRequest(u32 t, u32 key, const Request& request);
  u32 drawMessageRequestTo(cTrans* context, const void* user, u32 t, u32 key, const Request& request);
  f32 drawTextCore(u32 t, const char* text, const Request& request, cTrans* context, const void* user);
  u32 drawNumberRequest(u32 t, s32 value, const Request& request, cTrans* context, const void* user);
  // A request with the table's defaults for negative sizes, spacings and
  // layer and for colours of alpha 0.
  Request makeRequest(u32 t, f32 x, f32 y, u32 flags, u32 colour, f32 glyphW, f32 glyphH, u8 anchor, f32 spacing,
                      f32 lineSpacing, s32 layer) const;
  u32 drawMessageParam(u32 t, u32 key, f32 x, f32 y, u32 flags, u32 colour, f32 glyphW, f32 glyphH, u8 anchor,
                       f32 spacing, f32 lineSpacing, s32 layer, s32 glyphLimit);
  u32 drawMessageParamTo(cTrans* context, const void* user, u32 t, u32 key, f32 x, f32 y, u32 flags, u32 colour,
                         f32 glyphW, f32 glyphH, u8 anchor, f32 spacing, f32 lineSpacing, s32 layer);
  u32 drawMessageRect(u32 t, u32 key, const Rect* rect, u32 flags, u32 colour, u8 anchor, f32 spacing,
                      f32 lineSpacing, s32 layer);
  u32 drawMessageRectTo(cTrans* context, const void* user, u32 t, u32 key, const Rect* rect, u32 flags, u32 colour,
                        u8 anchor, f32 spacing, f32 lineSpacing, s32 layer);
  f32 drawTextParam(u32 t, const char* text, f32 x, f32 y, u32 flags, u32 colour, f32 glyphW, f32 glyphH, u8 anchor,
                    f32 spacing, f32 lineSpacing, s32 layer);
  f32 drawTextParamTo(cTrans* context, const void* user, u32 t, const char* text, f32 x, f32 y, u32 flags,
                      u32 colour, f32 glyphW, f32 glyphH, u8 anchor, f32 spacing, f32 lineSpacing, s32 layer);
  f32 drawTextRect(u32 t, const char* text, const Rect* rect, u32 flags, u32 colour, u8 anchor, f32 spacing,
                   f32 lineSpacing, s32 layer);
  f32 drawTextRectTo(cTrans* context, const void* user, u32 t, const char* text, const Rect* rect, u32 flags,
                     u32 colour, u8 anchor, f32 spacing, f32 lineSpacing, s32 layer);
  f32 queueText(u32 t, const char* text, const Request& request) { return drawTextCore(t, text, request, nullptr, nullptr); }
  f32 drawTextTo(cTrans* context, const void* user, u32 t, const char* text, const Request& request) {
    return drawTextCore(t, text, request, context, user);
  }
  // Formatted texts (cut at 1,024 characters), at the table's glyph size
  // unless one is given, anchor 0.
  f32 drawTextFormat(u32 t, s32 x, s32 y, const char* format, ...) __attribute__((format(printf, 5, 6)));
  f32 drawTextFormatFlags(u32 t, s32 x, s32 y, u32 flags, const char* format, ...)
      __attribute__((format(printf, 6, 7)));
  f32 drawTextFormatSized(u32 t, s32 x, s32 y, s32 w, s32 h, u32 flags, const char* format, ...)
      __attribute__((format(printf, 8, 9)));
  u32 queueNumber(u32 t, s32 value, const Request& request) { return drawNumberRequest(t, value, request, nullptr, nullptr); }
  u32 drawNumberTo(cTrans* context, const void* user, u32 t, s32 value, const Request& request) {
    return drawNumberRequest(t, value, request, context, user);
  }
  u32 drawNumberRect(u32 t, s32 value, const Rect* rect, u32 flags, u32 colour, u8 anchor, f32 spacing, s32 layer);
  u32 drawNumberRectTo(cTrans* context, const void* user, u32 t, s32 value, const Rect* rect, u32 flags, u32 colour,
                       u8 anchor, f32 spacing, s32 layer);
  u32 drawNumberParam(u32 t, s32 value, f32 x, f32 y, u32 flags, u32 colour, f32 glyphW, f32 glyphH, u8 anchor,
                      f32 spacing, s32 layer);
  u32 drawNumberParamTo(cTrans* context, const void* user, u32 t, s32 value, f32 x, f32 y, u32 flags, u32 colour,
                        f32 glyphW, f32 glyphH, u8 anchor, f32 spacing, s32 layer);
  void addGlyphCommand(u16 glyph, u8 widthByte, u32 kind, u32 t, const Rect& rect, const Colours& colours, u32 flags,
                       u32 word1, u32 word2, s32 layer, const Corner* quad, u8 anchor);
  void queueUnitGlyph(Unit unit, u32 t, const Rect& rect, const Colours& colours, u32 flags, u32 word1, u32 word2,
                      s32 layer, const Corner* quad, u8 anchor);
  void addIconCommand(u32 t, u16 icon, const Rect& rect, u32 flags, u32 colour, u32 word1, u32 word2, s32 layer,
                      const Corner* quad, u8 anchor);
  void drawGlyph(cTrans* context, const void* user, u16 glyph, u8 widthByte, u32 kind, u32 t, const Rect& rect,
                 const Colours& colours, u32 flags, u32 word1, u32 word2, s32 layer, const Corner* quad);
  void drawUnitGlyph(cTrans* context, const void* user, Unit unit, u32 t, const Rect& rect, const Colours& colours,
                     u32 flags, u32 word1, u32 word2, s32 layer, const Corner* quad);
  void drawGlyphQuad(cTrans* context, const void* user, rTexture* font, const Rect& rect, const Source& source,
                     u32 flags, const Colours& colours, u32 word1, u32 word2, s32 layer, const Corner* quad);
  void drawIcon(cTrans* context, const void* user, u16 icon, const Rect& rect, u32 flags, u32 colour, u32 word1,
                u32 word2, s32 layer, const Corner* quad);
  void drawIconAt(cTrans* context, const void* user, u32 t, u16 icon, f32 x, f32 y, u32 colour, f32 w, f32 h,
                  s32 layer);
  void ensureDrawUnit();
  void killDrawUnits();
  // The uMessage draw: the pass's list into the context.
  void drawCommandList(cTrans* context, const void* user);
  // The command list a view pass carries: the low bit of its viewport number
  // (views 0 and 1 are the players' views, and a player's texts name his
  // view's list), whichever job thread draws it.
  static u32 getPassList(const cTrans* context);
  // The pass draws that list and its view is one the draw unit draws in.
  static bool passShowsList(const cTrans* context, u32 list);
  u32 getCommandCount(u32 list) const { return list < 2 ? mCommandCount[list] : 0; }
  const Command* getCommands(u32 list) const { return list < 2 ? mpCommands[list] : nullptr; }
  u32 getDroppedCommands() const { return mDroppedCommands; }

  // ---- Message windows and voice (sMessageWindow.cpp).
  static constexpr u32 kWindowNum = 4;
  static constexpr u32 kFileTable = 5;
  static constexpr u32 kWindowAllLocal = 0x80;
  enum VoiceState : u8 { kVoiceNone, kVoiceEnded, kVoiceRequested, kVoicePlaying };
  struct Window {
    u8 window = 0;
    u8 table = 0;
    u16 list = 0;
    u16 message = 0;  // the file window: its page
    s32 pages = 0;
    f32 time = 0.0f;
    u8 waitsForVoice = 0;
    u8 voiceState = kVoiceNone;
    s32 voiceCue = 0;
    const void* voiceOwner = nullptr;
  };
  s32 openMessage(u32 t, u32 list, u32 message, f32 time, u32 selector, s32 voiceArgument);
  void closeMessage(s32 n);
  bool isMessageShown(u32 n) const { return n < kWindowNum && (mOpenWindows >> n & 1); }
  bool isFileWindowShown(u32 n) const { return isMessageShown(n) && mWindows[n].table == kFileTable; }
  bool isShowingMessage(u32 t, u32 list, u32 message, u32 n) const;
  void clearWindows();
  // The stage's speaker 7 (the partner character of stages 309, 506 and
  // 508): the first of its placements found among the enemies, then the
  // objects; null on other stages.
  static cUnit* findPlacedSpeaker();
  s32 openAltMessage(u32, u32, u32, f32) { return 0; }
  const Window& getWindow(u32 n) const { return mWindows[n < kWindowNum ? n : 0]; }
  u32 getOpenWindows() const { return mOpenWindows; }
  u32 getWindowFrames() const { return mWindowFrames; }
  void updateWindows();
  void drawWindow(u32 w, s32 slot);
  void drawWindowPlain(u32 w, s32 slot);
  // The co-op wait prompt: drawn online outside four-member sessions while
  // the partner of player `playerNo` is ready and that player is not.
  void drawReadyPrompt(u32 readyMask, s32 playerNo);
  // A message of table 0 in the first local player's view, queued.
  void drawPlayerMessage(u32 key, f32 x, f32 y, f32 scale, s32 layer);
  // The stage's radio voices (a stream request table), held by one
  // reference; a held one first has all its requests stopped. Null drops it.
  void setVoiceResource(cResource* resource);
  cResource* getVoiceResource() const { return mVoice.get(); }

  // ---- Message boxes (sMessageBox.cpp).
  s32 requestBoxMessage(u32 t, u32 m, u8 preset, u32 flags);
  s32 pushBoxMessage(u32 t, u32 m, u8 preset, u32 flags);
  void resetBox(u32 t);
  s32 getBoxSelection(u32 t) const;
  s32 getBoxResult(u32 t) const;
  void updateBox(u32 t);
  // Table 0's five box areas and base heights (the start-up area sets them).
  void setStartUpBoxAreas();
  bool isStopHeld() const { return mStopHeld != 0; }

  // ---- The scene player's subtitles (sMessageScene.cpp): a message measured
  // into a box, and a message asked for this frame by its parameter record.
  struct MessageBox {
    f32 mX = 0.0f, mY = 0.0f, mWidth = 0.0f, mHeight = 0.0f;
  };
  // Measures the message with the text flags and glyph size (negative sizes
  // take the table's defaults) up to `limit` steps (-1 all); a closed table
  // or a missing message gives an empty box.
  void drawMessage(u32 table, u32 message, MessageBox* out, u32 flags, s32 glyphWidth, s32 glyphHeight, s32 limit);
  struct MessageParam {
    u32 mTable = 0;
    u32 mMessage = 0;
    f32 mX = 0.0f, mY = 0.0f;
    s32 mGlyphWidth = -1, mGlyphHeight = -1;
    u32 mFlags = 0;
    u32 mColour = 0;  // alpha 0: the table's colour
    s32 mLayer = -1;
  };
  static constexpr u32 kDrawMax = 64;
  // Kept until the next frame begins; past kDrawMax a message is refused and counted.
  void drawMessageParam(const MessageParam& param);
  u32 getDrawnNum() const { return mDrawnNum; }
  const MessageParam* getDrawn(u32 n) const { return n < mDrawnNum ? &mDrawn[n] : nullptr; }
  u32 getRefusedDraws() const { return mRefusedDraws; }
  // Texts in the second language; glyph sizes taken from the tables.
  bool mbSecondLanguage = false;
  bool mbTableGlyphSize = false;

private:
  MessageParam mDrawn[kDrawMax];
  u32 mDrawnNum = 0;
  u32 mRefusedDraws = 0;
  friend class sMessageTest;
  s32 playMessageVoice(u32 m, u32 windowMask, s32 argument);
  void stopWindowVoice(u32 w);
  void recordVoice(u32 windowMask, u32 w, s32 cue, const void* owner);
  void playSpeakerStream(s32 cue);
  void updateFileWindow(u32 w, s32 pad);
  void closeFileWindow(u32 w, s32 slot);
  u32 selectWindows(u32 selector) const;
  void countPages(Window& window, const Table& table) const;
  void drawFileButtons(const Window& window, s32 slot, f32 size, u8 anchor, u32 k);
  u32 windowLayout(s32 slot, s32* view) const;
  void layoutPage(Table& table, u32 t);
  void freshBoxState(Table& table);
  void stepBox(Table& table, u32 t);
  void stepTyping(Table& table, u32 t);
  void stepWaitMark(Table& table, u32 t);
  void stepChoices(Table& table, u32 t);
  void popBox(Table& table);
  void tickBoxCounters(Table& table);
  static bool isBoxFrozen();
  void drawBox(Table& table, u32 t);
  void holdStop(u32 t);
  void releaseStop();
  void boxPlace(const Table& table, f32* x, f32* y) const;
  struct NumberLayout;
  u32 layoutNumberChars(u32 t, NumberText* out, f32 spacing, const Rect& in, u32 flags);
  static u32 formatNumberChars(NumberText* out, s32 value, u32 flags);
  static u32 formatCompactChars(NumberText* out, s32 value);
  static constexpr u32 kInnerWalkMax = 2;
  bool enterInnerWalk();
  f32 measureInner(const Unit* first, u32 t, const DrawState& state);
  const Unit* applyEnd(const Unit* unit, DrawState* state, Table& table);
  const Unit* applyNested(const Unit* next, const Unit* target, DrawState* state, Table& table);
  const Unit* readArgs(const Unit* unit, const Table& table, u32 n, u16* args) const;
  void bindResource(Table& table, rMessage* resource);
  f32 drawFormatted(u32 t, s32 x, s32 y, f32 w, f32 h, u32 flags, const char* format, va_list args);
  Command* takeCommand(u8 anchor);
  // Where a drawing operation records: the command lists (no context), or a
  // draw context, where only texts the pass shows are recorded.
  struct Sink {
    cTrans* context = nullptr;
    const void* user = nullptr;
    bool shown = false;
  };
  // The sink of a queued operation: a unit's draw running on this thread
  // takes it into that draw's context.
  static Sink queuedSink(u8 anchor);
  // The step budget of a walk starting now; an outermost walk also fills the
  // pool its inner walks share (see takeWalkStep).
  u32 walkBudget(const Table& table);
  u32 walkBudget(u32 t) { return t < kTableNum ? walkBudget(mTables[t]) : 0; }
  bool takeWalkStep();
  const Unit* limitOf(const Unit* unit, const Table& table) const;
  static rMessage* findLanguageTable(const char* path);

  static sMessage* spInstance;
  Preset mPresets[kPresetNum];
  Table mTables[kTableNum];
  cResourceRef mIconLayout;
  cResourceRef mIconTexture;
  rTexture* mpDefaultFont = nullptr;
  s32 mStopHeld = 0;
  f32 mWaitMarkTimer = 0.0f;
  s32 mRequestedLanguage = -1;
  s32 mCurrentLanguage = 0;
  s32 mSwitchState = 0;
  u8 mReady = 0;
  s32 mSpeaker = -1;
  Command* mpCommands[2] = {};
  u32 mCommandCount[2] = {};
  u32 mDroppedCommands = 0;
  cResourceRef mVoice;
  Window mWindows[kWindowNum];
  u32 mOpenWindows = 0;
  u32 mWindowFrames = 0;
};
