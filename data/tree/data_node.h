// The data node: one class for the data set, its zones and their blocks. Each node carries its
// parameters, names, an x grid, a data matrix with per-row statistics and kinds, per-point
// flags, result values, a linked result node and, on roots, the undo chain of older versions.
// A node's level is told by its height: blocks have no children, zones hold blocks, the data
// set holds zones.
#ifndef QUOR_DATA_DATA_NODE_H
#define QUOR_DATA_DATA_NODE_H

#include "data/tree/data_matrix.h"
#include "data/tree/params.h"
#include "quor/result_slots.h"
#include "quor/status.h"
#include "quor/types.h"
#include "runtime/core/containers.h"

namespace quor {

// State bits of a node (its own word, apart from the list item's flags).
enum NodeFlags : u32 {
  DATA_SELECTED = 0x1u,           // picked in the console front end's zone selection
  DATA_TIME_DOMAIN = 0x1000000u,  // the node holds a time-domain signal
  DATA_FREQ_DOMAIN = 0x2000000u,  // the node holds a spectrum
  DATA_DOSY = 0x4000000u,         // made by the DOSY step
};

// The kind word of a matrix row.
enum RowKind : u32 {
  ROW_DATA = 0,
  ROW_PROFILE = 1,
  ROW_FIT = 2,
  ROW_COMPONENT = 3,
};
// The kinds the fits write, by the names their readers use.
enum DataRowKind : u32 {
  FitRow = ROW_FIT,              // a fitted curve (two after a complex fit: real, imaginary)
  ComponentRow = ROW_COMPONENT,  // the curve of one term of a multi-term fit
};

// The cached statistics of a row, by their index in the row's ten entries (0-2 are unused).
enum RowStatistic : u32 {
  ROW_STAT_NOISE = 3,
  ROW_STAT_MEAN = 4,
  ROW_STAT_MINIMUM = 5,
  ROW_STAT_MAXIMUM = 6,
  ROW_STAT_MAX_MODULUS = 7,
  ROW_STAT_MAX_POWER = 8,
  ROW_STAT_SCALE = 9,
};
constexpr u64 kRowStatisticCount = 10;
// A first or last point of ComputeRowStatistic that stands for the row's first or last.
constexpr u64 kWholeRow = ~0ull;
constexpr u32 kResultCount = 20;
// Slots first .. first + count - 1 of a node's result values.
struct ResultRun {
  u64 first = 0;
  u64 count = 0;
};
// Lays the runs of a result layout out from r0 on, one after the other and cut at the last
// slot: places[i] receives the slots of slots.runs[i], up to the first run of role
// ZQ_SLOT_END; answers the number of runs. A run of one slot per count is as long as the count
// that count_at(first) gives for the row's ZQ_SLOT_COUNT slot at first (0 before one). The one
// rule by which the values are stored and read.
template <class CountAt>
u64 LayOutResultRuns(const ZqResultSlots& slots, CountAt count_at, ResultRun* places) {
  u64 at = 0, count = 0, runs = 0;
  for (const ZqSlotRun& run : slots.runs) {
    if (run.role == ZQ_SLOT_END) break;
    const u64 room = at < kResultCount ? kResultCount - at : 0;
    u64 length = run.length == ZQ_SLOTS_PER_COUNT ? count
                 : run.length == ZQ_SLOTS_TO_LAST ? room
                                                  : run.length;
    if (length > room) length = room;
    if (run.role == ZQ_SLOT_COUNT && room > 0) count = count_at(at);
    places[runs++] = ResultRun{at, length};
    at += length;
  }
  return runs;
}
// Older versions kept behind a root; a push beyond this drops the oldest.
constexpr u64 kMaxUndoVersions = 32;

// A terminated text of any length, or none (null), that never changes once made: copies share
// it. One allocation holds the count of its holders and the characters; the last holder to let
// go frees it. The holders are counted atomically, so copies (a node's undo versions) may be
// released in any order and on any thread. Making a text is explicit, so that running out of
// memory is a status, never an exception; sharing one cannot fail.
template <class C>
class OwnedText {
 public:
  OwnedText() = default;
  ~OwnedText() { Clear(); }
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;

  // Null when there is no text. The characters are shared with the copies: read only.
  const C* Get() const { return block_ ? block_->Text() : nullptr; }
  bool IsSet() const { return block_ != nullptr; }
  // A new text holding a copy of text (null clears); on failure ZQ_NO_MEMORY and the old text
  // stays. Texts copied from the old one keep it.
  StatusCode Set(const C* text);
  // Shares other's text (none when other has none), letting go of its own; allocates nothing
  // and always answers ZQ_OK.
  StatusCode CopyFrom(const OwnedText& other);
  void Clear();
  void Swap(OwnedText& other) {
    Block* b = block_;
    block_ = other.block_;
    other.block_ = b;
  }

 private:
  // The count of holders, the characters directly after it.
  struct Block {
    HolderCount holders;
    const C* Text() const { return reinterpret_cast<const C*>(this + 1); }
    C* Text() { return reinterpret_cast<C*>(this + 1); }
  };

  Block* block_ = nullptr;
};

using OwnedTextA = OwnedText<char>;
using OwnedTextW = OwnedText<wchar>;

// What a node tells about its data beyond the numbers: its source file, the experiment, the
// file its results were exported to, the evaluation script and a value the host keeps. Data
// sets and zones have one; blocks and result nodes, which would only repeat their zone's, have
// none and read the defaults. Several nodes may hold one description (copies of a node, the
// zones of a file that tell the same) until one of them writes: cZqData::EditInfo first gives
// the writer a copy of its own, so a description that is shared is never written. The holders
// are counted atomically, so copies (undo versions) may be released in any order and on any
// thread.
struct NodeInfo {
  NodeInfo() = default;
  NodeInfo(const NodeInfo&) = delete;
  NodeInfo& operator=(const NodeInfo&) = delete;

  // Every member a copy of other's (the texts shared with it, so nothing is allocated); the
  // count of holders stays.
  void CopyFrom(const NodeInfo& other);
  // Whether other tells the same: equal texts (by their characters, not where they are kept)
  // and equal numbers.
  bool SameAs(const NodeInfo& other) const;

  OwnedTextA experiment_name;    // the measuring sequence, such as "PP/S"
  u64 experiment_type = ~0ull;   // the source file's experiment code
  u64 host_value = ~0ull;        // a value the host keeps on a zone
  OwnedTextW file_name;          // name and extension of the source file
  OwnedTextW source_folder;      // folder of the source file, with its last separator
  OwnedTextW source_path;        // full path of the source file
  OwnedTextW export_path;        // file the results were last exported to
  OwnedTextA evaluation_script;  // the data set's evaluation script

 private:
  friend class cZqData;
  HolderCount holders_;
};

class cZqData : public cZqListItem, public cZqList {
  // Declared first, so that it takes the four free bytes at the end of the list base.
  u32 node_flags_ = 0;

 public:
  explicit cZqData(u32 node_flags = 0);
  // A deep copy of source (see CopyFrom); throws std::bad_alloc when memory runs out, having
  // released what it had copied.
  explicit cZqData(const cZqData& source);
  cZqData& operator=(const cZqData&) = delete;
  // Leaves the parent's list, deletes the children, the linked result node and the whole
  // chain of older versions.
  ~cZqData() override;

  // Back to the empty state: children deleted, every member at its starting value. The
  // previous version and the linked result node stay.
  void Reset();

  // ---- Tree ----
  // Moves node (first unlinked from any list) to the end of the children; null does nothing.
  // ZQ_OK, or ZQ_ILLEGAL_ARGUMENT (nothing moved) for this node itself or one of its ancestors,
  // which would make the tree a cycle.
  StatusCode AppendChild(cZqData* node);
  // The child at index in list order; null when index is not below the child count.
  cZqData* GetChild(u64 index) const;
  u64 GetChildCount() const { return Count(); }
  cZqData* FirstChild() const;
  cZqData* LastChild() const;
  // The next node in the parent's list; null for the last child or a free node.
  cZqData* NextSibling() const;
  // The node whose child list holds this one; null for a free node.
  cZqData* Parent() const;
  // Number of ancestors (0 for a root).
  u64 Depth() const;
  // 0 without children, else 1 plus the largest height among the children.
  u64 Height() const;
  // Children of the parent, this node included; 0 without parent.
  u64 SiblingCount() const;
  // This node when its parameter list has an item, else the nearest such ancestor, or null.
  cZqData* FindParameterOwner() const;
  // The experiment name of FindParameterOwner's node; null without node or name.
  const char* GetExperimentName() const;
  // The spectrometer frequency in MHz from FindParameterOwner's list: "SYF1", else the base
  // frequency "SF" (files and simulations that give no offset frequency); undefined without a
  // positive finite one.
  real SpectrometerFrequency() const;

  // ---- Node flags ----
  // With recursive set, the same on every descendant (depth first, in list order).
  void SetFlags(u32 mask, bool recursive);
  void ClearFlags(u32 mask, bool recursive);
  u32 TestFlags(u32 mask) const { return node_flags_ & mask; }
  u32 NodeFlagsWord() const { return node_flags_; }
  // Direct children sharing a bit with mask; *all (may be null) tells whether every child does
  // (1 for a node without children).
  u64 CountFlaggedChildren(u32 mask, u8* all) const;

  // ---- Data matrix (data_matrix.cpp) ----
  // ClearMatrix, stores the shape and grid, then AllocateMatrix.
  StatusCode SetData(u64 points, u64 rows, u64 grid_type, real x_start, real x_end,
                     bool zero_values = true);
  // Allocates the matrix (0.0) for the current rows and points; nothing for an empty shape. The
  // row statistics read undefined, the row kinds ROW_DATA and the point flags 0: each of their
  // blocks is made when the first entry is stored (a statistic, a kind other than ROW_DATA, a
  // flag other than 0). On failure every block is released (ClearMatrix) and ZQ_NO_MEMORY
  // returned. Without zero_values the values are left as the heap gives them, for
  // a caller that writes every one at once.
  StatusCode AllocateMatrix(bool zero_values = true);
  // Releases the four blocks; rows and points become 0, the x grid stays.
  void ClearMatrix();
  // Appends n values as a new row; *index (may be null) gets its row number, all ones when
  // nothing was appended. Null values or a first row of 0 values: ZQ_OK, nothing made. n other
  // than points: ZQ_ILLEGAL_DATA_SIZE. Without memory: ZQ_NO_MEMORY and the matrix as it was.
  StatusCode AppendRow(const real* values, u64 n, u64* index);
  // Null values: ZQ_OK; n other than points: ZQ_ILLEGAL_DATA_SIZE; no points: ZQ_OK; row r
  // missing: ZQ_MISSING_INPUT.
  StatusCode SetRow(const real* values, u64 n, u64 r);
  // Row r for reading, or null when it does not exist.
  const real* GetRow(u64 r) const;
  // Row r for writing, or null when it does not exist. The matrix blocks of a copy (an undo
  // version) are shared with its source until one of them writes: every accessor that hands
  // out writable memory (this one, Matrix, PointFlags, RowStatistics and RowKinds on a node
  // that is not const) first gives the node a copy of that block of its own, and throws
  // std::bad_alloc when the copy cannot be had. So read through a const node, and fetch
  // writable pointers again after the node was copied.
  real* GetRow(u64 r);
  // Point i of row r, with scaled set multiplied by the row's Scale; the undefined real for a
  // point or row outside the matrix.
  real GetValue(u64 i, u64 r, bool scaled);
  u64 GetValueCount() const { return rows_ * points_; }
  // A new real array of row r times factor (the caller frees it); ZQ_MISSING_INPUT without that
  // row or without points; ZQ_MISSING_OUTPUT_BUFFER without an output address. *count gets the
  // length of what was made.
  StatusCode GetRowAsRArr(real** array, u64* count, u64 r, real factor) const;
  // A new split complex array whose real half is row r and imaginary half row r + 1, both
  // times factor; ZQ_MISSING_INPUT unless both rows and points exist.
  StatusCode GetRowsAsSArr(real** array, u64* count, u64 r, real factor) const;
  // The Scale statistic of row r (GetRowStatistic(r, ROW_STAT_SCALE)): an undefined entry
  // becomes 1.0 in the cache first. The undefined real for a row that does not exist.
  real RowScale(u64 r);

  // ---- Row statistics (data_matrix.cpp) ----
  // Statistic k of row r as the cache holds it, computing nothing: the undefined real for
  // r >= Rows(), k >= kRowStatisticCount or a node that has stored no statistic.
  real CachedRowStatistic(u64 r, u64 k) const;
  // Statistic k of row r from the cache after ComputeRowStatistic(r, k) over the whole row,
  // whatever that answered; a noise level already in the cache is served as it is (a step may
  // have stored it). The undefined real for r >= Rows(), k >= kRowStatisticCount or a node
  // without matrix.
  real GetRowStatistic(u64 r, u64 k);
  // Computes statistic k of row r over points first to last (kWholeRow: from the first, to the
  // last point) into the cache. Minimum and maximum are stored together; the largest modulus
  // and power are those of the complex signal of rows 1 and 2; an undefined Scale becomes 1.0;
  // 0 to 2 are never computed. ZQ_ILLEGAL_ARGUMENT for a bad row or statistic; ZQ_OK with
  // nothing done when first is one past last; ZQ_ILLEGAL_PARAMETERS for a range longer than
  // the row; ZQ_MISSING_INPUT without matrix, for extremes that are not finite or for the
  // complex statistics on a node of fewer than 3 rows; the status of the noise estimate
  // (RArrNoiseEstimateBySavitskyGolay, order 3 over 17 points, clipped at 3 sigma three times;
  // ZQ_ILLEGAL_DATA_SIZE for a range the fit passes through); ZQ_NO_MEMORY. Nothing is stored
  // unless the answer is ZQ_OK.
  StatusCode ComputeRowStatistic(u64 r, u64 k, u64 first, u64 last);

  // ---- Row kinds and point flags (data_matrix.cpp) ----
  // The kind of row r: ROW_DATA for a row outside the matrix or a node that has stored no kind.
  u32 KindOfRow(u64 r) const;
  // The flags word of point i: 0 for a point outside the matrix or a node that has stored no
  // flag.
  u32 FlagsOfPoint(u64 i) const;
  // Row r gets the kind, point i the flags word. The block is made (every row ROW_DATA, every
  // point 0) when a word other than those is first stored, and made the node's own first when
  // it is shared (see GetRow); storing the word already there writes nothing. ZQ_ILLEGAL_ARGUMENT
  // for a row or point outside the matrix; ZQ_NO_MEMORY leaves the node as it was.
  StatusCode SetKindOfRow(u64 r, u32 kind);
  StatusCode SetFlagsOfPoint(u64 i, u32 flags);

  u64 Rows() const { return rows_; }
  u64 Points() const { return points_; }
  bool HasMatrix() const { return values_.Read() != nullptr; }
  // Exchanges the matrix blocks, row count and point count with other; the x grid stays. Blocks
  // change hands without being written, so shared ones stay shared.
  void SwapMatrix(cZqData& other);

  // ---- Fit results (fit_results.cpp) ----
  // The node's kResultCount result values; the undefined real means "not set". A node whose
  // results were never written holds no block for them and reads a static block of undefined
  // reals, so reading never gives null, never allocates and never ends a sharing.
  const real* Results() const;
  // The results for writing. The block is allocated (every value undefined) on first use; a
  // copy (an undo version) shares it with its source until one of them writes, and this first
  // gives the node a copy of its own (see GetRow). Throws std::bad_alloc, with the node as it
  // was, when the block cannot be had. Fetch it again after the node was copied.
  real* WritableResults();
  // The number of nodes before this one in its parent's child list (0 for a first child or a
  // root).
  u64 SiblingIndex() const;
  // The number of components a fit stored in Results()[0]: its whole part when it is finite and
  // at least 1, at most limit; 0 for anything else (undefined, negative, below 1, infinite). A
  // result node's own Results()[0] is such a count (see SetResultComponents).
  u64 StoredComponentCount(u64 limit) const;
  // The fit's result values: slot k takes values[k] where bit k of written is set and becomes
  // undefined elsewhere, so that no value of an earlier fit stays; the layout (ZqResultLayout)
  // of the fit is kept with them. Throws std::bad_alloc as WritableResults.
  void StoreResults(u32 layout, const real* values, u32 written);
  // The layout StoreResults kept with the values (also in the copies that share them);
  // ZQ_RESULTS_UNRECORDED for values never stored by it.
  u32 ResultLayout() const;
  // The description of that layout (kZqResultSlots); never null.
  const ZqResultSlots& ResultSlots() const;
  // The slots of the nth run of role in ResultSlots, as long as the values make it (a run per
  // component takes the count slot's value); count 0 when there is none.
  ResultRun FindResultRun(u32 role, u64 nth = 0) const;
  // The number of components at the head of the linked result node of a zone: the count slot,
  // read as StoredComponentCount reads r0, when the layout keeps components there; 0 for a fit
  // that keeps none.
  u64 ResultComponents(u64 limit) const;
  // A zone whose last fit keeps no components drops those of an earlier fit from the head of
  // its linked result node; a distribution after them stays (the result node's Results()[0]
  // becomes 0), and a result node left without points goes. ZQ_NO_MEMORY leaves everything as
  // it was; nothing to drop is ZQ_OK. Called before the new fit's values are stored.
  StatusCode DropResultComponents();
  // Writes values (one per point) into the fit row: the lowest row above row 0 of kind FitRow,
  // or a new last row. The row gets the kind FitRow and undefined statistics once written. Null
  // values: ZQ_OK, nothing written. ZQ_NO_MEMORY (for the row, its statistics or the kinds block
  // a node without one needs for it) leaves the node as it was.
  StatusCode StoreFitRow(const real* values);
  // Removes every row of the given kind (never row 0) and appends count rows of values (count
  // rows of Points() values one after the other) with that kind; the rows kept keep their
  // order, statistics and kinds, the new rows come last with undefined statistics.
  // ZQ_MISSING_ARGUMENTS for null values with count > 0; ZQ_NO_MEMORY leaves the node as it
  // was.
  StatusCode ReplaceRowsOfKind(u32 kind, const real* values, u64 count);
  // The linked result node (made when missing) starts with the n points (xs[i], ys[i]) in its
  // rows 0 and 1, replacing the k leading points of the last call (k = ResultComponents of this
  // node, clamped to the result node's points); what followed them stays behind. The result
  // node's Results()[0] becomes n; this node's own values are the caller's to store.
  // ZQ_MISSING_ARGUMENTS for a missing array or n = 0, ZQ_NO_MEMORY; both leave everything as it
  // was.
  StatusCode SetResultComponents(const real* xs, const real* ys, u64 n);
  // Keeps the k leading points of the linked result node (k as above) and puts the n points
  // after them, dropping whatever followed. Statuses as SetResultComponents.
  StatusCode AppendResultDistribution(const real* xs, const real* ys, u64 n);

  // The blocks themselves (null without matrix): row r starts at r * Points(); statistic k of
  // row r is entry r * kRowStatisticCount + k. On a node that is not const they are for
  // writing, and made the node's own first (see GetRow). The statistics, the point flags and
  // the row kinds are null, even with a matrix, until one entry is stored (read them through
  // CachedRowStatistic, FlagsOfPoint and KindOfRow); RowStatistics, PointFlags and RowKinds on
  // a node that is not const make them first, every statistic undefined, every flag 0, every
  // kind ROW_DATA.
  const real* Matrix() const { return values_.Read(); }
  const u32* PointFlags() const { return point_flags_.Read(); }
  const real* RowStatistics() const { return row_stats_.Read(); }
  const u32* RowKinds() const { return row_kinds_.Read(); }
  real* Matrix();
  u32* PointFlags();
  real* RowStatistics();
  u32* RowKinds();

  // ---- Loading (formats/registry.cpp, formats/text/text_import.cpp) ----
  // Loads what the library reads itself into this root: the text tables (1, 14, 15, 16) and
  // the simulation (12); ZQ_NOT_IMPLEMENTED for the kinds not available; ZQ_UNKNOWN_DATA_SOURCE
  // for the instrument files and every other code, which the host loads through LoadZqDataEx.
  StatusCode LoadBySourceType(u64 type, const wchar* path);
  // Reads a table of numbers (type 1, 14, 15 or 16) from path (null: a dialog asks for it)
  // into this root.
  StatusCode ImportTextData(u64 type, const wchar* path);

  // ---- Deep copy and undo (undo_chain.cpp) ----
  // Copies every member, the parameters, all descendants and the linked result node of source
  // into this fresh or reset node, never the previous version; the matrix and result blocks
  // and the descriptions are shared with the source until either writes them (see GetRow and
  // EditInfo), so a copy costs its nodes and parameters, not its data. On ZQ_NO_MEMORY the
  // copy is incomplete and the caller discards the node. Copying a node into itself does
  // nothing.
  StatusCode CopyFrom(const cZqData& source);
  // Becomes a deep copy of source, keeping its place among its siblings; its former linked
  // result node and previous versions are deleted. The copy is made before anything is
  // released, so a failure (ZQ_NO_MEMORY) leaves the node as it was, and source may be any
  // node, this node's own descendants included. Nothing for source == this.
  StatusCode Assign(const cZqData& source);

  cZqData* PreviousVersion() const { return previous_; }
  // Hands the previous version (and the chain behind it) to the caller.
  cZqData* DetachPreviousVersion();
  // Makes version the previous version, deleting the chain held before.
  void SetPreviousVersion(cZqData* version);
  cZqData* LinkedResult() const { return linked_; }
  // Takes node as the linked result node, deleting the one held before (unless it is node).
  void SetLinkedResult(cZqData* node);
  cZqData* DetachLinkedResult();

  // ---- Description (NodeInfo) ----
  // The node's description, or a shared one holding the defaults (no texts, experiment type
  // and host value all ones) when none was written; reading never makes one.
  const NodeInfo& Info() const;
  // The description for writing, made on first use; one the node shares with others (see
  // NodeInfo) is first replaced by a copy of its own. Null, with the node as it was, when that
  // cannot be had, which the caller answers as ZQ_NO_MEMORY. Fetch it again after the node was
  // copied.
  NodeInfo* EditInfo();
  // When other's description tells the same as this node's (NodeInfo::SameAs), this node lets
  // go of its own and holds other's: true. False, nothing changed, when they differ. Allocates
  // nothing; a loader lets the zones of a file that tell the same keep one description.
  bool ShareInfoIfEqual(const cZqData& other);

  // ---- Members with no rules of their own ----
  u64 zone_number = 0;                     // the zone's number in its source file
  const char* source_type_name = nullptr;  // static name of the source type; not owned
  u64 source_type = 0;                     // DataSourceType, 0 none
  cZqAsciPars parameters;
  u64 x_grid_type = 0;  // GridType of the x axis, 0 none
  real x_start = 1.0;
  real x_end = 1.0;
  real x_display_factor = 1.0;  // taken over by the node's plot for its x axis
  real x_display_offset = 0.0;
  OwnedTextA x_unit;  // "s", "ppm", ...

 private:
  // Every member but the parameters, the previous version and the linked result node back
  // to its starting value; the children are deleted.
  void ResetAllButParameters();
  // The members without storage of their own: flags, numbers and the x grid.
  void CopyPlainMembersFrom(const cZqData& source);
  // Holds source's description (none when it has none), letting go of its own.
  void ShareInfoOf(const cZqData& source);
  void ReleaseInfo();
  // Takes over every member of other but the parameters and the previous version, children
  // included; other is left without them.
  void TakeContentsOf(cZqData& other);
  // Shares the source's matrix blocks (see GetRow).
  void ShareMatrixOf(const cZqData& source);
  // Releases the four matrix blocks; rows and points stay.
  void FreeBlocks();
  // The blocks for writing, each first made the node's own when it is shared: null with
  // *status ZQ_NO_MEMORY when that copy cannot be had, null with ZQ_OK without a matrix. A
  // node with a matrix gets the statistics, kinds or flags block it lacks (undefined, ROW_DATA,
  // 0), null with ZQ_NO_MEMORY when it cannot be had.
  real* WritableValues(u32* status);
  real* WritableStatistics(u32* status);
  u32* WritableKinds(u32* status);
  u32* WritableFlags(u32* status);
  // True when node is this node or one of its ancestors.
  bool IsSelfOrAncestor(const cZqData* node) const;
  // Makes room for new_rows rows (more than now), keeping every row, its statistics and its
  // kind; on failure nothing changes.
  StatusCode ResizeRows(u64 new_rows);
  static void DeleteVersionChain(cZqData* version);

  u64 rows_ = 0;
  u64 points_ = 0;
  // rows x points values, points flags, rows x kRowStatisticCount statistics, rows kinds; all
  // but the values none until an entry is stored. The three row blocks grow geometrically.
  SharedItems<real> values_;
  SharedItems<u32> point_flags_;
  SharedItems<real> row_stats_;
  SharedItems<u32> row_kinds_;
  // kResultCount values once written, none before (see Results).
  SharedItems<real> results_;
  cZqData* previous_ = nullptr;
  cZqData* linked_ = nullptr;
  // Null until the description is first written (see Info); may be shared (see NodeInfo).
  NodeInfo* info_ = nullptr;
};

// Replaces *root by a deep copy whose previous version is the old root; versions beyond
// kMaxUndoVersions behind the new root are deleted, oldest first. Returns the new root, or
// null (nothing changed) without a root or without memory.
cZqData* PushUndo(cZqData** root);
// Deletes *root and makes its previous version the root; returns it, or null (nothing
// changed) without a root or a previous version.
cZqData* PopUndo(cZqData** root);
// Zone index of *root becomes a deep copy of the same zone of its previous version, or with
// from_oldest of the oldest version reached before the first one without such a zone. The
// chain is read, not changed. ZQ_OK when restored; ZQ_MISSING_LIST_ITEM when there is nothing to
// restore (no root, no such zone in it or in its previous version), ZQ_NO_MEMORY with the
// zone unchanged.
StatusCode RestoreZone(cZqData* root, u64 index, bool from_oldest);

}  // namespace quor

#endif
