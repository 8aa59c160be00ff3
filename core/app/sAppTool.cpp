// The application's property list and its "Config" tool page: one page per
// settings section with the tool form of each item.
#include "core/object/ZePropertyList.h"
#include "core/app/sApp.h"

namespace {
// Describes the settings items to property lists in two forms. registerProperties lists the values
// of the sections and then the window fields, while createToolPage builds nested pages, one for
// each section that has items. Both walk kSections and leave the details to the item's own
// methods, which reach the value through its getters and setters, so an edit passes the checks
// made there. Begin and end markers have to stay paired, since they bound the pages and groups.
constexpr const char kAppConfigPage[] = "Config";
constexpr const char kAppWindowsGroup[] = "Windows";
constexpr const char kAppChoiceValueName[] = "Value";
}  // namespace

void sApp::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMarker(this, ZeProperty::kPageBegin, kAppConfigPage);
  for (const Section& section : kSections) {
    // The group is opened even when no item falls in it, unlike the page in createToolPage.
    list->addMarker(this, ZeProperty::kGroup, section.mpName);
    for (u32 i = 0; i < mItemNum; ++i)
      if (mpItems[i]->mGroup & section.mMask) mpItems[i]->registerProperties(list);
    list->addMarker(this, ZeProperty::kGroupEnd, "");
  }
  list->addMarker(this, ZeProperty::kGroup, kAppWindowsGroup);
  list->addMember(this, "mLanguage", ZeProperty::kS32, &mLanguage, 2);
  list->addMember(this, "mBackgroundMove", ZeProperty::kBool, &mBackgroundMove);
  list->addMember(this, "mWindowSize", ZeProperty::kSize, &mWindowSize, 3);
  list->addMember(this, "mWindowRect", ZeProperty::kRect, &mWindowRect);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kPageEnd, "");
}

void sApp::createToolPage(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kPageBegin, kAppConfigPage);
  for (const Section& section : kSections) {
    bool any = false;
    // Looked for first because the page marker precedes the items; a section without items would
    // otherwise leave an empty page.
    for (u32 i = 0; i < mItemNum && !any; ++i) any = (mpItems[i]->mGroup & section.mMask) != 0;
    if (!any) continue;
    list->addMarker(this, ZeProperty::kPageBegin, section.mpName);
    for (u32 i = 0; i < mItemNum; ++i)
      if (mpItems[i]->mGroup & section.mMask) mpItems[i]->createToolForm(list);
    list->addMarker(this, ZeProperty::kPageEnd, "");
  }
  list->addMarker(this, ZeProperty::kPageEnd, "");
}

void sApp::Item::registerProperties(ZePropertyList* list) {
  const u16 attribute = ZeProperty::kAttrAccessor | ZeProperty::kAttrNotStored;
  switch (mKind) {
    case kItemSwitch:
      list->addAccessor<&Item::getBool, &Item::setBool>(this, getKey(), ZeProperty::kBool, attribute);
      return;
    case kItemFloat:
      list->addAccessor<&Item::getFloat, &Item::setFloat>(this, getKey(), ZeProperty::kF32, attribute);
      return;
    // Choices land here too and show their raw number; setInt refuses one that the table lacks.
    default:
      list->addAccessor<&Item::getValue, &Item::setInt>(this, getKey(), ZeProperty::kS32, attribute);
      return;
  }
}

void sApp::Item::createToolForm(ZePropertyList* list) {
  if (mKind != kItemChoice) {
    registerProperties(list);
    return;
  }
  list->addMarker(this, ZeProperty::kPageBegin, getKey());
  list->addAccessor<&Item::getChoiceText>(this, kAppChoiceValueName, ZeProperty::kCString,
                                          ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  // The event carries the choice's value, not its position in the table.
  for (u32 i = 0; mpChoices && mpChoices[i].mpText; ++i)
    list->addEvent32<&Item::setChoice>(this, mpChoices[i].mpText, mpChoices[i].mValue);
  list->addMarker(this, ZeProperty::kPageEnd, "");
}
