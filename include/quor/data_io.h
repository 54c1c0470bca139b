// Loading instrument files into a data tree and exporting a zone to an instrument format: the
// two exports a host calls after the command entry has answered "Unknown data source" (65).
#ifndef QUOR_DATA_IO_H
#define QUOR_DATA_IO_H

#include "quor/types.h"

#ifdef __cplusplus
namespace quor {
class cZqData;
}
typedef quor::cZqData ZqDataNode;
#else
typedef struct ZqDataNode ZqDataNode;
#endif

// The numbered source kinds of data. 13 and every code not listed have no name.
enum DataSourceType {
  DATA_SOURCE_TEXT = 1,  // a time-domain signal table
  DATA_SOURCE_JSON = 2,
  DATA_SOURCE_XML = 3,
  DATA_SOURCE_JCAMP = 4,
  DATA_SOURCE_STELAR = 5,
  DATA_SOURCE_RS = 6,  // Spin Track
  DATA_SOURCE_OXFORD = 7,
  DATA_SOURCE_BRUKER = 8,
  DATA_SOURCE_VARIAN = 9,
  DATA_SOURCE_EXCEL = 10,  // the CSV results export
  DATA_SOURCE_CLIPBOARD = 11,
  DATA_SOURCE_SIMULATION = 12,
  DATA_SOURCE_TEXT_RELAXATION = 14,  // a relaxation curve table
  DATA_SOURCE_TEXT_VF_PROFILE = 15,  // a field-dependent NMRD profile table
  DATA_SOURCE_TEXT_VT_PROFILE = 16,  // a temperature-dependent NMRD profile table
};

QUOR_BEGIN_C

// Reads the instrument file at path (null: an open-file dialog asks for it) into root:
// 5 Stelar, 6 Spin Track, 7 Oxford, 8 Bruker, 9 Varian; any other type 65. On failure root
// may hold the zones read before it; the caller drops the root.
QUOR_API StatusCode LoadZqDataEx(ZqDataNode* root, u64 type, const wchar* path);
// Writes a zone (a node with blocks) to path in an instrument format (null path: a save
// dialog asks for the target): 5 Stelar, 8 Bruker; 9 answers 9, other types 65; a node that
// is not a zone with blocks 28.
QUOR_API StatusCode ExportToFileEx(ZqDataNode* zone, u64 type, const wchar* path);

QUOR_END_C

#endif
