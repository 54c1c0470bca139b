// The configuration file: a host's recent files, its user's own evaluation script and its
// processing setup, kept in one text file named after the host.
#ifndef QUOR_APP_CONFIG_FILE_H
#define QUOR_APP_CONFIG_FILE_H

#include <string>

#include "quor/app.h"
#include "quor/config_folder.h"
#include "runtime/core/work_counter.h"
#include "runtime/platform/lock_wait.h"

namespace quor {

// The largest configuration file the commands read or write, far above what a real one holds (a
// user's script of many megabytes fits): a larger file is neither read nor written, and a write
// that would make one changes nothing, with ZQ_ILLEGAL_DATA_SIZE, so that a file gone wrong
// costs no reader or writer more than this.
constexpr u64 kMaxConfigBytes = u64{64} << 20;

#ifdef QUOR_COUNT_WORK
// Bytes of configuration texts (the file's, the sections written) that the commands step over
// looking for line ends, headers and quotes, counted in the builds with tests.
extern thread_local u64 g_config_scanned_bytes;
#endif

// How long a write waits while one holder keeps the lock of the file's folder before it answers
// ZQ_FILE_SHARING_ERROR and changes nothing (the bound starts again whenever the lock changes
// hands): kLockWait unless a test sets another. Set it before writes run (it is read without a
// lock).
LockWait ConfigLockWait();
void SetConfigLockWait(const LockWait& wait);

// ---- Handlers ----
void ReadUserScript(ZqApp* app);    // ZQ_CMD_READ_USER_SCRIPT
void ReadRecentFiles(ZqApp* app);   // ZQ_CMD_READ_RECENT_FILES
void AddRecentFile(ZqApp* app);     // ZQ_CMD_ADD_RECENT_FILE
void WriteUserScript(ZqApp* app);   // ZQ_CMD_WRITE_USER_SCRIPT
void WriteSetupText(ZqApp* app);    // ZQ_CMD_WRITE_SETUP_TEXT
void ReadSetupText(ZqApp* app);     // ZQ_CMD_READ_SETUP_TEXT
void ClearRecentFiles(ZqApp* app);  // ZQ_CMD_CLEAR_RECENT_FILES

}  // namespace quor

#endif
