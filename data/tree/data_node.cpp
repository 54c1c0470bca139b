// The data node: construction, reset, tree walking and node flags.
#include "data/tree/data_node.h"

#include "quor/reals.h"
#include "runtime/core/memory.h"
#include "runtime/core/text_alloc.h"
#include "runtime/text/string_ops.h"

namespace quor {

// ---- Owned texts ----

template <class C>
StatusCode OwnedText<C>::Set(const C* text) {
  C* copy = nullptr;
  if (text) {
    u32 status = ZQ_OK;
    if constexpr (sizeof(C) == 1)
      copy = NewTextCopyA(&status, text, Length(text));
    else
      copy = NewTextCopyW(&status, text, Length(text));
    if (!copy) return status ? status : ZQ_NO_MEMORY;
  }
  Clear();
  text_ = copy;
  return ZQ_OK;
}

template <class C>
void OwnedText<C>::Clear() {
  MemKill(reinterpret_cast<void**>(&text_));
}

template class OwnedText<char>;
template class OwnedText<wchar>;

// ---- Construction ----

cZqData::cZqData(u32 node_flags) {
  Reset();
  node_flags_ = node_flags;
}

cZqData::~cZqData() {
  Unlink();
  Reset();
  KillObject(&linked_);
  DeleteVersionChain(previous_);
  previous_ = nullptr;
}

// Iterative, so that a long chain never deepens the stack.
void cZqData::DeleteVersionChain(cZqData* version) {
  while (version) {
    cZqData* older = version->previous_;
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
  experiment_name.Clear();
  experiment_type = ~0ull;
  host_value = ~0ull;
  file_name.Clear();
  source_folder.Clear();
  source_path.Clear();
  export_path.Clear();
  evaluation_script.Clear();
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

cZqData* AsNode(cZqListItem* item) { return dynamic_cast<cZqData*>(item); }

}  // namespace

bool cZqData::IsSelfOrAncestor(const cZqData* node) const {
  for (const cZqData* n = this; n; n = n->Parent())
    if (n == node) return true;
  return false;
}

StatusCode cZqData::AppendChild(cZqData* node) {
  if (!node) return ZQ_OK;
  if (IsSelfOrAncestor(node)) return ZQ_ILLEGAL_ARGUMENT;
  Append(node);
  return ZQ_OK;
}

cZqData* cZqData::GetChild(u64 index) const {
  if (index >= Count()) return nullptr;
  cZqListItem* item = First();
  for (u64 i = 0; item && i < index; ++i) item = item->Next();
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
  const cZqData* owner = FindParameterOwner();
  return owner ? owner->experiment_name.Get() : nullptr;
}

real cZqData::SpectrometerFrequency() const {
  const cZqData* owner = FindParameterOwner();
  if (!owner) return ___NAN;
  for (const char* name : {"SYF1", "SF"}) {
    const real f = owner->parameters.GetReal(name);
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
