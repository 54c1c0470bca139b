// Feeds arbitrary bytes to the Stelar data file reader through LoadZqDataEx. An input whose
// first byte is 1 gets the discriminator line in place of that byte, so the campaign spends
// its time past the discriminator test. Every input is written to one file in a private
// temporary folder; boxes are answered by a silent host, and a dialog (the reader is always
// given a path) or a zone that breaks the tree's rules stops the run as a finding.
#include <cstdint>
#include <cstring>
#include <string>

#include "data/tree/data_node.h"
#include "fuzz/fuzz_folder.h"
#include "quor/data_io.h"
#include "quor/status.h"

namespace {

constexpr char kDiscriminatorLine[] = "STELAR Data File\r\n";
constexpr char kInputName[] = "input.sdf";

std::u16string input_path;

bool WriteInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.empty() && bytes[0] == 1) bytes.replace(0, 1, kDiscriminatorLine);
  return quor_fuzz::WriteFolderFile(kInputName, bytes);
}

// Every zone holds blocks of BS points in three rows; every block's matrix exists.
void CheckTree(const quor::cZqData& root) {
  for (u64 z = 0; z < root.GetChildCount(); ++z) {
    const quor::cZqData* zone = root.GetChild(z);
    const u64 bs = zone->parameters.GetQword("BS");
    if (zone->GetChildCount() == 0 || zone->source_type != DATA_SOURCE_STELAR) __builtin_trap();
    for (u64 b = 0; b < zone->GetChildCount(); ++b) {
      const quor::cZqData* block = zone->GetChild(b);
      if (block->Rows() != 3 || block->Points() != bs || !block->HasMatrix()) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quor_fuzz::MakeFolder();
  quor_fuzz::InstallSilentHost();
  input_path = quor_fuzz::WidePathOf(kInputName);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteInput(data, size)) return 0;
  quor::cZqData root(0);
  const StatusCode status = LoadZqDataEx(&root, DATA_SOURCE_STELAR, input_path.c_str());
  if (status == ZQ_OK && root.GetChildCount() == 0) __builtin_trap();
  CheckTree(root);
  return 0;
}
