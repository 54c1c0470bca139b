// What the readers of data files share to read their text: the whole file read into memory
// once, and the lines of that text with one rule for their ends.
#ifndef QUOR_DATA_LINE_READER_H
#define QUOR_DATA_LINE_READER_H

#include <string>

#include "quor/types.h"
#include "runtime/text/char_classes.h"

namespace quor {

class cZqFile;

// A file's bytes in memory with a terminator after them. The room is taken without being
// filled first (the read writes every byte of it). A large text has a mapping of its own, and a
// reader that is done with the start of such a text can give that part back to the system while
// it works on the rest.
class FileText {
 public:
  FileText() = default;
  ~FileText() { Clear(); }
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  // The bytes, terminated; an empty text is "".
  char* Data() { return bytes_ ? bytes_ : empty_; }
  const char* Data() const { return bytes_ ? bytes_ : empty_; }
  u64 Size() const { return size_; }
  // Room for n more bytes after the text, which Extend then takes in; false without memory
  // (the text as it was).
  bool Reserve(u64 n);
  // The text grows by n bytes written after it (within what Reserve made room for) and is
  // terminated again.
  void Extend(u64 n);
  void Clear();
  // Gives the memory of the text below offset back to the system once it makes at least
  // kReleaseStep bytes (a text of its own mapping only); the bytes there are gone, so only a
  // reader that never looks at them again calls it.
  void ReleaseBefore(u64 offset);
  static constexpr u64 kReleaseStep = u64{2} << 20;

 private:
  char* bytes_ = nullptr;
  u64 size_ = 0;
  u64 capacity_ = 0;  // bytes the block holds besides the terminator
  u64 mapped_ = 0;    // the length of the text's own mapping; 0 for a block of the heap
  u64 released_ = 0;  // the text below this offset has been given back
  char empty_[1] = {0};
};

// Refuses a path that names something other than a regular file before anything opens it: a
// FIFO would block the first read for ever, a folder or a device holds no data. A path that
// does not exist passes (the open then reports it). 0 or ZQ_ILLEGAL_FILE.
StatusCode CheckReadableKind(const cZqFile& file);

// Appends the file's bytes from its position to its end to *text and closes the file. 0, the
// file's status for a failed read (ZQ_FILE_SYSTEM_ERROR when it has none), or ZQ_NO_MEMORY.
StatusCode ReadRestOfFile(cZqFile* file, std::string* text);
StatusCode ReadRestOfFile(cZqFile* file, FileText* text);

// Opens the named file for reading and reads it whole into *bytes (the file is closed):
// ZQ_ILLEGAL_FILE for a path that is no regular file, ZQ_MISSING_FILE when it cannot be opened,
// else as ReadRestOfFile.
StatusCode ReadWholeFile(cZqFile* file, std::string* bytes);
// The same for a wide path taken as it is; ZQ_ILLEGAL_FILE_NAME for a rejected path.
StatusCode ReadWholeFile(const wchar* path, std::string* text);

// The lines of a text in memory, one at a time. A line ends at a line feed, at a CR (alone, or
// with the line feed after it as one end), at a character 26 or at a zero byte; the last line
// needs no end. The reader writes a terminator over the end of the current line, so Text() is
// a C string, and puts the character back when it moves on or is destroyed.
class LineReader {
 public:
  // text must end with a terminator at text[length] (a std::string's data() does).
  LineReader(char* text, u64 length) : text_(text), length_(length) {}
  explicit LineReader(std::string* text) : LineReader(text->data(), text->size()) {}
  explicit LineReader(FileText* text) : LineReader(text->Data(), text->Size()) {}
  ~LineReader() { Restore(); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line; false at the end of the text.
  bool Next();
  // Reads lines until one holds a character that is not white; false at the end of the text.
  bool NextNonEmpty();
  // The current line without its end ("" before the first line), and its length.
  const char* Text() const { return read_ ? text_ + start_ : ""; }
  u64 Length() const { return line_length_; }
  // True when the current line holds only white characters.
  bool IsEmpty() const;
  // The line last read is read again by the next Next().
  void StepBack();
  // The text, its length, and the offset where the next Next() begins, for a caller that walks
  // a stretch of lines itself and then goes on with MoveTo (the offset of a line's start, or
  // the length).
  const char* Whole() const { return text_; }
  u64 WholeLength() const { return length_; }
  u64 NextLineStart() const { return next_; }
  void MoveTo(u64 offset);

 private:
  void Restore();
  // Where the line that starts at from ends (length_ when it runs to the end of the text).
  u64 LineEnd(u64 from) const;

  char* text_;
  u64 length_;
  u64 start_ = 0;  // the current line
  u64 next_ = 0;   // the line after it
  u64 end_ = 0;    // where the terminator was written
  u64 line_length_ = 0;
  char saved_ = 0;
  bool read_ = false;
  bool restore_ = false;
};

// Index of the first character of line that is not white, or its length.
u64 FirstNonWhite(const char* line);

// Whether c ends a line: a line feed, a CR, a character 26 or a zero byte.
inline bool EndsLine(char c) {
  const u8 b = static_cast<u8>(c);
  constexpr u8 kMark = static_cast<u8>(kEndOfTextMark);
  return b <= kMark && (b == '\n' || b == '\r' || b == kMark || b == 0);
}
// The first character from p on that ends a line, or end.
const char* FindLineEnd(const char* p, const char* end);

}  // namespace quor

#endif
