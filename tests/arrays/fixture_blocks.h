// Numeric blocks of tests/fixtures/arrays/ (see fixture_blocks.py there for the format): named
// matrices and vectors, column-major, read back exactly as the generators wrote them.
#ifndef QUOR_TEST_ARRAYS_FIXTURE_BLOCKS_H
#define QUOR_TEST_ARRAYS_FIXTURE_BLOCKS_H

#include <map>
#include <string>
#include <vector>

namespace quor_test {

struct FixtureBlock {
  unsigned rows = 0, cols = 0;
  std::vector<double> values;  // column-major
  double at(unsigned i, unsigned j) const { return values[static_cast<size_t>(j) * rows + i]; }
};

// The blocks of tests/fixtures/arrays/<name> by block name; a test fails (and the map is empty)
// when the file cannot be read or a block is malformed.
std::map<std::string, FixtureBlock> ReadFixtureBlocks(const std::string& name);

// The named block of a map; a test fails (and an empty block is returned) when it is missing.
const FixtureBlock& BlockOf(const std::map<std::string, FixtureBlock>& blocks,
                            const std::string& name);

}  // namespace quor_test

#endif
