// Temporary files, the file and folder dialogs, and launching an application.
//
// The dialogs go through the host hooks of quor/host_services.h (flags ZQ_DIALOG_...). The
// folder of the last file chosen in a dialog that was given no initial folder is remembered
// and offered by the next one that is given none.
#ifndef QUOR_DIALOGS_H
#define QUOR_DIALOGS_H

#include "quor/host_services.h"
#include "quor/types.h"

QUOR_BEGIN_C
// Unique 0: creates a new empty file named prefix + six random characters + ".tmp" in folder
// (null: the temporary folder), never replacing an existing one, and answers its path.
// Otherwise answers the name prefix + the low 16 bits of unique in hex + ".tmp" in that
// folder without creating anything. Null on failure (the mapped error in the error slot).
QUOR_API wchar* NewCreateTemporaryFile(const wchar* folder, const wchar* prefix, u32 unique);

// The open or save dialog. initialFolder null: the remembered folder; empty: the desktop
// folder. filter: pairs "text|patterns|" (null: "All:|*.*|"). With ZQ_DIALOG_RAW_FLAGS and a
// flag word, that word holds the other platform's raw dialog bits (0x2 overwrite prompt,
// 0x200 several files, 0x1000 file must exist, 0x100000 no shortcuts), used instead of flags.
// *flagsInOut receives the flags, with ZQ_DIALOG_SEVERAL_CHOSEN when several files were
// chosen; the answer then holds the folder and the names as zero-separated texts ended by two
// zeros. Null when the dialog is cancelled or fails, with ZQ_UNDEFINED_FILE in the error slot.
// The owner window is not used.
QUOR_API wchar* NewOsFileSelectDialog(const wchar* title, const wchar* initialFolder,
                                      const wchar* defaultExtension, const wchar* filter, u32 flags,
                                      u64 owner, u32* flagsInOut);
// The folder browser: the chosen folder, or an empty text when it is cancelled (null only when
// memory is short). flags and owner are not used.
QUOR_API wchar* NewOsFolderSelectDialog(const wchar* title, u32 flags, u64 owner);
// Asks for a new file with the save dialog (extension "txt") and creates it (read-write; an
// existing file is refused). The descriptor as handle, all ones on failure or cancel; the
// chosen path goes to *path when path is given (null when nothing was opened).
QUOR_API u64 OsOpenNewFile(const wchar* title, wchar** path);
// Launches the program at path (asked for with the open dialog when path is null or empty)
// with working folder folder when it is not empty; with exitCode, waits for it and stores its
// exit code. 0 launched, 1 the launch failed (after a warning box "Failed to launch\n" + path
// unless quiet), -1 no program chosen.
QUOR_API i32 OsRunApplication(const wchar* path, const wchar* folder, u64 unused, u32 quiet,
                              u32* exitCode);
QUOR_END_C

#endif
