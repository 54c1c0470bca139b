// The data node: construction, reset, tree walking and node flags.
#include "data/tree/data_node.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "data/tree/tree_work.h"
#include "quor/reals.h"
#include "runtime/core/memory.h"
#include "runtime/text/string_ops.h"

namespace quor {

// ---- Owned texts ----

template <class C>
StatusCode OwnedText<C>::Set(const C* text) {
  // The new block is finished before Clear lets the old one go, so a failed allocation leaves the
  // old text, and text may point into this object's own characters.
  Block* made = nullptr;
  if (text) {
    const u64 length = Length(text);
    u64 units = 0, bytes = 0;
    u32 status = ZQ_NO_MEMORY;
    // The size counts the terminator and the header: "PP/S" in char takes 4 + 1 = 5 units, so 5
    // bytes plus sizeof(Block). A sum or product that overflows skips the allocation, and status
    // still holds ZQ_NO_MEMORY.
    if (CheckedAdd(length, 1, &units) && CheckedMul(units, sizeof(C), &bytes) &&
        CheckedAdd(bytes, sizeof(Block), &bytes))
      made = static_cast<Block*>(AllocItems(&status, bytes, 1));
    if (!made) return status ? status : ZQ_NO_MEMORY;
    new (made) Block{};
    std::memcpy(made->Text(), text, static_cast<size_t>(units * sizeof(C)));
  }
  Clear();
  block_ = made;
  return ZQ_OK;
}

template <class C>
StatusCode OwnedText<C>::CopyFrom(const OwnedText& other) {
  // This also covers copying a text onto itself, where Clear would null block_ before it is read
  // back and the holder just added would never be dropped.
  if (other.block_ == block_) return ZQ_OK;
  if (other.block_) other.block_->holders.Add();
  Clear();
  block_ = other.block_;
  return ZQ_OK;
}

template <class C>
void OwnedText<C>::Clear() {
  if (!block_) return;
  if (block_->holders.Drop()) {
    // The block was built by placement new in raw memory, so its destructor is called by hand and
    // the memory freed separately.
    block_->~Block();
    std::free(block_);
  }
  block_ = nullptr;
}

// The member bodies are in this source file, so a further character type needs its own
// instantiation here to link.
template class OwnedText<char>;
template class OwnedText<wchar>;

// ---- Description ----

void NodeInfo::CopyFrom(const NodeInfo& other) {
  experiment_type = other.experiment_type;
  host_value = other.host_value;
  experiment_name.CopyFrom(other.experiment_name);
  file_name.CopyFrom(other.file_name);
  source_folder.CopyFrom(other.source_folder);
  source_path.CopyFrom(other.source_path);
  export_path.CopyFrom(other.export_path);
  evaluation_script.CopyFrom(other.evaluation_script);
}

namespace {

template <class C>
bool SameText(const OwnedText<C>& a, const OwnedText<C>& b) {
  const C* x = a.Get();
  const C* y = b.Get();
  // Equal pointers settle a shared block and two missing texts at once. Below, a missing text
  // differs from an empty one.
  if (x == y) return true;
  return x && y && std::basic_string_view<C>(x) == std::basic_string_view<C>(y);
}

}  // namespace

bool NodeInfo::SameAs(const NodeInfo& other) const {
  return experiment_type == other.experiment_type && host_value == other.host_value &&
         SameText(experiment_name, other.experiment_name) && SameText(file_name, other.file_name) &&
         SameText(source_folder, other.source_folder) && SameText(source_path, other.source_path) &&
         SameText(export_path, other.export_path) &&
         SameText(evaluation_script, other.evaluation_script);
}

const NodeInfo& cZqData::Info() const {
  static const NodeInfo kNoInfo;
  return info_ ? *info_ : kNoInfo;
}

NodeInfo* cZqData::EditInfo() {
  // A sole holder writes in place; otherwise the other holders would see the change.
  if (info_ && !info_->holders_.Shared()) return info_;
  // Counted like the matrix blocks and the nodes of a copy, so that tests can make it fail.
  u32 status;
  NodeInfo* own = TakeMatrixAllocation(&status) ? new (std::nothrow) NodeInfo : nullptr;
  if (!own) return nullptr;
  // The old description is read here, so it is let go only afterwards. A node without one starts
  // from the defaults.
  if (info_) own->CopyFrom(*info_);
  ReleaseInfo();
  info_ = own;
  return own;
}

bool cZqData::ShareInfoIfEqual(const cZqData& other) {
  if (info_ == other.info_) return true;
  // Info() stands in the defaults for a missing description, so a node holding only default values
  // equals one that has none, and then ends up with none itself.
  if (!Info().SameAs(other.Info())) return false;
  ShareInfoOf(other);
  return true;
}

void cZqData::ShareInfoOf(const cZqData& source) {
  if (source.info_ == info_) return;
  if (source.info_) source.info_->holders_.Add();
  ReleaseInfo();
  info_ = source.info_;
}

void cZqData::ReleaseInfo() {
  if (info_ && info_->holders_.Drop()) delete info_;
  info_ = nullptr;
}

// ---- Construction ----

cZqData::cZqData(u32 node_flags) {
  Reset();
  // Stored after Reset, which sets the flags to 0.
  node_flags_ = node_flags;
}

cZqData::~cZqData() {
  Unlink();
  // Reset leaves the linked result and the older versions alone, so both are deleted separately
  // below.
  Reset();
  KillObject(&linked_);
  DeleteVersionChain(previous_);
  previous_ = nullptr;
}

// Iterative, so that a long chain never deepens the stack.
void cZqData::DeleteVersionChain(cZqData* version) {
  while (version) {
    cZqData* older = version->previous_;
    // Cut off first, so that the destructor finds no chain of its own: for versions A, B, C each
    // delete frees one node instead of nesting three deep.
    version->previous_ = nullptr;
    delete version;
    version = older;
  }
}

void cZqData::ResetAllButParameters() {
  DeleteAll(1);
  node_flags_ = 0;
  zone_number = 0;
  source_type_name = nullptr;
  source_type = 0;
  ReleaseInfo();
  x_grid_type = 0;
  x_start = 1.0;
  x_end = 1.0;
  x_display_factor = 1.0;
  x_display_offset = 0.0;
  x_unit.Clear();
  ClearMatrix();
  results_.Release();
}

void cZqData::Reset() {
  ResetAllButParameters();
  parameters.Clear();
}

cZqData* cZqData::DetachPreviousVersion() {
  cZqData* version = previous_;
  previous_ = nullptr;
  return version;
}

void cZqData::SetPreviousVersion(cZqData* version) {
  // Without this test the chain would be deleted and then kept as a dangling pointer. A version
  // from further down the held chain must be detached from it first, since the delete takes the
  // whole chain.
  if (version == previous_) return;
  DeleteVersionChain(previous_);
  previous_ = version;
}

void cZqData::SetLinkedResult(cZqData* node) {
  if (node == linked_) return;
  KillObject(&linked_);
  linked_ = node;
}

cZqData* cZqData::DetachLinkedResult() {
  cZqData* node = linked_;
  linked_ = nullptr;
  return node;
}

// ---- Tree ----

namespace {

// Null for a null item and for a list item that is not a data node.
cZqData* AsNode(cZqListItem* item) { return dynamic_cast<cZqData*>(item); }

}  // namespace

bool cZqData::IsSelfOrAncestor(const cZqData* node) const {
  for (const cZqData* n = this; n; n = n->Parent())
    if (n == node) return true;
  return false;
}

StatusCode cZqData::AppendChild(cZqData* node) {
  if (!node) return ZQ_OK;
  // Tested before Append, so a refused node keeps its place in its present list.
  if (IsSelfOrAncestor(node)) return ZQ_ILLEGAL_ARGUMENT;
  Append(node);
  return ZQ_OK;
}

#ifdef QUOR_COUNT_WORK
thread_local u64 g_child_index_steps = 0;
#endif

cZqData* cZqData::GetChild(u64 index) const {
  if (index >= Count()) return nullptr;
  cZqListItem* item = First();
  u64 i = 0;
  // Each call walks from the first child, so visiting 100 children by index costs 0 + 1 + ... + 99
  // = 4950 steps; NextSibling takes one step per child.
  for (; item && i < index; ++i) item = item->Next();
  QUOR_ADD_WORK(g_child_index_steps, i);
  return AsNode(item);
}

cZqData* cZqData::FirstChild() const { return AsNode(First()); }
cZqData* cZqData::LastChild() const { return AsNode(Last()); }
cZqData* cZqData::NextSibling() const { return AsNode(Next()); }
cZqData* cZqData::Parent() const { return dynamic_cast<cZqData*>(Owner()); }

u64 cZqData::Depth() const {
  u64 depth = 0;
  for (const cZqData* node = Parent(); node; node = node->Parent()) ++depth;
  return depth;
}

u64 cZqData::Height() const {
  u64 height = 0;
  for (const cZqData* child = FirstChild(); child; child = child->NextSibling()) {
    // A block gives 0, a zone with blocks 1 and a data set above it 2. The recursion goes as deep
    // as the tree.
    const u64 h = child->Height() + 1;
    if (h > height) height = h;
  }
  return height;
}

u64 cZqData::SiblingCount() const {
  const cZqData* parent = Parent();
  return parent ? parent->GetChildCount() : 0;
}

cZqData* cZqData::FindParameterOwner() const {
  for (const cZqData* node = this; node; node = node->Parent())
    if (node->parameters.Count() > 0) return const_cast<cZqData*>(node);
  return nullptr;
}

const char* cZqData::GetExperimentName() const {
  // The name is read from the node that owns the parameters, so a description on a node with an
  // empty list is passed over.
  const cZqData* owner = FindParameterOwner();
  return owner ? owner->Info().experiment_name.Get() : nullptr;
}

real cZqData::SpectrometerFrequency() const {
  const cZqData* owner = FindParameterOwner();
  if (!owner) return ___NAN;
  for (const char* name : {"SYF1", "SF"}) {
    const real f = owner->parameters.GetReal(name);
    // An undefined value fails both comparisons, as 0 fails the first, so the loop goes on: "SYF1"
    // at 0 and "SF" at 400 give 400.
    if (f > 0 && f < ___PlsINF) return f;
  }
  return ___NAN;
}

// ---- Node flags ----

void cZqData::SetFlags(u32 mask, bool recursive) {
  node_flags_ |= mask;
  if (recursive)
    for (cZqData* child = FirstChild(); child; child = child->NextSibling())
      child->SetFlags(mask, true);
}

void cZqData::ClearFlags(u32 mask, bool recursive) {
  node_flags_ &= ~mask;
  if (recursive)
    for (cZqData* child = FirstChild(); child; child = child->NextSibling())
      child->ClearFlags(mask, true);
}

u64 cZqData::CountFlaggedChildren(u32 mask, u8* all) const {
  // Starts at 1 and falls to 0 at the first child without a bit of mask: three children of which
  // two match give a count of 2 and *all 0. One common bit is enough to match.
  if (all) *all = 1;
  u64 count = 0;
  for (const cZqData* child = FirstChild(); child; child = child->NextSibling()) {
    if (child->TestFlags(mask))
      ++count;
    else if (all)
      *all = 0;
  }
  return count;
}

}  // namespace quor
