// Feeds arbitrary bytes to the Varian reader through LoadZqDataEx. One input holds both files
// of an experiment folder: its first two bytes (little-endian) give the length of "procpar",
// which follows them; the rest is "fid". Files go to a private temporary folder; boxes are
// answered by a silent host, and a dialog (the reader is always given a path) or a zone that
// breaks the tree's rules stops the run as a finding.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "quor/data_io.h"

namespace {

std::u16string fid_path;

// One zone at most, holding NBLK blocks of BS points in three rows.
void CheckTree(const quor::cZqData& root) {
  if (root.GetChildCount() > 1) __builtin_trap();
  for (u64 z = 0; z < root.GetChildCount(); ++z) {
    const quor::cZqData* zone = root.GetChild(z);
    if (zone->source_type != DATA_SOURCE_VARIAN ||
        zone->parameters.GetQword("NBLK") != zone->GetChildCount())
      __builtin_trap();
    quor_fuzz::CheckBlocks(*zone);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quor_fuzz::SetUp(nullptr);
  fid_path = quor_fuzz::WidePathOf("fid");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t procpar_size = data[0] | size_t{data[1]} << 8;
  if (procpar_size > size - 2) procpar_size = size - 2;
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (!quor_fuzz::WriteFile("procpar", bytes.substr(0, procpar_size)) ||
      !quor_fuzz::WriteFile("fid", bytes.substr(procpar_size)))
    return 0;
  quor::cZqData root(0);
  const StatusCode status = LoadZqDataEx(&root, DATA_SOURCE_VARIAN, fid_path.c_str());
  if ((status == ZQ_OK) != (root.GetChildCount() == 1)) __builtin_trap();
  CheckTree(root);
  return 0;
}
