/*
 * Builds numeric test tables and renders them as text, with separators, line ends and leading
 * lines set by the options.
 */
#include "support/text_fixtures.h"

#include <cmath>

#include "data/formats/signal_zone.h"

namespace quor_test {

std::string TextTable(const TableRows& rows, const TextTableOptions& options) {
  std::string text;
  for (const std::string& line : options.leading) text += line + options.line_end;
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t k = 0; k < rows[i].size(); ++k) {
      if (k > 0) text += options.separator;
      text += Exact(rows[i][k]);
    }
    // Only the last row can go without its line end.
    if (options.final_newline || i + 1 < rows.size()) text += options.line_end;
  }
  return text;
}

TableRows DecayRows(size_t count, size_t columns, double x0, double dx, double rate, double a) {
  TableRows rows;
  for (size_t i = 0; i < count; ++i) {
    const double x = x0 + static_cast<double>(i) * dx;
    const double value = a * std::exp(-rate * x);
    std::vector<double> row = {x, value};
    // Any column count above 2 gives three columns: a value of 2 adds -1.
    if (columns > 2) row.push_back(-0.5 * value);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace quor_test
