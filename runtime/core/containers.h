// Intrusive lists and trees: the bases of data nodes, graphic objects, reader zones and spin
// systems. An item carries its own links; a list owns the items linked into it.
#ifndef QUOR_RUNTIME_CORE_CONTAINERS_H
#define QUOR_RUNTIME_CORE_CONTAINERS_H

#include "quor/containers.h"
#include "quor/types.h"

namespace quor {

class cZqList;

// Flag bits of a list item; the other bits belong to derived classes.
enum : u32 {
  kItemNotOwned = 0x80000000u,  // the list unlinks the item but never deletes it
  kItemPinned = 0x40000000u,    // the item stays where it is until it is destroyed
};

class cZqListItem {
 public:
  explicit cZqListItem(u32 flags = 0);
  // Always unlinks, pinned or not, so that no list keeps a pointer to a dead item.
  virtual ~cZqListItem();
  cZqListItem(const cZqListItem&) = delete;
  cZqListItem& operator=(const cZqListItem&) = delete;

  // Leaves the owner list; nothing for a free or a pinned item.
  void Unlink();

  cZqListItem* Next() const { return next_b_; }
  cZqListItem* Prev() const { return prev_b_; }
  cZqList* Owner() const { return owner_; }
  u32 Flags() const { return flags_; }
  i32 Index() const { return index_; }
  bool IsPinned() const { return (flags_ & kItemPinned) != 0; }
  bool IsOwnedByList() const { return (flags_ & kItemNotOwned) == 0; }

 protected:
  // The flags word directly follows the virtual table pointer; TestEvpFlags reads it there.
  u32 flags_;

 private:
  friend class cZqList;
  // Unlinks unconditionally (the pinned bit is the caller's business).
  void Detach();
  void Reset(u32 flags);

  // Beside the flags word, so that the two share the eight bytes after the table pointer.
  i32 index_ = -1;
  cZqListItem* next_a_ = nullptr;
  cZqListItem* prev_a_ = nullptr;
  cZqListItem* next_b_ = nullptr;
  cZqListItem* prev_b_ = nullptr;
  cZqList* owner_ = nullptr;
};

using ItemPredicate = bool (*)(cZqListItem* item, void* context);

class cZqList {
 public:
  cZqList() = default;
  // Deletes every owned item and detaches the others, pinned ones included: an item never
  // outlives the list that it points to as its owner.
  virtual ~cZqList();
  cZqList(const cZqList&) = delete;
  cZqList& operator=(const cZqList&) = delete;

  // Moves the item to the tail of this list. A pinned item that is already linked somewhere
  // (this list included) cannot move: ZQ_NOT_THIS_LIST_ITEM, nothing changed. An item that
  // holds this list, itself or through its descendants (a tree node moved under its own
  // child), would own itself: ZQ_ILLEGAL_ARGUMENT, nothing changed.
  StatusCode Append(cZqListItem* item);
  // Unlinks an item of this list and deletes it unless it is not owned. An item of another
  // list, a free item and a pinned item give ZQ_NOT_THIS_LIST_ITEM and are left alone.
  StatusCode RemoveItem(cZqListItem* item);
  // RemoveItem on every item, last first; the OR of the results. With reset the counters
  // restart, but only once the list is empty, so that indices stay unique.
  StatusCode DeleteAll(u32 reset);
  // The last item in iteration order for which the predicate holds.
  cZqListItem* FindItem(ItemPredicate predicate, void* context) const;

  cZqListItem* First() const { return first_b_; }
  cZqListItem* Last() const { return last_b_; }
  u32 Count() const { return count_; }
  u32 Serial() const { return serial_; }
  u32 Removals() const { return removals_; }

 private:
  friend class cZqListItem;

  // The link fields of one of the two chains.
  struct Chain {
    cZqListItem* cZqListItem::*next;
    cZqListItem* cZqListItem::*prev;
    cZqListItem* cZqList::*first;
    cZqListItem* cZqList::*last;
  };
  static const Chain kChainA;
  static const Chain kChainB;
  void LinkAtTail(cZqListItem* item, const Chain& chain);
  void UnlinkFromChain(cZqListItem* item, const Chain& chain);

  u32 count_ = 0;
  u32 serial_ = 0;
  cZqListItem* first_a_ = nullptr;
  cZqListItem* last_a_ = nullptr;
  cZqListItem* first_b_ = nullptr;
  cZqListItem* last_b_ = nullptr;
  // Last, so that the four bytes after it are free for a derived class's first member (a data
  // node keeps its flags word there).
  u32 removals_ = 0;
};

class cZqTreeNode;
using NodePredicate = u32 (*)(cZqTreeNode* node, void* context);

// The child list of a tree node knows its node, so a node's parent is always the node whose
// child list holds it, wherever the node has been moved.
class cZqChildList : public cZqList {
 public:
  explicit cZqChildList(cZqTreeNode* node) : node_(node) {}
  cZqTreeNode* Node() const { return node_; }

 private:
  cZqTreeNode* node_;
};

class cZqTreeNode : public cZqListItem {
 public:
  explicit cZqTreeNode(cZqTreeNode* parent);
  // Deletes the children (last first, recursively), then leaves the parent's list.
  ~cZqTreeNode() override;

  virtual u32 OnMessage(u32 code, u64 argument);

  // The node whose child list holds this node; null for a root or a free node.
  cZqTreeNode* Parent() const;
  cZqTreeNode* FirstChild() const;
  cZqTreeNode* NextSibling() const;
  cZqChildList& Children() { return children_; }
  const cZqChildList& Children() const { return children_; }

  // Pre-order successor of node, null after the last node of bound's subtree; a null bound
  // passes from one root of a forest to the next.
  static cZqTreeNode* NextInSubtree(cZqTreeNode* node, const cZqTreeNode* bound);
  // First node of node's subtree (node itself first) accepted by the predicate.
  static cZqTreeNode* FindInSubtree(cZqTreeNode* node, NodePredicate predicate, void* context);

 private:
  cZqChildList children_;
};

// A list item as a tree node; null for a null item or an item of another kind.
cZqTreeNode* AsTreeNode(cZqListItem* item);

using NodeCallback = u32 (*)(cZqTreeNode* node, void* context);

// The roots of one or more trees.
class cZqForest : public cZqList {
 public:
  // Calls the callback on the subtree of start in pre-order, or on every tree with a null
  // start; stops at and returns the first non-zero answer.
  u32 Walk(NodeCallback callback, void* context, cZqTreeNode* start);
  // Walk that sends the message to every node.
  u32 ForEachNode(u32 code, u64 argument, cZqTreeNode* start);
};

// The reader zone lists keep a state word (a public u32 member named state).
template <class T>
void SetStateFlags(T* object, u32 mask) {
  object->state |= mask;
}
template <class T>
void ClearStateFlags(T* object, u32 mask) {
  object->state &= ~mask;
}

}  // namespace quor

#endif
