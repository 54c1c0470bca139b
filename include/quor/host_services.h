// Services a host program answers for the library: message boxes, file and folder dialogs, the
// clipboard, opening files and URLs in other programs, pumping events and the screen size.
// A host installs them once with ZqSetHostServices; a null entry (or no record) means the
// library's console fallback: messages go to stderr, questions and file names are asked on a
// terminal, and without a terminal nothing blocks (a question answers -1, a dialog gives no
// file); the clipboard is kept inside the process and shell opens launch xdg-open detached.
#ifndef QUOR_HOST_SERVICES_H
#define QUOR_HOST_SERVICES_H

#include <stddef.h>

#include "quor/types.h"

// Message kinds: 0 information, 1 warning, 2 error (OK), 3 question Yes/No, 4 question
// Yes/No/Cancel.
enum QUOR_U32_BASE {
  ZQ_MESSAGE_INFORMATION = 0,
  ZQ_MESSAGE_WARNING = 1,
  ZQ_MESSAGE_ERROR = 2,
  ZQ_MESSAGE_YES_NO = 3,
  ZQ_MESSAGE_YES_NO_CANCEL = 4,
};

// File dialog flags (the library's own): bit 0 save dialog, bit 1 the file must exist, bit 18
// ask before overwriting, bit 21 several files may be chosen; bit 22 is set on return when
// several files were chosen.
enum QUOR_U32_BASE {
  ZQ_DIALOG_SAVE = 0x1,
  ZQ_DIALOG_MUST_EXIST = 0x2,
  ZQ_DIALOG_NO_BEEP = 0x20000,
  ZQ_DIALOG_OVERWRITE_PROMPT = 0x40000,
  ZQ_DIALOG_NO_SHORTCUTS = 0x80000,
  ZQ_DIALOG_RAW_FLAGS = 0x100000,
  ZQ_DIALOG_MULTIPLE = 0x200000,
  ZQ_DIALOG_SEVERAL_CHOSEN = 0x400000,
};

// All texts are UTF-8. filter is pairs "display text|patterns|" (patterns separated by ';').
typedef struct ZqFileDialogRequest {
  u32 flags;
  const char* title;
  const char* initial_folder;
  const char* default_extension;
  const char* filter;
} ZqFileDialogRequest;

// Strings a hook returns are allocated with malloc; the library frees them.
typedef struct ZqHostServices {
  u32 size;       // sizeof(ZqHostServices) as the host was built; later fields beyond it are unset
  void* context;  // passed back to every hook
  // Answers 1 for OK or Yes, 0 for No, -1 for Cancel or a box closed otherwise.
  i32 (*message_box)(void* context, u32 kind, const char* text, const char* caption);
  // The chosen path, or with several files the folder and the names as zero-separated texts
  // ended by two zeros (and *flags_out gets ZQ_DIALOG_SEVERAL_CHOSEN); null when cancelled.
  char* (*file_dialog)(void* context, const ZqFileDialogRequest* request, u32* flags_out);
  // The chosen folder, or null when cancelled.
  char* (*folder_dialog)(void* context, const char* title);
  // ZQ_OK on success, else a status.
  StatusCode (*clipboard_set)(void* context, const char* text);
  // The clipboard's text, or null when it holds none.
  char* (*clipboard_get)(void* context);
  // Opens a file, folder, URL or mailto: address in the program the desktop chooses; ZQ_OK or a
  // status.
  StatusCode (*shell_open)(void* context, const char* target);
  // Handles pending user-interface events; answers how many.
  u32 (*pump_events)(void* context);
  // Writes the screen's size in pixels; answers 0 when it is not known.
  i32 (*screen_size)(void* context, u32* width, u32* height);
} ZqHostServices;

QUOR_BEGIN_C
// Installs a copy of the record (null removes every hook); answers ZQ_OK, or ZQ_ILLEGAL_ARGUMENT
// for a size the library cannot read.
QUOR_API StatusCode ZqSetHostServices(const ZqHostServices* services);
QUOR_END_C

#endif
