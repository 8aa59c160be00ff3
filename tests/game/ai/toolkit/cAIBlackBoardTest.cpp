// The blackboard: expiry by age and with the writer unit, external messages,
// the write modes, deferred writes in posting order, refusals of messages
// already on the board, clearing, and posting from job threads while the
// frame thread moves.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"
#include "game/ai/toolkit/cAIBlackBoard.h"
#include "tests/core/DiagnosticsCapture.h"

namespace cAIBlackBoardTest {

// Messages may be made and deleted on several threads at once in the thread test at the end, so
// both counters are atomic.
std::atomic<int> gMade{0};
std::atomic<int> gDeleted{0};

// Counts its own construction and destruction, which lets a test tell a deletion by the board from
// a mere unlinking. With the default arguments it has no attribute bits and no writer, so neither
// age nor a dead unit removes it.
struct Message : cAIBlackBoardMessage {
  explicit Message(const char* name, u32 attr = 0, ZeObject* writer = nullptr) {
    mName = name;
    mMessageAttr = attr;
    setWriter(writer);
    ++gMade;
  }
  ~Message() override { ++gDeleted; }
};

class Board : public ::testing::Test {
protected:
  // The counters are shared by the whole program, so each fixture starts them from zero again.
  Board() { gMade = gDeleted = 0; }
  // Walks the list from head to tail and puts a comma after every name, the last one included, so
  // expected strings end in a comma.
  std::string names() const {
    std::string out;
    for (auto* m = mBoard.getFirstMessage(); m; m = static_cast<cAIBlackBoardMessage*>(m->mpNextPacket))
      out += std::string(m->mName.getText()) + ",";
    return out;
  }
  cAIBlackBoard mBoard{"BlackBoard"};
};

TEST_F(Board, MessagesExpireByAge) {
  struct Case {
    f32 lifeTime, dt;
    u32 expiresInMove;
  } cases[] = {{3.0f, 1.0f, 3}, {3.0f, 1.5f, 2}, {0.0f, 1.0f, 1}, {0.0f, 0.0f, 1}};
  // A message goes in the move that brings its age up to its life: 3.0 in steps of 1.5 takes two
  // moves. A life of zero ends in the first move, even when that move adds no time.
  for (const Case& c : cases) {
    auto* m = new Message("age");
    m->setLifeTime(c.lifeTime);
    EXPECT_TRUE(m->mMessageAttr & cAIBlackBoardMessage::kAttrLifeTime);
    ASSERT_TRUE(mBoard.appendMessage(m));
    u32 moves = 0;
    // The limit of 10 ends the loop if a message fails to expire. The message is looked up by name
    // because the board deletes it on expiry and m then dangles.
    while (mBoard.findMessage("age") && moves < 10) {
      mBoard.moveBy(c.dt);
      ++moves;
    }
    EXPECT_EQ(moves, c.expiresInMove) << c.lifeTime << " " << c.dt;
  }
  auto* kept = new Message("kept");  // no age bit: never expires by age
  mBoard.appendMessage(kept);
  mBoard.moveBy(100.0f);
  // The age is still added up without the age bit; it just isn't compared with a life.
  EXPECT_EQ(kept->mPassTime, 100.0f);
  EXPECT_EQ(mBoard.getMessageNum(), 1u);
}

TEST_F(Board, MessagesExpireWithTheirWriterUnit) {
  // Both bits are needed before a dead writer takes its message along; "onlyWith" has one of them
  // and stays although its unit is killed.
  constexpr u32 kBoth = cAIBlackBoardMessage::kAttrWithWriter | cAIBlackBoardMessage::kAttrWriterUnit;
  cUnit dying, living;
  dying.setState(cUnit::kStateKill);
  living.setState(cUnit::kStateActive);
  ZeObject object;
  auto* gone = new cUnit;
  mBoard.appendMessage(new Message("killed", kBoth, &dying));
  mBoard.appendMessage(new Message("onlyWith", cAIBlackBoardMessage::kAttrWithWriter, &dying));
  mBoard.appendMessage(new Message("living", kBoth, &living));
  mBoard.appendMessage(new Message("object", kBoth, &object));
  mBoard.appendMessage(new Message("deleted", kBoth, gone));
  mBoard.appendMessage(new Message("nobody", kBoth, nullptr));
  // Deleted after the append and before the move, so the message has to notice that a writer it
  // once had is gone. "nobody", which never had one, stays.
  delete gone;  // the handle reads null: not alive
  mBoard.moveBy(1.0f);
  EXPECT_EQ(names(), "onlyWith,living,object,nobody,");
  // A unit in the init state still counts as alive, so the second move removes nothing.
  living.setState(cUnit::kStateInit);
  mBoard.moveBy(1.0f);
  EXPECT_EQ(mBoard.getMessageNum(), 4u);
  EXPECT_EQ(gDeleted, 2);
}

TEST_F(Board, ExternalMessagesAreUnlinkedNotDeleted) {
  // Lives on the stack, so the board must not delete it; expiry may only take it off the list.
  Message external("e", cAIBlackBoardMessage::kAttrExternal | cAIBlackBoardMessage::kAttrLifeTime);
  mBoard.appendMessage(&external);
  mBoard.moveBy(1.0f);
  EXPECT_EQ(mBoard.getMessageNum(), 0u);
  EXPECT_EQ(gDeleted, 0);
  EXPECT_EQ(external.getBoard(), nullptr);
  // Without the age bit it stays on the board until the write below replaces it. It can be
  // appended again because expiry cleared its board pointer.
  external.mMessageAttr = cAIBlackBoardMessage::kAttrExternal;
  mBoard.appendMessage(&external);
  EXPECT_TRUE(mBoard.writeMessage(new Message("e"), cAIBlackBoard::kReplaceByName));  // replaces it
  EXPECT_EQ(gDeleted, 0);
  EXPECT_EQ(external.mpNextPacket, nullptr);
  mBoard.appendMessage(new Message("x"));
  Message external2("f", cAIBlackBoardMessage::kAttrExternal);
  mBoard.appendMessage(&external2);
  // The list holds the owned "e" and "x" and the external "f". Clearing also has to unlink "f", or
  // the board would keep a pointer to a local that ends with this test.
  mBoard.clear();
  EXPECT_EQ(gDeleted, 2);  // the two owned ones
  EXPECT_EQ(external2.getBoard(), nullptr);
}

TEST_F(Board, WriteModesReplaceInPlaceOrAppend) {
  ZeObject me, other;
  mBoard.writeMessage(new Message("a", 0, &me), cAIBlackBoard::kReplaceByName);  // none yet: appends
  mBoard.appendMessage(new Message("b", 0, &me));
  mBoard.appendMessage(new Message("a", 0, &other));
  mBoard.appendMessage(new Message("c"));
  auto* replacement = new Message("a", 0, &other);
  // The match is by name alone: the first "a" was written by me and its replacement comes from
  // other, yet it takes over the head position.
  mBoard.writeMessage(replacement, cAIBlackBoard::kReplaceByName);  // the first "a" only, in place
  EXPECT_EQ(names(), "a,b,a,c,");
  EXPECT_EQ(mBoard.getFirstMessage(), replacement);
  EXPECT_EQ(gDeleted, 1);
  // There is a "b" already, but me wrote it, so name and writer together find no match and the
  // message goes to the tail.
  mBoard.writeMessage(new Message("b", 0, &other), cAIBlackBoard::kReplaceByNameAndWriter);  // another writer
  EXPECT_EQ(names(), "a,b,a,c,b,");
  auto* last = new Message("b", 0, &other);
  mBoard.writeMessage(last, cAIBlackBoard::kReplaceByNameAndWriter);
  EXPECT_EQ(mBoard.getLastMessage(), last);
  EXPECT_EQ(gDeleted, 2);
  mBoard.writeMessage(new Message("c"), 7);  // any other mode appends
  EXPECT_EQ(mBoard.countMessages("c"), 2u);
  EXPECT_EQ(mBoard.countMessages("A"), 0u) << "names are case-sensitive";
  // The one "a" that me wrote was replaced above, and the two left on the board both belong to
  // other.
  EXPECT_EQ(mBoard.findMessageOfWriter("a", &me), nullptr);
  EXPECT_EQ(mBoard.findMessageOfWriter("b", &me)->getWriterId(), &me);
  EXPECT_FALSE(mBoard.writeMessage(nullptr, 1));
  EXPECT_FALSE(mBoard.appendMessage(nullptr));
  EXPECT_FALSE(mBoard.postWrite(nullptr, 1));
}

TEST_F(Board, FindsAndCollectsByClass) {
  mBoard.appendMessage(new Message("m"));
  mBoard.appendMessage(new Message("m"));
  mBoard.appendMessage(new Message("n"));
  EXPECT_NE(mBoard.findMessageAs("m", &cAIBlackBoardMessage::DTI), nullptr);
  // The name matches but the class doesn't, so the lookup gives null.
  EXPECT_EQ(mBoard.findMessageAs("m", &cAIBlackBoard::DTI), nullptr);
  ZeObject nobody;
  // A null writer is a real search key here: it matches messages that were written without one.
  EXPECT_EQ(mBoard.findMessageOfWriterAs("m", nullptr, &cAIPacket::DTI), mBoard.getFirstMessage());
  EXPECT_EQ(mBoard.findMessageOfWriterAs("m", &nobody, &cAIPacket::DTI), nullptr);
  cAIBlackBoardMessage* out[4] = {};
  EXPECT_EQ(mBoard.collectMessages(out, 4, "m", &cAIPacket::DTI), 2u);
  // The count stops at the room in the array, so the result is the number stored, not the number
  // of matches.
  EXPECT_EQ(mBoard.collectMessages(out, 1, "m", &cAIPacket::DTI), 1u);
  EXPECT_EQ(mBoard.collectMessages(nullptr, 4, "m", &cAIPacket::DTI), 0u);
  auto* middle = mBoard.getFirstMessage()->mpNextPacket;
  // Unlinking hands the message back to the caller, which is why the test deletes it itself.
  mBoard.unlinkMessage(static_cast<cAIBlackBoardMessage*>(middle));
  EXPECT_EQ(names(), "m,n,");
  delete middle;
}

TEST_F(Board, PostedWritesApplyAfterExpiryInPostingOrder) {
  auto* old = new Message("p");
  old->setLifeTime(0.0f);
  mBoard.appendMessage(old);
  auto* first = new Message("p");
  auto* second = new Message("p");
  // With a life of zero this message shows the order inside a move. If posts were applied before
  // expiry, it would be gone in the same move and the board would end up empty.
  second->setLifeTime(0.0f);
  EXPECT_TRUE(mBoard.postWrite(first, cAIBlackBoard::kReplaceByName));
  EXPECT_TRUE(mBoard.postWrite(second, cAIBlackBoard::kReplaceByName));
  EXPECT_EQ(mBoard.getRequestNum(), 2u);
  EXPECT_EQ(mBoard.getMessageNum(), 1u) << "nothing applied before the move";
  mBoard.moveBy(1.0f);
  // The old one expired first; the first post appended, the second replaced it.
  EXPECT_EQ(mBoard.getFirstMessage(), second);
  EXPECT_EQ(mBoard.getMessageNum(), 1u);
  EXPECT_EQ(mBoard.getRequestNum(), 0u);
  // The expired old message and the first post, which the second replaced.
  EXPECT_EQ(gDeleted, 2);
  mBoard.moveBy(1.0f);  // now its age counts
  EXPECT_EQ(mBoard.getMessageNum(), 0u);
}

TEST_F(Board, MessagesAlreadyOnTheBoardAreRefused) {
  DiagnosticsCapture diagnostics;
  auto* m = new Message("twice");
  ASSERT_TRUE(mBoard.appendMessage(m));
  EXPECT_FALSE(mBoard.appendMessage(m));
  EXPECT_FALSE(mBoard.writeMessage(m, cAIBlackBoard::kReplaceByName));
  // The refusal comes at posting time, not in the next move, and the message stays with the board
  // that has it.
  EXPECT_FALSE(mBoard.postWrite(m, cAIBlackBoard::kAppend));
  EXPECT_EQ(mBoard.getMessageNum(), 1u);
  // The captured text must name the refusing method and the message in quotes.
  const std::string text = diagnostics.take();
  EXPECT_NE(text.find("postWrite"), std::string::npos);
  EXPECT_NE(text.find("\"twice\""), std::string::npos);
  cAIBlackBoard other;
  EXPECT_FALSE(other.appendMessage(m)) << "nor taken by another board";
}

TEST_F(Board, ClearAndDestructionDeletePendingMessagesToo) {
  // Declared outside the inner block so that it outlives the board that was given its address.
  Message external("x", cAIBlackBoardMessage::kAttrExternal);
  {
    cAIBlackBoard board;
    board.appendMessage(new Message("on"));
    board.postWrite(new Message("pending"), 0);
    board.postWrite(&external, 0);
    board.clear();
    EXPECT_EQ(board.getMessageNum(), 0u);
    EXPECT_EQ(board.getRequestNum(), 0u);
    // "on" and "pending" are deleted; the external post is dropped from the queue without being
    // deleted.
    EXPECT_EQ(gDeleted, 2);
    // One message in the queue and one on the list, so the destructor has both kinds to delete.
    board.postWrite(new Message("left"), 0);
    board.appendMessage(new Message("left"));
  }
  EXPECT_EQ(gDeleted, 4);
  // Five made and four deleted: the external one is still alive here.
  EXPECT_EQ(gMade, 5);
}

TEST_F(Board, ThePropertyListShowsTheMessages) {
  mBoard.appendMessage(new Message("a"));
  mBoard.appendMessage(new Message("b"));
  ZePropertyList list;
  mBoard.registerProperties(&list);
  ZeProperty* num = list.findByName("DataNum");
  ZeProperty* data = list.findByName("Data");
  ASSERT_NE(num, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(num->getU32(), 2u);
  EXPECT_EQ(data->getCount(), 2u);
  // The index picks the element that the following getObject reads.
  data->mIndex = 1;
  EXPECT_EQ(data->getObject(), mBoard.getLastMessage());
  data->mIndex = 0;
  EXPECT_TRUE(data->setObject(new Message("c")));  // the writer appends at the tail, whatever the index
  EXPECT_EQ(names(), "a,b,c,");
  Message probe("w");
  ZePropertyList messageProperties;
  probe.registerProperties(&messageProperties);
  ZeProperty* writer = messageProperties.findByName("mWriterId");
  ASSERT_NE(writer, nullptr);
  EXPECT_TRUE(writer->mAttribute & ZeProperty::kAttrNotStored);
  EXPECT_NE(messageProperties.findByName("mLifeTime"), nullptr);
}

// Eight job threads post (modes 0, 1 and 2) and write directly with the list
// lock on, while the frame thread moves; every message ends on the board or
// is deleted, once.
TEST(BoardThreads, PostsAndLockedWritesWhileTheFrameMoves) {
  // There is no fixture here, so the counters are reset by hand.
  gMade = gDeleted = 0;
  constexpr u32 kThreads = 8, kWrites = 300;
  // Declared before the inner block so that the writers outlive the board and its messages.
  ZeObject writers[kThreads];
  std::atomic<u32> running{kThreads};
  {
    cAIBlackBoard board("BlackBoard");
    // Set before the first thread starts, because direct writes change the list that moveBy is
    // walking on the frame thread.
    board.mListLock = 1;
    std::vector<std::thread> jobs;
    for (u32 t = 0; t < kThreads; ++t)
      jobs.emplace_back([&, t] {
        static const char* kNames[] = {"alpha", "beta", "gamma"};
        for (u32 i = 0; i < kWrites; ++i) {
          auto* m = new Message(kNames[(t + i) % 3], 0, &writers[t]);
          // The life is set before the message is handed over, since the board may delete it at
          // any time afterwards. Only odd i get one, from 0.0 to 0.4, so messages written
          // directly, where i is a multiple of 4, have no age limit.
          if (i % 2) m->setLifeTime(f32(i % 5) * 0.1f);
          const u32 mode = i % 3;
          if (i % 4 == 0)
            board.writeMessage(m, mode);
          else
            board.postWrite(m, mode);
        }
        --running;
      });
    while (running.load() > 0) board.moveBy(0.1f);
    // The counter drops to zero slightly before the threads end, and destroying a thread that has
    // not been joined would terminate the program.
    for (std::thread& job : jobs) job.join();
    // Jobs may have posted after the last move of the loop; one more move applies what is left in
    // the queue.
    board.moveBy(0.0f);
    EXPECT_EQ(board.getRequestNum(), 0u);
    // A lost message would make the sum too small and one deleted twice would make it too large.
    // In all, 8 * 300 = 2400 are made.
    EXPECT_EQ(int(board.getMessageNum()) + gDeleted.load(), gMade.load());
  }
  EXPECT_EQ(gMade.load(), int(kThreads * kWrites));
  EXPECT_EQ(gDeleted.load(), gMade.load());
}

}  // namespace cAIBlackBoardTest
