// Reference tables of array operations: the tables that generators under tests/fixtures/
// write with numpy and scipy. A line is one field of one case: the case name, the field name,
// then numbers; lines beginning with '#' are comments.
#ifndef QUOR_TEST_VECTOR_TABLE_H
#define QUOR_TEST_VECTOR_TABLE_H

#include <map>
#include <string>
#include <vector>

namespace quor_test {

struct VectorCase {
  std::string name;
  std::map<std::string, std::vector<double>> fields;

  bool Has(const std::string& field) const { return fields.count(field) != 0; }
  // The field's numbers; a test fails (and the list is empty) when the case lacks it.
  const std::vector<double>& Field(const std::string& field) const;
};

// The cases of tests/fixtures/<path> in the order of their first lines; a test fails (and the
// list is empty) when the table cannot be read, a line is malformed or holds no case.
std::vector<VectorCase> ReadVectorTable(const std::string& path);

}  // namespace quor_test

#endif
