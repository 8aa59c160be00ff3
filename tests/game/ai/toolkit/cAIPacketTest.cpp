// Packets, the fixed packet list, the packet queue and the world interface:
// construction defaults, removal by place, class and name, look-ups, the
// queue's ownership rule and the 32-slot limit of the property lists.
#include <gtest/gtest.h>

#include <string>

#include "core/object/ZePropertyList.h"
#include "game/ai/toolkit/cAIPacket.h"
#include "game/ai/toolkit/cAIWorldInterface.h"
#include "tests/core/DiagnosticsCapture.h"

namespace cAIPacketTest {

// Counts its own destruction, so ownership shows.
struct CountedPacket : cAIPacket {
  // The counter belongs to the test and must outlive the packet, so tests declare it first.
  explicit CountedPacket(int* deaths, const char* name = "none") : mpDeaths(deaths) { mName = name; }
  // Packets on the stack count here too when their scope ends. The tests therefore compare the
  // counter while those packets are still alive, and any increase comes from the container under
  // test.
  ~CountedPacket() override { ++*mpDeaths; }
  int* mpDeaths;
};

// Derives from the input module, so searches for that class or for its base
// cAIWorldInterfaceModule find it.
struct CountedModule : cAIWorldInterfaceInputModule {
  explicit CountedModule(int* deaths, const char* name) : mpDeaths(deaths) { mName = name; }
  ~CountedModule() override { ++*mpDeaths; }
  int* mpDeaths;
};

TEST(AIPacket, NewPacketsAndModulesCarryTheirDefaults) {
  cAIPacket packet;
  EXPECT_STREQ(packet.mName.getText(), "none");
  EXPECT_EQ(packet.mPayload.mType, 0u);
  EXPECT_STREQ(packet.mPayload.mpName, "");
  EXPECT_EQ(packet.mPayload.mpValue, nullptr);
  ZePropertyList list;
  packet.registerProperties(&list);
  // Stops the test before getAt() is asked for an entry that is not there.
  ASSERT_EQ(list.count(), 4u);
  EXPECT_STREQ(list.getAt(0)->mpName, "mName");
  EXPECT_EQ(list.getAt(0)->mType, 14u);
  EXPECT_EQ(list.getAt(1)->mType, 0u);  // the payload description itself
  EXPECT_STREQ(list.getAt(2)->mpName, "mpNextPacket");
  EXPECT_EQ(list.getAt(3)->mAttribute, 2u);
  cAIPacketList packets;
  // The slot and the count are set by hand. The list is declared after the packet, so it is gone
  // before the packet is.
  packets.mpList[0] = &packet;
  packets.mNumberOfPacket = 1;
  EXPECT_EQ(packets.findByType(0), &packet);
  EXPECT_EQ(packets.findByType(6), nullptr);

  // The casts give the three pointers one type, without which the braced list could not be looped
  // over. Deleting them through the base pointer relies on its virtual destructor.
  for (cAIWorldInterfaceModule* module :
       {new cAIWorldInterfaceModule, static_cast<cAIWorldInterfaceModule*>(new cAIWorldInterfaceInputModule),
        static_cast<cAIWorldInterfaceModule*>(new cAIWorldInterfaceOutputModule)}) {
    EXPECT_TRUE(module->mName.isEmpty());
    EXPECT_EQ(module->mAttribute, 1u);
    EXPECT_STREQ(module->mPacket.mName.getText(), "none");
    delete module;
  }
}

TEST(AIPacket, RemovingEntryZeroShiftsTheRest) {
  int deaths = 0;
  CountedPacket a(&deaths, "A"), b(&deaths, "B"), c(&deaths, "C"), d(&deaths, "D");
  cAIPacketList packets;
  cAIPacket* all[] = {&a, &b, &c, &d};
  for (u32 i = 0; i < 4; ++i) packets.mpList[i] = all[i];
  packets.mNumberOfPacket = 4;
  packets.removeAt(0);
  EXPECT_EQ(packets.getPacketNum(), 3u);
  EXPECT_EQ(packets.mpList[0], &b);
  EXPECT_EQ(packets.mpList[2], &d);
  // B, C and D have moved to slots 0 to 2, and the slot left over at the end is nulled.
  EXPECT_EQ(packets.mpList[3], nullptr);
  packets.removeAt(3);  // past the count: nothing
  EXPECT_EQ(packets.getPacketNum(), 3u);
  EXPECT_EQ(deaths, 0) << "the list owns nothing";

  cAIWorldInterface world;
  const char* names[] = {"A", "B", "C", "D"};
  for (u32 i = 0; i < 4; ++i) world.mpModuleList[i] = new CountedModule(&deaths, names[i]);
  world.mNumberOfModule = 4;
  EXPECT_TRUE(world.removeModuleAt(0));
  // Unlike the packet list, the interface deletes what it removes. The four packets are still
  // alive, so this one death is module "A".
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(world.getModuleNum(), 3u);
  EXPECT_STREQ(world.mpModuleList[0]->mName.getText(), "B");
  EXPECT_EQ(world.mpModuleList[3], nullptr);
  // Index 3 was valid before the removal but now equals the count.
  EXPECT_FALSE(world.removeModuleAt(3));
}

TEST(AIPacket, NamesIgnoreCaseButNotLength) {
  int deaths = 0;
  CountedPacket move(&deaths, "Move"), none(&deaths, "");
  cAIPacketList packets;
  packets.mpList[0] = &move;
  packets.mpList[1] = &none;
  packets.mNumberOfPacket = 2;
  EXPECT_EQ(packets.findByName("mOVE"), &move);
  EXPECT_EQ(packets.findByName("Moves"), nullptr);
  // Null is treated as the empty name and finds the unnamed packet, not nothing.
  EXPECT_EQ(packets.findByName(nullptr), &none);
  EXPECT_EQ(packets.findByName(""), &none);

  cAIWorldInterface world;
  world.mpModuleList[0] = new CountedModule(&deaths, "Sight");
  world.mpModuleList[1] = new cAIWorldInterfaceOutputModule;
  world.mNumberOfModule = 2;
  EXPECT_EQ(world.findModuleByName("SIGHT"), world.mpModuleList[0]);
  EXPECT_EQ(world.findModuleByName("Sights"), nullptr);
  EXPECT_EQ(world.findModuleByName(""), world.mpModuleList[1]);  // the unnamed one
  EXPECT_EQ(world.findModuleByClass(&cAIWorldInterfaceOutputModule::DTI), world.mpModuleList[1]);
  // Both modules derive from this class, so the lower slot wins.
  EXPECT_EQ(world.findModuleByClass(&cAIWorldInterfaceModule::DTI), world.mpModuleList[0]);
  EXPECT_FALSE(world.removeModuleByName("Sights"));
  EXPECT_TRUE(world.removeModuleByName("sight"));
  EXPECT_EQ(deaths, 1);
  // Only the output module is left, and it is not an input module. The failed call must leave it
  // in place for the next line.
  EXPECT_FALSE(world.removeModuleByClass(&cAIWorldInterfaceInputModule::DTI));
  EXPECT_TRUE(world.removeModuleByClass(&cAIWorldInterfaceOutputModule::DTI));
  EXPECT_EQ(world.getModuleNum(), 0u);
  world.mpModuleList[0] = new CountedModule(&deaths, "Left");
  world.mNumberOfModule = 1;  // destroyed with the interface
}

TEST(AIPacket, QueueChainsAndOwnsOnlyWithAutoDelete) {
  int deaths = 0;
  cAIPacketQueue queue;
  // On the stack, with mAutoDelete left at its default: neither pop() nor clear() may delete it.
  CountedPacket one(&deaths);
  queue.push(&one);
  EXPECT_EQ(queue.getHead(), &one);
  EXPECT_EQ(queue.pop(), &one);
  // Taking the only packet has to reset both ends, or the tail would still point at a packet the
  // queue no longer holds.
  EXPECT_EQ(queue.getHead(), nullptr);
  EXPECT_EQ(queue.getTail(), nullptr);
  EXPECT_EQ(queue.pop(), nullptr);
  CountedPacket a(&deaths), b(&deaths);
  a.mpNextPacket = &b;  // a stale link is cut on push
  queue.push(&a);
  EXPECT_EQ(a.mpNextPacket, nullptr);
  queue.push(&b);
  // Set by hand, so that clear() has a back link to cut whatever push() left there.
  b.mpPrevPacket = &a;
  EXPECT_EQ(queue.getTail(), &b);
  queue.clear();
  // clear() unlinks the packets without deleting them, as the checks on their links below need
  // them alive.
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(a.mpNextPacket, nullptr);
  EXPECT_EQ(b.mpPrevPacket, nullptr);
  {
    cAIPacketQueue owning;
    // The two packets pushed here are never popped, so the queue's destructor has to delete them.
    owning.mAutoDelete = 1;
    owning.push(new CountedPacket(&deaths));
    owning.push(new CountedPacket(&deaths));
  }
  // Only the two allocated packets have died. The three on the stack last until the test ends.
  EXPECT_EQ(deaths, 2);
}

TEST(AIPacket, PropertyCountsPastThirtyTwoAreRefused) {
  DiagnosticsCapture diagnostics;
  cAIPacketList packets;
  ZePropertyList list;
  packets.registerProperties(&list);
  ZeProperty* count = list.findByName("mNumberOfPacket");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->mType, 6u);
  // 32 equals the number of slots and is the largest count accepted. 33 is then refused, not cut
  // down: the count stays as it was and the refusal is counted.
  count->setU32(32);
  EXPECT_EQ(packets.getPacketNum(), 32u);
  count->setU32(33);
  EXPECT_EQ(packets.getPacketNum(), 32u);
  EXPECT_EQ(packets.getRefusedCount(), 1u);
  ZeProperty* slots = list.findByName("mpList");
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots->getCount(), 32u);

  cAIWorldInterface world;
  ZePropertyList worldList;
  world.registerProperties(&worldList);
  worldList.findByName("mNumberOfModule")->setU32(40);
  // Refusing 40 leaves the earlier count of 0, where clamping would have given 32.
  EXPECT_EQ(world.getModuleNum(), 0u);
  EXPECT_EQ(world.getRefusedCount(), 1u);
  EXPECT_NE(diagnostics.take().find("refused"), std::string::npos);
}

}  // namespace cAIPacketTest
