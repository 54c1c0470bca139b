// The handle-based file layer: open, read, write and position files through u64 handles, copy,
// delete and test paths, and find folder entries by a pattern with their FileInfo record.
//
// Handles hold the file descriptor. All ones (ZQ_INVALID_HANDLE) is the invalid handle; the layer
// never hands out descriptors 0 to 2, so a handle of 0 keeps its meaning "no file given" (it is
// never closed, and FileSetPointer refuses it).
//
// Every operation clears the error slot first; a failing one leaves the status of the platform
// error there (ZQ_FILE_SYSTEM_ERROR to ZQ_FILE_NOT_ACCESSIBLE, see os_error.h). Only the
// operations' own results report success.
//
// Paths are UTF-8 bytes on this platform (wide paths are converted, see boundary_text.h);
// '\' in a path is taken as '/'.
//
// How the mode word and the attributes map onto POSIX:
// - Sharing bits (0x20 to 0x100) are accepted and ignored: POSIX has only advisory locks, which
//   would bind no other program.
// - Of the attributes of a created file only read-only (0x200) has a counterpart: the file is
//   created without write permission. The other attribute bits have no effect.
// - Attribute word (FileGetAttributes, FileIsPresent): ZQ_ATTR_FOLDER for a folder,
// ZQ_ATTR_READ_ONLY
//   when no write permission bit is set (whoever asks), 0xFFFFFFFF when the path does not exist.
// - FileInfo attributes: ZQ_FILE_ATTRIBUTE_READ_ONLY (no write permission bit),
//   ZQ_FILE_ATTRIBUTE_HIDDEN (the name begins with '.'), ZQ_FILE_ATTRIBUTE_FOLDER (a folder),
//   ZQ_FILE_ATTRIBUTE_NORMAL when none of these applies.
// - FileInfo times are 100 ns ticks since 1601-01-01 UTC: creation is the birth time where the
//   file system keeps one, else the last write time.
#ifndef QUOR_FILES_H
#define QUOR_FILES_H

#include "quor/types.h"

#define ZQ_INVALID_HANDLE (~(u64)0)

// FileOpenMode: the mode word of every file opening.
enum QUOR_U32_BASE {
  ZQ_OPEN_READ_WRITE = 0x1,   // clear: read access only
  ZQ_OPEN_EXISTING = 0x2,     // only an existing file; with ZQ_OPEN_EMPTY it is also emptied
  ZQ_OPEN_CREATE_NEW = 0x4,   // a new file; fails when it exists (beats 0x2 and 0x10)
  ZQ_OPEN_AT_END = 0x8,       // move to the end after opening
  ZQ_OPEN_EMPTY = 0x10,       // without 0x2 and 0x4: create, or empty an existing file;
                              // without 0x2, 0x4 and 0x10: open, or create when missing
  ZQ_OPEN_SHARE_READ = 0x20,  // sharing bits: accepted, no effect (see above)
  ZQ_OPEN_SHARE_WRITE = 0x40,
  ZQ_OPEN_SHARE_READ_WRITE = 0x80,
  ZQ_OPEN_SHARE_NONE = 0x100,
  ZQ_OPEN_READ_ONLY_FILE = 0x200,  // a created file gets no write permission
  ZQ_OPEN_HIDDEN_FILE = 0x400,     // attribute bits without effect here
  ZQ_OPEN_SYSTEM_FILE = 0x800,
  ZQ_OPEN_ARCHIVE_FILE = 0x1000,
  ZQ_OPEN_COMPRESSED_FILE = 0x4000,
  ZQ_OPEN_TEMPORARY_FILE = 0x8000,
  ZQ_OPEN_OFFLINE_FILE = 0x10000,
  ZQ_OPEN_MESSAGE = 0x10000000,  // FileOpen shows an error box when the file cannot be opened
};

// Flags of the text search in a file (with the option bits of the substring search).
enum QUOR_U32_BASE {
  ZQ_LOCATE_FROM_START = 0x10,      // rewind before searching
  ZQ_LOCATE_SKIP_MATCH = 0x40,      // leave the pointer after the match, not on it
  ZQ_LOCATE_PAST_END_MARK = 0x100,  // search beyond a character 26 too
};

// Attribute word of FileGetAttributes and FileIsPresent.
enum QUOR_U32_BASE {
  ZQ_ATTR_FOLDER = 0x10000,
  ZQ_ATTR_READ_ONLY = 0x20000,
};
#define ZQ_ATTR_MISSING 0xFFFFFFFFu  // the path does not exist

// FileInfo.attributes.
enum QUOR_U32_BASE {
  ZQ_FILE_ATTRIBUTE_READ_ONLY = 0x1,
  ZQ_FILE_ATTRIBUTE_HIDDEN = 0x2,
  ZQ_FILE_ATTRIBUTE_FOLDER = 0x10,
  ZQ_FILE_ATTRIBUTE_NORMAL = 0x80,
};

// FileInfo.valid: which fields hold values.
enum QUOR_U32_BASE {
  ZQ_INFO_FOUND = 0x2B,  // attributes, size and the three times (set by the find step)
  ZQ_INFO_BINARY_TYPE = 0x4,
  ZQ_INFO_COMPRESSED_SIZE = 0x10,
  ZQ_INFO_FILE_VERSION = 0x80,
  ZQ_INFO_PRODUCT_VERSION = 0x100,
  ZQ_INFO_FILE_FLAGS = 0x200,
  ZQ_INFO_FILE_TYPE = 0x400,
  ZQ_INFO_TARGET_OS = 0x800,
  ZQ_INFO_FILE_DATE = 0x1000,
  ZQ_INFO_LANGUAGES = 0x2000,
  ZQ_INFO_VERSION_BLOCK = 0xC000,
  ZQ_INFO_EXECUTABLE_KIND = 0x10000,
  ZQ_INFO_SHELL = 0x1E0000,  // shell attributes, icon index, display name and type name
  ZQ_INFO_ICON_LOCATION = 0x200000,
};

// FileInfo.binary_type of an executable: 32-bit and 64-bit programs.
enum QUOR_U32_BASE {
  ZQ_BINARY_32BIT = 0,
  ZQ_BINARY_64BIT = 6,
};
#define ZQ_BINARY_NONE 0xFFFFFFFFu  // not an executable

// File information of the find operations and FileGetFullInfo. The caller owns the record,
// clears it with InitializeFileInfo and releases it with EraseFileInfo.
typedef struct FileInfo {
  u32 valid;
  u32 attributes;  // 0xFFFFFFFF while unset
  u64 size;
  u64 compressed_size;  // bytes the file occupies on disk
  u64 creation_time;
  u64 last_access_time;
  u64 last_write_time;
  u32 binary_type;  // ZQ_BINARY_NONE when not an executable
  u32 version_size;
  u32 product_version_high;
  u32 product_version_low;
  u32 file_version_high;
  u32 file_version_low;
  u32 file_flags;
  u32 file_type;
  u32 file_subtype;
  u32 target_os;
  u32 file_date_low;
  u32 file_date_high;
  u32 language_count;
  u32 executable_kind;
  u32 shell_attributes;
  u32 icon_index;
  u32* languages;  // points into version_block
  wchar* display_name;
  wchar* type_name;
  wchar* icon_location;
  void* version_block;
} FileInfo;

// Answers non-zero when the existing destination may be overwritten (FilesCopy).
typedef i32 (*ZqOverwriteQuery)(const wchar* destination);
#define ZQ_OVERWRITE_NEVER ((ZqOverwriteQuery)0)
#define ZQ_OVERWRITE_ALWAYS ((ZqOverwriteQuery)(uintptr_t)1)

QUOR_BEGIN_C

// Opening and closing. On failure FileOpen answers ZQ_INVALID_HANDLE.
QUOR_API u64 FileOpen(const wchar* path, u32 mode);
QUOR_API u64 FileOpenA(const char* path, u32 mode);
// Closes *holder (syncing it to disk first when flush is set and it was opened for writing) and
// stores ZQ_INVALID_HANDLE; an invalid handle answers true.
QUOR_API bool FileClose(u64* holder, u8 flush);
// Closes a non-zero handle and stores ZQ_INVALID_HANDLE; 0 is left alone and answers true.
QUOR_API bool OsKillHandle(u64* holder);
QUOR_API bool OsFlushFileOrPortBuffers(u64 handle);

// Bytes and text at the file pointer.
QUOR_API i64 FileReadBinary(u64 handle, void* buffer, u64 n);  // bytes read, 0 at the end, -1
QUOR_API bool FileWriteBinary(u64 handle, const void* data, u64 n);
// n characters into a buffer of n + 1, terminated after those read; their number or -1.
QUOR_API i64 FileRead(u64 handle, wchar* buffer, u64 n);
QUOR_API i64 FileReadA(u64 handle, char* buffer, u64 n);
QUOR_API bool FileWrite(u64 handle, const wchar* text);  // UTF-16 units, no terminator
QUOR_API bool FileWriteA(u64 handle, const char* text);
// The non-null texts in order; the invalid handle answers true without writing.
QUOR_API bool FilePrint(u64 handle, const wchar* s1, const wchar* s2, const wchar* s3,
                        const wchar* s4);
QUOR_API bool FilePrintA(u64 handle, const char* s1, const char* s2, const char* s3,
                         const char* s4);
// prefix, the value's digits in radix 2 to 16 and suffix (null texts are skipped). The Dword
// forms put blanks before the digits up to width characters (0: none); the Long forms ignore
// their fifth argument; the Real forms write `digits` significant digits (0 or below: as many
// as a double holds), correctly rounded, "NaN", "+INF" or "-INF". Another radix writes nothing
// and answers false with ZQ_ILLEGAL_ARGUMENT. The invalid handle answers true.
QUOR_API bool FilePrintDword(u64 handle, const wchar* prefix, u32 value, const wchar* suffix,
                             u32 width, u32 radix);
QUOR_API bool FilePrintDwordA(u64 handle, const char* prefix, u32 value, const char* suffix,
                              u32 width, u32 radix);
QUOR_API bool FilePrintLong(u64 handle, const wchar* prefix, i32 value, const wchar* suffix,
                            u64 ignored, u32 radix);
QUOR_API bool FilePrintLongA(u64 handle, const char* prefix, i32 value, const char* suffix,
                             u64 ignored, u32 radix);
QUOR_API bool FilePrintReal(u64 handle, const wchar* prefix, real value, const wchar* suffix,
                            i32 digits, u32 radix);
QUOR_API bool FilePrintRealA(u64 handle, const char* prefix, real value, const char* suffix,
                             i32 digits, u32 radix);
// Formats with the library's printf engine (see printf.h) and writes the text; the invalid
// handle answers true without writing.
QUOR_API bool FilePrintf(u64 handle, const wchar* format, ...);
QUOR_API bool FilePrintfA(u64 handle, const char* format, ...);

// File pointer and size. Methods: 0 from the start, 1 from the pointer, 2 from the end.
// FileSetPointer answers 1 (the new position in *position when given), 0 on failure and
// 0xFFFFFFFF for a handle of 0 or the invalid handle.
QUOR_API u32 FileSetPointer(u64 handle, i64 distance, u32 method, u64* position);
QUOR_API u32 FileGetPointer(u64 handle, u64* position);
QUOR_API u32 FileRewind(u64 handle, u64* position);
QUOR_API u32 FileMoveToEnd(u64 handle, u64* position);
// Stores 0x8000000000000000 first, then the size.
QUOR_API bool FileGetSize(u64 handle, i64* size);
// Ends the file at the file pointer.
QUOR_API bool FileTruncate(u64 handle);

// Searches the file from its pointer (from its start with ZQ_LOCATE_FROM_START) for the text's
// `length` units (0: its string length); the flags are also the options of the substring search
// (LOCATE_NO_CASE), and a non-zero wildcard matches any unit. Unless ZQ_LOCATE_PAST_END_MARK is
// given, a unit 26 ends the searched text. 1 found, the pointer on the match (after it with
// ZQ_LOCATE_SKIP_MATCH); 0 not found; -1 invalid handle or failed read; -2 a text longer than
// 0x1000000 units or no memory. An empty text answers 1.
QUOR_API i64 FileLocateString(u64 handle, const wchar* text, u32 flags, u64 length, wchar wildcard);
QUOR_API i64 FileLocateStringA(u64 handle, const char* text, u32 flags, u64 length, u8 wildcard);

// Files and folders. A copy is written beside the destination and renamed over it when complete.
QUOR_API bool FileCopy(const wchar* from, const wchar* to, u32 fail_if_exists);
QUOR_API bool FileCopyA(const char* from, const char* to, u32 fail_if_exists);
QUOR_API bool FileDelete(const wchar* path);
QUOR_API bool FileDeleteA(const char* path);
QUOR_API bool FileIsPresent(const wchar* path, u32* attributes);
QUOR_API bool FileIsPresentA(const char* path, u32* attributes);
QUOR_API u32 FileGetAttributes(const wchar* path);
QUOR_API u32 FileGetAttributesA(const char* path);

// Finding entries: the pattern is a folder and a name with the wildcards * and ? ("*.*" means
// every name); "." and ".." are never found. *name receives the found name without folder (the
// string there is freed first). FileFindFirst answers the search handle or ZQ_INVALID_HANDLE.
QUOR_API u64 FileFindFirst(const wchar* pattern, wchar** name, FileInfo* info);
QUOR_API bool FileFindNext(u64 handle, wchar** name, FileInfo* info);
QUOR_API bool FileFindClose(u64 handle, wchar** name);

// Copies the files the pattern finds into folder under their own names; folders found are
// skipped. *count receives the copies attempted. False at the first failed copy or when the
// pattern's folder cannot be read.
QUOR_API bool FilesCopy(const wchar* pattern, const wchar* folder, ZqOverwriteQuery overwrite,
                        u32* count);
// Deletes the files the pattern finds (folders are skipped); *count receives the deletions
// attempted. False when one failed or the pattern's folder cannot be read.
QUOR_API bool FilesDelete(const wchar* pattern, u32* count);

QUOR_API void InitializeFileInfo(FileInfo* info);
QUOR_API void InitializeFileInfoA(FileInfo* info);
QUOR_API void EraseFileInfo(FileInfo* info);
QUOR_API void EraseFileInfoA(FileInfo* info);
// The find record of path plus the size on disk and, for a program, its binary type.
QUOR_API bool FileGetFullInfo(const wchar* path, wchar** name, FileInfo* info);
QUOR_API bool FileGetFullInfoA(const char* path, char** name, FileInfo* info);

QUOR_END_C

#endif
