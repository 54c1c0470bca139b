// Internal helpers of the process layer.
#ifndef QUOR_RUNTIME_PLATFORM_PROCESSES_H
#define QUOR_RUNTIME_PLATFORM_PROCESSES_H

#include <string>

#include "quor/os.h"
#include "runtime/platform/file_time.h"
#include "runtime/platform/system_texts.h"

namespace quor {

// Splits a command line into arguments: blanks and tabs separate; double quotes group and are
// removed; \" is a literal quote; other backslashes are kept.
TextItems SplitCommandLine(const std::string& line);

// Starts the program of a command line (platform bytes) in folder ("" keeps the current one);
// null with errno in the error slot when it cannot start.
ZqProcess* LaunchProcess(const std::string& command_line, const std::string& folder);

// Start time (file time), kernel and user time of a process or thread from its stat file
// under /proc (e.g. "/proc/123/stat" or "/proc/self/task/124/stat").
bool ReadStatTimes(const std::string& stat_path, FileTime* creation, FileTime* kernel,
                   FileTime* user);

}  // namespace quor

#endif
