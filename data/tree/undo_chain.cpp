// Deep copies of data nodes and the undo chain of a data set built on them. A copy shares the
// matrix and result blocks and the descriptions of its source until either writes them, so an
// undo version costs the nodes of the tree and what the evaluation changed, not a second copy of
// the data.
#include <new>
#include <utility>

#include "data/tree/data_matrix.h"
#include "data/tree/data_node.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// A new node holding a deep copy of source, or null without memory.
cZqData* NewDeepCopy(const cZqData& source, StatusCode* status) {
  *status = ZQ_NO_MEMORY;
  auto* copy = TakeMatrixAllocation(status) ? new (std::nothrow) cZqData(0) : nullptr;
  if (!copy) return nullptr;
  *status = copy->CopyFrom(source);
  if (*status) KillObject(&copy);
  return copy;
}

}  // namespace

// Delegating, so that a throw from the body runs the destructor and frees the partial copy.
cZqData::cZqData(const cZqData& source) : cZqData(0u) {
  if (CopyFrom(source)) throw std::bad_alloc();
}

StatusCode cZqData::CopyFrom(const cZqData& source) {
  if (&source == this) return ZQ_OK;
  CopyPlainMembersFrom(source);
  ShareInfoOf(source);
  StatusCode status = x_unit.CopyFrom(source.x_unit);
  if (!status) status = parameters.Assign(source.parameters);
  if (status) return status;
  ShareMatrixOf(source);
  results_.Share(source.results_);
  for (const cZqData* child = source.FirstChild(); child; child = child->NextSibling()) {
    cZqData* copy = NewDeepCopy(*child, &status);
    if (!copy) return status;
    AppendChild(copy);
  }
  cZqData* linked = nullptr;
  if (source.linked_ && !(linked = NewDeepCopy(*source.linked_, &status))) return status;
  SetLinkedResult(linked);
  return ZQ_OK;
}

void cZqData::CopyPlainMembersFrom(const cZqData& source) {
  node_flags_ = source.node_flags_;
  zone_number = source.zone_number;
  source_type = source.source_type;
  source_type_name = source.source_type_name;
  x_grid_type = source.x_grid_type;
  x_start = source.x_start;
  x_end = source.x_end;
  x_display_factor = source.x_display_factor;
  x_display_offset = source.x_display_offset;
}

void cZqData::TakeContentsOf(cZqData& other) {
  CopyPlainMembersFrom(other);
  std::swap(info_, other.info_);
  x_unit.Swap(other.x_unit);
  ClearMatrix();
  SwapMatrix(other);
  results_.Swap(other.results_);
  for (cZqListItem* item = other.First(); item;) {
    cZqListItem* next = item->Next();
    Append(item);
    item = next;
  }
  SetLinkedResult(other.DetachLinkedResult());
}

StatusCode cZqData::Assign(const cZqData& source) {
  if (&source == this) return ZQ_OK;
  // The copy comes first: source may lie inside what is about to be released.
  StatusCode status;
  cZqData* copy = NewDeepCopy(source, &status);
  if (copy) status = parameters.Assign(copy->parameters);
  if (status) {
    KillObject(&copy);
    return status;
  }
  ResetAllButParameters();
  KillObject(&linked_);
  SetPreviousVersion(nullptr);
  TakeContentsOf(*copy);
  KillObject(&copy);
  return ZQ_OK;
}

cZqData* PushUndo(cZqData** root) {
  if (!root || !*root) return nullptr;
  StatusCode status;
  cZqData* copy = NewDeepCopy(**root, &status);
  if (!copy) return nullptr;
  copy->SetPreviousVersion(*root);
  *root = copy;
  // Walk to the last version to keep; whatever is older goes.
  cZqData* version = copy;
  for (u64 kept = 0; kept < kMaxUndoVersions && version->PreviousVersion(); ++kept)
    version = version->PreviousVersion();
  version->SetPreviousVersion(nullptr);
  return copy;
}

cZqData* PopUndo(cZqData** root) {
  if (!root || !*root || !(*root)->PreviousVersion()) return nullptr;
  cZqData* current = *root;
  cZqData* previous = current->DetachPreviousVersion();
  KillObject(&current);
  *root = previous;
  return previous;
}

StatusCode RestoreZone(cZqData* root, u64 index, bool from_oldest) {
  cZqData* zone = root ? root->GetChild(index) : nullptr;
  if (!zone) return ZQ_MISSING_LIST_ITEM;
  const cZqData* from = nullptr;
  for (const cZqData* version = root->PreviousVersion(); version;
       version = version->PreviousVersion()) {
    // A version without the zone ends the walk: a zone at that index behind it is another.
    const cZqData* older = version->GetChild(index);
    if (!older) break;
    from = older;
    if (!from_oldest) break;
  }
  if (!from) return ZQ_MISSING_LIST_ITEM;
  return zone->Assign(*from);
}

}  // namespace quor
