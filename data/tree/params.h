// The parameter list of a data node or of a zone being read: one 8-bit text of items
// "name=value=unit", each preceded by a carriage return, appended to and searched as text.
#ifndef QUOR_DATA_PARAMS_H
#define QUOR_DATA_PARAMS_H

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quor/types.h"

namespace quor {

class cZqAsciPars {
 public:
  static constexpr char kItemEnd = '\r';
  static constexpr char kSeparator = '=';
  static constexpr u64 kNotFound = ~0ull;
  // Deepest chain of parameter expressions that refer to other parameters; deeper chains
  // (and every chain that refers back to itself) give an undefined real carrying
  // ZQ_TOO_MANY_ITERATIONS.
  static constexpr u32 kMaxExpressionNesting = 32;
  // Most parameter values one expression may look up, those its parameters' expressions look
  // up included. The depth bound alone lets an expression that names a parameter twice, whose
  // expression names another twice, and so on, take 2^32 lookups; past this bound the value is
  // an undefined real carrying ZQ_TOO_MANY_ITERATIONS, at once.
  static constexpr u32 kMaxExpressionLookups = 4096;

  cZqAsciPars() = default;
  // Throws std::bad_alloc when the text cannot be copied.
  cZqAsciPars(const cZqAsciPars& other);
  cZqAsciPars& operator=(const cZqAsciPars&) = delete;
  ~cZqAsciPars();

  // Becomes a copy of other; 0, or ZQ_NO_MEMORY with the list unchanged.
  StatusCode Assign(const cZqAsciPars& other);
  void Clear();

  // Appends the item name=value=unit (null or empty value and unit allowed); an empty name
  // appends nothing. 0, ZQ_NO_MEMORY, or ZQ_ILLEGAL_INPUT for a CR in any part or a "=" in
  // the name or the value, which would split the item (the list unchanged on failure). A unit
  // may hold "=".
  StatusCode Append(const char* name, const char* value, const char* unit);
  // Appends ready-made items separated by single carriage returns, without a trailing one.
  StatusCode AppendText(const char* text);

  // Offset of the first value character of the first item called name; kNotFound. A list of
  // more than kIndexedLength characters finds its items through an index by name, kept up to
  // date as items are appended and built anew after a deletion, so that the lookups of a long
  // expression cost no scan of the whole text each.
  u64 Locate(const char* name) const;
  static constexpr u64 kIndexedLength = 256;
  // The value (up to "=", CR or the end) and, when it stopped at "=", the unit (up to CR or
  // the end), both whole; either output may be null. Returns the offset just past the item's
  // CR, or kNotFound (both outputs emptied) when the name is absent.
  u64 GetText(const char* name, std::string* value, std::string* unit) const;
  // The value as a real: an expression when it starts with "(", else a decimal number; the
  // undefined real when absent or not a number.
  real GetReal(const char* name) const;
  // GetReal rounded half away from zero; all ones when missing, undefined or negative,
  // 2^64 - 2 from 2^64 on.
  u64 GetQword(const char* name) const { return QwordOf(GetReal(name)); }
  // A value as GetQword gives it.
  static u64 QwordOf(real value);
  // Reads n numbers from the value into array: ZQ_NOT_THIS_LIST_ITEM when absent,
  // ZQ_WRONG_INPUT_FORMAT when fewer numbers stand there or one is not finite.
  StatusCode GetReals(const char* name, real* array, u64 n) const;
  // Iterates the items: start with offset 0 and feed each result back; kNotFound at the end.
  u64 NextItem(u64 offset, std::string* name, std::string* value, std::string* unit) const;
  // Removes the first item called name: 0, or ZQ_MISSING_PARAMETERS when absent.
  StatusCode Delete(const char* name);
  // Delete, then Append: the item moves to the end. An item Append would refuse is refused
  // before anything is deleted.
  StatusCode Replace(const char* name, const char* value, const char* unit);
  // Whether Replace(name, value) would give an item that reads as a number that is not finite:
  // ZQ_WRONG_INPUT_FORMAT for an expression whose value over the list so changed is not
  // finite ("(1/0)", "(ABSENT*2)") and for a number, alone or before a blank, that is not
  // ("nan", "-inf", "1e999"); 0 for finite numbers and for texts that are no number ("LOG",
  // "information"); ZQ_NO_MEMORY. The list is not changed.
  StatusCode CheckFiniteReplacement(const char* name, const char* value) const;

  // The variable callback of parameter expressions: GetReal on the list given as context,
  // counted against kMaxExpressionLookups. Within one outermost expression an item is
  // evaluated once: a later lookup of it takes its value and counts the lookups and nesting
  // levels its evaluation took again, so that the bounds fail exactly where evaluating it anew
  // would, at the cost of one lookup.
  static real ValueOfName(const char* name, void* context);

  const char* Text() const { return text_; }
  u64 Count() const { return count_; }
  u64 Capacity() const { return capacity_; }
  u64 UsedLength() const { return used_; }

 private:
  std::string_view View() const {
    return text_ ? std::string_view(text_, used_) : std::string_view();
  }
  // Makes the first CR when there is no text, and room for extra more characters; the room
  // grows to what is needed or to twice what it was, whichever is more.
  StatusCode Reserve(u64 extra);
  // Replaces the text by a copy of other's.
  StatusCode CopyFrom(const cZqAsciPars& other);
  void Write(std::string_view part);
  // Locate; without may_index a list that has no index is scanned rather than indexed.
  u64 LocateValue(const char* name, bool may_index) const;
  // The item start (its name's first character) of the first item called key, by a scan of
  // the text; kNotFound.
  u64 ScanFor(std::string_view key) const;
  // The index: the start of the first item of each name, in an open-addressed table of 32-bit
  // starts plus one (0: an empty slot). Lookups through it find what ScanFor finds for every
  // key without "=" and CR (indexed names hold neither). It is used while the text is longer
  // than kIndexedLength and its starts fit the table.
  bool IndexUsable() const;
  void DropIndex() const;
  // Indexes the items that begin after the CR at or after offset, making the index when there
  // is none; false, with no index, when the text is not indexed or memory ran out.
  bool IndexItemsFrom(u64 offset) const;
  void IndexItem(u64 start, std::string_view name) const;
  // Makes room in the index for names names at most half filling it.
  void GrowIndex(u64 names) const;
  u64 IndexFind(std::string_view key) const;
  // GetReal of the item whose value starts at offset.
  real ValueAt(u64 offset) const;
  // The value of a name an expression looks up (the lookup itself counted by the caller).
  real LookedUpValue(const char* name) const;

  char* text_ = nullptr;
  u64 count_ = 0;
  u64 capacity_ = 0;
  u64 used_ = kNotFound;
  // Null while there is no index, so that a short list costs one pointer for it.
  struct Index {
    std::vector<u32> slots;
    u64 names = 0;
  };
  mutable std::unique_ptr<Index> index_;
  // An item's value as an outermost expression found it, with the lookups its evaluation
  // made and the nesting levels it opened below the lookup.
  struct Evaluated {
    real value;
    u32 lookups;
    u32 levels;
  };
  using EvaluatedItems = std::unordered_map<u64, Evaluated>;  // by value offset

  // What the expressions over the list being evaluated right now share: it lives in the
  // outermost one's scope, so that a list costs one pointer for it.
  struct Evaluation {
    u32 nesting = 0;           // expressions over the list being evaluated right now
    u32 lookups = 0;           // values looked up since the outermost of them began
    u32 deepest = 0;           // the deepest nesting reached since then
    EvaluatedItems evaluated;  // the items evaluated under the outermost expression
  };
  mutable Evaluation* evaluation_ = nullptr;  // null while no expression over the list runs
  u32 Nesting() const { return evaluation_ ? evaluation_->nesting : 0; }

  // Counts an expression over the list for as long as it is evaluated; the outermost one
  // holds the evaluation, which starts the count of lookups afresh and keeps the items
  // evaluated under it.
  class ExpressionScope {
   public:
    explicit ExpressionScope(const cZqAsciPars& list) : list_(list) {
      if (!list_.evaluation_) list_.evaluation_ = &outermost_;
      Evaluation& evaluation = *list_.evaluation_;
      if (++evaluation.nesting > evaluation.deepest) evaluation.deepest = evaluation.nesting;
    }
    ~ExpressionScope() {
      if (--list_.evaluation_->nesting == 0) list_.evaluation_ = nullptr;
    }
    ExpressionScope(const ExpressionScope&) = delete;
    ExpressionScope& operator=(const ExpressionScope&) = delete;

   private:
    const cZqAsciPars& list_;
    Evaluation outermost_;  // used when this scope is the outermost
  };

  friend real EvaluateParameterExpression(const cZqAsciPars* list, const char* text);
};

// Evaluates text as an expression over the parameters of list (names resolved by GetReal, no
// functions; expression.cpp): the value, or an undefined real, which carries
// ZQ_TOO_MANY_ITERATIONS when the expression nests or looks up beyond the bounds above.
real EvaluateParameterExpression(const cZqAsciPars* list, const char* text);

// The text a real is written with as an item's value: all its significant digits, decimal.
std::string AllDigits(real x);

}  // namespace quor

#endif
