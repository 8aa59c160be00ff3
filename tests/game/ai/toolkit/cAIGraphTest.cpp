// AI search graph: the builders (iterator out-values, ordered pairs, arrays,
// properties, getters), rebuilds, owned objects, the refused links and
// counts, and the node's link access and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "game/ai/toolkit/cAIGraph.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/game/ai/toolkit/AIGraphTestSupport.h"

namespace cAIGraphTest {

using namespace AIGraphTestSupport;

// "from>to:cost/value" for every link, node by node in creation order.
std::string linkText(const cAIGraph& graph) {
  std::string text;
  for (u32 i = 0; graph.getNode(i); ++i) {
    const cAIGraph::Node& node = *graph.getNode(i);
    EXPECT_EQ(node.mID, i);
    u32 count = 0;
    for (const cAIGraph::Link* link = node.mpLink; link; link = link->mpNext, ++count)
      text += std::to_string(i) + ">" + std::to_string(link->mpTarget->mID) + ":" +
              std::to_string(int(link->mCost)) + "/" + std::to_string(link->mValue) + " ";
    EXPECT_EQ(count, node.mNumberOfLink);
  }
  return text;
}

// Sees what the builder hands in on each call and leaves new values behind.
class tiRecorder {
public:
  bool next(ZeObject* object, u32* cursor, u32* target, f32* cost, u32* value) {
    mSeen.push_back({*cursor, *target, *cost, *value});
    if (*cursor == 2) return false;
    *target = (*cursor + 1) % 3;
    *cost = f32(10 + *cursor);
    *value = 100 + *cursor;
    ++*cursor;
    return true;
  }
  struct Seen {
    u32 mCursor, mTarget;
    f32 mCost;
    u32 mValue;
  };
  std::vector<Seen> mSeen;
};

TEST(AIGraph, IteratorOutValuesStartAtZeroAndCarryBetweenCalls) {
  std::vector<ZeObject> objects(3);
  cAIGraph graph;
  graph.setNodeCount(3);
  for (u32 i = 0; i < 3; ++i) graph.setNode(&objects[i], i);
  tiRecorder recorder;
  graph.buildLinksByIterator(cAIGraph::IteratorCallback::bind<&tiRecorder::next>(&recorder));
  ASSERT_EQ(recorder.mSeen.size(), 9u);  // three calls per node
  for (u32 node = 0; node < 3; ++node) {
    const tiRecorder::Seen& first = recorder.mSeen[3 * node];
    EXPECT_EQ(first.mCursor + first.mTarget + first.mValue, 0u) << node;
    EXPECT_EQ(first.mCost, 0.0f);
    const tiRecorder::Seen& third = recorder.mSeen[3 * node + 2];
    EXPECT_EQ(third.mCursor, 2u);
    EXPECT_EQ(third.mTarget, 2u);
    EXPECT_EQ(third.mCost, 11.0f);
    EXPECT_EQ(third.mValue, 101u);
  }
  EXPECT_EQ(linkText(graph), "0>1:10/100 0>2:11/101 1>1:10/100 1>2:11/101 2>1:10/100 2>2:11/101 ");
  EXPECT_EQ(graph.getNode(0)->getLinkTarget(1), graph.getNode(2));
  EXPECT_EQ(graph.getNode(0)->getLinkTarget(2), nullptr);  // i equal to the count
}

// Links i to j when j = i + 1 or j = i - 2, cost i + j, value 10 i + j; the
// cost and value come in as 0 on every call.
class tiPairs {
public:
  explicit tiPairs(tiGraphTable* table) : mTable(table) {}
  bool link(ZeObject* from, ZeObject* to, f32* cost, u32* value) {
    EXPECT_EQ(*cost, 0.0f);
    EXPECT_EQ(*value, 0u);
    const u32 i = mTable->indexOf(from), j = mTable->indexOf(to);
    ++mCalls;
    if (j != i + 1 && j + 2 != i) return false;
    *cost = f32(i + j);
    *value = 10 * i + j;
    return true;
  }
  ZeObject* objectAt(u32 i) { return &mTable->mObject[i]; }
  tiGraphTable* mTable = nullptr;
  u32 mCalls = 0;
};

TEST(AIGraph, PairBuildersLinkOrderedPairsAndRebuildLikeAFreshBuild) {
  tiGraphTable table(4);
  tiPairs pairs{&table};
  const auto callback = cAIGraph::PairCallback::bind<&tiPairs::link>(&pairs);
  const char* expected = "0>1:1/1 1>2:3/12 2>0:2/20 2>3:5/23 3>1:4/31 ";
  cAIGraph fresh;
  ASSERT_TRUE(fresh.buildFromArray(table.mObject.data(), 4, sizeof(ZeObject) / 4, callback));
  EXPECT_EQ(pairs.mCalls, 12u);  // every ordered pair, never a node with itself
  EXPECT_EQ(linkText(fresh), expected);
  const cAIGraph::Node* nodes = fresh.mpNode.get();
  ASSERT_TRUE(fresh.buildFromArray(table.mObject.data(), 4, sizeof(ZeObject) / 4, callback));
  EXPECT_EQ(fresh.mpNode.get(), nodes);  // an equal count keeps the nodes
  EXPECT_EQ(linkText(fresh), expected);  // not the old links plus the new
  cAIGraph byGetter;
  ASSERT_TRUE(byGetter.buildFromGetter(cAIGraph::GetterCallback::bind<&tiPairs::objectAt>(&pairs), 4, callback));
  EXPECT_EQ(linkText(byGetter), expected);
  EXPECT_EQ(byGetter.findNode(&table.mObject[2]), byGetter.getNode(2));
  EXPECT_EQ(byGetter.findNode(nullptr), nullptr);
  // A count that differs makes new nodes.
  ASSERT_TRUE(fresh.buildFromArray(table.mObject.data(), 3, sizeof(ZeObject) / 4, callback));
  EXPECT_EQ(fresh.mNodeNum, 3u);
  EXPECT_EQ(linkText(fresh), "0>1:1/1 1>2:3/12 2>0:2/20 ");
}

// Counts its destructions.
class tiOwned : public ZeObject {
public:
  explicit tiOwned(u32* deaths) : mpDeaths(deaths) {}
  ~tiOwned() override { ++*mpDeaths; }
  u32* mpDeaths;
};

TEST(AIGraph, AnOwningGraphDeletesReplacedAndFinalObjects) {
  u32 deaths = 0;
  tiGraphTable table(2);
  tiPairs pairs{&table};
  {
    cAIGraph graph;
    graph.mOwnObject = 1;
    graph.setNodeCount(2);
    graph.setNode(new tiOwned(&deaths), 0);
    graph.setNode(new tiOwned(&deaths), 1);
    graph.setNode(graph.getNode(1)->mpObject, 1);  // the same object again stays
    EXPECT_EQ(deaths, 0u);
    graph.setNode(new tiOwned(&deaths), 1);
    EXPECT_EQ(deaths, 1u);
    // An equal count keeps the nodes and deletes their objects first.
    ASSERT_TRUE(graph.buildFromGetter(cAIGraph::GetterCallback::bind<&tiPairs::objectAt>(&pairs), 2,
                                      cAIGraph::PairCallback::bind<&tiPairs::link>(&pairs)));
    EXPECT_EQ(deaths, 3u);
    // The table's objects are not the graph's to delete: swap them out unowned.
    graph.mOwnObject = 0;
    for (u32 i = 0; i < 2; ++i) graph.setNode(new tiOwned(&deaths), i);
    graph.mOwnObject = 1;
  }
  EXPECT_EQ(deaths, 5u);
}

// Holds object pointers in a plain array and behind accessors.
class tiHolder : public ZeObject {
public:
  void registerProperties(ZePropertyList* list) override {
    list->addArray(this, "mItem", ZeProperty::kClassRef, mItem);
    list->addArrayAccessor<&tiHolder::getItem, nullptr, &tiHolder::getCount>(this, "Item", ZeProperty::kClassRef);
    list->addArray(this, "mStored", ZeProperty::kClassRef, mItem, ZeProperty::kAttrNotStored);
  }
  ZeObject* getItem(u32 i) { return mItem[i]; }
  u32 getCount() { return 3; }
  ZeObject* mItem[3] = {};
};

TEST(AIGraph, PropertyBuildTakesOnlyPlainArrays) {
  tiGraphTable table(3);
  tiHolder holder;
  for (u32 i = 0; i < 3; ++i) holder.mItem[i] = &table.mObject[2 - i];
  ZePropertyList list;
  holder.registerProperties(&list);
  tiPairs pairs{&table};
  const auto callback = cAIGraph::PairCallback::bind<&tiPairs::link>(&pairs);
  for (const char* refused : {"Item", "mStored"}) {
    cAIGraph graph;
    EXPECT_FALSE(graph.buildFromProperty(list.findByName(refused), callback)) << refused;
    EXPECT_EQ(graph.mNodeNum, 0u) << refused;
  }
  cAIGraph graph;
  ASSERT_TRUE(graph.buildFromProperty(list.findByName("mItem"), callback));
  ASSERT_EQ(graph.mNodeNum, 3u);
  EXPECT_EQ(graph.getNode(0)->mpObject, &table.mObject[2]);
  // Objects 2, 1, 0: object 2 links to object 0 (node 2), object 1 to 2 (node 0).
  EXPECT_EQ(graph.getNode(0)->getLinkTarget(0), graph.getNode(2));
  EXPECT_EQ(graph.getNode(1)->getLinkTarget(0), graph.getNode(0));
}

TEST(AIGraph, LinksPastTheCountOrToNoNodeAndOversizedGraphsAreRefused) {
  tiGraphTable table(3);
  for (u32 k = 0; k < 300; ++k) table.mEdge.push_back({0, 1 + k % 2, 1.0f, k});
  table.mEdge.push_back({1, 3, 1.0f, 0});  // no node 3
  table.mEdge.push_back({1, 2, 1.0f, 7});
  cAIGraph graph;
  table.build(graph);
  EXPECT_EQ(graph.getNode(0)->mNumberOfLink, 255u);
  EXPECT_EQ(graph.getNode(0)->getLink(254)->mValue, 254u);
  EXPECT_EQ(graph.getNode(1)->mNumberOfLink, 1u);
  EXPECT_EQ(graph.getRefusedLinkNum(), 45u + 1u);
  DiagnosticsCapture capture;
  EXPECT_FALSE(graph.setNodeCount(cAIGraph::kNodeMax + 1));
  EXPECT_NE(capture.take(), "");
  EXPECT_EQ(graph.mNodeNum, 3u);
  ASSERT_TRUE(graph.setNodeCount(cAIGraph::kNodeMax));
  EXPECT_EQ(graph.getNode(cAIGraph::kNodeMax - 1)->mID, 0xFFFFu);
}

TEST(AIGraph, NodePropertiesAndTheSearchCeiling) {
  cAIGraph::Node node;
  ZePropertyList list;
  node.registerProperties(&list);
  ASSERT_EQ(list.count(), 2u);
  EXPECT_STREQ(list.getAt(0)->mpName, "mID");
  EXPECT_EQ(list.getAt(0)->mType, 5u);
  EXPECT_EQ(list.getAt(0)->mAttribute, 1u);
  EXPECT_STREQ(list.getAt(1)->mpName, "mNumberOfLink");
  EXPECT_EQ(list.getAt(1)->mType, 4u);
  EXPECT_EQ(list.getAt(1)->mAttribute, 1u);
  cAIAStar_Share search;
  ZePropertyList searchList;
  search.registerProperties(&searchList);
  ASSERT_EQ(searchList.count(), 1u);
  EXPECT_EQ(searchList.getAt(0)->mType, 12u);
  EXPECT_EQ(searchList.findByName("mSecurityCost")->getF32(), 200.0f);
  EXPECT_EQ(search.mStepLimit, 256u);
}

}  // namespace cAIGraphTest
