// Feeds arbitrary bytes to the Oxford ".RiDat" reader through LoadZqDataEx. An input whose first
// byte is 'S' is a series: the rest is cut at every "#NEXT#" into up to four files, which the
// host picks at once in the dialog; any other input is one file given by its path. Files go
// to a private temporary folder; boxes are answered by a silent host, and a zone that breaks
// the tree's rules stops the run as a finding.
#include <string.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "quor/data_io.h"

namespace {

constexpr char kSeparator[] = "#NEXT#";
constexpr size_t kMaxFiles = 4;

std::string dialog_answer;  // the block of the series the dialog answers with

// The dialog answers with the series; a dialog without one is a finding (a single file is given
// by its path).
char* AnswerDialog(void*, const ZqFileDialogRequest*, u32* flags) {
  if (dialog_answer.empty()) __builtin_trap();
  char* block = static_cast<char*>(malloc(dialog_answer.size()));
  if (!block) return nullptr;
  memcpy(block, dialog_answer.data(), dialog_answer.size());
  *flags |= ZQ_DIALOG_SEVERAL_CHOSEN;
  return block;
}

// One zone at most, holding NBLK blocks of BS points in three rows and a row of NBLK block
// values.
void CheckTree(const quor::cZqData& root) {
  if (root.GetChildCount() > 1) __builtin_trap();
  for (u64 z = 0; z < root.GetChildCount(); ++z) {
    const quor::cZqData* zone = root.GetChild(z);
    const u64 blocks = zone->GetChildCount();
    if (blocks == 0 || zone->source_type != DATA_SOURCE_OXFORD) __builtin_trap();
    if (zone->parameters.GetQword("NBLK") != blocks || zone->Points() != blocks) __builtin_trap();
    quor_fuzz::CheckBlocks(*zone);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quor_fuzz::SetUp(AnswerDialog);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  quor::cZqData root(0);
  StatusCode status;
  if (!input.empty() && input[0] == 'S') {
    std::vector<std::string> files;
    size_t from = 1;
    while (files.size() + 1 < kMaxFiles) {
      const size_t at = input.find(kSeparator, from);
      if (at == std::string::npos) break;
      files.push_back(input.substr(from, at - from));
      from = at + sizeof kSeparator - 1;
    }
    files.push_back(input.substr(from));
    dialog_answer = quor_fuzz::Folder();
    for (size_t k = 0; k < files.size(); ++k) {
      const std::string name = "s" + std::to_string(k) + ".RiDat";
      if (!quor_fuzz::WriteFile(name, files[k])) return 0;
      dialog_answer += std::string(1, '\0') + name;
    }
    dialog_answer += std::string(2, '\0');
    status = LoadZqDataEx(&root, DATA_SOURCE_OXFORD, nullptr);
    dialog_answer.clear();
  } else {
    if (!quor_fuzz::WriteFile("input.RiDat", input)) return 0;
    const std::u16string wide = quor_fuzz::WidePathOf("input.RiDat");
    status = LoadZqDataEx(&root, DATA_SOURCE_OXFORD, wide.c_str());
  }
  if ((status == ZQ_OK) != (root.GetChildCount() == 1)) __builtin_trap();
  CheckTree(root);
  return 0;
}
