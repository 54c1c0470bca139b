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
  MemKill(reinterpret_cast<void**>(&data_text_));
  data_capacity_ = 0;
  data_length_ = 0;
}

StatusCode cZqAsciZone::AppendDataLine(const char* line) {
  return AppendDataLine(line, line ? std::strlen(line) : 0);
}

StatusCode cZqAsciZone::AppendDataLine(const char* line, u64 n) {
  u64 needed = 0;
  if (!CheckedAdd(data_length_, n + 2, &needed)) return ZQ_NO_MEMORY;
  if (!data_text_ || needed > data_capacity_) {
    u64 capacity = data_capacity_ ? data_capacity_ : needed;
    while (capacity < needed) {
      if (!CheckedMul(capacity, 2, &capacity)) return ZQ_NO_MEMORY;
    }
    u32 status = ZQ_OK;
    void* grown = ReallocItems(&status, data_text_, capacity + 1, 1);
    if (!grown) return ZQ_NO_MEMORY;
    data_text_ = static_cast<char*>(grown);
    data_capacity_ = capacity;
  }
  if (n) std::memcpy(data_text_ + data_length_, line, n);
  data_length_ += n;
  data_text_[data_length_++] = '\r';
  data_text_[data_length_++] = '\n';
  data_text_[data_length_] = '\0';
  ++data_line_count;
  return ZQ_OK;
}

cZqAsciZones::~cZqAsciZones() { DeleteAll(); }

}  // namespace quor
