// Intrusive lists and trees.
#include "runtime/core/containers.h"

#include <cstring>

#include "quor/status.h"

namespace quor {

// Links items into doubly linked lists through pointers stored in the items themselves, and builds
// trees by giving each tree node a child list that knows its node. Append is where an item gains
// its links, owner and index, and Detach is where it loses them, so the count and both chains
// change together. Removal, deletion and destruction of items go through Detach. Tree searches and
// message broadcasts share one pre-order step, NextInSubtree, which needs no stack because it
// climbs through the owner lists.
cZqListItem::cZqListItem(u32 flags) : flags_(flags) {}

cZqListItem::~cZqListItem() { Detach(); }

void cZqListItem::Unlink() {
  if (!IsPinned()) Detach();
}

void cZqListItem::Reset(u32 flags) {
  flags_ = flags;
  next_a_ = prev_a_ = next_b_ = prev_b_ = nullptr;
  index_ = -1;
  owner_ = nullptr;
}

// Both chains hold the same items in the same order: A serves deletion and search, B
// iteration.
const cZqList::Chain cZqList::kChainA{&cZqListItem::next_a_, &cZqListItem::prev_a_,
                                      &cZqList::first_a_, &cZqList::last_a_};
const cZqList::Chain cZqList::kChainB{&cZqListItem::next_b_, &cZqListItem::prev_b_,
                                      &cZqList::first_b_, &cZqList::last_b_};

void cZqList::LinkAtTail(cZqListItem* item, const Chain& chain) {
  cZqListItem* last = this->*chain.last;
  item->*chain.prev = last;
  item->*chain.next = nullptr;
  if (last)
    last->*chain.next = item;
  else
    this->*chain.first = item;
  this->*chain.last = item;
}

// A null neighbour means the item stands at that end, so the list's own end pointer takes over the
// other neighbour; for a sole item both ends become null. The item must be in this list, or
// another list's ends would go stale.
void cZqList::UnlinkFromChain(cZqListItem* item, const Chain& chain) {
  cZqListItem* next = item->*chain.next;
  cZqListItem* prev = item->*chain.prev;
  if (next)
    next->*chain.prev = prev;
  else
    this->*chain.last = prev;
  if (prev)
    prev->*chain.next = next;
  else
    this->*chain.first = next;
}

void cZqListItem::Detach() {
  cZqList* list = owner_;
  if (!list) return;
  list->UnlinkFromChain(this, cZqList::kChainA);
  list->UnlinkFromChain(this, cZqList::kChainB);
  --list->count_;
  ++list->removals_;
  // The flags are kept because RemoveItem and the list destructor still ask IsOwnedByList after
  // detaching.
  Reset(flags_);
}

cZqList::~cZqList() {
  DeleteAll(1);
  // Pinned items survived DeleteAll; the list is going away, so they must leave it now.
  while (cZqListItem* item = last_a_) {
    // Detaching moves last_a_ back, which is what ends this loop.
    item->Detach();
    if (item->IsOwnedByList()) delete item;
  }
}

namespace {

// The item that holds a list: the node of a child list, or the list itself when it is also an
// item (a data node); null for a free-standing list.
const cZqListItem* HolderOf(const cZqList* list) {
  if (const auto* children = dynamic_cast<const cZqChildList*>(list)) return children->Node();
  return dynamic_cast<const cZqListItem*>(list);
}

// True when item holds list, directly or through the lists of its descendants.
bool HoldsList(const cZqListItem* item, const cZqList* list) {
  // Climbs from the list to its holder, then to the holder of that item's owner list. Moving A
  // under its own child B starts at B, climbs to A and answers true.
  for (const cZqListItem* up = HolderOf(list); up;
       up = up->Owner() ? HolderOf(up->Owner()) : nullptr)
    if (up == item) return true;
  return false;
}

}  // namespace

StatusCode cZqList::Append(cZqListItem* item) {
  if (!item) return ZQ_OK;
  // Tested before any unlinking, so a refused item keeps its place.
  if (HoldsList(item, this)) return ZQ_ILLEGAL_ARGUMENT;
  if (item->owner_) {
    if (item->IsPinned()) return ZQ_NOT_THIS_LIST_ITEM;
    item->Detach();
  }
  LinkAtTail(item, kChainA);
  LinkAtTail(item, kChainB);
  item->owner_ = this;
  ++count_;
  // Removals never lower the serial: after appending 1, 2, 3 and removing 2, the next item gets 4.
  // Re-appending an item also gives it a new index.
  ++serial_;
  item->index_ = static_cast<i32>(serial_);
  return ZQ_OK;
}

StatusCode cZqList::RemoveItem(cZqListItem* item) {
  if (!item) return ZQ_OK;
  if (item->owner_ != this || item->IsPinned()) return ZQ_NOT_THIS_LIST_ITEM;
  item->Detach();
  if (item->IsOwnedByList()) delete item;
  return ZQ_OK;
}

StatusCode cZqList::DeleteAll(u32 reset) {
  StatusCode status = ZQ_OK;
  for (cZqListItem* item = last_a_; item;) {
    // Read first, since RemoveItem may delete the item.
    cZqListItem* prev = item->prev_a_;
    status |= RemoveItem(item);
    item = prev;
  }
  if (reset && count_ == 0) serial_ = removals_ = 0;
  return status;
}

cZqListItem* cZqList::FindItem(ItemPredicate predicate, void* context) const {
  if (!predicate) return nullptr;
  for (cZqListItem* item = last_a_; item; item = item->prev_a_)
    if (predicate(item, context)) return item;
  return nullptr;
}

cZqTreeNode* AsTreeNode(cZqListItem* item) { return dynamic_cast<cZqTreeNode*>(item); }

cZqTreeNode::cZqTreeNode(cZqTreeNode* parent) : cZqListItem(0), children_(this) {
  // Flags are 0, so the parent's list owns the node and will delete it; a node given a parent must
  // come from new.
  if (parent) parent->children_.Append(this);
}

// Pinned children are passed over here and go when children_ is destroyed, just after this body.
cZqTreeNode::~cZqTreeNode() { children_.DeleteAll(1); }

// Zero lets a walk go on to the next node.
u32 cZqTreeNode::OnMessage(u32, u64) { return 0; }

cZqTreeNode* cZqTreeNode::Parent() const {
  auto* list = dynamic_cast<cZqChildList*>(Owner());
  return list ? list->Node() : nullptr;
}

cZqTreeNode* cZqTreeNode::FirstChild() const { return AsTreeNode(children_.First()); }

cZqTreeNode* cZqTreeNode::NextSibling() const { return AsTreeNode(Next()); }

// With R holding A and B, and A holding A1, bound R gives R, A, A1, B, null: A1 has no sibling, so
// the climb reaches A and takes its sibling B.
cZqTreeNode* cZqTreeNode::NextInSubtree(cZqTreeNode* node, const cZqTreeNode* bound) {
  if (!node) return nullptr;
  if (cZqTreeNode* child = node->FirstChild()) return child;
  // Without this test a childless bound would step to its own sibling, outside the subtree.
  if (node == bound) return nullptr;
  for (;;) {
    if (cZqTreeNode* sibling = node->NextSibling()) return sibling;
    node = node->Parent();
    if (!node || node == bound) return nullptr;
  }
}

cZqTreeNode* cZqTreeNode::FindInSubtree(cZqTreeNode* node, NodePredicate predicate, void* context) {
  if (!predicate) return nullptr;
  for (cZqTreeNode* n = node; n; n = NextInSubtree(n, node))
    if (predicate(n, context)) return n;
  return nullptr;
}

u32 cZqForest::Walk(NodeCallback callback, void* context, cZqTreeNode* start) {
  if (!callback) return 0;
  cZqTreeNode* node = start ? start : AsTreeNode(First());
  // The successor is read from the node after the callback, so a callback that answers 0 must
  // leave the node alive.
  for (; node; node = cZqTreeNode::NextInSubtree(node, start))
    if (u32 answer = callback(node, context)) return answer;
  return 0;
}

namespace {

struct Message {
  u32 code;
  u64 argument;
};

u32 SendMessage(cZqTreeNode* node, void* context) {
  const auto* message = static_cast<const Message*>(context);
  return node->OnMessage(message->code, message->argument);
}

}  // namespace

u32 cZqForest::ForEachNode(u32 code, u64 argument, cZqTreeNode* start) {
  Message message{code, argument};
  return Walk(SendMessage, &message, start);
}

}  // namespace quor

// Evaluation records keep their flags word at the same place as list items, so one reader
// serves both.
extern "C" QUOR_API u32 TestEvpFlags(const void* item, u32 mask) {
  if (!item) return 0;
  u32 flags;
  std::memcpy(&flags, static_cast<const char*>(item) + sizeof(void*), sizeof flags);
  return flags & mask;
}
