// Feeds arbitrary bytes to the Bruker reader through LoadZqDataEx. One input is cut into the
// files of an acquisition folder at the marker "\n#~\n": "acqus", "acqu2s", "difflist" and the
// data file "ser", in this order; a file whose part is missing is absent from the folder.
// Boxes are answered by a silent host, and a dialog (the reader is always given a path) or a
// zone that breaks the tree's rules stops the run as a finding.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "quor/data_io.h"

namespace {

constexpr char kMarker[] = "\n#~\n";
const char* const kFiles[] = {"acqus", "acqu2s", "difflist", "ser"};

std::u16string data_path;

// The zone holds blocks of BS points in three rows, as many as NBLK says, all time signals.
void CheckTree(const quor::cZqData& root) {
  if (root.GetChildCount() != 1) __builtin_trap();
  const quor::cZqData* zone = root.GetChild(0);
  const u64 nblk = zone->parameters.GetQword("NBLK");
  if (zone->GetChildCount() == 0 || zone->GetChildCount() != nblk ||
      zone->source_type != DATA_SOURCE_BRUKER)
    __builtin_trap();
  quor_fuzz::CheckBlocks(*zone);
  for (u64 b = 0; b < zone->GetChildCount(); ++b)
    if (!zone->GetChild(b)->TestFlags(quor::DATA_TIME_DOMAIN)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quor_fuzz::SetUp(nullptr);
  data_path = quor_fuzz::WidePathOf("ser");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (!quor_fuzz::WriteParts(input, kMarker, kFiles)) return 0;
  quor::cZqData root(0);
  const StatusCode status = LoadZqDataEx(&root, DATA_SOURCE_BRUKER, data_path.c_str());
  if (status == ZQ_OK)
    CheckTree(root);
  else if (root.GetChildCount() != 0)
    __builtin_trap();  // a failed load leaves the root as it was
  return 0;
}
