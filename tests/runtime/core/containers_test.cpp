/*
 * Checks linked lists and the node trees built on them, first in fixed scenarios and then with
 * random operations compared to plain models. List items and model nodes enter an id in a live set
 * when constructed and take it out when destroyed, so a deletion shows as a change of the set.
 * Small helpers turn a list or a walk into a vector that can be compared whole. Each random step
 * applies one operation to the real objects and to the model, then checks that both agree. At the
 * end the models destroy their containers first, then what no container owned, and expect the live
 * set to be empty.
 */
#include "quor/containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "quor/status.h"
#include "runtime/core/containers.h"

namespace runtime_core_containers_test {

using quor::cZqForest;
using quor::cZqList;
using quor::cZqListItem;
using quor::cZqTreeNode;
using quor::kItemNotOwned;
using quor::kItemPinned;

// A list item or tree node (Base, constructed from arg) that reports its life into a set of live
// ids.
template <class Base, class Arg>
class Tracked : public Base {
 public:
  // The set is borrowed and must outlive the object, whose destructor writes to it. The default
  // argument gives a list item no flags and a tree node no parent.
  Tracked(int id, std::set<int>* live, Arg arg = Arg()) : Base(arg), id_(id), live_(live) {
    live_->insert(id);
  }
  // This runs before the base destructor, so the id is gone by the time the item leaves its list.
  ~Tracked() override { live_->erase(id_); }
  int id() const { return id_; }

 private:
  int id_;
  std::set<int>* live_;
};

using Item = Tracked<cZqListItem, u32>;

// The cast is unchecked, so the helpers built on it may be given only lists whose items are of
// type Item.
int IdOf(const cZqListItem* item) { return static_cast<const Item*>(item)->id(); }

// Follows the Next links, while Backward follows the Prev links. Comparing both detects a
// neighbour that was joined in one direction only.
std::vector<int> Forward(const cZqList& list) {
  std::vector<int> ids;
  for (cZqListItem* i = list.First(); i; i = i->Next()) ids.push_back(IdOf(i));
  return ids;
}

std::vector<int> Backward(const cZqList& list) {
  std::vector<int> ids;
  for (cZqListItem* i = list.Last(); i; i = i->Prev()) ids.push_back(IdOf(i));
  return ids;
}

// Chain A as FindItem walks it: from the last item backwards.
std::vector<int> SearchOrder(const cZqList& list) {
  // The predicate refuses each item, so FindItem has to visit the whole list and return null. The
  // vector travels through the context pointer because the lambda captures nothing.
  std::vector<int> ids;
  EXPECT_EQ(list.FindItem(
                [](cZqListItem* i, void* c) {
                  static_cast<std::vector<int>*>(c)->push_back(IdOf(i));
                  return false;
                },
                &ids),
            nullptr);
  return ids;
}

// The argument is a copy, so the caller's vector keeps its order.
std::vector<int> Reversed(std::vector<int> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// The live set belongs to the fixture and so outlives the lists, which are locals of the test
// bodies and delete their items when they go.
class ListTest : public ::testing::Test {
 protected:
  Item* New(int id, u32 flags = 0) { return new Item(id, &live_, flags); }
  std::set<int> live_;
};

TEST_F(ListTest, AppendNumbersItemsAndUnlinkJoinsNeighbours) {
  cZqList list;
  Item* a = New(1);
  Item* b = New(2);
  Item* c = New(3);
  for (Item* i : {a, b, c}) EXPECT_EQ(list.Append(i), ZQ_OK);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(b->Index(), 2);
  EXPECT_EQ(c->Index(), 3);
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Serial(), 3u);
  EXPECT_EQ(c->Owner(), &list);

  b->Unlink();
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Removals(), 1u);
  EXPECT_EQ(b->Owner(), nullptr);
  EXPECT_EQ(b->Index(), -1);
  EXPECT_EQ(b->Next(), nullptr);
  EXPECT_EQ(b->Prev(), nullptr);
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(Backward(list), (std::vector<int>{3, 1}));
  EXPECT_EQ(SearchOrder(list), (std::vector<int>{3, 1}));

  EXPECT_EQ(list.Append(b), ZQ_OK);
  // Indices come from the serial number, not from the count: the list holds two items at this
  // moment, yet the item gets 4 because three were handed out before.
  EXPECT_EQ(b->Index(), 4);
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 3, 2}));
  // Appending null succeeds and changes nothing.
  EXPECT_EQ(list.Append(nullptr), ZQ_OK);
  EXPECT_EQ(list.Count(), 3u);
}

TEST_F(ListTest, DeleteAllDeletesLastFirstAndSparesItemsItDoesNotOwn) {
  std::vector<int> order;
  // Records the order of destruction, which a set of live ids cannot show.
  class Logged : public cZqListItem {
   public:
    Logged(int id, std::vector<int>* log, u32 flags = 0) : cZqListItem(flags), id_(id), log_(log) {}
    ~Logged() override { log_->push_back(id_); }

   private:
    int id_;
    std::vector<int>* log_;
  };
  cZqList list;
  // This item lives on the stack, so it must carry kItemNotOwned or the list would delete it.
  Logged keep(2, &order, kItemNotOwned);
  list.Append(new Logged(1, &order));
  list.Append(&keep);
  list.Append(new Logged(3, &order));
  EXPECT_EQ(list.DeleteAll(1), ZQ_OK);
  // Deletion runs from the tail: 3, then 1. Item 2 is unlinked on the way and not deleted.
  EXPECT_EQ(order, (std::vector<int>{3, 1}));
  EXPECT_EQ(keep.Owner(), nullptr);
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  // The argument 1 resets the counters, so the removals read 0 and the next item is numbered 1
  // again.
  EXPECT_EQ(list.Removals(), 0u);

  list.Append(&keep);
  EXPECT_EQ(keep.Index(), 1);
  keep.Unlink();
}

TEST_F(ListTest, AppendMovesAnItemBetweenLists) {
  cZqList from, to;
  Item* a = New(1);
  Item* b = New(2);
  from.Append(a);
  from.Append(b);
  EXPECT_EQ(to.Append(a), ZQ_OK);
  EXPECT_EQ(from.Count(), 1u);
  // A move counts as a removal in the list the item leaves and takes a fresh index in the one it
  // joins.
  EXPECT_EQ(from.Removals(), 1u);
  EXPECT_EQ(to.Count(), 1u);
  EXPECT_EQ(a->Owner(), &to);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(Forward(from), (std::vector<int>{2}));

  // Appending to its own list moves it to the tail with a new index.
  to.Append(New(3));
  EXPECT_EQ(to.Append(a), ZQ_OK);
  EXPECT_EQ(Forward(to), (std::vector<int>{3, 1}));
  // In this list the item first had index 1 and item 3 took 2, so the second append gives it 3.
  EXPECT_EQ(a->Index(), 3);
  EXPECT_EQ(to.Removals(), 1u);
}

TEST_F(ListTest, RemoveItemRefusesItemsThatAreNotItsOwn) {
  cZqList mine, other;
  Item* a = New(1);
  Item* b = New(2);
  // A stack object that is linked nowhere; if the list accepted and deleted it, the heap would be
  // corrupted.
  Item free_item(3, &live_);
  mine.Append(a);
  other.Append(b);
  EXPECT_EQ(mine.RemoveItem(b), ZQ_NOT_THIS_LIST_ITEM);
  // The refusal must leave the item linked in its real list.
  EXPECT_EQ(b->Owner(), &other);
  EXPECT_EQ(other.Count(), 1u);
  // A free item is not this list's either: it must not be deleted.
  EXPECT_EQ(mine.RemoveItem(&free_item), ZQ_NOT_THIS_LIST_ITEM);
  EXPECT_TRUE(live_.count(3));
  EXPECT_EQ(mine.RemoveItem(nullptr), ZQ_OK);

  // For an item of its own, RemoveItem unlinks and deletes, and counts one removal.
  EXPECT_EQ(mine.RemoveItem(a), ZQ_OK);
  EXPECT_FALSE(live_.count(1));
  EXPECT_EQ(mine.Count(), 0u);
  EXPECT_EQ(mine.Removals(), 1u);
}

TEST_F(ListTest, FindItemReturnsTheLastMatch) {
  cZqList list;
  // The search starts at 4, which is even, and stops at 3, so 1 is not reached although it matches
  // too.
  for (int id : {1, 2, 3, 4}) list.Append(New(id));
  auto is_odd = [](cZqListItem* i, void*) { return IdOf(i) % 2 == 1; };
  cZqListItem* found = list.FindItem(is_odd, nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(IdOf(found), 3);
  EXPECT_EQ(list.FindItem([](cZqListItem*, void*) { return false; }, nullptr), nullptr);
}

TEST_F(ListTest, PinnedItemStaysAndIsNeverDeletedWhileLinked) {
  cZqList list, other;
  Item* before = New(1);
  Item* pinned = New(2, kItemPinned);
  Item* after = New(3);
  list.Append(before);
  EXPECT_EQ(list.Append(pinned), ZQ_OK);  // a free pinned item may be linked
  list.Append(after);

  // For a pinned item Unlink does nothing: owner, index and both neighbours stay.
  pinned->Unlink();
  EXPECT_EQ(pinned->Owner(), &list);
  EXPECT_EQ(pinned->Index(), 2);
  EXPECT_EQ(pinned->Prev(), before);
  EXPECT_EQ(pinned->Next(), after);

  EXPECT_EQ(list.RemoveItem(pinned), ZQ_NOT_THIS_LIST_ITEM);
  EXPECT_TRUE(live_.count(2));
  EXPECT_EQ(other.Append(pinned), ZQ_NOT_THIS_LIST_ITEM);
  // Even its own list refuses it, since appending again would first have to unlink it.
  EXPECT_EQ(list.Append(pinned), ZQ_NOT_THIS_LIST_ITEM);
  EXPECT_EQ(other.Count(), 0u);
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3}));

  // DeleteAll skips it, reports ZQ_NOT_THIS_LIST_ITEM and keeps the counters, so no later index
  // repeats its own.
  EXPECT_EQ(list.DeleteAll(1), ZQ_NOT_THIS_LIST_ITEM);
  EXPECT_EQ(live_, (std::set<int>{2}));
  EXPECT_EQ(Forward(list), (std::vector<int>{2}));
  EXPECT_EQ(SearchOrder(list), (std::vector<int>{2}));
  // The reset was asked for, but the pinned item still holds index 2. With the serial kept at 3,
  // the next item gets 4.
  EXPECT_EQ(list.Serial(), 3u);
  list.Append(New(4));
  EXPECT_EQ(Forward(list).back(), 4);
  EXPECT_EQ(list.Last()->Index(), 4);

  // Destroying the pinned item still takes it out of the list.
  delete pinned;
  EXPECT_EQ(Forward(list), (std::vector<int>{4}));
  EXPECT_EQ(Backward(list), (std::vector<int>{4}));
  EXPECT_EQ(list.Count(), 1u);
}

TEST_F(ListTest, DestroyedListLeavesNoItemPointingAtIt) {
  // Both stack items are declared outside the inner block, so they outlive the list and can be
  // inspected afterwards.
  Item survivor(1, &live_, kItemNotOwned | kItemPinned);
  Item loose(2, &live_, kItemNotOwned);
  {
    cZqList list;
    list.Append(&survivor);
    list.Append(&loose);
    // Pinning does not protect an owned item from the end of its list: 3 is deleted along with 4.
    list.Append(New(3, kItemPinned));
    list.Append(New(4));
  }
  EXPECT_EQ(live_, (std::set<int>{1, 2}));
  EXPECT_EQ(survivor.Owner(), nullptr);
  EXPECT_EQ(loose.Owner(), nullptr);
  EXPECT_EQ(survivor.Index(), -1);
  EXPECT_EQ(survivor.Next(), nullptr);
}

TEST_F(ListTest, TestEvpFlagsReadsTheFlagsWord) {
  Item item(1, &live_, 0x80000005u);
  // The result is the flags word masked by the second argument, top bit included: 0x80000005 with
  // mask 4 gives 4, with mask 2 gives 0. A null item gives 0.
  EXPECT_EQ(TestEvpFlags(&item, 0xFFFFFFFFu), 0x80000005u);
  EXPECT_EQ(TestEvpFlags(&item, 0x4u), 0x4u);
  EXPECT_EQ(TestEvpFlags(&item, 0x2u), 0u);
  EXPECT_EQ(TestEvpFlags(nullptr, 0xFFFFFFFFu), 0u);
}

// Helpers of the random-operation models below.
int Pick(std::mt19937& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

// A random id among the model's entries that are alive; -1 when none is.
template <class Model>
int RandomLive(const Model& model, std::mt19937& rng) {
  // The ids are gathered in map order, so one seed leads to the same choices on each run.
  std::vector<int> ids;
  for (auto& [id, m] : model)
    if (m.alive) ids.push_back(id);
  return ids.empty() ? -1 : ids[Pick(rng, static_cast<int>(ids.size()))];
}

// Runs random steps of a model from the test's seed until the first fatal failure.
class RandomModelTest : public ::testing::TestWithParam<u32> {
 protected:
  template <class Model>
  void Run(int steps) {
    // The seed is the test parameter, so a failing sequence can be repeated by running that
    // parameter alone.
    std::mt19937 rng(GetParam());
    Model model;
    // An ASSERT inside the model's Check leaves just that function. The loop therefore asks for
    // fatal failures itself, or later steps would run on a model that no longer matches.
    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      model.Step(rng);
    }
  }
};

// Random sequences of list operations checked against a model of one vector per list.
class ListModelTest : public RandomModelTest {};

// Dead items stay in the map with alive false, and their ids are not handed out again.
struct ModelItem {
  u32 flags = 0;
  int owner = -1;  // list slot, -1 when free
  i32 index = -1;
  bool alive = true;
};

// The ids stand in list order. The serial is the last index given out, so it also numbers the next
// item.
struct ModelList {
  std::vector<int> ids;
  u32 serial = 0, removals = 0;
};

class Harness {
 public:
  static constexpr int kLists = 3;

  Harness() {
    for (auto& l : lists_) l = std::make_unique<cZqList>();
  }
  ~Harness() {
    // The lists go first and take their owned items along. What the model still calls alive
    // afterwards is linked nowhere and has to be deleted here.
    for (int slot = 0; slot < kLists; ++slot) DestroyList(slot);
    for (auto& [id, m] : model_)
      if (m.alive) delete items_[id];  // survivors the lists did not own
    EXPECT_TRUE(live_.empty());
  }

  void Step(std::mt19937& rng) {
    const int op = Pick(rng, 9);
    const int slot = Pick(rng, kLists);
    cZqList& list = *lists_[slot];
    ModelList& ml = model_lists_[slot];
    // The item is drawn from all lists and the free items, so it may belong to another list than
    // the chosen one. It is -1 when nothing is alive, which the cases that need an item test for.
    const int id = RandomLive(model_, rng);
    switch (op) {
      case 0:
      case 1: {  // a new item, now and then not owned or pinned
        // The three zeros make half of the new items plain ones.
        static const u32 kFlags[] = {
            0, 0, 0, kItemNotOwned, kItemPinned, kItemNotOwned | kItemPinned};
        const u32 flags = kFlags[Pick(rng, 6)];
        const int nid = next_id_++;
        items_[nid] = new Item(nid, &live_, flags);
        model_[nid].flags = flags;
        EXPECT_EQ(list.Append(items_[nid]), ZQ_OK);
        Link(nid, slot);
        break;
      }
      case 2: {  // append an existing item: a move
        if (id < 0) break;
        ModelItem& m = model_[id];
        // A pinned item may be appended while it is free, but it cannot be moved once it is
        // linked.
        const StatusCode expected = (m.owner >= 0 && (m.flags & kItemPinned)) ? 12 : 0;
        EXPECT_EQ(list.Append(items_[id]), expected);
        if (expected == 0) {
          // Unlink has to come first because it finds the old list through the owner that Link
          // overwrites. For a free item it does nothing.
          Unlink(id);
          Link(id, slot);
        }
        break;
      }
      case 3:  // unlink
        if (id < 0) break;
        items_[id]->Unlink();
        if (!(model_[id].flags & kItemPinned)) Unlink(id);
        break;
      case 4: {  // remove through a list that may not be the owner
        if (id < 0) break;
        ModelItem& m = model_[id];
        // A free item has owner -1, which equals no slot, so it is refused like an item of another
        // list.
        const bool mine = m.owner == slot && !(m.flags & kItemPinned);
        EXPECT_EQ(list.RemoveItem(items_[id]), mine ? ZQ_OK : ZQ_NOT_THIS_LIST_ITEM);
        if (mine) Remove(id);
        break;
      }
      case 5: {  // delete all, with or without the reset
        const u32 reset = Pick(rng, 2);
        StatusCode expected = ZQ_OK;
        // One pinned item is enough to change the expected status, whatever else is deleted.
        for (auto it = ml.ids.rbegin(); it != ml.ids.rend(); ++it)
          if (model_[*it].flags & kItemPinned) expected = ZQ_NOT_THIS_LIST_ITEM;
        EXPECT_EQ(list.DeleteAll(reset), expected);
        // The loop runs over a copy because Remove erases from the list's own vector.
        for (int victim : std::vector<int>(ml.ids))
          if (!(model_[victim].flags & kItemPinned)) Remove(victim);
        // Without the reset each deletion counts as a removal: three items leave serial 3 and
        // removals 3. With it both return to 0, unless a pinned item stayed.
        if (reset && ml.ids.empty()) ml.serial = ml.removals = 0;
        break;
      }
      case 6:  // destroy an item directly, linked or not
        if (id < 0) break;
        delete items_[id];
        // Unlike case 3 this does not ask for the pinned flag, since a destroyed item leaves its
        // list even when pinned.
        Unlink(id);
        model_[id].alive = false;
        break;
      case 7:  // destroy a whole list and start a new one
        DestroyList(slot);
        lists_[slot] = std::make_unique<cZqList>();
        break;
      default:  // search only
        break;
    }
    Check();
  }

 private:
  // Owned items die with the list, pinned ones too; the others become free.
  void DestroyList(int slot) {
    lists_[slot].reset();
    for (int victim : model_lists_[slot].ids) {
      ModelItem& m = model_[victim];
      // The fields are set directly because Unlink would erase from the vector that this loop is
      // reading.
      m.owner = -1;
      m.index = -1;
      if (!(m.flags & kItemNotOwned)) m.alive = false;
    }
    model_lists_[slot] = ModelList{};
  }

  void Link(int id, int slot) {
    ModelList& ml = model_lists_[slot];
    ml.ids.push_back(id);
    model_[id].owner = slot;
    // The increment comes before the use, so the first index of a list is 1.
    model_[id].index = static_cast<i32>(++ml.serial);
  }

  void Unlink(int id) {
    ModelItem& m = model_[id];
    if (m.owner < 0) return;
    ModelList& ml = model_lists_[m.owner];
    // Owner and ids must agree at this point: erasing at end() would be undefined.
    ml.ids.erase(std::find(ml.ids.begin(), ml.ids.end(), id));
    ++ml.removals;
    m.owner = -1;
    m.index = -1;
  }

  // Mirrors a deletion by the list, which frees an item it does not own but leaves it alive.
  void Remove(int id) {
    Unlink(id);
    if (!(model_[id].flags & kItemNotOwned)) model_[id].alive = false;
  }

  void Check() {
    for (int s = 0; s < kLists; ++s) {
      const cZqList& list = *lists_[s];
      const ModelList& ml = model_lists_[s];
      // The three orders cover the links in both directions and the chain that FindItem walks.
      ASSERT_EQ(Forward(list), ml.ids);
      ASSERT_EQ(Backward(list), Reversed(ml.ids));
      ASSERT_EQ(SearchOrder(list), Reversed(ml.ids));
      ASSERT_EQ(list.Count(), ml.ids.size());
      ASSERT_EQ(list.Serial(), ml.serial);
      ASSERT_EQ(list.Removals(), ml.removals);
    }
    std::set<int> alive;
    for (auto& [id, m] : model_) {
      if (!m.alive) continue;
      alive.insert(id);
      const cZqListItem* item = items_[id];
      ASSERT_EQ(item->Owner(), m.owner < 0 ? nullptr : lists_[m.owner].get()) << id;
      ASSERT_EQ(item->Index(), m.index) << id;
    }
    // Compares the objects that really exist with those the model calls alive, so a leak and a
    // deletion too many both show here.
    ASSERT_EQ(live_, alive);
  }

  std::unique_ptr<cZqList> lists_[kLists];
  ModelList model_lists_[kLists];
  std::map<int, ModelItem> model_;
  std::map<int, Item*> items_;
  std::set<int> live_;
  int next_id_ = 1;
};

TEST_P(ListModelTest, RandomOperationsAgreeWithTheModel) { Run<Harness>(400); }

// Range leaves out its end, so the seeds are 1 to 20.
INSTANTIATE_TEST_SUITE_P(Seeds, ListModelTest, ::testing::Range(1u, 21u));

// Trees: A (A1 (A11), A2) and B in one forest.
class Node : public cZqTreeNode {
 public:
  // The base constructor hangs the node under a non-null parent. Without a log the destruction
  // goes unrecorded.
  Node(const char* name, cZqTreeNode* parent, std::vector<std::string>* deleted = nullptr)
      : cZqTreeNode(parent), name_(name), deleted_(deleted) {}
  ~Node() override {
    if (deleted_) deleted_->push_back(name_);
  }
  // Notes the sum of code and argument, so a test can tell which nodes a walk reached. The answer
  // 7 is given just by the node whose stop_at equals its name.
  u32 OnMessage(u32 code, u64 argument) override {
    received.push_back(code + argument);
    return name_ == stop_at ? 7u : 0u;
  }
  const std::string& name() const { return name_; }
  std::vector<u64> received;
  std::string stop_at;

 private:
  std::string name_;
  std::vector<std::string>* deleted_;
};

class TreeTest : public ::testing::Test {
 protected:
  TreeTest() {
    a = new Node("A", nullptr, &deleted);
    // Roots have to be appended to the forest by hand; the other nodes join it through their
    // parent.
    forest.Append(a);
    a1 = new Node("A1", a, &deleted);
    a11 = new Node("A11", a1, &deleted);
    a2 = new Node("A2", a, &deleted);
    b = new Node("B", nullptr, &deleted);
    forest.Append(b);
  }

  // Returns the names in walking order. The callback answers 0 so that the walk goes on to its
  // end, and a null start means the whole forest.
  std::vector<std::string> Visit(cZqTreeNode* start) {
    std::vector<std::string> names;
    EXPECT_EQ(
        forest.Walk(
            [](cZqTreeNode* n, void* c) {
              static_cast<std::vector<std::string>*>(c)->push_back(static_cast<Node*>(n)->name());
              return 0u;
            },
            &names, start),
        0u);
    return names;
  }

  // Declared before the forest and therefore destroyed after it: the nodes still write their names
  // here while the forest deletes them.
  std::vector<std::string> deleted;
  cZqForest forest;
  Node *a, *a1, *a11, *a2, *b;
};

using Names = std::vector<std::string>;

TEST_F(TreeTest, WalksInPreOrder) {
  EXPECT_EQ(Visit(nullptr), (Names{"A", "A1", "A11", "A2", "B"}));
  EXPECT_EQ(Visit(a), (Names{"A", "A1", "A11", "A2"}));
  // A walk with a start node stays inside its subtree and does not go on to the sibling A2.
  EXPECT_EQ(Visit(a1), (Names{"A1", "A11"}));
  EXPECT_EQ(Visit(a2), (Names{"A2"}));
  EXPECT_EQ(a11->Parent(), a1);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(a->FirstChild(), a1);
  EXPECT_EQ(a11->FirstChild(), nullptr);
}

TEST_F(TreeTest, WalkStopsAtTheFirstNonZeroAnswer) {
  a11->stop_at = "A11";
  // Each visited node notes 5 + 10 = 15. A and A1 answer 0, A11 answers 7, and the walk ends there
  // with 7 as its result.
  EXPECT_EQ(forest.ForEachNode(5, 10, nullptr), 7u);
  EXPECT_EQ(a->received, (std::vector<u64>{15}));
  EXPECT_EQ(a11->received, (std::vector<u64>{15}));
  EXPECT_TRUE(a2->received.empty());
  EXPECT_EQ(forest.ForEachNode(1, 0, b), 0u);
  // The single entry also shows that the stopped walk above did not reach B.
  EXPECT_EQ(b->received, (std::vector<u64>{1}));
  EXPECT_EQ(cZqForest().ForEachNode(1, 0, nullptr), 0u);
}

TEST_F(TreeTest, FindInSubtreeStartsWithTheNodeItself) {
  // The name passes through a void pointer, hence the const_casts below; the predicate just reads
  // it.
  auto named = [](cZqTreeNode* n, void* c) -> u32 {
    return static_cast<Node*>(n)->name() == static_cast<const char*>(c);
  };
  EXPECT_EQ(cZqTreeNode::FindInSubtree(a1, named, const_cast<char*>("A1")), a1);
  EXPECT_EQ(cZqTreeNode::FindInSubtree(a, named, const_cast<char*>("A2")), a2);
  // A2 is a sibling of the start node, so a search that left the subtree would wrongly find it.
  EXPECT_EQ(cZqTreeNode::FindInSubtree(a1, named, const_cast<char*>("A2")), nullptr);
  EXPECT_EQ(cZqTreeNode::FindInSubtree(a, named, const_cast<char*>("B")), nullptr);
}

TEST_F(TreeTest, DestroyingANodeDeletesItsSubtreeAndLeavesItsParent) {
  delete a1;
  // Sorting keeps the test independent of the order in which a node and its children are
  // destroyed.
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (Names{"A1", "A11"}));
  EXPECT_EQ(a->Children().Count(), 1u);
  EXPECT_EQ(Visit(nullptr), (Names{"A", "A2", "B"}));
}

TEST_F(TreeTest, MovedNodeTakesItsNewParent) {
  // A1 moves under B: its parent is the node whose child list holds it, so walks follow.
  b->Children().Append(a1);
  EXPECT_EQ(a1->Parent(), b);
  EXPECT_EQ(Visit(nullptr), (Names{"A", "A2", "B", "A1", "A11"}));
  EXPECT_EQ(Visit(a), (Names{"A", "A2"}));
  // Taken out of every tree it is a root of its own.
  a1->Unlink();
  EXPECT_EQ(a1->Parent(), nullptr);
  EXPECT_EQ(Visit(a1), (Names{"A1", "A11"}));
  // After Unlink no list owns A1, so the test has to delete it; A11 goes with it.
  delete a1;
  EXPECT_EQ(Visit(nullptr), (Names{"A", "A2", "B"}));
}

// A node moved under itself or one of its descendants would own itself: its subtree would leave
// every tree, walks would never end and its destruction would delete it twice.
TEST_F(TreeTest, NodeCannotMoveIntoItsOwnSubtree) {
  // The three holders are the node itself, its child and its grandchild, so the check has to climb
  // all the way up.
  for (Node* holder : {a, a1, a11})
    EXPECT_EQ(holder->Children().Append(a), ZQ_ILLEGAL_ARGUMENT) << holder->name();
  EXPECT_EQ(a11->Children().Append(a1), ZQ_ILLEGAL_ARGUMENT);
  // A refused move must leave the tree as it was, so owner, parent and walk are compared again.
  EXPECT_EQ(a->Owner(), &forest);
  EXPECT_EQ(a1->Parent(), a);
  EXPECT_EQ(Visit(nullptr), (Names{"A", "A1", "A11", "A2", "B"}));
  // Moves elsewhere in the same tree are fine.
  EXPECT_EQ(a2->Children().Append(a1), ZQ_OK);
  EXPECT_EQ(Visit(nullptr), (Names{"A", "A2", "A1", "A11", "B"}));
  // A1 now lies under A2, so the reverse move has become one into its own subtree.
  EXPECT_EQ(a1->Children().Append(a2), ZQ_ILLEGAL_ARGUMENT);
}

TEST_F(TreeTest, DestroyedForestDeletesEveryTreeEvenPinnedChildren) {
  class Pinned : public Node {
   public:
    Pinned(cZqTreeNode* parent, Names* deleted) : Node("P", parent, deleted) {
      // The flag is set after the base constructor has linked the node, so it is pinned in place.
      flags_ |= kItemPinned;
    }
  };
  new Pinned(a2, &deleted);
  // The status is ZQ_OK although a pinned node exists: the forest's list holds just the roots, and
  // the pinned child goes with its parent's child list.
  EXPECT_EQ(forest.DeleteAll(1), ZQ_OK);
  EXPECT_EQ(forest.Count(), 0u);
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (Names{"A", "A1", "A11", "A2", "B", "P"}));
}

// Random sequences of tree operations (new nodes, moves between parents and the forest, unlinks,
// deletions of nodes and of whole child lists) checked against a model after every step: the
// forest walks, the walks from a start node, every node's parent and children.
class TreeModel {
 public:
  ~TreeModel() {
    forest_.reset();
    // Only free nodes are deleted here. Roots went with the forest, and a child goes with its
    // parent, so deleting it as well would free it twice.
    for (auto& [id, m] : model_)
      if (m.alive && m.place == Place::kFree) delete nodes_[id];
    EXPECT_TRUE(live_.empty());
  }

  void Step(std::mt19937& rng) {
    // Both are drawn from the same live nodes, so they may be equal, and y is valid whenever x is.
    const int x = RandomLive(model_, rng), y = RandomLive(model_, rng);
    switch (Pick(rng, 10)) {
      case 0:
      case 1: {  // a new node under y, or a new root
        const int id = next_id_++;
        // With no live node the new one must be a root; otherwise one in three is.
        const bool root = y < 0 || Pick(rng, 3) == 0;
        nodes_[id] = new Numbered(id, &live_, root ? nullptr : nodes_[y]);
        model_[id] = ModelNode{};
        if (root) forest_->Append(nodes_[id]);
        Attach(id, root ? -1 : y);
        break;
      }
      case 2:
      case 3:  // move x under y: refused when y lies in x's subtree
        if (x < 0) break;
        // This includes y equal to x, a node moved under itself.
        if (InSubtree(y, x)) {
          EXPECT_EQ(nodes_[y]->Children().Append(nodes_[x]), ZQ_ILLEGAL_ARGUMENT);
        } else {
          EXPECT_EQ(nodes_[y]->Children().Append(nodes_[x]), ZQ_OK);
          // Detach needs the old place and parent, which Attach overwrites. A node that stays
          // under the same parent moves to the end of its children.
          Detach(x);
          Attach(x, y);
        }
        break;
      case 4:  // move x to the end of the forest
        if (x < 0) break;
        EXPECT_EQ(forest_->Append(nodes_[x]), ZQ_OK);
        Detach(x);
        Attach(x, -1);
        break;
      case 5:  // take x out of every tree
        if (x < 0) break;
        nodes_[x]->Unlink();
        Detach(x);
        break;
      case 6:  // delete x with its subtree
        if (x < 0) break;
        delete nodes_[x];
        // Detach takes the node out of its siblings, which Kill leaves to its caller.
        Detach(x);
        Kill(x);
        break;
      case 7:  // delete x's children, or now and then every tree
        // When a node is alive, three draws in four empty its child list and the fourth empties
        // the forest.
        if (x >= 0 && Pick(rng, 4) != 0) {
          EXPECT_EQ(nodes_[x]->Children().DeleteAll(1), ZQ_OK);
          for (int child : std::vector<int>(model_[x].children)) Kill(child);
          model_[x].children.clear();
        } else {
          EXPECT_EQ(forest_->DeleteAll(1), ZQ_OK);
          for (int root : std::vector<int>(roots_)) Kill(root);
          roots_.clear();
        }
        break;
      default:  // walks only
        break;
    }
    Check();
  }

 private:
  // A free node is the top of a tree outside the forest. The nodes below it are still kChild.
  enum class Place { kFree, kRoot, kChild };
  struct ModelNode {
    Place place = Place::kFree;
    int parent = -1;
    std::vector<int> children;
    bool alive = true;
  };

  using Numbered = Tracked<cZqTreeNode, cZqTreeNode*>;

  // True when node lies in the subtree of top (top included).
  bool InSubtree(int node, int top) {
    // Climbs the parents until -1. It ends because the model makes no move that would form a
    // cycle.
    for (int n = node; n >= 0; n = model_[n].parent)
      if (n == top) return true;
    return false;
  }

  // A parent of -1 means the forest. New entries go to the end, as Append places them.
  void Attach(int id, int parent) {
    ModelNode& m = model_[id];
    m.parent = parent;
    m.place = parent < 0 ? Place::kRoot : Place::kChild;
    (parent < 0 ? roots_ : model_[parent].children).push_back(id);
  }

  void Detach(int id) {
    ModelNode& m = model_[id];
    // A free node stands in no sibling list, so there is nothing to erase.
    if (m.place != Place::kFree) {
      auto& siblings = m.place == Place::kRoot ? roots_ : model_[m.parent].children;
      siblings.erase(std::find(siblings.begin(), siblings.end(), id));
    }
    m.place = Place::kFree;
    m.parent = -1;
  }

  // The node and its subtree are gone (its own list links are the caller's business).
  void Kill(int id) {
    model_[id].alive = false;
    for (int child : model_[id].children) Kill(child);
  }

  // Parent first, then each child's whole subtree in list order, which is the order expected of
  // Walk.
  void PreOrder(int id, std::vector<int>* out) {
    out->push_back(id);
    for (int child : model_[id].children) PreOrder(child, out);
  }

  std::vector<int> Walked(cZqTreeNode* start) {
    std::vector<int> ids;
    EXPECT_EQ(forest_->Walk(
                  [](cZqTreeNode* n, void* c) {
                    static_cast<std::vector<int>*>(c)->push_back(static_cast<Numbered*>(n)->id());
                    return 0u;
                  },
                  &ids, start),
              0u);
    return ids;
  }

  void Check() {
    // The expected forest walk joins the trees of all roots; free trees must not appear in it.
    std::vector<int> all;
    for (int root : roots_) PreOrder(root, &all);
    ASSERT_EQ(Walked(nullptr), all);
    ASSERT_EQ(forest_->Count(), roots_.size());
    std::set<int> alive;
    for (auto& [id, m] : model_) {
      if (!m.alive) continue;
      alive.insert(id);
      Numbered* node = nodes_[id];
      std::vector<int> subtree;
      PreOrder(id, &subtree);
      // Walks from each live node, so trees outside the forest are compared too.
      ASSERT_EQ(Walked(node), subtree) << id;
      ASSERT_EQ(node->Parent(), m.parent < 0 ? nullptr : nodes_[m.parent]) << id;
      // A root has no parent, just like a free node, so the owner tells them apart: the forest for
      // a root, null for a free node.
      ASSERT_EQ(node->Owner() == forest_.get(), m.place == Place::kRoot) << id;
      ASSERT_EQ(node->Owner() == nullptr, m.place == Place::kFree) << id;
      ASSERT_EQ(node->Children().Count(), m.children.size()) << id;
      const cZqTreeNode* first = node->FirstChild();
      ASSERT_EQ(first, m.children.empty() ? nullptr : nodes_[m.children.front()]) << id;
    }
    ASSERT_EQ(live_, alive);
  }

  std::unique_ptr<cZqForest> forest_ = std::make_unique<cZqForest>();
  std::vector<int> roots_;
  std::map<int, ModelNode> model_;
  std::map<int, Numbered*> nodes_;
  std::set<int> live_;
  int next_id_ = 1;
};

// A fixture of its own gives the tree model its own set of seeds.
class TreeModelTest : public RandomModelTest {};

TEST_P(TreeModelTest, RandomOperationsAgreeWithTheModel) { Run<TreeModel>(300); }

INSTANTIATE_TEST_SUITE_P(Seeds, TreeModelTest, ::testing::Range(1u, 21u));

}  // namespace runtime_core_containers_test
