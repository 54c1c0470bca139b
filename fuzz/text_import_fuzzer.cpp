// Imports arbitrary text tables with ZQ_CMD_LOAD_DATA and the text source types. The first byte of
// an input chooses the type (its low two bits: DATA_SOURCE_TEXT, DATA_SOURCE_TEXT_RELAXATION,
// DATA_SOURCE_TEXT_VF_PROFILE or DATA_SOURCE_TEXT_VT_PROFILE) and whether the command loads into a
// copy of a small data set the host holds (bit 2 clear) or into a new one; the rest is the file,
// given by its path. An import that fails must leave what the host held exactly as it was (the same
// root and deep text, or no data set). One that succeeds must build the nodes of its type with
// parameters that describe the table (the point count, first x and dwell time of a signal; the
// count and the x range of a curve) and only finite values, and the table written back as text must
// import again into the same matrix and parameters. Boxes answer OK, and a dialog (the command is
// given a path) stops the run as a finding.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "tree_support.h"

namespace {

constexpr u32 kTextTypes[] = {DATA_SOURCE_TEXT, DATA_SOURCE_TEXT_RELAXATION,
                              DATA_SOURCE_TEXT_VF_PROFILE, DATA_SOURCE_TEXT_VT_PROFILE};
constexpr u8 kNewDataSet = 0x4;

ZqApp* app = nullptr;

// The node that holds the table's matrix, and the one that holds its parameters.
QUOR_FUZZ_ORACLE const quor::cZqData* DataNode(const quor::cZqData& root, u32 type) {
  switch (type) {
    case DATA_SOURCE_TEXT:
      return root.GetChildCount() == 1 ? root.GetChild(0)->GetChild(0) : nullptr;
    case DATA_SOURCE_TEXT_RELAXATION:
      return root.GetChild(0);
    case DATA_SOURCE_TEXT_VF_PROFILE:
      return &root;
    default:
      return root.LinkedResult();
  }
}
QUOR_FUZZ_ORACLE const quor::cZqData* ParameterNode(const quor::cZqData& root, u32 type) {
  return type == DATA_SOURCE_TEXT || type == DATA_SOURCE_TEXT_RELAXATION ? root.GetChild(0) : &root;
}

// The parameter holds value in the 15 significant digits reals are written with.
QUOR_FUZZ_ORACLE bool Is(const quor::cZqAsciPars& parameters, const char* name, real value) {
  constexpr real kWrittenPrecision = 1e-14;
  return std::fabs(parameters.GetReal(name) - value) <= kWrittenPrecision * std::fabs(value);
}

// The nodes of the type, each with its matrix of finite values and the parameters that describe
// it; answers the data node.
const quor::cZqData& CheckImported(const quor::cZqData& root, u32 type) {
  const u64 zones = type == DATA_SOURCE_TEXT || type == DATA_SOURCE_TEXT_RELAXATION ? 1 : 0;
  QUOR_FUZZ_CHECK(root.GetChildCount() == zones);
  const quor::cZqData* data = DataNode(root, type);
  const quor::cZqData* owner = ParameterNode(root, type);
  QUOR_FUZZ_CHECK(data && owner && owner->source_type == type);
  const u64 rows = type == DATA_SOURCE_TEXT ? 3 : 2, n = data->Points();
  QUOR_FUZZ_CHECK(data->Rows() == rows && n > 0 && data->HasMatrix());
  const real* x = data->GetRow(0);
  real lo = x[0], hi = x[0];
  for (u64 i = 0; i < rows * n; ++i) QUOR_FUZZ_CHECK(std::isfinite(data->Matrix()[i]));
  for (u64 i = 0; i < n; ++i) lo = std::min(lo, x[i]), hi = std::max(hi, x[i]);
  QUOR_FUZZ_CHECK(data->x_start == lo && data->x_end == hi);
  const quor::cZqAsciPars& p = owner->parameters;
  if (type == DATA_SOURCE_TEXT) {
    // Seconds in the table, microseconds in DW; a signal's x rises.
    const real dw = n > 1 ? (x[1] - x[0]) * 1e6 : 0.0;
    QUOR_FUZZ_CHECK(p.GetQword("BS") == n && Is(p, "XOFF", x[0]));
    QUOR_FUZZ_CHECK(Is(p, "DW", dw) && (n == 1 || dw > 0));
  } else if (type == DATA_SOURCE_TEXT_RELAXATION) {
    QUOR_FUZZ_CHECK(p.GetQword("NBLK") == n && Is(p, "BINI", lo) && Is(p, "BEND", hi));
  }
  return *data;
}

// The data node's rows as a table: one line per point, all digits.
QUOR_FUZZ_ORACLE std::string TableText(const quor::cZqData& data) {
  std::string text;
  for (u64 i = 0; i < data.Points(); ++i) {
    for (u64 r = 0; r < data.Rows(); ++r)
      text += (r ? "\t" : "") + quor_fuzz::Exact(data.GetRow(r)[i]);
    text += "\n";
  }
  return text;
}

StatusCode Import(u32 type, const std::string& name) {
  const std::u16string path = quor_fuzz::WidePathOf(name);
  ZqLoadRequest request{};
  request.sourceType = type;
  request.path = path.c_str();
  request.loadFlags = ZQ_LOAD_PATH_GIVEN;
  return quor_fuzz::Send(app, ZQ_CMD_LOAD_DATA, &request);
}

// The imported table written back and imported into a new data set: the same matrix and the
// same parameters.
void CheckWrittenBack(const quor::cZqData& data, const quor::cZqData& owner, u32 type) {
  if (!quor_fuzz::WriteFile("again.txt", TableText(data))) return;
  quor::cZqData* first = app->dataRoot;
  app->dataRoot = nullptr;
  QUOR_FUZZ_CHECK(Import(type, "again.txt") == ZQ_OK);
  const quor::cZqData& again = CheckImported(*app->dataRoot, type);
  const u64 values = data.Rows() * data.Points();
  QUOR_FUZZ_CHECK(again.Points() == data.Points() &&
                  std::memcmp(again.Matrix(), data.Matrix(), values * sizeof(real)) == 0);
  QUOR_FUZZ_CHECK(std::string(ParameterNode(*app->dataRoot, type)->parameters.Text()) ==
                  owner.parameters.Text());
  quor_fuzz::Send(app, ZQ_CMD_CLOSE_DATA);
  app->dataRoot = first;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app = quor_fuzz::SetUpCommandTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const u32 type = kTextTypes[data[0] & 3];
  const bool held = !(data[0] & kNewDataSet);
  if (!quor_fuzz::WriteFile("input.txt",
                            std::string(reinterpret_cast<const char*>(data) + 1, size - 1)))
    return 0;
  quor::cZqData* root = held ? new quor::cZqData(quor_fuzz::RelaxationDataSet()) : nullptr;
  app->dataRoot = root;
  static std::string before;
  quor_fuzz::Snapshot(root, &before);
  const StatusCode status = Import(type, "input.txt");
  if (status != ZQ_OK) {
    QUOR_FUZZ_CHECK(app->dataRoot == root && quor_fuzz::SameTree(root, before));
  } else {
    QUOR_FUZZ_CHECK(app->dataRoot && (!held || app->dataRoot == root));
    const quor::cZqData& imported = CheckImported(*app->dataRoot, type);
    quor_fuzz::CheckReadsBack(*app->dataRoot);
    CheckWrittenBack(imported, *ParameterNode(*app->dataRoot, type), type);
  }
  quor_fuzz::Send(app, ZQ_CMD_CLOSE_DATA);
  return 0;
}
