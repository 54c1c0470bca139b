// What the hosts show of the source types they load, and how they know a type's files: the
// item of the desktop program's Data menu and the page it shows the data on, the row of the
// console's Load Data menu, the open-file dialog the type's reader shows when it is given no
// path, and the extension or the file names (with a file beside them) that tell a file of the
// type. The library's readers take their dialog from here and the hosts build their load menus
// from here, in the table's order. The library's registry of formats (data/formats/registry.cpp)
// holds how each type is read; its build fails while a row here has no reader there, or a type
// read there has no row here.
#ifndef QUOR_SOURCE_TYPES_H
#define QUOR_SOURCE_TYPES_H

#include <stddef.h>

#include "quor/data_io.h"
#include "quor/plot_drawing.h"
#include "quor/types.h"

// Where the desktop program offers a source type.
enum ZqSourceMenu QUOR_U32_BASE {
  ZQ_SOURCE_MENU_NONE = 0,
  ZQ_SOURCE_MENU_DATA = 1,    // an item of the Data menu
  ZQ_SOURCE_MENU_IMPORT = 2,  // an item of the Data menu's Import submenu
};

// An open-file dialog: its title, the extension added to a name typed without one (null: none)
// and its filter (a description and its patterns, each ended by '|', for every choice).
typedef struct ZqFileDialogTexts {
  const wchar* title;
  const wchar* defaultExtension;
  const wchar* filter;
} ZqFileDialogTexts;

typedef struct ZqSourceTypeRow {
  u32 code;                  // DataSourceType
  u32 desktopMenu;           // ZqSourceMenu
  const char* desktopLabel;  // the desktop program's menu item; null with ZQ_SOURCE_MENU_NONE
  // For a profile: the PlotKind of the profiles page's plot that the desktop program shows, the
  // profiles page alone, once the data are loaded. 0: the data are zones, shown on zone pages.
  u32 profilePlot;
  // The console's Load Data row: its key, a blank and its label (ConMenuItem); null: not offered.
  const wchar* consoleItem;
  ZqFileDialogTexts dialog;  // the reader's open-file dialog
  // A file of the type: its name ends with extension (in any case), or it is one of fileNames
  // (separated by blanks) and markerFile stands in its folder. Null: not told that way.
  const char* extension;
  const char* fileNames;
  const char* markerFile;
} ZqSourceTypeRow;

// The four text tables share the text import's dialog.
#define QUOR_TEXT_TABLE_DIALOG                                            \
  {                                                                       \
    u"Select an existing text data file", NULL,                           \
        u"Text files (.txt, .csv, .dat)|*.txt;*.csv;*.dat|All files|*.*|" \
  }

QUOR_TABLE ZqSourceTypeRow kZqSourceTypes[] = {
    {DATA_SOURCE_STELAR,
     ZQ_SOURCE_MENU_DATA,
     "Stelar",
     0,
     u"s Stelar file",
     {u"Specify an existing Stelar data file", u"sdf",
      u"Stelar data files (sdf)|*.sdf|All files|*.*|"},
     ".sdf",
     NULL,
     NULL},
    {DATA_SOURCE_RS,
     ZQ_SOURCE_MENU_DATA,
     "Resonance Systems",
     0,
     u"r Resonance Systems file",
     {u"Specify an existing Spin Track header file", u"TD-Rel",
      u"Spin Track header file (*.TD-Rel)|*.TD-Rel|All files|*.*|"},
     ".TD-Rel",
     NULL,
     NULL},
    {DATA_SOURCE_OXFORD,
     ZQ_SOURCE_MENU_DATA,
     "Oxford",
     0,
     u"o Oxford Instruments file",
     {u"Specify an existing Oxford data file", NULL,
      u"Oxford data files (RiDat)|*.RiDat|All files|*.*|"},
     ".RiDat",
     NULL,
     NULL},
    {DATA_SOURCE_BRUKER,
     ZQ_SOURCE_MENU_DATA,
     "Bruker",
     0,
     NULL,
     {u"Specify an existing Bruker data file", NULL,
      u"Bruker data files (ser; fid)|ser; fid|All files|*.*|"},
     NULL,
     "ser fid",
     "acqus"},
    {DATA_SOURCE_VARIAN,
     ZQ_SOURCE_MENU_DATA,
     "Varian",
     0,
     NULL,
     {u"Specify an existing Varian data file", NULL, u"Varian data files (fid)|fid|All files|*.*|"},
     NULL,
     "fid",
     "procpar"},
    {DATA_SOURCE_TEXT, ZQ_SOURCE_MENU_IMPORT, "FID or CPMG", 0, NULL, QUOR_TEXT_TABLE_DIALOG, NULL,
     NULL, NULL},
    {DATA_SOURCE_TEXT_RELAXATION, ZQ_SOURCE_MENU_IMPORT, "Relax curve", 0, NULL,
     QUOR_TEXT_TABLE_DIALOG, NULL, NULL, NULL},
    {DATA_SOURCE_TEXT_VF_PROFILE, ZQ_SOURCE_MENU_IMPORT, "VF Profile", ZQ_PLOT_FIELD_PROFILE, NULL,
     QUOR_TEXT_TABLE_DIALOG, NULL, NULL, NULL},
    {DATA_SOURCE_TEXT_VT_PROFILE, ZQ_SOURCE_MENU_IMPORT, "VT Profile", ZQ_PLOT_TEMPERATURE_PROFILE,
     NULL, QUOR_TEXT_TABLE_DIALOG, NULL, NULL, NULL},
};

#undef QUOR_TEXT_TABLE_DIALOG

// ZqSourceTypeRowOf(code): the row of code, null for a code without one.
QUOR_TABLE_LOOKUP(ZqSourceTypeRow, ZqSourceTypeRowOf, kZqSourceTypes, code)

#endif
