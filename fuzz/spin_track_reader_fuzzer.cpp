// Feeds arbitrary bytes to the Spin Track reader through LoadZqDataEx. One input is cut at the
// marker "\n#~\n" into the header "input.TD-Rel" and the data files of blocks 0, 1, 2 and 3
// ("input.cdat.dat", "input.cdat(1).dat", ...), in this order; a file whose part is missing is
// absent from the folder. Boxes are answered by a silent host, and a dialog (the reader is always
// given a path) or a zone that breaks the tree's rules stops the run as a finding.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "quor/data_io.h"

namespace {

constexpr char kMarker[] = "\n#~\n";
const char* const kFiles[] = {"input.TD-Rel", "input.cdat.dat", "input.cdat(1).dat",
                              "input.cdat(2).dat", "input.cdat(3).dat"};

std::u16string header_path;

// One zone of NBLK blocks of BS points in three rows, its row 0 the NBLK block delays.
QUOR_FUZZ_ORACLE void CheckTree(const quor::cZqData& root) {
  QUOR_FUZZ_CHECK(root.GetChildCount() == 1);
  const quor::cZqData* zone = root.GetChild(0);
  const u64 nblk = zone->parameters.GetQword("NBLK");
  QUOR_FUZZ_CHECK(zone->source_type == DATA_SOURCE_RS);
  QUOR_FUZZ_CHECK(zone->GetChildCount() != 0 && zone->GetChildCount() == nblk);
  QUOR_FUZZ_CHECK(zone->Points() == nblk);
  quor_fuzz::CheckBlocks(*zone);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quor_fuzz::SetUp(nullptr);
  header_path = quor_fuzz::WidePathOf(kFiles[0]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (!quor_fuzz::WriteParts(input, kMarker, kFiles)) return 0;
  quor::cZqData root(0);
  const StatusCode status = LoadZqDataEx(&root, DATA_SOURCE_RS, header_path.c_str());
  if (status == ZQ_OK)
    CheckTree(root);
  else
    QUOR_FUZZ_CHECK(root.GetChildCount() == 0);  // a failed load leaves the root as it was
  return 0;
}
