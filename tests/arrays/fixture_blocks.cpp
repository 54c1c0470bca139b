/*
 * Reads a text file of named blocks into a map and looks single blocks up by name, marking the
 * running test failed instead of stopping it when something is missing.
 */
#include "fixture_blocks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quor_test {

std::map<std::string, FixtureBlock> ReadFixtureBlocks(const std::string& name) {
  const std::string path = std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/arrays/" + name;
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::stringstream numbers;
  // The classic locale keeps '.' as the decimal point whatever global locale is set.
  numbers.imbue(std::locale::classic());
  std::string line;
  while (std::getline(in, line))
    if (line.empty() || line[0] != '#') numbers << line << '\n';
  std::map<std::string, FixtureBlock> blocks;
  std::string block_name;
  while (numbers >> block_name) {
    FixtureBlock block;
    if (!(numbers >> block.rows >> block.cols)) {
      ADD_FAILURE() << "bad header of block " << block_name << " in " << path;
      return {};
    }
    // The product is taken in size_t, since two large unsigned counts could wrap.
    block.values.resize(static_cast<size_t>(block.rows) * block.cols);
    for (double& v : block.values) {
      if (!(numbers >> v)) {
        ADD_FAILURE() << "block " << block_name << " cut short in " << path;
        return {};
      }
    }
    blocks[block_name] = std::move(block);
  }
  return blocks;
}

const FixtureBlock& BlockOf(const std::map<std::string, FixtureBlock>& blocks,
                            const std::string& name) {
  // Static, because the caller keeps a reference that must outlive this call.
  static const FixtureBlock empty;
  const auto found = blocks.find(name);
  if (found == blocks.end()) {
    ADD_FAILURE() << "no block " << name;
    return empty;
  }
  return found->second;
}

}  // namespace quor_test
