// The zone of an instrument text file: its items and the store of its data lines.
#include "data/loading/ascii_zone.h"

#include <cstring>

#include "quor/status.h"
#include "runtime/core/memory.h"

namespace quor {

cZqAsciZone::~cZqAsciZone() { Reset(); }

void cZqAsciZone::Reset() {
  zone_number = 0;
  data_line_count = 0;
  section_kind = 0;
  parameters.Clear();
  FreeOwnText();
}

// Leaves data_line_count alone: Reset zeroes it and UseDataText sets it anew.
void cZqAsciZone::FreeOwnText() {
  MemKill(reinterpret_cast<void**>(&own_text_));
  data_text_ = nullptr;
  data_capacity_ = 0;
  data_length_ = 0;
}

// The zone's own text is freed first, so text must not point into it.
void cZqAsciZone::UseDataText(const char* text, u64 length, u64 lines) {
  FreeOwnText();
  data_text_ = text;
  data_length_ = text ? length : 0;
  data_line_count = lines;
}

StatusCode cZqAsciZone::ReserveOwnText(u64 needed) {
  // Also true for an empty zone, where both pointers are null; false only while a file's text is
  // in use.
  const bool own = data_text_ == own_text_;
  if (own_text_ && own && needed <= data_capacity_) return ZQ_OK;
  // Doubling starts from the present room: with 10 characters of room and 25 needed, it goes 10,
  // 20, 40. A first line or a borrowed text gets exactly what is needed.
  u64 capacity = own && data_capacity_ ? data_capacity_ : needed;
  while (capacity < needed) {
    if (!CheckedMul(capacity, 2, &capacity)) return ZQ_NO_MEMORY;
  }
  u32 status = ZQ_OK;
  void* grown = ReallocItems(&status, own ? own_text_ : nullptr, capacity + 1, 1);
  if (!grown) return ZQ_NO_MEMORY;
  own_text_ = static_cast<char*>(grown);
  // A borrowed text is copied only here, since ReallocItems was given null for it.
  if (!own && data_length_) std::memcpy(own_text_, data_text_, data_length_);
  data_text_ = own_text_;
  data_capacity_ = capacity;
  return ZQ_OK;
}

StatusCode cZqAsciZone::AppendDataLine(const char* line) {
  return AppendDataLine(line, line ? std::strlen(line) : 0);
}

StatusCode cZqAsciZone::AppendDataLine(const char* line, u64 n) {
  u64 needed = 0;
  // The 2 are CR and LF; the closing zero goes into the extra byte ReserveOwnText allocates.
  if (!CheckedAdd(data_length_, n + 2, &needed)) return ZQ_NO_MEMORY;
  if (const StatusCode status = ReserveOwnText(needed)) return status;
  if (n) std::memcpy(own_text_ + data_length_, line, n);
  data_length_ += n;
  own_text_[data_length_++] = '\r';
  own_text_[data_length_++] = '\n';
  own_text_[data_length_] = '\0';
  ++data_line_count;
  return ZQ_OK;
}

cZqAsciZones::~cZqAsciZones() { DeleteAll(); }

}  // namespace quor
