// A small file of each source type that the hosts load, written the way the type's file writer
// of its reader's tests writes it, so that a test can go over the rows of quor/source_types.h
// and load each one.
#ifndef QUOR_TEST_SOURCE_TYPE_FILES_H
#define QUOR_TEST_SOURCE_TYPE_FILES_H

#include <string>

#include "quor/types.h"
#include "support/temp_dir.h"

namespace quor_test {

// Writes a small file of the source type into a folder of its own inside dir and answers the
// path a user picks in the type's open-file dialog; empty for a type this file cannot write yet
// (a new type adds its writer here).
std::string WriteSourceTypeFile(u32 type, const TempDir& dir);

}  // namespace quor_test

#endif
