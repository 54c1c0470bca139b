// Property records against the mpmath values of tests/fixtures/probability/props.txt
// (gen_props.py: closed forms and roots at 50 digits, cross-checked with scipy.stats and by
// quadrature), erased records for parameters out of range, and the printed record.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "quor/console.h"
#include "quor/probability_props.h"
#include "support/console_session.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_probability_props_test {

// Fills property records for ten distributions and compares them field by field with reference
// rows. Two maps, one of fill functions and one of member pointers, are crossed into one function
// per record and field, named as the table rows are. The field map also drives the check that an
// erased record holds NaN throughout. The print test compares whole records with the same values
// printed one at a time, in narrow and in wide characters.
constexpr double kEps = std::numeric_limits<double>::epsilon();

using Fill = std::function<void(const std::vector<double>&, PdProps*)>;

// The entries index their arguments unchecked, so a row must supply as many as its record takes,
// three for Student. The chi-square count is cut to an integer and has to be whole in the table.
const std::map<std::string, Fill>& Records() {
  static const std::map<std::string, Fill> records = {
      {"Uniform", [](const std::vector<double>& a, PdProps* r) { pPropsUniform(a[0], a[1], r); }},
      {"Normal", [](const std::vector<double>& a, PdProps* r) { pPropsNormal(a[0], a[1], r); }},
      {"Cauchy", [](const std::vector<double>& a, PdProps* r) { pPropsCauchy(a[0], a[1], r); }},
      {"Exponential", [](const std::vector<double>& a, PdProps* r) { pPropsExponential(a[0], r); }},
      {"ChiSquare", [](const std::vector<double>& a,
                       PdProps* r) { pPropsChiSquare(static_cast<u64>(a[0]), r); }},
      {"Student",
       [](const std::vector<double>& a, PdProps* r) { pPropsStudent(a[0], a[1], a[2], r); }},
      {"Beta", [](const std::vector<double>& a, PdProps* r) { pPropsBeta(a[0], a[1], r); }},
      {"FisherSnedecor",
       [](const std::vector<double>& a, PdProps* r) { pPropsFisherSnedecor(a[0], a[1], r); }},
      {"Bernoulli", [](const std::vector<double>& a, PdProps* r) { pPropsBernoulli(a[0], r); }},
      {"Poisson", [](const std::vector<double>& a, PdProps* r) { pPropsPoisson(a[0], r); }},
  };
  return records;
}

// Flags is left out and compared separately. A field missing here is skipped by both the table
// functions and the erased check. Iteration follows the sorted names, not the record order, which
// is why the print test keeps its own list.
const std::map<std::string, real PdProps::*>& Fields() {
  static const std::map<std::string, real PdProps::*> fields = {
      {"SupportLow", &PdProps::SupportLow},
      {"SupportHigh", &PdProps::SupportHigh},
      {"Mode", &PdProps::Mode},
      {"ModeDensity", &PdProps::ModeDensity},
      {"Mean", &PdProps::Mean},
      {"MeanDensity", &PdProps::MeanDensity},
      {"Median", &PdProps::Median},
      {"MedianDensity", &PdProps::MedianDensity},
      {"StdDev", &PdProps::StdDev},
      {"Variance", &PdProps::Variance},
      {"MeanAbsDev", &PdProps::MeanAbsDev},
      {"HalfHeightWidth", &PdProps::HalfHeightWidth},
      {"LowerInflex", &PdProps::LowerInflex},
      {"UpperInflex", &PdProps::UpperInflex},
      {"NhciWidth", &PdProps::NhciWidth},
      {"NhciCenter", &PdProps::NhciCenter},
      {"Skewness", &PdProps::Skewness},
      {"ExKurtosis", &PdProps::ExKurtosis},
      {"Entropy", &PdProps::Entropy},
  };
  return fields;
}

using FieldOf = std::function<double(const std::vector<double>&)>;

// "pPropsNormal:Entropy" and the like for every record and field.
std::map<std::string, FieldOf> TableFunctions() {
  // Ten records times nineteen fields give 190 functions.
  std::map<std::string, FieldOf> functions;
  for (const auto& record : Records()) {
    for (const auto& field : Fields()) {
      // Copies of the fill function and the member pointer go into the closure, so it holds no
      // reference to the loop variables.
      const Fill fill = record.second;
      real PdProps::*member = field.second;
      functions["pProps" + record.first + ":" + field.first] =
          [fill, member](const std::vector<double>& a) {
            // The record starts uninitialised and is filled anew for each row and field, so the
            // fill function must write the field that is read.
            PdProps props;
            fill(a, &props);
            return props.*member;
          };
    }
  }
  return functions;
}

// Parameters up to 100 are held to 1e-12, larger ones (to 1e4) to 1e-10.
double Tolerance(const ReferenceRow& row) {
  double largest = 0;
  // Magnitudes count, so a location of -500 selects the wider 1e-10 just as 500 does.
  for (double a : row.arguments) largest = std::max(largest, std::fabs(a));
  return std::max(largest > 100 ? 1e-10 : 1e-12, 4 * kEps * row.condition);
}

TEST(PropertyRecords, FieldsAgreeWithReferences) {
  ExpectEveryRowHolds(ReadReferenceTable("probability", "props.txt"), TableFunctions(),
                      [](const ReferenceRow& row, const FieldOf& field) {
                        return AgreesWithReference(field(row.arguments), row, Tolerance(row));
                      });
}

void ExpectErased(const PdProps& r) {
  EXPECT_EQ(r.Flags, PD_PROPS_ERASED);
  // NaN compares unequal even to itself, so the fields need isnan where Flags can use plain
  // equality.
  for (const auto& field : Fields()) EXPECT_TRUE(std::isnan(r.*field.second)) << field.first;
}

TEST(PropertyRecords, ParametersOutOfRangeLeaveTheRecordErased) {
  PdProps r;
  pPropsNormal(0, 0, &r);
  ExpectErased(r);
  pPropsUniform(0, -1, &r);
  ExpectErased(r);
  pPropsChiSquare(0, &r);
  ExpectErased(r);
  pPropsBernoulli(1.2, &r);
  ExpectErased(r);
  // A mean of 0 has no record, although the moment-generating function accepts it and returns 1.
  pPropsPoisson(0, &r);
  ExpectErased(r);
  pPropsStudent(2, 0, -1, &r);
  ExpectErased(r);
  pPropsBeta(1, 0, &r);
  ExpectErased(r);
  pPropsFisherSnedecor(-1, 2, &r);
  ExpectErased(r);
  // Comparisons with NaN are false, so a range check of the form b <= 0 would let this scale
  // through.
  pPropsCauchy(0, std::nan(""), &r);
  ExpectErased(r);
  pPropsExponential(-2, &r);
  ExpectErased(r);
  // The record is filled with valid values first, so that the erase has something to overwrite.
  pPropsNormal(0, 1, &r);
  pDPropsErase(&r);
  ExpectErased(r);
}

TEST(PropertyRecords, FlagsAndLimits) {
  PdProps r;
  pPropsBernoulli(0.3, &r);
  EXPECT_EQ(r.Flags, PD_PROPS_DISCRETE);
  pPropsPoisson(4, &r);
  EXPECT_EQ(r.Flags, PD_PROPS_DISCRETE);
  // For a whole mean the median equals it: with mean 4 the cumulative probability is about 0.43 at
  // 3 and 0.63 at 4, so it crosses one half at 4.
  EXPECT_EQ(r.Median, 4);
  pPropsNormal(0, 1, &r);
  EXPECT_EQ(r.Flags, PD_PROPS_CONTINUOUS);
  // A Student record of one degree of freedom is the Cauchy record for its defined fields.
  PdProps cauchy;
  pPropsCauchy(2, 3, &cauchy);
  // Student takes the degrees of freedom first, then location 2 and scale 3. Both mode densities
  // are 1 / (3 pi), about 0.106.
  pPropsStudent(1, 2, 3, &r);
  EXPECT_NEAR(r.ModeDensity, cauchy.ModeDensity, 1e-15);
  EXPECT_NEAR(r.Entropy, cauchy.Entropy, 1e-14);
  EXPECT_NEAR(r.HalfHeightWidth, cauchy.HalfHeightWidth, 1e-14);
  EXPECT_NEAR(r.NhciWidth, cauchy.NhciWidth, 1e-14);
  // ChiSquare n = 1: the density has its pole at the mode 0.
  pPropsChiSquare(1, &r);
  EXPECT_EQ(r.Mode, 0);
  // The density behaves like x^(-1/2) near 0 and has no finite value there. The record marks this
  // with NaN while the mode itself stays defined.
  EXPECT_TRUE(std::isnan(r.ModeDensity));
}

// Runs the callable in a console session without input and returns what it wrote. A run that does
// not exit is recorded as a failure, but the output is still returned for comparison.
std::string Printed(const std::function<void()>& print) {
  const ConsoleRun run = RunConsole(ConsoleInput::kDevNull, [&] {
    print();
    return 0;
  });
  EXPECT_TRUE(run.exited);
  return run.output;
}

// The title, then each field in record order as CoutReal prints it with all the digits of a
// double: the erased record shows Flags 0xFFFFFF00 as 4294967040 and NaN everywhere else.
TEST(PropertyRecords, PrintedRecord) {
  const char* const labels[] = {"SupportLow",  "SupportHigh", "Mode",       "ModeDensity",
                                "Mean",        "MeanDensity", "Median",     "MedianDensity",
                                "StdDev",      "Variance",    "MeanAbsDev", "HalfHeightWidth",
                                "LowerInflex", "UpperInflex", "NhciWidth",  "NhciCenter",
                                "Skewness",    "ExKurtosis",  "Entropy"};
  PdProps r;
  pDPropsErase(&r);
  const std::string erased = Printed([&] { CoutPdPropsA("Erased", &r); });
  // Printing the number through CoutRealA keeps the expected text tied to the console's own number
  // format.
  const std::string flags = Printed([] { CoutRealA("\n Flags = ", 4294967040.0, nullptr, 0, 10); });
  std::string want = "Erased" + flags;
  for (const char* label : labels) want += std::string("\n ") + label + " = NaN";
  EXPECT_EQ(erased, want);

  pPropsUniform(0, 2, &r);
  // Centre 0 and width 2 give the support -1 to 1, density 1/2, variance 4/12 = 1/3 and mean
  // absolute deviation 1/2. The leading 0 is Flags. StdDev and Entropy come from the record
  // itself, since a difference in the last bit could change the printed digits.
  const real values[] = {0,       -1,  1, 0,  0.5, 0, 0.5, 0, 0.5,  r.StdDev,
                         1.0 / 3, 0.5, 2, -1, 1,   1, 0,   0, -1.2, r.Entropy};
  const std::string narrow_by_field = Printed([&] {
    CoutA("Uniform");
    for (size_t i = 0; i < 20; ++i) {
      // The values hold Flags in front of the nineteen labelled fields, so labels lag by one: i =
      // 1 pairs SupportLow with -1.
      const std::string label = std::string("\n ") + (i ? labels[i - 1] : "Flags") + " = ";
      CoutRealA(label.c_str(), values[i], nullptr, 0, 10);
    }
  });
  const std::string wide_by_field = Printed([&] {
    Cout(u"Uniform");
    for (size_t i = 0; i < 20; ++i) {
      const std::string label = std::string("\n ") + (i ? labels[i - 1] : "Flags") + " = ";
      // Widening character by character works because the labels are plain ASCII.
      const std::u16string wide_label(label.begin(), label.end());
      CoutReal(wide_label.c_str(), values[i], nullptr, 0, 10);
    }
  });
  EXPECT_EQ(Printed([&] { CoutPdPropsA("Uniform", &r); }), narrow_by_field);
  EXPECT_EQ(Printed([&] { CoutPdProps(u"Uniform", &r); }), wide_by_field);
}

}  // namespace math_probability_props_test
}  // namespace quor_test
