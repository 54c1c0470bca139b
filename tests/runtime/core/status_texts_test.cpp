/*
 * Checks the lookup from a status code to its text, in the narrow form and the wide one. A table
 * of codes and texts drives the main test through both functions. The remaining tests cover codes
 * that have no row, codes with extra high bits, and the buffer that successive wide calls reuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "quor/status.h"

namespace runtime_core_status_texts_test {

// Widens byte by byte, which is enough for the ASCII texts of the table. The cast through unsigned
// char prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
std::u16string Wide(const char* s) {
  std::u16string w;
  for (; *s; ++s) w.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
  return w;
}

// The whole table, typed in from the list of codes; every row reads back in both widths.
const struct {
  u32 code;
  // Compared byte for byte, so a wording changed in the library has to change here as well.
  const char* text;
} kTable[] = {
    {0, ""},
    {1, "Allocation failure"},
    {2, "Cannot start Application"},
    {3, "Internal system error"},
    {4, "Shell command error"},
    {5, "Console management error"},
    {6, "Clipboard access error"},
    {7, "Missing module"},
    {8, "Interface error"},
    {9, "Not yet implemented"},
    {10, "Unknown command"},
    {11, "Illegal mode"},
    {12, "Not this list item"},
    {13, "Missing list item"},
    {14, "Missing input data"},
    {15, "Illegal data"},
    {16, "Illegal data type"},
    {17, "Illegal data size"},
    {18, "Missing output buffer"},
    {19, "Output buffer overrun"},
    {20, "Missing/unknown function"},
    {21, "Missing parameters"},
    {22, "Missing argument(s)"},
    {23, "Missing cZqData object"},
    {24, "Illegal input"},
    {25, "Illegal parameters"},
    {26, "Illegal argument"},
    {27, "Illegal format"},
    {28, "Wrong input format"},
    {29, "Wrong output format"},
    {30, "Wrong parameters count"},
    {31, "Wrong arguments count"},
    {32, "Size mismatch"},
    {33, "No solution"},
    {34, "Multiple solutions"},
    {35, "Solution not found"},
    {36, "No convergence"},
    {37, "Time limit exceeded"},
    {38, "Too many items"},
    {39, "Too many iterations"},
    {40, "Division by zero"},
    {41, "Overflow"},
    {42, "Underflow"},
    {43, "Matrix operation failure"},
    {44, "Unknown ID"},
    {45, "Duplicate ID"},
    {46, "Impossible task"},
    {47, "Internal error"},
    {48, "File system error"},
    {49, "Missing disk"},
    {50, "Bad disk FAT"},
    {51, "Disk not ready"},
    {52, "Wrong disk"},
    {53, "Disk is full"},
    {54, "Disk is write protected"},
    {55, "Missing folder"},
    {56, "Missing file"},
    {57, "File sharing error"},
    {58, "File not accessible"},
    {59, "Illegal file name"},
    {60, "Illegal file"},
    {61, "Bad file discriminator"},
    {62, "Unexpected file end"},
    {63, "Undefined file"},
    {64, "Unknown function"},
    {65, "Unknown data source"},
    {66, "Unknown experiment"},
    {67, "Missing/Invalid evaluation task script"},
    {68, "Unknown evaluation procedure"},
    {69, "Unknown evaluation procedure mode"},
    {70, "Illegal evaluation window"},
    {71, "Evaluation window is too small"},
    {72, "Expected a sorted array"},
    {73, "Too many function calls"},
    {80, "Mixed scoring type"},
    {82, "Missing or illegal script"},
    {256, "Unkown mol-script type"},
};

TEST(StatusTexts, EveryRowReadsBackInBothWidths) {
  for (const auto& row : kTable) {
    EXPECT_STREQ(ZqErrorStringA(row.code), row.text) << row.code;
    // The wide result is copied into a string at once, before the next row's call overwrites it.
    EXPECT_EQ(std::u16string(ZqErrorString(row.code)), Wide(row.text)) << row.code;
  }
}

TEST(StatusTexts, CodesOutsideTheTableAreUnnamed) {
  // Mostly the edges of the gaps: 74 and 79 lie between rows 73 and 80, and 257 follows the last
  // row. 257 would read as code 1 if only eight bits were kept.
  for (u32 code : {74u, 79u, 81u, 83u, 255u, 257u, 0x7FFFFu, 0xFFFFFFFFu})
    EXPECT_STREQ(ZqErrorStringA(code), "Unnamed error") << code;
}

TEST(StatusTexts, HighBitsAreMaskedOff) {
  EXPECT_STREQ(ZqErrorStringA(ZQ_NO_MEMORY), "Allocation failure");
  // Bit 19 alone is dropped, leaving code 0, whose text is empty rather than "Unnamed error".
  EXPECT_STREQ(ZqErrorStringA(0x80000), "");
  EXPECT_STREQ(ZqErrorStringA(0x80000 | ZQ_UNKNOWN_MOL_SCRIPT), "Unkown mol-script type");
  // 0xFFF80000 sets bits 19 to 31, and none of them may affect the lookup.
  EXPECT_STREQ(ZqErrorStringA(0xFFF80000 | ZQ_MISSING_FILE), "Missing file");
}

TEST(StatusTexts, WideBufferIsSharedAndOverwritten) {
  const char16_t* first = ZqErrorString(ZQ_MISSING_FILE);
  const char16_t* second = ZqErrorString(ZQ_ALLOCATION_FAILURE);
  // Both calls return one address, so after the second call the first pointer reads "Allocation
  // failure" too. A caller that needs two wide texts together must copy the first.
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::u16string(second), u"Allocation failure");
}

}  // namespace runtime_core_status_texts_test
