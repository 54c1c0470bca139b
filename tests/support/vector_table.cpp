/*
 * Parses whitespace-separated text into named cases and looks up their fields. Problems are
 * reported as non-fatal gtest failures, so a caller runs on with an empty result and must check
 * sizes before indexing.
 */
#include "support/vector_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quor_test {

const std::vector<double>& VectorCase::Field(const std::string& field) const {
  // Static, so the reference returned for an absent field outlives the call.
  static const std::vector<double> kNone;
  const auto found = fields.find(field);
  if (found != fields.end()) return found->second;
  ADD_FAILURE() << "case " << name << " has no field " << field;
  return kNone;
}

std::vector<VectorCase> ReadVectorTable(const std::string& path) {
  std::vector<VectorCase> cases;
  const std::string full = std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/" + path;
  std::ifstream in(full);
  if (!in) {
    ADD_FAILURE() << "cannot read the table " << full;
    return cases;
  }
  std::map<std::string, size_t> index;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, field;
    if (!(words >> name >> field)) {
      ADD_FAILURE() << full << ":" << number << ": a line needs a case and a field";
      return {};
    }
    std::vector<double> numbers;
    for (std::string word; words >> word;) {
      char* end = nullptr;
      numbers.push_back(std::strtod(word.c_str(), &end));
      // The end check refuses a word read only in part, such as 1.5x; nan and inf pass.
      if (end == word.c_str() || *end != '\0') {
        ADD_FAILURE() << full << ":" << number << ": not a number: " << word;
        return {};
      }
    }
    // A known name keeps its first position: lines for a, b, a give two cases, the third line
    // filling cases[0]. A repeated field replaces the earlier numbers.
    const auto found = index.emplace(name, cases.size());
    if (found.second) cases.push_back(VectorCase{name, {}});
    cases[found.first->second].fields[field] = numbers;
  }
  if (cases.empty()) ADD_FAILURE() << "the table " << full << " holds no case";
  return cases;
}

}  // namespace quor_test
