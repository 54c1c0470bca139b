// cZqFile: the library's file object. A named file on disk, opened by a FileOpenMode word, read
// through a window buffer, searched, written and edited in place. Every reader and writer of the
// library and the configuration file work through it.
//
// Positions. The object keeps one position, a byte offset. Every transfer is at an explicit
// offset (pread and pwrite at the position): reads advance it by the bytes they deliver, writes
// by the bytes written, and the seek operations set it. The descriptor's own file pointer is not
// used, so a reopened object or a discriminator check never serves bytes from another place.
// Open sets the position to 0, or to the size for ZQ_OPEN_AT_END.
//
// The read window holds up to 8 MiB of the file (the whole file when it is smaller). Every
// write, edit and truncation drops it, so later reads see the new content.
//
// Edits (InsertBytes, DeleteRange, ReplaceRange) either complete or leave the file as it was:
// a file of up to EditRewriteLimit() bytes is rewritten into a temporary file beside it, synced
// and renamed over it (keeping its mode); a larger one is moved in place through a 32 KiB
// buffer after its growth has been reserved on disk. After an edit the position lies just after
// the new bytes (at the offset itself after a deletion).
//
// Failures record their status in the calling thread's error slot and in LastError():
// ZQ_FILE_SYSTEM_ERROR to ZQ_FILE_NOT_ACCESSIBLE for platform failures (see
// runtime/platform/os_error.h), ZQ_UNDEFINED_FILE for an operation on an object without a path
// or without an open file.
//
// Paths use '/'; a '\' in a name or folder is taken as '/'.
#ifndef QUOR_RUNTIME_FILES_CHECKED_FILE_H
#define QUOR_RUNTIME_FILES_CHECKED_FILE_H

#include <string>

#include "quor/files.h"
#include "quor/status.h"

namespace quor {

class cZqFile {
 public:
  // Results of CheckDiscriminator.
  static constexpr i32 kDiscriminatorOk = 0;
  static constexpr i32 kCannotOpen = -1;
  static constexpr i32 kWrongDiscriminator = 1;
  // Results of CreateWithDiscriminator.
  static constexpr i32 kCreated = 0;
  static constexpr i32 kCannotCreate = -1;
  static constexpr i32 kCannotWriteDiscriminator = 1;

  cZqFile();
  // Named as by SetName; a name that is refused leaves the object without a path.
  cZqFile(const wchar* name, const wchar* folder, const wchar* default_extension);
  virtual ~cZqFile();
  cZqFile(const cZqFile&) = delete;
  cZqFile& operator=(const cZqFile&) = delete;

  // ---- Naming ----

  // Closes the file and forgets path, size, position, last error and window.
  void Reset();
  // Builds the path from a name, a folder (null: none; empty: the program's folder) and a
  // default extension added to a name without '.'. A name beginning with '%' is put into the
  // folder even when it holds a '/'; a bare name without folder is looked up on the search path
  // (program folder, current folder, $PATH); no name gives a fresh temporary name "~ZQ..." in
  // the folder (or the temporary folder): no file is made for it, and the first Open creates
  // it exclusively (an entry that has appeared under that name meanwhile is refused, never
  // opened or emptied). False, with the object reset, when no valid path results (also for a
  // path holding any of * ? | < > ").
  bool SetName(const wchar* name, const wchar* folder, const wchar* default_extension);
  // Asks for the file with the open or save dialog (flags ZQ_DIALOG_..., no beep) and names the
  // object by the answer. False, with ZQ_UNDEFINED_FILE, when the dialog is cancelled or its
  // answer is not a valid name; the object is then left as it was.
  bool SetNameByDialog(const wchar* title, const wchar* initial_folder,
                       const wchar* default_extension, const wchar* filter, u32 dialog_flags,
                       u64 owner, u32* dialog_flags_in_out);
  // New wide strings (release with MemKill): the file name part of the path, and the folder part
  // with its final '/' (null when the path has no folder or the object no path).
  wchar* NewFileName() const;
  wchar* NewFolder() const;

  // The path, or null when the object has none.
  const wchar* Path() const { return path_.empty() ? nullptr : path_.c_str(); }
  // The path as platform bytes ("" without a path).
  std::string PlatformName() const;

  // ---- Opening and closing ----

  bool IsOpen() const { return handle_ != 0 && handle_ != kNoHandle; }
  // 1 when open, -1 when a file of the path exists, else 0 (the reason in LastError()).
  i32 Exists();
  // Opens the path by the mode word (see quor/files.h); an open file is closed first.
  bool Open(u32 mode);
  // Open with ZQ_OPEN_EXISTING; with message, the error box "Missing/inaccessible file".
  bool OpenExisting(u32 mode, u8 message);
  // Opens an existing file read-write and empties it; false for a missing file.
  bool OpenToRewrite(u32 mode, u8 message);
  // Creates the file read-write; an existing file is refused and left unchanged.
  bool CreateNew(u32 mode, u8 message);
  // Opens the file read-only when it is not open and compares its first non-blank text (within
  // the first 100 bytes) with the discriminator's. kDiscriminatorOk (the file stays open, the
  // position unchanged), kCannotOpen (no box; the reason in LastError()), or
  // kWrongDiscriminator (the file is closed, LastError() is ZQ_BAD_FILE_DISCRIMINATOR; with
  // message, the box "No/Bad discriminator").
  i32 CheckDiscriminator(const char* discriminator, u8 message);
  // Creates the file new and writes the discriminator and CR LF; the file stays open after it.
  i32 CreateWithDiscriminator(const char* discriminator, u8 message);
  // Drops the window and closes the file, syncing it to disk when it was open for writing.
  bool Close();
  // The error box "FILE HANDLING ERROR" with the path and the message.
  void ShowError(const char* message) const;
  // Reads the file's size into Size(); a closed file is opened and closed again for it.
  bool UpdateSize();

  u32 LastError() const { return last_error_; }
  // The size as last read (0x8000000000000000 when it could not be read).
  i64 Size() const { return size_; }
  i64 Position() const { return position_; }
  bool IsReadOnly() const { return (state_ & kReadOnlyState) != 0; }

  // ---- Reading ----

  // Up to n bytes from the position into dest (null: skipped); the count delivered (fewer than
  // n only at the end of the file), 0 at the end, -1 when not open, for a negative position or
  // a failed read, -2 when the window cannot be allocated. n <= 0 returns n.
  i64 Read(void* dest, i64 n);
  i64 ReadBytes(void* dest, i64 n) { return ReadItems(dest, n, 1); }
  i64 ReadWords(void* dest, i64 n) { return ReadItems(dest, n, 2); }
  i64 ReadDwords(void* dest, i64 n) { return ReadItems(dest, n, 4); }
  i64 ReadQwords(void* dest, i64 n) { return ReadItems(dest, n, 8); }
  // The next line into *holder (the string there is freed first; release with MemKill). Lines
  // end at LF, byte 26 or NUL; the terminator, and a CR before an LF, are removed; a lone CR
  // stays in the text. A last line without a terminator is delivered like the others. Answers
  // the bytes consumed, 0 at the end of the file (*holder null), -1 on a read failure, -2 for a
  // null holder or no memory.
  i64 ReadLineA(char** holder);
  i64 SkipLine();

  // ---- Positioning (false when not open) ----

  bool SeekTo(u64 offset);
  bool SeekRelative(i64 delta);
  bool SeekEnd();
  bool Rewind() { return SeekTo(0); }
  // The position; 0 when not open.
  u64 Tell();
  // To the start of the line holding the position; a position at a line's start stays.
  bool SeekLineStart();
  // To the start of the line before the one holding the position (the line just read).
  bool SeekPreviousLine();

  // ---- Searching ----

  // Searches from the position onward (from offset 0 with ZQ_LOCATE_FROM_START) for the text's
  // length bytes (length 0: its string length). 1 found, the position on the match (after it
  // with ZQ_LOCATE_SKIP_MATCH); 0 not found, the position unchanged; -1 not open or a failed
  // read. A null or empty text answers 1 without moving. Wildcard 0 is the exact search; any
  // other byte is the wildcard of the extended search, with the flags as its options
  // (LOCATE_NO_CASE).
  i64 LocateStringA(const char* text, u32 flags, u64 length, u8 wildcard);

  // ---- Writing at the position ----

  bool WriteBlock(const void* data, u64 n);
  // The non-null, non-empty texts in order; stops at the first failure.
  bool WriteStrings(const char* s1, const char* s2 = nullptr, const char* s3 = nullptr,
                    const char* s4 = nullptr, const char* s5 = nullptr);
  // WriteStrings, then CR LF when they were written.
  bool WriteLine(const char* s1 = nullptr, const char* s2 = nullptr, const char* s3 = nullptr,
                 const char* s4 = nullptr, const char* s5 = nullptr);
  bool WriteNewLine();

  // ---- Editing in place ----

  // Inserts n bytes at offset (at most the size). n = 0 answers true at once.
  bool InsertBytes(u64 offset, const void* data, u64 n);
  // Removes n bytes at offset; a range reaching past the end is cut at the end, an offset at or
  // beyond the end changes nothing.
  bool DeleteRange(u64 offset, u64 n);
  // Replaces old_length bytes at offset (cut at the end) by new_length bytes of data; no data
  // or new_length <= 0 only deletes.
  bool ReplaceRange(u64 offset, u64 old_length, const void* data, i64 new_length);
  // Ends the file at the position.
  bool TruncateHere();
  // Drops the read window; the next read loads the file afresh.
  void FreeBuffer();

  // Files of up to this many bytes (before and after an edit) are edited through a temporary
  // copy; larger ones in place. Changed only by tests, to run both ways on small files.
  static u64 EditRewriteLimit();
  static void SetEditRewriteLimit(u64 bytes);

 private:
  static constexpr u64 kNoHandle = ZQ_INVALID_HANDLE;
  static constexpr u32 kReadOnlyState = 0x1;
  static constexpr u32 kLowStateBits = 0xFFFF;

  i64 ReadItems(void* dest, i64 n, i64 item_size);
  // Makes the window hold the bytes from the position on (n of them when the file has them);
  // the number of bytes available there, 0 at the end, -1 or -2 on failure.
  i64 LoadWindow(i64 n);
  bool FillWindow(i64 offset);
  bool ReserveWindow(i64 capacity);
  // Index of the first match of the search in the n window bytes from rel, or -1.
  bool ReadByteAt(i64 offset, char* byte);
  // Replaces old_length bytes at offset by n bytes of data: the one edit behind the three.
  bool Splice(u64 offset, u64 old_length, const void* data, u64 n);
  bool SpliceByRewrite(u64 size, u64 offset, u64 old_length, const void* data, u64 n, bool* tried);
  bool SpliceInPlace(u64 size, u64 offset, u64 old_length, const void* data, u64 n);
  // The layer's recorded failure becomes the last error; answers false.
  bool Fail();
  bool Fail(u32 status);
  // Clears the last error and the error slot; false (ZQ_UNDEFINED_FILE) when the file is not
  // open.
  bool BeginOnOpenFile();
  bool OpenWithMessage(u32 mode, u8 message, const char* text);
  void DropWindowAfterWrite(u64 end);

  u32 state_ = 0;
  u64 handle_ = kNoHandle;
  std::u16string path_;
  u32 last_error_ = ZQ_OK;
  // The path is a temporary name no file has been made for yet.
  bool temporary_name_ = false;
  i64 size_ = 0;
  i64 position_ = 0;
  i64 window_capacity_ = 0;
  i64 window_valid_ = 0;
  i64 window_offset_ = 0;
  char* window_ = nullptr;
};

}  // namespace quor

#endif
