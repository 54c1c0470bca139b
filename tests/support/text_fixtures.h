// Tables of numbers as text files, for the text import tests: rows of known values written
// with enough digits to read back exactly, a chosen separator, lines before the table and
// either kind of line end.
#ifndef QUOR_TEST_TEXT_FIXTURES_H
#define QUOR_TEST_TEXT_FIXTURES_H

#include <string>
#include <vector>

namespace quor_test {

using TableRows = std::vector<std::vector<double>>;

struct TextTableOptions {
  std::string separator = " ";       // between the numbers of a line
  std::vector<std::string> leading;  // lines written before the table (comments, headings...)
  std::string line_end = "\n";       // "\r\n" for CR LF
  bool final_newline = true;
};

// One line per row, each number written exactly (see Exact).
std::string TextTable(const TableRows& rows, const TextTableOptions& options = {});

// count rows of a decaying signal sampled from x0 in steps of dx: x, a * exp(-rate * x) and,
// with three columns, -0.5 times that as the imaginary part.
TableRows DecayRows(size_t count, size_t columns, double x0 = 1e-5, double dx = 2e-6,
                    double rate = 2000.0, double a = 1000.0);

}  // namespace quor_test

#endif
