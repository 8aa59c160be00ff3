// The application: single-instance lock, window state and window rules, the
// settings items, and the message loop that runs the main system's frames.
#pragma once

#include <string>
#include <vector>

#include "core/object/cSystem.h"

class sMain;
class sAppRenderHook;
class sAppInputHook;
class sAppCursorHook;
class sAppResourceHook;
namespace platform::window { struct Event; }
namespace platform::os { class SingleInstance; }

class sApp : public cSystem {
  ZE_DTI_DECLARE(sApp)
public:
  struct Size { s32 mWidth, mHeight; };
  struct Rect { s32 mLeft, mTop, mRight, mBottom; };

  // Settings sections in file order and their group masks.
  enum : u16 { kGroupGame = 0x01, kGroupGraphics = 0x02, kGroupSounds = 0x04, kGroupDisplay = 0x08,
               kGroupEtc = 0x10, kGroupDevelop = 0x20, kGroupCpu = 0x40, kGroupJoypad = 0x80 };
  struct Section { const char* mpName; u16 mMask; };
  static constexpr u32 kSectionNum = 8;
  static const Section kSections[kSectionNum];
  static constexpr u32 kItemMax = 256;

  class Item;
  struct Choice { const char* mpText; u32 mValue; };
  enum ItemKind : u8 { kItemChoice = 1, kItemFloat = 3, kItemInt = 4, kItemSwitch = 5 };

  // Binds an item's key to a value of its owning system: a field, and for
  // integers optionally a setter that applies the owner's own rules.
  struct Binding {
    const char* mpName = nullptr;  // the key
    void* mpOwner = nullptr;
    void* mpField = nullptr;       // bool, f32 or s32 by the item's kind
    void (*mpSetInt)(void* owner, s32 value) = nullptr;
  };
  // The usual binding: the key and a field of its owner, without a setter.
  static Binding bindField(void* owner, const char* key, void* field) {
    Binding b;
    b.mpName = key;
    b.mpOwner = owner;
    b.mpField = field;
    return b;
  }
  using AllowedMaskFunc = u32 (*)(void* owner);
  using PermissionFunc = bool (*)(void* owner);

  static constexpr s32 kMinWidth = 640, kMinHeight = 360;
  static constexpr s32 kMaxWidth = 4096, kMaxHeight = 4096;
  static constexpr s32 kDefaultWidth = 1280, kDefaultHeight = 720;
  static constexpr u32 kStyleWindowed = 0x00CA0000u;
  static constexpr u32 kStyleFullScreen = 0x91000000u;
  static constexpr u32 kIdleFrames = 3;
  static constexpr const char* kTitle = "GREYWARD 5";
  static constexpr const char* kClassName = "CLASS_4D5307E6";

  explicit sApp(u32 reserveSize = 0);
  ~sApp() override;
  static sApp* get() { return spInstance; }

  bool create(const char* title, const char* className, ZeDTI* mainClass);
  s32 run();
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void createToolPage(ZePropertyList* list) override;     // slot 7

  void setBackgroundMove(bool on) { mBackgroundMove = on; }
  void resizeWindow(Size size);
  void applyDisplayStyle();
  // Ends the message loop with this code (the shell's answer to the window's
  // destruction).
  void postQuit(s32 code);

  // Settings items.
  Item* addItem(const Binding& binding, u16 group, u8 kind, PermissionFunc changePermission = nullptr);
  Item* addChoiceItem(const Binding& binding, u16 group, const Choice* choices, AllowedMaskFunc allowed = nullptr,
                      PermissionFunc changePermission = nullptr);
  Item* addRangeItem(const Binding& binding, u16 group, u8 kind, f32 minimum, f32 maximum);
  Item* getItem(u32 index) const { return index < mItemNum ? mpItems[index] : nullptr; }
  u32 getItemNum() const { return mItemNum; }
  s32 findItem(const char* key, u16 groupMask) const;
  void readConfig();
  bool writeConfig();

  // The settings' defaults table: per section and key, a default text and
  // further texts in columns named by device.
  struct DefaultColumn { const char* mpDevice; const char* mpText; };
  struct DefaultRow {
    const char* mpSection;
    const char* mpKey;
    const char* mpText;  // the default; empty for none
    const DefaultColumn* mpColumns;
    u32 mColumnNum;
  };
  static void setDefaultsTable(const DefaultRow* rows, u32 count);
  // The table's text for a key and device name: the default, replaced by the
  // last column whose device name occurs in `device`; null for none.
  static const char* findDefault(const char* section, const char* key, const char* device);
  static constexpr u32 kGroupDeviceMax = 256;
  // Copies a device name into the device-name buffer of every group in the mask.
  void setGroupDevice(const char* text, u16 groupMask);
  const char* getGroupDevice(u16 group) const;
  // Gives every "JOYPAD" item its value from the defaults table for the
  // group's device; items without a default keep their value.
  void resetGroupDefaults();

  // Window rules, fed by the message loop with the window layer's events.
  s64 handleEvent(const platform::window::Event& event);
  // A drag of a window edge: the requested outer rectangle, adjusted in place.
  enum Edge : u32 { kEdgeLeft = 1, kEdgeRight, kEdgeTop, kEdgeTopLeft, kEdgeTopRight, kEdgeBottom,
                    kEdgeBottomLeft, kEdgeBottomRight };
  void onSizing(u32 edge, Rect* requested);
  void setScreenSize(Size size) { mScreenSize = size; }
  void applyResolution(const char* text);  // "Resolution" rules of the window size
  u64 getReservedSize() const { return mReservedSize; }
  void* getReservedRegion() const { return mpReserved; }
  static s32 languageFromLocale(const char* locale);

  static void setRenderHook(sAppRenderHook* hook) { spRenderHook = hook; }
  static void setInputHook(sAppInputHook* hook) { spInputHook = hook; }
  static sAppInputHook* getInputHook() { return spInputHook; }
  static void setCursorHook(sAppCursorHook* hook) { spCursorHook = hook; }
  static void setResourceHook(sAppResourceHook* hook) { spResourceHook = hook; }
  static sAppRenderHook* getRenderHook();  // null when the render system does not exist

  // Frame step of the message loop without messages (also driven by tests).
  // Returns true when a frame ran.
  bool idleStep();

  bool mbActive = false;
  bool mBackgroundMove = false;
  bool mbSizeMoveEnded = false;
  bool mbMenuEnded = false;
  bool mbInSizeMove = false;
  bool mbInMenu = false;
  Rect mWindowRect = {};
  Size mWindowSize = {kDefaultWidth, kDefaultHeight};
  u32 mWindowStyle = kStyleWindowed;
  Size mMinSize = {kMinWidth, kMinHeight};
  Size mMaxSize = {kMaxWidth, kMaxHeight};
  Size mScreenSize = {};
  bool mbMinimized = false;
  bool mbCaption = true;
  u32 mCursorHitTest = 0;
  u32 mNonClientClick = 0;
  sMain* mpMain = nullptr;
  s32 mLanguage = 18;
  Size mFrameSize = {};  // outer size minus client size

private:
  void placeWindowRect();
  void onActivate(bool active);
  s64 onSysKeyDown(u32 key, bool alt);
  void onSize(const platform::window::Event& event);
  void destroyItems();
  // A line of the settings file is told at most once, whichever rule tells it.
  bool tellOnce(const char* section, const char* key, const char* text);

  static sApp* spInstance;
  static sAppRenderHook* spRenderHook;
  static sAppInputHook* spInputHook;
  static sAppCursorHook* spCursorHook;
  static sAppResourceHook* spResourceHook;

  Item* mpItems[kItemMax] = {};
  char mGroupDevice[kSectionNum][kGroupDeviceMax] = {};
  static const DefaultRow* spDefaultRows;
  static u32 sDefaultRowNum;
  u32 mItemNum = 0;
  platform::os::SingleInstance* mpInstanceLock = nullptr;
  void* mpReserved = nullptr;  // the reserved address space, when one was asked for
  u64 mReservedSize = 0;
  void (*mpPreviousFatal)(const char* text, void* user) = nullptr;
  void* mpPreviousFatalUser = nullptr;
  s32 mIdleCountdown = kIdleFrames;
  bool mbQuit = false;
  s32 mQuitCode = 0;
  bool mbWindowOpen = false;
  std::vector<std::string> mToldLines;  // "section/key=text" of the lines told
};

class sApp::Item : public ZeObject {
  ZE_DTI_DECLARE(sApp::Item)
public:
  Item() = default;
  Item(const Binding& binding, u16 group, u8 kind) : mBinding(binding), mGroup(group), mKind(kind) {}

  // Items are registered both before the main system makes its heaps (the
  // main system's own) and after, and all are freed together: they live in
  // "Default", so each goes back to the allocator it came from.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  const char* getKey() const { return mBinding.mpName; }
  u16 getGroup() const { return mGroup; }
  u8 getKind() const { return mKind; }
  u32 getChoiceNum() const;
  const Choice* getChoice(u32 index) const;
  std::string getText() const;
  // False when the text names no value or the value is not allowed; the value
  // is then unchanged.
  bool setText(const char* text);
  bool isAllowed(s32 value) const;
  bool isFloatAllowed(f32 value) const;
  void setInt(s32 value);
  void setBool(bool value);
  void setFloat(f32 value);
  s32 getValue() const;
  bool getBool() const;
  f32 getFloat() const;
  const char* getChoiceText() const;  // "Unknown" when the value matches no entry
  // False for a choice whose value matches no entry: its text would be "Unknown".
  bool hasText() const;
  void setChoice(u32 value) { setInt(s32(value)); }

  // Slot 3: one property named by the key, reached through the item's accessors.
  void registerProperties(ZePropertyList* list) override;
  // Slot 5, the tool form: a choice becomes a page named by the key with the
  // current choice and one button per choice; other kinds are their slot-3 form.
  virtual void createToolForm(ZePropertyList* list);

  Binding mBinding;
  u16 mGroup = 0;
  u8 mKind = 0;
  AllowedMaskFunc mpAllowedMask = nullptr;
  PermissionFunc mpChangePermission = nullptr;
  f32 mMinimum = 0.0f;
  f32 mMaximum = 0.0f;
  const Choice* mpChoices = nullptr;

private:
  const char* findChoiceText() const;  // null when the value matches no entry
};
