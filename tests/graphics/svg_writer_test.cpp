#include "graphics/svg_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "graphics/graphic_objects.h"
#include "graphics/svg_picture.h"
#include "quor/files.h"
#include "quor/graphics.h"
#include "runtime/files/checked_file.h"
#include "support/file_size_limit.h"
#include "support/host_hooks.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace graphics_svg_writer_test {

using quor::cPlot;
using quor::cZqFile;
using quor::cZqGw;
using quor::cZqSVG;
using quor::kDefaultGwStyle;
using quor::SvgPrimitive;
using quor::SvgText;
using quor_test::Picture;
using quor_test::RenderSvg;
using quor_test::TempDir;
using quor_test::Wide;

constexpr char kPrologueStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Runs a command of the test tools; its exit status.
int RunTool(const std::string& command) { return std::system((command + " 2>&1").c_str()); }

// Every SVG file the tests write must be well-formed XML.
void ExpectWellFormed(const std::string& path) {
  EXPECT_EQ(RunTool("xmllint --noout --nonet '" + path + "'"), 0) << path;
}

// What the primitives write, read back from a file.
class PrimitiveText : public ::testing::Test {
 protected:
  PrimitiveText() : svg(640, 480) {}
  void SetUp() override {
    ASSERT_TRUE(file.SetName(Wide(dir.File("p.svg")).c_str(), nullptr, nullptr));
    ASSERT_TRUE(file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EMPTY));
    svg.file = &file;
  }
  // The text one primitive writes, and its answer.
  std::string Of(u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, const void* pointer,
                 i64* answer = nullptr) {
    const std::string before = dir.Read("p.svg");
    const i64 a = SvgPrimitive(reinterpret_cast<u64>(&svg), opcode, x1, y1, x2, y2,
                               const_cast<void*>(pointer));
    if (answer) *answer = a;
    return dir.Read("p.svg").substr(before.size());
  }
  TempDir dir;
  cZqFile file;
  cZqSVG svg;
};

TEST_F(PrimitiveText, ShapesAndPaths) {
  GwStyle plain = kDefaultGwStyle;
  GwStyle dashed = kDefaultGwStyle;
  dashed.dashed = 1;
  struct Case {
    u32 opcode;
    i64 x1, y1, x2, y2;
    const GwStyle* style;
    std::string text;
  };
  const Case cases[] = {
      {21, 1, 2, 3, 4, &dashed,
       "\n<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" stroke-dasharray=\"10 5\" />"},
      {21, 1, 2, 3, 4, &plain, "\n<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" />"},
      {21, 5, 6, 5, 6, &dashed, "\n <circle cx=\"5\" cy=\"6\" r=\"1\" />"},
      {20, -5, 7, 0, 0, &plain, "\n <circle cx=\"-5\" cy=\"7\" r=\"1\" />"},
      {22, 10, 50, 30, 20, &plain, "\n<rect x=\"10\" y=\"20\" width=\"20\" height=\"30\" />"},
      {23, 1, 2, 3, 4, &plain,
       "\n<path d= \" M  1  2 L 1 4 L 3 4 L 3 2 Z \" fill=\"transparent\" />"},
      {24, 10, 20, 0, 0, &plain, "\n<path d= \" M  10  20 "},
      {24, -5, -7, 0, 0, &plain, "\n<path d= \" M -5 -7 "},
      {25, 0, 0, 7, -8, &plain, " L 7 -8 "},
      {26, 9, 1, 7, 8, &plain, " A 9 9 0 0 0 7 8 "},
      {26, 9, 2, 7, 8, &plain, " A 9 9 0 0 1 7 8 "},
      {26, 9, 3, 7, 8, &plain, " A 9 9 0 1 0 7 8 "},
      {26, 9, 4, 7, 8, &plain, " A 9 9 0 1 1 7 8 "},
      {26, 9, 5, 7, 8, &plain, ""},
      {26, 9, 0, 7, 8, &plain, ""},
      {27, 0, 0, 0, 0, &plain, " Z \" />"},
      {33, 0, 0, 0, 0, &plain, ""},
      {99, 0, 0, 0, 0, &plain, ""},
      {22, 0, 4000000000, 5000000000, 0, &plain,
       "\n<rect x=\"0\" y=\"0\" width=\"5000000000\" height=\"4000000000\" />"},
  };
  for (const Case& c : cases) {
    i64 answer = -1;
    EXPECT_EQ(Of(c.opcode, c.x1, c.y1, c.x2, c.y2, c.style, &answer), c.text) << c.opcode;
    EXPECT_EQ(answer, 0) << c.opcode;
  }
}

TEST_F(PrimitiveText, GroupsFollowTheStyle) {
  GwStyle style = kDefaultGwStyle;
  style.penColour = 0x12AB5600u;
  style.fillColour = 0xFFFFFF00u;
  style.lineWidth = 3;
  EXPECT_EQ(Of(10, 0, 0, 0, 0, &style),
            "\n<g fill=\"#12ab56\" stroke=\"#12ab56\" stroke-width=\"3\" >");
  EXPECT_EQ(svg.depth, 1);
  EXPECT_EQ(Of(12, static_cast<i32>(style.fillColour), 0, 0, 0, &style),
            "\n</g>\n<g fill=\"#ffffff\" stroke=\"#ffffff\" stroke-width=\"3\" >");
  EXPECT_EQ(svg.depth, 1);
  style.penColour = 0x00000100u;  // the low byte is not part of the colour
  style.lineWidth = 0;
  EXPECT_EQ(Of(13, 1, 0, 0, 0, &style),
            "\n</g>\n<g fill=\"#000001\" stroke=\"#000001\" stroke-width=\"0\" >");
  EXPECT_EQ(svg.depth, 1);
  EXPECT_TRUE(svg.Close());
  EXPECT_EQ(dir.Read("p.svg").substr(dir.Read("p.svg").size() - 19), "\n</g>\n</svg>\n</svg>");
}

TEST_F(PrimitiveText, FontSizeSizesAndTexts) {
  GwStyle style = kDefaultGwStyle;
  style.fontSize = 17;
  i64 answer = -1;
  EXPECT_EQ(Of(11, 0, 0, 0, 0, &style), "");
  EXPECT_EQ(Of(32, 0, 0, 0, 0, &style, &answer), "");
  EXPECT_EQ(answer, 17);
  EXPECT_EQ(Of(41, 0, 0, 0, 0, &style, &answer), "");
  EXPECT_EQ(answer, 480);
  EXPECT_EQ(Of(42, 0, 0, 0, 0, &style, &answer), "");
  EXPECT_EQ(answer, 640);
  // The colour argument is not written: a text takes the group's fill.
  EXPECT_EQ(Of(31, 3, -4, 0, 0x11223300, "T1 [s]"),
            "\r\n<text x=\"3\" y=\"-4\" font-size=\"17\"> T1 [s] </text>");
  style.fontSize = 10;
  Of(11, 0, 0, 0, 0, &style);
}

TEST(SvgText, EscapedAndUtf8) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"plain 1.5e-3", "plain 1.5e-3"},
      {"a<b & \"c\" > d", "a&lt;b &amp; &quot;c&quot; &gt; d"},
      {"&lt;", "&amp;lt;"},
      {"25\xB0"
       "C",
       "25\xC2\xB0"
       "C"},  // a Latin-1 degree sign
      {"25\xC2\xB0"
       "C",
       "25\xC2\xB0"
       "C"},                                         // already UTF-8
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},              // euro sign, three bytes
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},      // four bytes
      {"\xE2\x82", "\xC3\xA2\xC2\x82"},              // a cut sequence: two Latin-1 bytes
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},              // an overlong form
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // above U+10FFFF
      {"\xEF\xBF\xBE", "\xC3\xAF\xC2\xBF\xC2\xBE"},              // U+FFFE, no XML character
      {"a\x01"
       "b\tc",
       "a b\tc"},  // control characters XML has not
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SvgText(c.in), c.out) << c.in;
  EXPECT_EQ(SvgText(nullptr), "");
}

// A plot with a white background, axes and one red curve, in a window of its own showing x
// 0 to 10 and y -1 to 1.
struct RedCurvePlot {
  explicit RedCurvePlot(const char* title = nullptr) : canvas_window(0, nullptr), plot(0, 1, 0, 0) {
    plot.curves->plot = &plot;
    plot.axes->SetAxisFlags(0x00010000u);  // a horizontal x axis and a vertical y axis
    canvas_window.SetXRange(10);
    canvas_window.SetXOrigin(0);
    canvas_window.SetYRange(2);
    canvas_window.SetYOrigin(-1);
    plot.window = &canvas_window;
    const real x[] = {2, 3, 4, 5, 6, 7, 8};
    const real y[] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    plot.curves->AddCurve(x, 7, 0, "x", 0, 0, true);
    plot.curves->AddCurve(y, 7, 0, "data", 0xFF000000u, 0, true);
    if (title) {
      plot.title = static_cast<char*>(std::malloc(std::strlen(title) + 1));
      std::strcpy(plot.title, title);
    }
  }
  cZqGw canvas_window;
  cPlot plot;
};

TEST(GrobToSvgFile, APlotAt640x480) {
  TempDir dir;
  RedCurvePlot p;
  const std::string path = dir.File("plot.svg");
  ASSERT_EQ(GrobToSvgFile(0, &p.plot, 640, 480, Wide(path).c_str()), ZQ_OK);
  const std::string svg = dir.Read("plot.svg");
  ASSERT_EQ(svg.compare(0, std::strlen(kPrologueStart), kPrologueStart), 0);
  const std::string start =
      "<svg viewBox = \"0 0 640 480\">"
      "\n<g fill=\"#000000\" stroke=\"#000000\" stroke-width=\"1\" >"
      "\n</g>"
      "\n<g fill=\"#ffffff\" stroke=\"#ffffff\" stroke-width=\"1\" >"
      "\n<rect x=\"0\" y=\"0\" width=\"640\" height=\"480\" />";
  const size_t at = svg.find("<svg viewBox");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(svg.substr(at, start.size()), start);
  // The prologue is three lines: declaration, document type and the root element.
  EXPECT_EQ(std::count(svg.begin(), svg.begin() + at, '\n'), 3);
  EXPECT_NE(svg.find("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\""), std::string::npos);
  EXPECT_NE(svg.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  const std::string end = "\n</g>\n</svg>\n</svg>";
  ASSERT_GE(svg.size(), end.size());
  EXPECT_EQ(svg.substr(svg.size() - end.size()), end);
  EXPECT_NE(svg.substr(svg.size() - end.size() - 5, 5), "\n</g>");
  // The red curve's pen and the axis line at y = 0 (pixel row 240) across the plot.
  EXPECT_NE(svg.find("\n<g fill=\"#ff0000\" stroke=\"#ff0000\" stroke-width=\"1\" >"),
            std::string::npos);
  EXPECT_NE(svg.find("\n<line x1=\"0\" y1=\"240\" x2=\"640\" y2=\"240\" />"), std::string::npos);
  ExpectWellFormed(path);
}

TEST(GrobToSvgFile, TitlesWithMarkupAndLatin1AreWellFormed) {
  TempDir dir;
  const char* titles[] = {
      "T1 <&\"> 25\xB0"
      "C",
      "\xB5s & ms", "a\x02z", "<![CDATA[ ]]>"};
  for (const char* title : titles) {
    RedCurvePlot p(title);
    const std::string path = dir.File("t.svg");
    ASSERT_EQ(GrobToSvgFile(0, &p.plot, 320, 200, Wide(path).c_str()), ZQ_OK) << title;
    ExpectWellFormed(path);
    EXPECT_NE(dir.Read("t.svg").find("> " + SvgText(title) + " </text>"), std::string::npos)
        << title;
  }
}

// The picture of RedCurvePlot at its rendered size W x H: value to units floor((v - origin)
// 32768 / range + 1/2) with x from 0 over 10 and y from -1 over 2, then px = (ux W + 16384) /
// 32768 and py = (32768 - uy) H / 32768.
void ExpectRedCurvePicture(const Picture& pic) {
  const i64 w = pic.width, h = pic.height;
  auto px = [w](real x) {
    const i64 ux = static_cast<i64>(std::floor(x * 32768 / 10 + 0.5));
    return (ux * w + 16384) / 32768;
  };
  auto py = [h](real y) {
    const i64 uy = static_cast<i64>(std::floor((y + 1) * 32768 / 2 + 0.5));
    return (32768 - uy) * h / 32768;
  };
  // The x axis at y = 0 (anti-aliased over two pixel rows): dark at any column.
  for (real x : {0.7, 3.3, 9.1}) EXPECT_LT(pic.Darkest(px(x), py(0)), 3 * 160) << x;
  // The red curve at y = 0.5, at a chosen point and between points.
  for (real x : {5.0, 6.5}) EXPECT_GT(pic.Reddest(px(x), py(0.5)), 90) << x;
  // White elsewhere: away from the axes and the curve.
  for (const auto& at : {std::make_pair(1.0, -0.5), std::make_pair(5.0, 0.8),
                         std::make_pair(9.5, -0.9), std::make_pair(5.0, 0.25)}) {
    EXPECT_TRUE(pic.IsWhite(px(at.first), py(at.second))) << at.first << ", " << at.second;
  }
}

// RedCurvePlot written at width x height and rendered by rsvg-convert with the size flags
// given (none: the file's own size).
void RenderRedCurvePlot(u32 width, u32 height, const std::string& size_flags, Picture* pic) {
  TempDir dir;
  RedCurvePlot p;
  const std::string svg = dir.File("r.svg");
  ASSERT_EQ(GrobToSvgFile(0, &p.plot, width, height, Wide(svg).c_str()), ZQ_OK);
  ExpectWellFormed(svg);
  ASSERT_TRUE(RenderSvg(svg, size_flags, pic));
}

TEST(GrobToSvgFile, RendersWhereTheFormulasPlaceIt) {
  Picture pic;
  RenderRedCurvePlot(640, 480, "--width 640 --height 480", &pic);
  ASSERT_EQ(pic.width, 640u);
  ASSERT_EQ(pic.height, 480u);
  ExpectRedCurvePicture(pic);
}

// A viewer given no size renders the file at the plot's own size: the root element carries
// width, height and a matching view box.
TEST(GrobToSvgFile, RendersAtThePlotsSizeWithoutSizeFlags) {
  const struct { u32 width, height; } sizes[] = {{640, 480}, {300, 500}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    Picture pic;
    RenderRedCurvePlot(size.width, size.height, "", &pic);
    ASSERT_EQ(pic.width, size.width);
    ASSERT_EQ(pic.height, size.height);
    ExpectRedCurvePicture(pic);
  }
}

// The root element states the size the drawing window maps onto: sides below 1 pixel count as 1
// and those above 65536 as 65536, as the window takes them.
TEST(GrobToSvgFile, TheRootElementStatesTheDrawingAreasSize) {
  const struct {
    u32 width, height;
    const char* root;
  } cases[] = {
      {640, 480, "width=\"640\" height=\"480\" viewBox=\"0 0 640 480\">"},
      {0, 0, "width=\"1\" height=\"1\" viewBox=\"0 0 1 1\">"},
      {70000, 3, "width=\"65536\" height=\"3\" viewBox=\"0 0 65536 3\">"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    RedCurvePlot p;
    const std::string path = dir.File("r.svg");
    ASSERT_EQ(GrobToSvgFile(0, &p.plot, c.width, c.height, Wide(path).c_str()), ZQ_OK);
    const std::string svg = dir.Read("r.svg");
    const std::string root = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + c.root;
    // The root element is the third line, right after the document type.
    const size_t at = svg.find("<svg ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(svg.substr(at, root.size()), root) << c.width;
    EXPECT_EQ(std::count(svg.begin(), svg.begin() + at, '\n'), 2);
    // The drawing area the window answered to: the background fills the stated size.
    const std::string side = std::to_string(c.width < 1 ? 1 : (c.width > 65536 ? 65536 : c.width));
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"" + side + "\""), std::string::npos)
        << c.width;
    ExpectWellFormed(path);
  }
}

TEST(GrobToSvgFile, WithoutAWindowOfItsOwnTheDefaultValueWindow) {
  TempDir dir;
  RedCurvePlot p;
  p.plot.window = nullptr;
  const std::string path = dir.File("d.svg");
  ASSERT_EQ(GrobToSvgFile(0, &p.plot, 640, 480, Wide(path).c_str()), ZQ_OK);
  // Origins 0 and ranges 1: the axis line at y = 0 is the bottom edge, from x = 0 to 1.
  EXPECT_NE(dir.Read("d.svg").find("\n<line x1=\"0\" y1=\"480\" x2=\"640\" y2=\"480\" />"),
            std::string::npos);
  ExpectWellFormed(path);
}

TEST(GrobToSvgFile, SaveDialog) {
  struct Case {
    u32 flags;
    const char16_t* path;  // null or empty: the dialog asks
    bool prompt;           // the dialog asks before replacing
  };
  const Case cases[] = {
      {0, nullptr, true}, {SVG_NO_OVERWRITE_PROMPT, nullptr, false}, {0, u"", true}};
  for (const Case& c : cases) {
    TempDir dir;
    quor_test::RecordingHost host;
    host.file_answers.push_back(dir.File("chosen.svg"));
    RedCurvePlot p;
    EXPECT_EQ(GrobToSvgFile(c.flags, &p.plot, 100, 80, c.path), ZQ_OK);
    ASSERT_EQ(host.file_dialogs.size(), 1u);
    const quor_test::DialogCall& d = host.file_dialogs[0];
    EXPECT_EQ(d.title, "Create a new SVG file");
    EXPECT_EQ(d.default_extension, "svg");
    EXPECT_EQ(d.filter, ".svg|*.svg|");
    EXPECT_TRUE(d.flags & ZQ_DIALOG_SAVE);
    EXPECT_EQ((d.flags & ZQ_DIALOG_OVERWRITE_PROMPT) != 0, c.prompt) << c.flags;
    ExpectWellFormed(dir.File("chosen.svg"));
  }
}

TEST(GrobToSvgFile, FailuresAnswerAndLeaveNothingBehind) {
  TempDir dir;
  quor_test::RecordingHost host;
  RedCurvePlot p;
  // No object: no dialog, no file.
  EXPECT_EQ(GrobToSvgFile(0, nullptr, 640, 480, nullptr), ZQ_MISSING_INPUT);
  EXPECT_TRUE(host.file_dialogs.empty());
  // A cancelled dialog.
  EXPECT_EQ(GrobToSvgFile(SVG_OPEN_WHEN_WRITTEN, &p.plot, 640, 480, nullptr), ZQ_FILE_SYSTEM_ERROR);
  EXPECT_EQ(host.file_dialogs.size(), 1u);
  // A folder that does not exist.
  EXPECT_EQ(GrobToSvgFile(SVG_OPEN_WHEN_WRITTEN, &p.plot, 640, 480,
                          Wide(dir.File("no/such/folder/x.svg")).c_str()),
            ZQ_FILE_SYSTEM_ERROR);
  EXPECT_TRUE(dir.Entries().empty());
  EXPECT_TRUE(host.shell_opens.empty());
}

TEST(GrobToSvgFile, AWriteThatFailsHalfWayKeepsTheOldFile) {
  TempDir dir;
  quor_test::RecordingHost host;
  RedCurvePlot p;
  const std::string old = "<svg>the earlier picture</svg>\n";
  dir.Write("plot.svg", old);
  const std::string path = dir.File("plot.svg");
  StatusCode status = ZQ_OK;
  {
    quor_test::FileSizeLimit limit(1000);  // the prologue fits, the drawing does not
    ASSERT_TRUE(limit.ok());
    status = GrobToSvgFile(SVG_OPEN_WHEN_WRITTEN, &p.plot, 640, 480, Wide(path).c_str());
  }
  EXPECT_EQ(status, ZQ_FILE_SYSTEM_ERROR);
  EXPECT_EQ(dir.Read("plot.svg"), old);
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"plot.svg"}));
  EXPECT_TRUE(host.shell_opens.empty());
}

TEST(GrobToSvgFile, ReplacesAnExistingFileKeepingItsModeAndOpensIt) {
  TempDir dir;
  quor_test::RecordingHost host;
  RedCurvePlot p;
  dir.Write("plot.svg", "old");
  const std::string path = dir.File("plot.svg");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(GrobToSvgFile(SVG_OPEN_WHEN_WRITTEN, &p.plot, 640, 480, Wide(path).c_str()), ZQ_OK);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Read("plot.svg").compare(0, std::strlen(kPrologueStart), kPrologueStart), 0);
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"plot.svg"}));
  ASSERT_EQ(host.shell_opens.size(), 1u);
  EXPECT_EQ(host.shell_opens[0], path);
  ExpectWellFormed(path);
}

}  // namespace graphics_svg_writer_test
