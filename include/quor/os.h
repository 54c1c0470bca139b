// Operating-system services beyond files: system texts, environment, modules, processes,
// threads, critical sections, desktop geometry, the clipboard, the shell and message boxes.
//
// Services that need a user interface (message boxes, clipboard, opening files and URLs,
// pumping events, the screen size) go through the host hooks of quor/host_services.h.
// Services that have no meaning on this platform answer their "not available" value, noted
// at each: the Windows and system folders, window handles of other programs, disk drives,
// the platform's error reporting.
#ifndef QUOR_OS_H
#define QUOR_OS_H

#include <stdbool.h>

#include "quor/host_services.h"
#include "quor/time.h"
#include "quor/types.h"

// A launched process. Handles are process ids here; both are all ones until the launch
// succeeds. Released by OsProcessDetach.
typedef struct ZqProcess {
  u64 process;
  u64 thread;
  u32 process_id;
  u32 thread_id;
  u32 exit_code;  // 259 while the process runs
} ZqProcess;

enum QUOR_U32_BASE { ZQ_STILL_ACTIVE = 259 };

// Thread priority levels: 0 idle, 1 lowest, 2 below normal, 3 normal, 4 above normal,
// 5 highest, 6 time-critical; 0xFFFFFFFF reads an unknown platform value.
enum QUOR_U32_BASE { ZQ_PRIORITY_NORMAL = 3, ZQ_PRIORITY_TIME_CRITICAL = 6 };

// Thread start function; its result is the thread's exit code.
typedef u32 (*ZqThreadStart)(void* argument);
// A thread made by OsThreadCreate; it stays valid for the life of the process.
typedef struct ZqThread ZqThread;
// The current thread, as OsThisThreadInfo answers it.
#define ZQ_CURRENT_THREAD ((ZqThread*)~(uintptr_t)1)

typedef struct ZqCriticalSection ZqCriticalSection;

QUOR_BEGIN_C
// System texts by code: 3 the user's desktop folder ($XDG_DESKTOP_DIR, else $HOME/Desktop
// when it exists, else $HOME), 4 the temporary folder ($TMPDIR, else /tmp), 5 the current
// folder (3 to 5 end with '/'), 6 the program's file path, 7 its folder (with '/'), 8 its
// file name, 9 its name without extension, 10 the command line: the wide form joins the
// arguments after the program's name, each non-empty one followed by a blank; the 8-bit form
// gives the whole command line (arguments with blanks between double quotes). Codes 1 and 2
// (the Windows and system folders) and unknown codes give null, as does a failure.
QUOR_API wchar* OsStringNewCopy(u32 code);
QUOR_API char* OsStringNewCopyA(u32 code);

// The variable's value, null when it is not set.
QUOR_API wchar* OsEnvironmentVariableNewCopy(const wchar* name);
QUOR_API char* OsEnvironmentVariableNewCopyA(const char* name);
// Sets the variable; a null value removes it. False (errno in the error slot) for a name that
// is null, empty or holds '='.
QUOR_API bool OsSetEnvironmentVariable(const wchar* name, const wchar* value);
QUOR_API bool OsSetEnvironmentVariableA(const char* name, const char* value);

// Creates one folder: ZQ_OK, or the mapped status of the failure (ZQ_FILE_SYSTEM_ERROR when it
// exists).
QUOR_API StatusCode OsCreateFolder(const wchar* path);
QUOR_API StatusCode OsCreateFolderA(const char* path);

// Shared libraries (dlopen). OsLoadModule loads (or references again) a library; null on
// failure. OsModuleHandle finds a loaded one (a null or empty name: the running program),
// loading it when load is set. OsFreeModule drops one reference and sets *holder to null;
// true for a null holder or handle.
QUOR_API void* OsLoadModule(const wchar* name);
QUOR_API void* OsLoadModuleA(const char* name);
QUOR_API void* OsModuleHandle(const wchar* name, u8 load);
QUOR_API void* OsModuleHandleA(const char* name, u8 load);
QUOR_API bool OsFreeModule(void** holder);
// The address of name in module (null or all ones: every library of the running program);
// tried as name, "_" + name, and name without its leading '_'. Null when missing.
QUOR_API void* OsProcAddress(const char* name, void* module);
// The same lookup among every library loaded into the process.
QUOR_API void* OsOsProcAddress(const char* name);

// The current process: its id as handle (and in *id).
QUOR_API u64 OsCurrentProcess(u32* id);
// Starts a program. The command line is split into arguments at blanks; double quotes group
// (and are removed), \" gives a quote. The first argument names the program (looked for on
// $PATH when it holds no '/'). A non-empty working folder becomes the child's current folder.
// The child inherits only standard input, output and error. Null when it cannot start (errno
// in the error slot).
QUOR_API ZqProcess* OsProcessLaunch(const wchar* commandLine, const wchar* workingFolder);
// 1 ended (exit code in the record; a signal number n reads as 128 + n), 0 running (exit code
// 259), 0xFFFFFFFF when the state cannot be read, 0xFFFFFFFE for a record whose handle is 0 or
// all ones, 0xFFFFFFFD for a null record.
QUOR_API u32 OsProcessTest(ZqProcess* process);
// Waits for the process to end, then as OsProcessTest.
QUOR_API u32 OsProcessWaitForTermination(ZqProcess* process);
// Frees the record and sets *holder to null; a child still running is reaped later.
QUOR_API void OsProcessDetach(ZqProcess** holder);
// Start time (file time), exit time (0 while running), kernel and user time (100-ns units) of
// a running process; false when it cannot be read.
QUOR_API bool OsProcessTimes(u64 process, FileTime* creation, FileTime* exit, FileTime* kernel,
                             FileTime* user);
// The number of processors online; the low 32 bits of this process's affinity in *mask.
QUOR_API u32 OsProcessors(u32* mask);

// A thread that waits, before calling start, until OsThreadResume; null on failure.
QUOR_API ZqThread* OsThreadCreate(ZqThreadStart start, void* argument, u32* threadId);
QUOR_API void OsThreadResume(ZqThread* thread);
// The handle of a thread made by OsThreadCreate, by its id; null for any other thread.
QUOR_API ZqThread* OsThreadOpen(u32 threadId);
// True until the thread's start function has returned; false for null.
QUOR_API bool OsThreadIsActive(ZqThread* thread);
// Priority levels map to nice values 19, 10, 5, 0, -5, -10, -20 of the thread. Raising a
// thread above its present level usually needs privileges; without them the set answers false.
QUOR_API u32 OsThreadPriority(ZqThread* thread);
QUOR_API bool OsThreadSetPriority(ZqThread* thread, u32 level);
// Sets the processor mask; the previous one in *previous. False on failure (mask 0 fails).
QUOR_API bool OsThreadSetAffinity(ZqThread* thread, u32 mask, u64* previous);
QUOR_API bool OsThreadTimes(ZqThread* thread, FileTime* creation, FileTime* exit, FileTime* kernel,
                            FileTime* user);
// ZQ_CURRENT_THREAD; the thread's id, its priority level (0 first) and desktop (always 0).
QUOR_API ZqThread* OsThisThreadInfo(u32* id, u32* level, u64* desktop);
QUOR_API bool OsThisThreadSetPriority(u32 level, u32* oldLevel);

// Recursive locks.
QUOR_API ZqCriticalSection* OsMakeCriticalSection(void);
QUOR_API void OsDeleteCriticalSection(ZqCriticalSection** holder);
QUOR_API void OsEnterCriticalSection(ZqCriticalSection* section);
QUOR_API void OsLeaveCriticalSection(ZqCriticalSection* section);
QUOR_API i32 OsTryEnterCriticalSection(ZqCriticalSection* section);

// Window handles of the desktop: always 0 here (the desktop itself).
QUOR_API u64 OsActiveWindow(void);
QUOR_API u64 OsForegroundWindow(void);
QUOR_API u64 OsDesktopWindow(void);
// Position and size of window 0, the desktop (left and top 0, the screen's height and width
// from the host); false for any other window or when the host does not know the screen.
QUOR_API bool OsWindowLocAndSize(u64 window, u32* left, u32* top, u32* height, u32* width,
                                 u32 flags);
QUOR_API bool OsActiveWindowLocAndSize(u32* left, u32* top, u32* height, u32* width, u32 flags);
QUOR_API bool OsForegroundWindowLocAndSize(u32* left, u32* top, u32* height, u32* width, u32 flags);
// *height and *width of the desktop.
QUOR_API bool DesktopSize(u32* height, u32* width);
// The colour depth is not known here: answers 0 (outputs 0).
QUOR_API u64 OsDesktopColors(u32* bitsPerPixel, u32* planes);
// Windows of other programs cannot be enumerated here: all ones.
QUOR_API u64 OsIsWindowPresent(const wchar* title);
QUOR_API u64 OsIsWindowPresentA(const char* title);

// ZQ_OK, ZQ_CLIPBOARD_ERROR when the clipboard cannot be reached, ZQ_ILLEGAL_DATA_SIZE for text
// of 0xFFFFFFFD bytes or more.
QUOR_API StatusCode OsTextToClipboard(const wchar* text);
QUOR_API StatusCode OsTextToClipboardA(const char* text);
// The clipboard's text, null when it holds none.
QUOR_API wchar* NewOsTextFromClipboard(void);
QUOR_API char* NewOsTextFromClipboardA(void);

// Opens a file, folder or URL in the program the desktop chooses: ZQ_OK, or
// ZQ_SHELL_COMMAND_ERROR (also for a null or empty target).
QUOR_API StatusCode OsShellOpen(const wchar* target);
QUOR_API StatusCode OsShellOpenA(const char* target);
// Opens url; "http://" is put in front only when it has no scheme ("name:" not followed by a
// port number). ZQ_MISSING_ARGUMENTS for a null or empty url. The last three arguments are not
// used.
QUOR_API StatusCode OsOpenUrl(const wchar* url, u64 unused1, u64 unused2, u64 unused3);
QUOR_API StatusCode OsOpenUrlA(const char* url, u64 unused1, u64 unused2, u64 unused3);
// Opens "mailto:" + address + "?subject=" + subject (the subject part only when it is not
// empty), both percent-encoded. ZQ_MISSING_ARGUMENTS for a null or empty address. The last two
// arguments are not used.
QUOR_API StatusCode OsMailTo(const wchar* address, const wchar* subject, u64 unused1, u64 unused2);
QUOR_API StatusCode OsMailToA(const char* address, const char* subject, u64 unused1, u64 unused2);

// Lets the host handle its pending events; their number.
QUOR_API u32 OsProcessQueuedMessages(void);
// Rings the terminal's bell (duration and frequency cannot be chosen); false without one.
QUOR_API bool OsBeep(u32 milliseconds, u32 frequency);
// There are no drive letters here: 0, with *mask 0.
QUOR_API u32 OsDiskDrives(u32* mask);
// There is no platform error reporting to opt out of: 0.
QUOR_API i32 OsNoEmailsToMs(const wchar* programPath);

// A message box of kind ZQ_MESSAGE_... (quor/host_services.h): 1 for OK or Yes, 0 for No, -1
// for Cancel, a closed box or an unknown kind (which shows nothing). A null text shows an
// empty text, a null caption the program's name without extension.
QUOR_API i32 OsMessage(u32 kind, const wchar* text, const wchar* caption);
QUOR_API i32 OsMessageA(u32 kind, const char* text, const char* caption);
// Formats the arguments with the library's printf engine and shows the text under the
// program's name; -1 when the text cannot be built.
QUOR_API i32 OsMessagef(u32 kind, const wchar* format, ...);
QUOR_API i32 OsMessagefA(u32 kind, const char* format, ...);
QUOR_END_C

#endif
