// The per-id weapon classes: every class against its written-out resource
// table, the kind words and parents, the registration order, the kind bases'
// abstract records and the constructor values of the table.
#include "game/pawn/weapon/uWp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZeError.h"
#include "core/math/ZeCrc.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/weapon/cWpAction.h"
#include "game/pawn/weapon/uWeaponSub.h"
#include "game/pawn/weapon/uWpShellCommon.h"

namespace {

// A null mpPath marks a row that names a class but no file, which is a different case from an
// empty path.
struct ExpectedRow {
  const char* mpClass;
  const char* mpPath;
};
struct ExpectedClass {
  const char* mpName;
  const char* mpParent;
  const char* mpGroup;
  // The closing row is left out here, so a class with 16 rows listed must report 17 resources.
  std::vector<ExpectedRow> mRows;
};

// The included file is pasted between the braces, so it may hold only ExpectedClass initializers
// separated by commas. The list is built on the first call and lives until the program ends, so
// callers may keep references into it.
const std::vector<ExpectedClass>& expectedClasses() {
  static const std::vector<ExpectedClass> kClasses = {
#include "tests/game/pawn/weapon/uWpExpectedRows.inc"
  };
  return kClasses;
}

// The weapon id of a per-id class name ("uWp" and two hex digits); 0 for any other name.
u32 idOfName(const char* name) {
  // The length test guarantees exactly two characters after the prefix, so the loop below cannot
  // run past two digits.
  if (std::strlen(name) != 5 || std::strncmp(name, "uWp", 3) != 0) return 0;
  // Weapon ids start at 0x100, so a valid name never yields 0 and 0 can mean "not a per-id class".
  u32 id = 0x100;
  for (const char* c = name + 3; *c; ++c) {
    // Only lowercase digits count: "uWp2F" gives 0 where "uWp2f" gives an id.
    const char* digits = "0123456789abcdef";
    const char* at = std::strchr(digits, *c);
    if (!at) return 0;
    // Keeps the 0x100 and shifts the low digits up by one place. For "uWp2f" the id goes from
    // 0x100 to 0x102, then to 0x12f.
    id = (id & 0xF00) | ((id & 0xFF) << 4) | u32(at - digits);
  }
  return id;
}

struct UnitDeleter {
  void operator()(ZeObject* object) const { delete object; }
};
using WeaponPtr = std::unique_ptr<uWeapon, UnitDeleter>;

// A null record, a record that creates nothing and an object that is no uWeapon all give an empty
// pointer, so callers must test the result before using it.
WeaponPtr create(const ZeDTI* dti) {
  ZeObject* object = dti ? const_cast<ZeDTI*>(dti)->newInstance() : nullptr;
  uWeapon* weapon = object ? object->castTo<uWeapon>() : nullptr;
  // An object that fails the cast has no owner yet and would leak without this.
  if (object && !weapon) delete object;
  return WeaponPtr(weapon);
}

// A failed ASSERT leaves only this helper, so the calling test goes on with its next class. The
// count is checked first because the loop and the end row index the table by the expected size.
void expectRowsOf(uWeapon& weapon, const ExpectedClass& want) {
  ASSERT_EQ(weapon.getResourceCount(), u32(want.mRows.size() + 1));
  const uWork::ResourceRow* rows = weapon.getResourceTable();
  ASSERT_NE(rows, nullptr);
  for (size_t n = 0; n < want.mRows.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_STREQ(rows[n].mpClass->getName(), want.mRows[n].mpClass);
    // Null is replaced by a visible word on both sides, so a row without a path matches only
    // another such row, not one with an empty path.
    EXPECT_STREQ(rows[n].mpPath ? rows[n].mpPath : "(none)", want.mRows[n].mpPath ? want.mRows[n].mpPath : "(none)");
  }
  // The table ends with an empty, non-null path and the root class. Code that walks a table
  // without its count relies on this row.
  const uWork::ResourceRow& end = rows[want.mRows.size()];
  EXPECT_STREQ(end.mpPath, "");
  EXPECT_EQ(end.mpClass, &ZeDTI::root());
}

TEST(WeaponTable, EveryClassHasItsRecordParentAndResourceTable) {
  std::map<std::string, u32> groups;
  for (const ExpectedClass& want : expectedClasses()) {
    SCOPED_TRACE(want.mpName);
    // Counted before any check of the class, so the tally covers the expected list itself.
    ++groups[want.mpGroup];
    const u32 id = idOfName(want.mpName);
    const ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(id));
    ASSERT_NE(dti, nullptr);
    EXPECT_STREQ(dti->getName(), want.mpName);
    EXPECT_STREQ(dti->getParent()->getName(), want.mpParent);
    EXPECT_EQ(dti->getFlags(), 0);
    ASSERT_NE(wp_table::findSpec(id), nullptr);
    WeaponPtr weapon = create(dti);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->getDTI(), dti);
    expectRowsOf(*weapon, want);
  }
  // The group counts below add up to 123 as well. As each listed class must have a spec, a spec
  // added without an expected entry shows up here.
  EXPECT_EQ(wp_table::getSpecNum(), 123u);
  const std::map<std::string, u32> tally = {{"H17", 54}, {"H18", 2}, {"H16", 3}, {"P17", 13},
                                            {"P18", 5},  {"P19", 1}, {"P15", 8}, {"E15", 37}};
  EXPECT_EQ(groups, tally);
}

TEST(WeaponTable, SharedAndMissingRowsAsTheGameAsksForThem) {
  // The launchers of one model differ only in the shell they fire.
  const char* const launchers[] = {"uWp25", "uWp26", "uWp27"};
  const u32 shells[] = {0x140, 0x141, 0x142};
  WeaponPtr first = create(ZeDTI::findByName("uWp25", nullptr));
  ASSERT_NE(first, nullptr);
  for (u32 n = 0; n < 3; ++n) {
    WeaponPtr launcher = create(ZeDTI::findByName(launchers[n], nullptr));
    ASSERT_NE(launcher, nullptr);
    // The cast is unchecked and relies on these three classes deriving from uWpLauncher.
    EXPECT_EQ(static_cast<uWpLauncher*>(launcher.get())->mShellId, shells[n]);
    const uWork::ResourceRow* a = first->getResourceTable();
    const uWork::ResourceRow* b = launcher->getResourceTable();
    // Compares paths only, over rows 0 to 16, so a launcher table must have at least 17 rows.
    for (u32 row = 0; row < 17; ++row) EXPECT_STREQ(a[row].mpPath ? a[row].mpPath : "-", b[row].mpPath ? b[row].mpPath : "-");
    EXPECT_STREQ(b[0].mpPath, "pawn\\wp\\wp0c\\model\\wp0c00");
  }
  // Case kept as the files are named.
  WeaponPtr wp2f = create(ZeDTI::findById(0x07012F00));
  WeaponPtr wp5b = create(ZeDTI::findById(0x07015B00));
  ASSERT_TRUE(wp2f && wp5b);
  EXPECT_STREQ(wp2f->getResourceTable()[0].mpPath, "pawn\\wp\\wp2f\\model\\WP2F00");
  EXPECT_STREQ(wp5b->getResourceTable()[4].mpPath, "sound\\se\\wp\\se_wp5B");
  // A bare-handed weapon loads only the holder's motions.
  WeaponPtr wp00 = create(ZeDTI::findById(0x07010000));
  ASSERT_NE(wp00, nullptr);
  u32 withPath = 0;
  // The null test must come first: rows without a path are passed over and not counted, and only
  // the empty string of the end row stops the walk.
  for (const uWork::ResourceRow* row = wp00->getResourceTable(); row->mpPath == nullptr || row->mpPath[0]; ++row)
    withPath += row->mpPath != nullptr;
  EXPECT_EQ(withPath, 2u);
}

TEST(WeaponTable, KindBasesAreAbstractAndConcreteClassesCreate) {
  const struct {
    const ZeDTI* mpDti;
    const ZeDTI* mpParent;
  } bases[] = {
      {&uWpKnife::DTI, &uWeapon::DTI},     {&uWpStunrod::DTI, &uWeapon::DTI},    {&uWpShotGun::DTI, &uWeapon::DTI},
      {&uWpLauncher::DTI, &uWeapon::DTI},  {&uWpBow::DTI, &uWeapon::DTI},        {&uWpBomb::DTI, &uWeapon::DTI},
      {&uWpMine::DTI, &uWeapon::DTI},      {&uWpGunEmp::DTI, &uWeapon::DTI},     {&uWpGunEmpRide::DTI, &uWpGunEmp::DTI},
      {&uWpGunEmpJeep::DTI, &uWpGunEmp::DTI}, {&uWpShell::DTI, &uWeapon::DTI},
  };
  for (const auto& base : bases) {
    SCOPED_TRACE(base.mpDti->getName());
    EXPECT_TRUE(base.mpDti->isAbstract());
    EXPECT_EQ(base.mpDti->getParent(), base.mpParent);
    // A kind base takes its id from the CRC of its name with the top bit cleared, whereas the
    // per-id classes are found by a kind word such as 0x07010100.
    EXPECT_EQ(base.mpDti->getId(), ZeCrc::hashString(base.mpDti->getName()) & 0x7FFFFFFFu);
    EXPECT_EQ(const_cast<ZeDTI*>(base.mpDti)->newInstance(), nullptr);
  }
  // Unlike the kind bases above, this class can be created and has an id in the form of a weapon's
  // kind word.
  EXPECT_EQ(uWpShellCommon::DTI.getId(), 0x07012B00u);
  EXPECT_FALSE(uWpShellCommon::DTI.isAbstract());
  WeaponPtr knife = create(ZeDTI::findById(0x07010100));
  ASSERT_NE(knife, nullptr);
  EXPECT_NE(knife->castTo<uWpKnife>(), nullptr);
  WeaponPtr mine = create(ZeDTI::findById(0x07010A00));
  ASSERT_NE(mine, nullptr);
  EXPECT_NE(mine->castTo<uWpMine>(), nullptr);
  // The casts give the list a single element type. The objects are held as ZeObject because
  // create() would delete anything that is not a uWeapon.
  for (ZeDTI* helper : {static_cast<ZeDTI*>(&uWeaponSub::DTI), static_cast<ZeDTI*>(&uWeaponEnemySub::DTI),
                        static_cast<ZeDTI*>(&cWpActionSub::DTI)}) {
    std::unique_ptr<ZeObject, UnitDeleter> object(helper->newInstance());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getDTI(), helper);
  }
}

TEST(WeaponTable, ClassesRegisterUnderTheirKindInIdOrder) {
  const ZeDTI* const kinds[] = {&uWeapon::DTI, &uWpShell::DTI, &uWpLauncher::DTI, &uWpBomb::DTI};
  for (const ZeDTI* parent : kinds) {
    u32 last = 0;
    for (const ZeDTI* child = parent->getChild(); child; child = child->getNext()) {
      const u32 id = idOfName(child->getName());
      // Children that are not per-id weapons, such as the kind bases under uWeapon, give id 0 and
      // are skipped.
      if (!wp_table::findSpec(id)) continue;
      // Strictly greater, so a class registered twice fails as well as one out of order.
      EXPECT_GT(id, last) << child->getName();
      last = id;
    }
    // Shows that at least one weapon was seen; an empty child list would otherwise pass.
    EXPECT_NE(last, 0u) << parent->getName();
  }
  EXPECT_EQ(ZeDTI::getTakenIdCount(), 0u) << "no record of the program takes another's kind word";
}

TEST(WeaponTable, ConstructorValuesOfTheTable) {
  auto make = [](u32 id) { return create(ZeDTI::findById(uItem::kindWordOf(id))); };
  WeaponPtr wp0c = make(0x10c), wp0d = make(0x10d), wp35 = make(0x135), wp3a = make(0x13a);
  ASSERT_TRUE(wp0c && wp0d && wp35 && wp3a);
  auto* launcher0c = static_cast<uWpLauncher*>(wp0c.get());
  EXPECT_EQ(launcher0c->mShellId, 0x140u);
  EXPECT_EQ(launcher0c->mbMouseAim, 1);
  EXPECT_EQ(launcher0c->mbPartSwap, 0);
  for (uWeapon* weapon : {wp0d.get(), wp35.get()}) {
    auto* launcher = static_cast<uWpLauncher*>(weapon);
    // These two launchers share every value checked here except the shell.
    EXPECT_EQ(launcher->mShellId, weapon == wp0d.get() ? 0x144u : 0x14Cu);
    EXPECT_EQ(launcher->mNormalPart, 3u);
    EXPECT_EQ(launcher->mOffHandPart, 4u);
    EXPECT_EQ(launcher->mShownPart, 0u);
    EXPECT_EQ(launcher->mbPartSwap, 1);
    EXPECT_EQ(launcher->mbMouseAim, 0);
  }
  EXPECT_EQ(static_cast<uWpLauncher*>(wp3a.get())->mShellId, 0x14Eu);

  WeaponPtr wp34 = make(0x134);
  ASSERT_NE(wp34, nullptr);
  EXPECT_EQ(wp34->Enable, 1);
  for (u32 n = 0; n < uWeapon::kHeatColumnNum; ++n) {
    EXPECT_EQ(wp34->TimerUp[n], 0.0f);
    EXPECT_EQ(wp34->TimerDownOvh[n], 22.0f);
    EXPECT_EQ(wp34->TimerDownNml[n], 22.0f);
  }
  EXPECT_EQ(static_cast<uWp34*>(wp34.get())->mEffect[0], -1);
  EXPECT_EQ(static_cast<uWp34*>(wp34.get())->mChargeRate, 1.0f);

  // A weapon is an item: a class that sets no second word keeps the item's
  // damage group 32.
  constexpr u32 kItem = uItem::kHitCategory;
  const struct {
    u32 mId;
    u32 mWord[2];
    f32 mReload;
  } hitWords[] = {
      {0x150, {15, 16}, 0.3f}, {0x15f, {15, 16}, 0.3f}, {0x153, {0, kItem}, 0.3f}, {0x15e, {15, kItem}, 0.0f},
      {0x16c, {0xFFFF0DFF, 16}, 0.0f}, {0x154, {15, 16}, 0.0f}, {0x176, {15, 16}, 0.0f}, {0x101, {0, kItem}, 0.3f},
      {0x122, {0, kItem}, 0.3f},
  };
  for (const auto& c : hitWords) {
    // The trace prints the id in decimal, so 0x150 appears as 336.
    SCOPED_TRACE(c.mId);
    WeaponPtr weapon = make(c.mId);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->mHitSetGroup[0], c.mWord[0]);
    EXPECT_EQ(weapon->mHitSetGroup[1], c.mWord[1]);
    EXPECT_EQ(weapon->mHitEffectInterval, c.mReload);
  }
  WeaponPtr wp54 = make(0x154), wp76 = make(0x176), wp5b = make(0x15b);
  ASSERT_TRUE(wp54 && wp76 && wp5b);
  EXPECT_EQ(static_cast<uWp54*>(wp54.get())->mTimer, 6.5f);
  EXPECT_EQ(wp76->mScale.x, 0.85f);
  EXPECT_EQ(wp76->mScale.y, 0.85f);
  EXPECT_EQ(wp76->mScale.z, 0.85f);
  EXPECT_EQ(static_cast<uWp5b*>(wp5b.get())->mUVAdd, 0.4f);
  EXPECT_FALSE(wp5b->mHit.mDamageEnable);
}

// Collects the warning lines of the global sink while it lives.
class WarningCapture {
public:
  // The whole sink is copied before it is redirected, so the destructor can put back every field
  // at once.
  WarningCapture() : mSaved(ZeMessageSink::global()) {
    ZeMessageSink::global().mOutput[ZeMessageSink::kOutputWarning] = &collect;
    // The sink holds the address of this object's own vector, which is why copying is deleted.
    ZeMessageSink::global().mpUser[ZeMessageSink::kOutputWarning] = &mLines;
  }
  // Runs before mLines is destroyed, so the sink never points at a dead vector. Nested captures
  // must end in reverse order, or an older state comes back.
  ~WarningCapture() { ZeMessageSink::global() = mSaved; }
  WarningCapture(const WarningCapture&) = delete;
  WarningCapture& operator=(const WarningCapture&) = delete;
  const std::vector<std::string>& lines() const { return mLines; }

private:
  // Static so that it fits a plain function pointer; the vector arrives through the user argument.
  static void collect(const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); }
  ZeMessageSink mSaved;
  std::vector<std::string> mLines;
};

TEST(WeaponTable, AnIdWithoutAClassCreatesNothingWithOneDiagnostic) {
  EXPECT_EQ(ZeDTI::findById(uItem::kindWordOf(0x156)), nullptr);
  sItem items;
  // Starts after the lookup and the construction of the item manager, so only warnings from
  // createById are counted.
  WarningCapture warnings;
  EXPECT_EQ(items.createById(uItem::kKindItem, 0x156, 0, 0), nullptr);
  // Must stop the test on failure, since the next line reads the first entry.
  ASSERT_EQ(warnings.lines().size(), 1u);
  // The message has to name the full kind word: id 0x156 appears as 0x07015600.
  EXPECT_NE(warnings.lines()[0].find("0x07015600"), std::string::npos) << warnings.lines()[0];
}

}  // namespace
