// The program's own images in XPM form: the splash picture of the page container and the About
// box, and the icons of the menu items (also the window icon).
#ifndef QUOR_GUI_IMAGES_H
#define QUOR_GUI_IMAGES_H

namespace quor::gui {

// The first string gives 96 columns, 64 rows, 4 colours and 1 character per pixel, so the array
// has 1 + 4 + 64 = 69 strings. Each pixel row is two adjacent literals of 64 and 32 characters,
// which the compiler joins; a comma between them would make two short rows and shift all rows
// below. A space is a pixel of the colour None, which is transparent, so trailing spaces count
// toward the 96. Counted from 0, dark lines at column 5 and row 58 stand over a light grid with
// 12-pixel steps, and the red curve replaces the pixels it crosses.
const char* const kSplashXpm[] = {"96 64 4 1",
                                  "  c None",
                                  "r c #C00000",
                                  "k c #202020",
                                  "g c #D0D8E8",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "r    k           g           g           g           g          "
                                  " g           g           g      ",
                                  "r    k           g           g           g           g          "
                                  " g           g           g      ",
                                  "rr   k           g           g           g           g          "
                                  " g           g           g      ",
                                  "grgggkgggggggggggggggggggggggggggggggggggggggggggggggggggggggggg"
                                  "gggggggggggggggggggggggggggggggg",
                                  " r   k           g           g           g           g          "
                                  " g           g           g      ",
                                  "  r  k           g           g           g           g          "
                                  " g           g           g      ",
                                  "  r  k           g           g           g           g          "
                                  " g           g           g      ",
                                  "  rr k           g           g           g           g          "
                                  " g           g           g      ",
                                  "   r k           g           g           g           g          "
                                  " g           g           g      ",
                                  "   r k           g           g           g           g          "
                                  " g           g           g      ",
                                  "    rk           g           g           g           g          "
                                  " g           g           g      ",
                                  "    rk           g           g           g           g          "
                                  " g           g           g      ",
                                  "    rk           g           g           g           g          "
                                  " g           g           g      ",
                                  "     r           g           g           g           g          "
                                  " g           g           g      ",
                                  "     r           g           g           g           g          "
                                  " g           g           g      ",
                                  "gggggrgggggggggggggggggggggggggggggggggggggggggggggggggggggggggg"
                                  "gggggggggggggggggggggggggggggggg",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     kr          g           g           g           g          "
                                  " g           g           g      ",
                                  "     kr          g           g           g           g          "
                                  " g           g           g      ",
                                  "     kr          g           g           g           g          "
                                  " g           g           g      ",
                                  "     k r         g           g           g           g          "
                                  " g           g           g      ",
                                  "     k r         g           g           g           g          "
                                  " g           g           g      ",
                                  "     k r         g           g           g           g          "
                                  " g           g           g      ",
                                  "     k  r        g           g           g           g          "
                                  " g           g           g      ",
                                  "     k  r        g           g           g           g          "
                                  " g           g           g      ",
                                  "     k  r        g           g           g           g          "
                                  " g           g           g      ",
                                  "     k   r       g           g           g           g          "
                                  " g           g           g      ",
                                  "gggggkgggrgggggggggggggggggggggggggggggggggggggggggggggggggggggg"
                                  "gggggggggggggggggggggggggggggggg",
                                  "     k   r       g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k    r      g           g           g           g          "
                                  " g           g           g      ",
                                  "     k    r      g           g           g           g          "
                                  " g           g           g      ",
                                  "     k    r      g           g           g           g          "
                                  " g           g           g      ",
                                  "     k     r     g           g           g           g          "
                                  " g           g           g      ",
                                  "     k     r     g           g           g           g          "
                                  " g           g           g      ",
                                  "     k     r     g        rrrrrr         g           g          "
                                  " g           g           g      ",
                                  "     k      r    g       rrrrrrrrr       g           g          "
                                  " g           g           g      ",
                                  "     k      r    g      rrrrrrrrrrrr     g           g          "
                                  " g           g           g      ",
                                  "     k      r    g     rrr   g  rrrrr    g           g          "
                                  " g           g           g      ",
                                  "gggggkgggggggrggggggggrrrgggggggggrrrrrggggggggggggggggggggggggg"
                                  "gggggggggggggggggggggggggggggggg",
                                  "     k       r   g   rrr     g      rrrr g           g          "
                                  " g           g           g      ",
                                  "     k       r   g  rrr      g       rrrrg           g          "
                                  " g           g           g      ",
                                  "     k        r  g  rr       g         rrr           g          "
                                  " g           g           g      ",
                                  "     k        r  g rr        g          rrrr         g          "
                                  " g           g           g      ",
                                  "     k        rr g r         g           rrrr        g          "
                                  " g           g           g      ",
                                  "     k         r grr         g           grrrr       g  "
                                  "rrrrrrrrrrrrrr       g           g      ",
                                  "     k         r gr          g           g  rrrr     "
                                  "rrrrrrrrrrrrrrrrrrrrrr  g           g      ",
                                  "     k          rrr          g           g   rrrr  "
                                  "rrrrrrrrrrrrrrrrrrrrrrrrrrrrr        rrrrrrrr",
                                  "     k          rr           g           g    rrrrrrrrrr        "
                                  " g    rrrrrrrrrrrrrrrrrrrrrrrrrr",
                                  "     k          rr           g           g      rrrrrg          "
                                  " g         rrrrrrrrrrrrrrrrrrrrr",
                                  "     k           g           g           g       rr  g          "
                                  " g           g  rrrrrrrr g      ",
                                  "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
                                  "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      ",
                                  "     k           g           g           g           g          "
                                  " g           g           g      "};

// The first string asks for 16 columns, 16 rows, 6 colours and 1 character per pixel, which makes
// 1 + 6 + 16 = 23 strings. They are packed four to a source line, so the source does not show the
// picture as it looks: pixel row 0 is the last string of the second line. Dark axes run down
// column 0 and along row 15. The blue trace starts at row 2 on the axis itself, where b stands in
// place of k. Moving the axis therefore means moving that pixel too.
const char* const kSimulationIconXpm[] = {
    "16 16 6 1",        "  c None",         "b c #0070E0",      "k c #303030",
    "r c #C00000",      "y c #F0C000",      "w c #FFFFFF",      "k               ",
    "k               ", "b               ", "k               ", "k               ",
    "k    b          ", "kb    b         ", "k   b     bb   b", "k      b b  bbb ",
    "k       b       ", "k bb            ", "k               ", "k               ",
    "k               ", "k               ", "kkkkkkkkkkkkkkkk"};

// A dark frame spans columns 2 to 11 and rows 3 to 14, and a blue arrow leaves it along row 8,
// from column 6 to column 14. The frame wins where the two meet: column 11 stays dark in row 8.
// The arrowhead's upper edge steps one column right per row, from column 10 in row 4 to column 14
// in row 8, with its pixel in row 5 hidden by the frame; the lower edge mirrors it down to row 12.
// A change to the head has to be made on both sides of row 8.
const char* const kExportIconXpm[] = {
    "16 16 6 1",        "  c None",         "b c #0070E0",      "k c #303030",
    "r c #C00000",      "y c #F0C000",      "w c #FFFFFF",      "                ",
    "                ", "                ", "  kkkkkkkkkk    ", "  k       bk    ",
    "  k        k    ", "  k        kb   ", "  k        k b  ", "  k   bbbbbkbbb ",
    "  k        k b  ", "  k        kb   ", "  k        k    ", "  k       bk    ",
    "  k        k    ", "  kkkkkkkkkk    ", "                "};

// Only r and the transparent space are drawn, yet all six colours stay declared, because the 6 in
// the first string tells a reader how many strings to take as colours before the pixels begin.
// With one colour string removed and the 6 left, pixel row 0 would be read as a colour. The two
// red strokes merge into four pixels, columns 6 to 9, in rows 7 and 8. The shape is the same
// mirrored left to right or top to bottom, so an edit to one arm needs the same edit in the other
// three.
const char* const kExitIconXpm[] = {
    "16 16 6 1",        "  c None",         "b c #0070E0",      "k c #303030",
    "r c #C00000",      "y c #F0C000",      "w c #FFFFFF",      "                ",
    "                ", "  rr        rr  ", "  rrr      rrr  ", "   rrr    rrr   ",
    "    rrr  rrr    ", "     rrrrrr     ", "      rrrr      ", "      rrrr      ",
    "     rrrrrr     ", "    rrr  rrr    ", "   rrr    rrr   ", "  rrr      rrr  ",
    "  rr        rr  ", "                ", "                "};

// The dark ring reaches from row 1 to row 14 and from column 1 to column 14, which centres it
// between pixels 7 and 8 both ways. This is why its parts have even widths: the tips at top and
// bottom are two pixels wide, and the yellow middle is two, four, four and two pixels in rows 6 to
// 9. An odd width would sit half a pixel off centre. The space between ring and middle is
// transparent, so the background behind the icon shows through there.
const char* const kSetupIconXpm[] = {
    "16 16 6 1",        "  c None",         "b c #0070E0",      "k c #303030",
    "r c #C00000",      "y c #F0C000",      "w c #FFFFFF",      "                ",
    "       kk       ", "     kkkkkk     ", "   kkkkkkkkkk   ", "   kk      kk   ",
    "  kk        kk  ", "  kk   yy   kk  ", " kkk  yyyy  kkk ", " kkk  yyyy  kkk ",
    "  kk   yy   kk  ", "  kk        kk  ", "   kk      kk   ", "   kkkkkkkkkk   ",
    "     kkkkkk     ", "       kk       ", "                "};

// The dark frame covers columns 2 to 13 and rows 1 to 14, and its inside is transparent, not
// white: w is declared but no pixel uses it, so the page takes the colour of whatever lies behind
// it. The three blue lines stand in rows 4, 7 and 10, three rows apart, each from column 4 to
// column 10. They end two pixels short of the right edge's neighbour column, which leaves the
// right margin wider than the left one.
const char* const kScriptIconXpm[] = {
    "16 16 6 1",        "  c None",         "b c #0070E0",      "k c #303030",
    "r c #C00000",      "y c #F0C000",      "w c #FFFFFF",      "                ",
    "  kkkkkkkkkkkk  ", "  k          k  ", "  k          k  ", "  k bbbbbbb  k  ",
    "  k          k  ", "  k          k  ", "  k bbbbbbb  k  ", "  k          k  ",
    "  k          k  ", "  k bbbbbbb  k  ", "  k          k  ", "  k          k  ",
    "  k          k  ", "  kkkkkkkkkkkk  ", "                "};

// The frame has the same place and size as the one in the script icon, columns 2 to 13 and rows 1
// to 14, so the two line up when shown one above the other. A solid blue block fills columns 4 to
// 11 in rows 3 to 5. Below it stand six single yellow pixels at columns 5, 8 and 11 in rows 8 and
// 11, three pixels apart in both directions. Each pixel row must keep its 16 characters, the two
// spaces after the frame included.
const char* const kCalculatorIconXpm[] = {
    "16 16 6 1",        "  c None",         "b c #0070E0",      "k c #303030",
    "r c #C00000",      "y c #F0C000",      "w c #FFFFFF",      "                ",
    "  kkkkkkkkkkkk  ", "  k          k  ", "  k bbbbbbbb k  ", "  k bbbbbbbb k  ",
    "  k bbbbbbbb k  ", "  k          k  ", "  k          k  ", "  k  y  y  y k  ",
    "  k          k  ", "  k          k  ", "  k  y  y  y k  ", "  k          k  ",
    "  k          k  ", "  kkkkkkkkkkkk  ", "                "};

// Only blue and transparent pixels are used. The ring spans columns 1 to 14 and rows 1 to 14, with
// a two-pixel upright in columns 7 and 8 and a two-pixel bar in rows 7 and 8. On a 16-pixel grid
// the centre falls between pixels 7 and 8, so a single-pixel line could not be centred. The rows
// read the same from either end, and row n equals row 15 - n: row 3, for example, is the same
// string as row 12.
const char* const kWebsiteIconXpm[] = {
    "16 16 6 1",        "  c None",         "b c #0070E0",      "k c #303030",
    "r c #C00000",      "y c #F0C000",      "w c #FFFFFF",      "                ",
    "      bbbb      ", "    bbbbbbbb    ", "   bb  bb  bb   ", "  bb   bb   bb  ",
    "  b    bb    b  ", " bb    bb    bb ", " bbbbbbbbbbbbbb ", " bbbbbbbbbbbbbb ",
    " bb    bb    bb ", "  b    bb    b  ", "  bb   bb   bb  ", "   bb  bb  bb   ",
    "    bbbbbbbb    ", "      bbbb      ", "                "};

// The dark frame fills columns 1 to 14 in rows 3 to 12, with three empty rows above and three
// below. The blue fold peaks at columns 7 and 8 in row 4 and runs down to both sides of the frame
// in row 7. Like the other arrays here it is a constant at namespace scope, so each source file
// that includes the header gets its own copy, with no separate definition to link, and the strings
// stay valid for the whole run of the program.
const char* const kContactIconXpm[] = {
    "16 16 6 1",        "  c None",         "b c #0070E0",      "k c #303030",
    "r c #C00000",      "y c #F0C000",      "w c #FFFFFF",      "                ",
    "                ", "                ", " kkkkkkkkkkkkkk ", " k     bb     k ",
    " k   b    b   k ", " k  b      b  k ", " kbb        bbk ", " k            k ",
    " k            k ", " k            k ", " k            k ", " kkkkkkkkkkkkkk ",
    "                ", "                ", "                "};

}  // namespace quor::gui

#endif
