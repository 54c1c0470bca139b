// Helpers of the instrument reader tests: a private folder, a recording host (so no dialog or
// box ever shows), loading through LoadZqDataEx and reading back parameters.
#ifndef QUOR_TESTS_DATA_INSTRUMENT_LOAD_SUPPORT_H
#define QUOR_TESTS_DATA_INSTRUMENT_LOAD_SUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/formats/spin_track/spin_track_files.h"
#include "data/formats/stelar/stelar_files.h"
#include "data/tree/data_node.h"
#include "data/tree/tree_work.h"
#include "quor/data_io.h"
#include "support/host_hooks.h"
#include "support/temp_dir.h"
#include "support/work_since.h"

namespace quor_test {

using quor::cZqData;

inline std::u16string WidePath(const std::string& path) {
  return std::u16string(path.begin(), path.end());
}

struct ItemText {
  bool found = false;
  std::string value, unit;
};

inline ItemText ItemOf(const cZqData* node, const char* name) {
  ItemText item;
  item.found = node->parameters.GetText(name, &item.value, &item.unit) != ~0ull;
  return item;
}

// The item names of a node's list in order.
inline std::vector<std::string> ItemNames(const cZqData* node) {
  std::vector<std::string> names;
  std::string name, value, unit;
  for (u64 at = node->parameters.NextItem(0, &name, &value, &unit); at != ~0ull;
       at = node->parameters.NextItem(at, &name, &value, &unit))
    names.push_back(name);
  return names;
}

// An item's value read as a real (undefined when missing).
inline double RealItem(const cZqData* node, const char* name) {
  return node->parameters.GetReal(name);
}

// The value of point i of row r of a node's matrix.
inline double At(const cZqData* node, u64 r, u64 i) {
  return node->Matrix()[r * node->Points() + i];
}

// Relative closeness for values that went through a text with all their digits.
inline bool Close(double expected, double actual, double tolerance = 1e-12) {
  return expected == actual || std::fabs(expected - actual) <= tolerance * std::fabs(expected);
}

// The work of the data tree's lists over a stretch of a test (a load), which a reader that
// rescans or copies what it read before grows with the square of the file: bytes of parameter
// text scanned, indexed, written, moved or copied; siblings stepped over to reach a child by its
// index; values looked up by parameter expressions.
struct TreeWork {
  WorkSince text_bytes{quor::g_parameter_text_bytes};
  WorkSince child_steps{quor::g_child_index_steps};
  WorkSince lookups{quor::g_parameter_lookups};
};

// Per byte of a file, the most parameter text work and sibling steps a load may take: a header
// item is written, found and moved a few times as a zone is built and copied, never once per
// item or zone before it.
constexpr u64 kTextWorkPerFileByte = 16;
constexpr u64 kChildStepsPerFileByte = 1;

// Checks that the work since tree_work was made stayed in proportion to a file of file_bytes.
inline void ExpectWorkInProportion(const TreeWork& work, u64 file_bytes) {
  EXPECT_LE(work.text_bytes.Done(), kTextWorkPerFileByte * file_bytes)
      << "bytes of parameter text for " << file_bytes << " bytes of file";
  EXPECT_LE(work.child_steps.Done(), kChildStepsPerFileByte * file_bytes)
      << "sibling steps for " << file_bytes << " bytes of file";
}

class InstrumentLoadTest : public ::testing::Test {
 protected:
  // Loads path with the source type into a fresh root.
  StatusCode Load(u64 type, const std::string& path) {
    root_ = std::make_unique<cZqData>(0);
    const std::u16string wide = WidePath(path);
    return LoadZqDataEx(root_.get(), type, wide.c_str());
  }
  // Writes text as a file of the folder and loads it as a Stelar data file.
  StatusCode LoadStelarText(const std::string& text, const std::string& name = "run.sdf") {
    dir_.Write(name, text);
    return Load(DATA_SOURCE_STELAR, dir_.File(name));
  }
  cZqData* Zone(u64 index) const { return root_->GetChild(index); }
  // The host was shown exactly one warning, and it holds every part.
  void ExpectOneWarning(std::initializer_list<const char*> parts) const {
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].kind, ZQ_MESSAGE_WARNING);
    for (const char* part : parts)
      EXPECT_NE(host_.messages[0].text.find(part), std::string::npos) << part;
  }

  TempDir dir_;
  RecordingHost host_;
  std::unique_ptr<cZqData> root_;
};

}  // namespace quor_test

#endif
