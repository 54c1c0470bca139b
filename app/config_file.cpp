// The configuration file of ZQ_CMD_READ_USER_SCRIPT, ZQ_CMD_READ_RECENT_FILES,
// ZQ_CMD_ADD_RECENT_FILE, ZQ_CMD_WRITE_USER_SCRIPT, ZQ_CMD_WRITE_SETUP_TEXT,
// ZQ_CMD_READ_SETUP_TEXT and ZQ_CMD_CLEAR_RECENT_FILES. Its text, lines ended by CR LF:
//   "ZqApp Configuration", an empty line, then the sections in the order of their first write,
//   each a header line and its entries, a later one after an empty line:
//   "Recent files:"   one line per file, newest first, at most 20: "\"path\"type"
//   "User's script:"  one block: a double quote, the script's lines, a double quote
//   "Setup:"          the host's setup text, up to the first empty line
//
// The text is walked from the top and each section's entries are skipped by the section's own
// rule, so a header counts only as a whole line between sections: no path, script or setup
// line can pass for one. Before a write, a damaged structure is mended (a script block without
// its closing quote is closed, the last line gets its end), so that nothing written after it is
// taken into it; a write whose section does not read back answers ZQ_ILLEGAL_FILE. Every change
// replaces the file whole, at every size: the new text goes into a temporary file beside it,
// which is synced, given the old file's mode (and owner, where the writer may) and renamed over
// it, so that a writer killed at any point leaves the old file or the new one, never a mix. Only
// where no file can be made beside it (a folder its user made read-only) but the file itself may
// be written, the file is edited in place instead, its growth reserved on disk first. A new file
// appears whole, also where a link of the name names a file not made yet; a file of the name that
// is not a configuration file is moved aside, never emptied.
//
// Several processes may use one file (two windows of the program, WinQuorRecent beside a running
// one), and several application objects of one process too. A write holds an exclusive lock on
// the folder the file really lives in (where a link of its name points) from its first read to its
// read-back, so that no write starts from a text another one is replacing and a write that answers
// ZQ_OK is in the file afterwards, however each writer reaches the file: by its name, or through a
// link from a folder of its own. The folder carries the lock because the file is replaced by a
// rename (a lock on it would stay with the old file) and may not exist yet, and a lock file beside
// it would be a file more. Temporary files are made only in that folder and only under its lock,
// so a writer that holds it removes any it finds there: killed writers left them (in any other
// folder, a writer whose file lives there may be making one). A write waits for the lock while
// other writers come and go (ConfigLockWait()), and answers ZQ_FILE_SHARING_ERROR, changing
// nothing, only once one holder has kept it through the whole bound: a holder that never lets go
// (a stopped process, another user's lock) must not stop the program. Readers take no lock: a
// rename gives them the old file or the new one, whole (a reader that meets an edit in place may
// read a text half changed).
#include "app/config_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "data/loading/line_reader.h"
#include "runtime/core/text_alloc.h"
#include "runtime/files/checked_file.h"
#include "runtime/files/new_file.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/file_layer.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/paths.h"
#include "runtime/platform/system_texts.h"

namespace quor {

namespace {

constexpr char kDiscriminator[] = "ZqApp Configuration";
constexpr char kLineEnd[] = "\r\n";
constexpr char kQuote = '"';
constexpr wchar kDefaultName[] = u"config.txt";
constexpr u64 kMaxRecentFiles = 20;
constexpr char kTemporaryPrefix[] = ".~ZQcfg";
// A foreign file of the name is kept as name.bak, name.bak2 ... name.bak99.
constexpr char kAsideSuffix[] = ".bak";
constexpr int kAsideNames = 99;
// How often a write takes the lock of the folder its file lives in when a link keeps changing.
constexpr int kHomeFolderTries = 3;

LockWait g_lock_wait = kLockWait;

enum SectionId { kRecentFiles, kUserScript, kSetup, kSectionCount };
constexpr const char* kHeaders[kSectionCount] = {"Recent files:", "User's script:", "Setup:"};

// ---- The text and its sections ----

struct Line {
  u64 start;  // its first byte
  u64 end;    // the end of its text: a CR right before the LF belongs to the line end
  u64 next;   // the first byte of the next line
};
using Lines = std::vector<Line>;

// Lines end at LF; the last one needs no end.
Lines SplitLines(const std::string& text) {
  Lines lines;
  u64 start = 0;
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back({start, text.size(), text.size()});
      break;
    }
    const u64 end = lf > start && text[lf - 1] == '\r' ? lf - 1 : lf;
    lines.push_back({start, end, lf + 1});
    start = lf + 1;
  }
  return lines;
}

bool IsEmpty(const Line& line) { return line.end == line.start; }
bool IsQuoted(const std::string& text, const Line& line) {
  return !IsEmpty(line) && text[line.start] == kQuote;
}
// Where the first line at or after line `from` starts (the text's end when there is none).
u64 StartOf(const std::string& text, const Lines& lines, size_t from) {
  return from < lines.size() ? lines[from].start : text.size();
}

// A section: its entries are the bytes [begin, end), begin being just after the header line.
// For the script these are the quoted block with the line end right after it (none when the
// block is missing or has no closing quote).
struct Span {
  bool found = false;
  u64 begin = 0;
  u64 end = 0;
};
using Sections = std::array<Span, kSectionCount>;

int HeaderOf(const std::string& text, const Line& line) {
  for (int id = 0; id < kSectionCount; ++id)
    if (text.compare(line.start, line.end - line.start, kHeaders[id]) == 0) return id;
  return -1;
}

// The closing quote of the user-script block that opens on line opening: the first quote after
// the opening one, when nothing but white bytes follows it on its line; npos when the block has
// none. A quote with more text after it opens something written later and cannot end the block.
size_t ClosingQuote(const std::string& text, const Line& opening) {
  const size_t close = text.find(kQuote, opening.start + 1);
  if (close == std::string::npos) return close;
  for (size_t k = close + 1; k < text.size() && text[k] != '\n'; ++k)
    if (static_cast<u8>(text[k]) > 32) return std::string::npos;
  return close;
}

// A change of a text: length bytes at offset replaced by bytes.
struct Splice {
  u64 offset;
  u64 length;
  std::string bytes;
};

// What closes the block without its closing quote that opens on line first. The block reaches
// up to the next header line or the end: a quote within that reach ends it, and a line end goes
// right after that quote; without one a quote goes after the block's last non-empty line.
Splice ClosingRepair(const std::string& text, const Lines& lines, size_t first) {
  size_t reach = first + 1;
  while (reach < lines.size() && HeaderOf(text, lines[reach]) < 0) ++reach;
  const size_t quote = text.find(kQuote, lines[first].start + 1);
  if (quote < StartOf(text, lines, reach)) return {quote + 1, 0, kLineEnd};
  size_t last = reach - 1;
  while (IsEmpty(lines[last])) --last;  // the opening line holds its quote
  return {lines[last].end, 0, std::string(1, kQuote)};
}

// The sections of a configuration text, the first of each name counting, and what closes the
// first script block that has no closing quote.
struct Structure {
  Sections sections{};
  bool damaged = false;
  Splice repair{};
};

// Skips the entries of section id from line i; answers the first line after them and puts the
// end of the entries into *end. A script block without its closing quote holds nothing: its
// lines are read as lines between sections, so a header after them is still found.
size_t SkipEntries(int id, const std::string& text, const Lines& lines, size_t i, u64* end,
                   Structure* structure) {
  if (id == kRecentFiles) {
    while (i < lines.size() && IsQuoted(text, lines[i])) ++i;
  } else if (id == kSetup) {
    while (i < lines.size() && !IsEmpty(lines[i])) ++i;
  } else if (i < lines.size() && IsQuoted(text, lines[i])) {
    const size_t close = ClosingQuote(text, lines[i]);
    if (close != std::string::npos) {
      while (lines[i].next <= close) ++i;
      *end = lines[i].next;
      return i + 1;
    }
    if (!structure->damaged) {
      structure->damaged = true;
      structure->repair = ClosingRepair(text, lines, i);
    }
  }
  *end = StartOf(text, lines, i);
  return i;
}

Structure Walk(const std::string& text, const Lines& lines) {
  Structure structure;
  // The walk starts after the discriminator's line, the one with the first non-blank byte.
  u64 first = 0;
  while (first < text.size() && static_cast<u8>(text[first]) <= 32) ++first;
  size_t i = 0;
  while (i < lines.size() && lines[i].next <= first) ++i;
  ++i;
  while (i < lines.size()) {
    const int id = HeaderOf(text, lines[i]);
    if (id < 0) {
      ++i;
      continue;
    }
    u64 end = 0;
    const size_t after = SkipEntries(id, text, lines, i + 1, &end, &structure);
    if (!structure.sections[id].found) structure.sections[id] = {true, lines[i].next, end};
    i = after;
  }
  return structure;
}

Sections FindSections(const std::string& text, const Lines& lines) {
  return Walk(text, lines).sections;
}

// Whether section id of text is there and holds exactly entries.
bool SectionHolds(const std::string& text, SectionId id, const std::string& entries) {
  const Span span = FindSections(text, SplitLines(text))[id];
  return span.found && text.compare(span.begin, span.end - span.begin, entries) == 0;
}

// The text with a sound structure: its last line ends and every script block is closed, so
// that no section written after a block can be taken into it.
std::string Repaired(std::string text) {
  if (!text.empty() && text.back() != '\n') text += kLineEnd;
  // Each repair closes one block; the bound only guards the loop.
  for (size_t left = SplitLines(text).size(); left > 0; --left) {
    const Structure structure = Walk(text, SplitLines(text));
    if (!structure.damaged) break;
    text.insert(structure.repair.offset, structure.repair.bytes);
  }
  return text;
}

// The lines of text with CR LF ends; the last one gets one when it had an end or when
// end_last is set.
std::string WithLineEnds(const std::string& text, const Lines& lines, size_t from, size_t to,
                         bool end_last) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    out.append(text, lines[i].start, lines[i].end - lines[i].start);
    if (i + 1 < to || end_last || lines[i].next > lines[i].end) out += kLineEnd;
  }
  return out;
}

// Every line of text with a CR LF end; the last one only when it had an end or end_last.
std::string WithLineEnds(const std::string& text, bool end_last) {
  const Lines lines = SplitLines(text);
  return WithLineEnds(text, lines, 0, lines.size(), end_last);
}

// ---- The file's name and folder ----

// The file name after the host's answer to ZQ_NOTE_HOST_NAME: "name.config", or "config.txt"
// when the host has no callback or answers no name. A name that does not fit or would name
// another folder is ZQ_ILLEGAL_FILE_NAME.
StatusCode FileName(ZqApp* app, std::u16string* name) {
  app->result = 0;
  NotifyEvenWhenQuiet(app, ZQ_NOTE_HOST_NAME);
  const auto* host = reinterpret_cast<const wchar*>(static_cast<uintptr_t>(app->result));
  if (!host) {
    *name = kDefaultName;
    return ZQ_OK;
  }
  const u64 room = ZQ_CONFIG_NAME_MAX - (sizeof kConfigNameSuffix - 1);
  u64 n = 0;
  while (n <= room && host[n]) ++n;
  if (n > room) return ZQ_ILLEGAL_FILE_NAME;
  name->assign(host, n);
  if (name->find_first_of(u"/\\") != std::u16string::npos) return ZQ_ILLEGAL_FILE_NAME;
  name->append(kConfigNameSuffix, kConfigNameSuffix + sizeof kConfigNameSuffix - 1);
  return ZQ_OK;
}

// Makes the folder and the folders above it that are missing (mode 0700, as user
// configuration folders are).
StatusCode MakeFolders(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ZQ_OK;
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return StatusFromErrno(errno, part.c_str());
  }
  if (stat(folder.c_str(), &st) != 0) return StatusFromErrno(errno, folder.c_str());
  return S_ISDIR(st.st_mode) ? ZQ_OK : ZQ_MISSING_FOLDER;
}

// The running program's folder: the one the start command recorded, else the platform's, so
// that a client that never sent the start command keeps its file beside the program too.
std::string RunningProgramFolder() {
  std::string folder = PlatformPath(LibraryHostInfo().programFolder);
  if (folder.empty() && !SystemText(kTextProgramFolder, false, &folder)) folder.clear();
  return folder;
}

// The path of the configuration file, and its folder as platform bytes; with make_folder the
// folder is made when missing. ZQ_MISSING_FOLDER when no folder can be named.
StatusCode ConfigPath(ZqApp* app, bool make_folder, std::u16string* path, std::string* folder) {
  std::u16string name;
  if (const StatusCode status = FileName(app, &name)) return status;
  *folder = ConfigFolder(RunningProgramFolder());
  if (folder->empty()) return ZQ_MISSING_FOLDER;
  if (make_folder)
    if (const StatusCode status = MakeFolders(*folder)) return status;
  *path = FromPlatform(*folder) + name;
  return ZQ_OK;
}

// ---- Reading ----

StatusCode FailureOf(const cZqFile& file) {
  return file.LastError() ? file.LastError() : ZQ_FILE_SYSTEM_ERROR;
}

// What stands at the file's path: nothing, a regular file of size bytes, or anything else.
enum class Entry { kMissing, kFile, kOther };
Entry EntryAt(const cZqFile& file, i64* size, StatusCode* status) {
  struct stat st;
  *status = ZQ_OK;
  if (stat(file.PlatformName().c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Entry::kMissing;
    *status = StatusFromErrno(errno, file.PlatformName().c_str());
    return Entry::kOther;
  }
  *size = st.st_size;
  if (S_ISREG(st.st_mode)) return Entry::kFile;
  *status = ZQ_ILLEGAL_FILE;
  return Entry::kOther;
}

// The text of the configuration file at path into *text; *found is false when there is none
// (no file, a file of the name with another first line).
StatusCode ReadConfigAt(const std::u16string& path, std::string* text, bool* found) {
  *found = false;
  cZqFile file;
  if (!file.SetName(path.c_str(), nullptr, nullptr)) return ZQ_ILLEGAL_FILE_NAME;
  i64 size = 0;
  StatusCode status = ZQ_OK;
  const Entry entry = EntryAt(file, &size, &status);
  if (entry != Entry::kFile) return status;
  if (!file.OpenExisting(0, 0))
    return file.LastError() == ZQ_MISSING_FILE ? ZQ_OK : FailureOf(file);
  const i32 check = file.CheckDiscriminator(kDiscriminator, 0);
  if (check == cZqFile::kWrongDiscriminator) return ZQ_OK;
  if (check != cZqFile::kDiscriminatorOk) return FailureOf(file);
  if (const StatusCode read = ReadRestOfFile(&file, text)) return read;
  *found = true;
  return ZQ_OK;
}

// The text of the host's configuration file, as ReadConfigAt; none without a folder (a missing
// folder holds no file).
StatusCode ReadConfig(ZqApp* app, std::string* text, bool* found) {
  *found = false;
  std::u16string path;
  std::string folder;
  const StatusCode named = ConfigPath(app, false, &path, &folder);
  if (named == ZQ_MISSING_FOLDER) return ZQ_OK;
  if (named) return named;
  return ReadConfigAt(path, text, found);
}

// Runs a reader: answer builds the text from the configuration text and the section; it
// answers false for a section that holds nothing to give.
void AnswerSection(ZqApp* app, SectionId id,
                   bool (*answer)(const std::string& text, const Lines& lines, const Span& span,
                                  std::string* out)) {
  std::string text;
  bool found = false;
  app->status = ReadConfig(app, &text, &found);
  app->result = 0;
  if (!found) return;
  const Lines lines = SplitLines(text);
  const Span span = FindSections(text, lines)[id];
  std::string out;
  if (!span.found || !answer(text, lines, span, &out)) return;
  app->result = AsWord(NewTextCopyA(&app->status, out));
}

// The lines [first, after) that lie within the span.
void LinesOf(const Lines& lines, const Span& span, size_t* first, size_t* after) {
  *first = 0;
  while (*first < lines.size() && lines[*first].start < span.begin) ++*first;
  *after = *first;
  while (*after < lines.size() && lines[*after].start < span.end) ++*after;
}

// The 20 newest entries: a list written by other means may hold more.
bool RecentFilesAnswer(const std::string& text, const Lines& lines, const Span& span,
                       std::string* out) {
  size_t first, after;
  LinesOf(lines, span, &first, &after);
  if (after - first > kMaxRecentFiles) after = first + kMaxRecentFiles;
  for (size_t i = first; i < after; ++i)
    out->append(text, lines[i].start, lines[i].end - lines[i].start);
  return after > first;
}

bool UserScriptAnswer(const std::string& text, const Lines&, const Span& span, std::string* out) {
  if (span.end == span.begin) return false;
  const size_t close = text.find(kQuote, span.begin + 1);
  *out = WithLineEnds(text.substr(span.begin + 1, close - span.begin - 1), false);
  return true;
}

bool SetupAnswer(const std::string& text, const Lines& lines, const Span& span, std::string* out) {
  size_t first, after;
  LinesOf(lines, span, &first, &after);
  *out = WithLineEnds(text, lines, first, after, true);
  return after > first;
}

// ---- Writing ----

// A write of one section: entries gives the entries the section is to hold from the bytes of
// those it holds now ("" for a missing section).
struct SectionWrite {
  SectionId id;
  bool add_when_missing;  // false: a missing file or section stays missing
  std::function<std::string(const std::string& old_entries)> entries;
};

// Gives text the written section: answers the entries the section is to hold, or false when the
// text holds them already or the write adds nothing. A missing section goes to the end (the
// text ends with a line end), after an empty line.
bool PlanSection(std::string* text, const SectionWrite& write, std::string* entries) {
  const Span span = FindSections(*text, SplitLines(*text))[write.id];
  if (span.found) {
    *entries = write.entries(text->substr(span.begin, span.end - span.begin));
    if (text->compare(span.begin, span.end - span.begin, *entries) == 0) return false;
    text->replace(span.begin, span.end - span.begin, *entries);
    return true;
  }
  if (!write.add_when_missing) return false;
  const Lines lines = SplitLines(*text);
  if (lines.empty() || !IsEmpty(lines.back())) *text += kLineEnd;
  *entries = write.entries(std::string());
  *text += kHeaders[write.id] + std::string(kLineEnd) + *entries;
  return true;
}

// What a write puts into the file: its whole new text (empty: nothing is written), and the
// entries of the section when it writes one.
struct Planned {
  std::string text;
  bool section = false;
  std::string entries;
};

// The text of a new file: the first two lines, then the section.
Planned NewConfig(const SectionWrite& write) {
  Planned planned;
  planned.text = std::string(kDiscriminator) + kLineEnd + kLineEnd;
  planned.section = PlanSection(&planned.text, write, &planned.entries);
  return planned;
}

// Writes text through file; the content of a new or replacing file.
NewFileContent TextContent(const std::string& text) {
  return [&text](cZqFile* out) {
    return out->WriteBlock(text.data(), text.size()) ? ZQ_OK : FailureOf(*out);
  };
}

// A file of text appears at the file's name, which is free, or where a link of that name that
// names no file yet points.
StatusCode CreateConfig(const cZqFile& file, const std::string& text) {
  return WriteNewFile(LinkedPath(file.PlatformName()), kTemporaryPrefix, TextContent(text));
}

// The one splice that turns old_text into new_text: what lies between their common start and
// their common end.
Splice SpliceBetween(const std::string& old_text, const std::string& new_text) {
  const u64 shorter = std::min(old_text.size(), new_text.size());
  u64 head = 0;
  while (head < shorter && old_text[head] == new_text[head]) ++head;
  u64 tail = 0;
  while (tail < shorter - head &&
         old_text[old_text.size() - 1 - tail] == new_text[new_text.size() - 1 - tail])
    ++tail;
  return {head, old_text.size() - head - tail,
          new_text.substr(head, new_text.size() - head - tail)};
}

// Edits the file, whose text is old_text, into new_text in place: the checked file reserves the
// growth on disk before it moves a byte, so a full disk leaves the file as it was; only a writer
// killed while the bytes move can leave a mix.
StatusCode EditInPlace(cZqFile* file, const std::string& old_text, const std::string& new_text) {
  const Splice splice = SpliceBetween(old_text, new_text);
  if (!file->Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING) ||
      !file->ReplaceRange(splice.offset, splice.length, splice.bytes.data(),
                          static_cast<i64>(splice.bytes.size())) ||
      !file->Close())
    return FailureOf(*file);
  return ZQ_OK;
}

// The file at the file's name, whose text is old_text, is replaced whole by one of new_text.
// Where no file can be made beside it (a folder its user made read-only) but the file itself
// may be written, it is edited in place instead, as safely as that allows.
StatusCode ReplaceConfig(cZqFile* file, const std::string& old_text, const std::string& new_text) {
  const StatusCode status =
      WriteReplacingFile(file->PlatformName(), kTemporaryPrefix, TextContent(new_text));
  if (status != ZQ_FILE_NOT_ACCESSIBLE) return status;
  return EditInPlace(file, old_text, new_text);
}

// Removes the temporary files of writers killed before they renamed theirs from the folder the
// file lives in, whose lock the caller holds. A temporary file is only ever made there while its
// writer holds that lock, so one that a holder finds is left over. What cannot be removed stays;
// the write goes on.
void RemoveLeftTemporaryFiles(const std::string& folder) {
  std::vector<FoundEntry> entries;
  if (!FindAllEntries(folder + kTemporaryPrefix + "*.tmp", &entries)) return;
  for (const FoundEntry& entry : entries) {
    const std::string path = folder + entry.name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
}

// Gives the file at path the first free name of path.bak, path.bak2 ...; it is never replaced
// nor emptied.
StatusCode MoveAside(const std::string& path) {
  for (int n = 1; n <= kAsideNames; ++n) {
    const std::string aside = path + kAsideSuffix + (n > 1 ? std::to_string(n) : std::string());
    struct stat st;
    if (lstat(aside.c_str(), &st) == 0) continue;
    const StatusCode status = MoveIntoPlace(path, aside);
    if (status == ZQ_OK) return ZQ_OK;
    if (lstat(aside.c_str(), &st) != 0) return status;  // not a name taken meanwhile
  }
  return ZQ_FILE_SYSTEM_ERROR;
}

// Writes planned into the existing configuration file, whose text is old_text. Entries the
// repaired text holds already are written all the same when the file as it is does not hold them:
// a script block that only the repair closes reads back as nothing until it is written.
StatusCode EditConfig(cZqFile* file, const std::string& old_text, Planned* planned,
                      const SectionWrite& write) {
  planned->text = Repaired(old_text);
  planned->section = PlanSection(&planned->text, write, &planned->entries);
  if (!planned->section) {
    if (!SectionHolds(planned->text, write.id, planned->entries) ||
        SectionHolds(old_text, write.id, planned->entries)) {
      *planned = Planned();  // the section holds its entries already, or is not written
      return ZQ_OK;
    }
    planned->section = true;
  }
  return ReplaceConfig(file, old_text, planned->text);
}

// Writes the section into the file at path; planned holds what was written.
StatusCode WriteConfig(const std::u16string& path, const SectionWrite& write, Planned* planned) {
  cZqFile file;
  if (!file.SetName(path.c_str(), nullptr, nullptr)) return ZQ_ILLEGAL_FILE_NAME;
  i64 size = 0;
  StatusCode status = ZQ_OK;
  const Entry entry = EntryAt(file, &size, &status);
  if (entry == Entry::kOther) return status;
  if (entry == Entry::kMissing) {
    if (!write.add_when_missing) return ZQ_OK;
    *planned = NewConfig(write);
    return CreateConfig(file, planned->text);
  }
  // A file its user made read-only stays as it is, although a write would replace it.
  if (faccessat(AT_FDCWD, file.PlatformName().c_str(), W_OK, AT_EACCESS) != 0)
    return StatusFromErrno(errno, file.PlatformName().c_str());
  if (!file.OpenExisting(0, 0)) return FailureOf(file);
  const i32 check = file.CheckDiscriminator(kDiscriminator, 0);
  if (check == cZqFile::kWrongDiscriminator) {
    // An empty file holds nothing to keep; any other is kept under a new name.
    *planned = NewConfig(write);
    if (size == 0) return ReplaceConfig(&file, std::string(), planned->text);
    if (const StatusCode moved = MoveAside(file.PlatformName())) return moved;
    return CreateConfig(file, planned->text);
  }
  if (check != cZqFile::kDiscriminatorOk) return FailureOf(file);
  std::string text;
  if (const StatusCode read = ReadRestOfFile(&file, &text)) return read;
  return EditConfig(&file, text, planned, write);
}

// ZQ_ILLEGAL_FILE unless the file at path reads back as a configuration file whose section
// holds the planned entries.
StatusCode CheckReadsBack(const std::u16string& path, SectionId id, const Planned& planned) {
  std::string text;
  bool found = false;
  if (const StatusCode status = ReadConfigAt(path, &text, &found)) return status;
  if (!found) return ZQ_ILLEGAL_FILE;
  if (!planned.section) return ZQ_OK;
  return SectionHolds(text, id, planned.entries) ? ZQ_OK : ZQ_ILLEGAL_FILE;
}

// The folder the file at path really lives in: the one a link of its name (or a chain of them)
// points into, where its temporary files are made and renamed.
std::string HomeFolderOf(const std::u16string& path) {
  return FolderOf(LinkedPath(PlatformPath(path.c_str())));
}

StatusCode WriteSection(ZqApp* app, const SectionWrite& write) {
  std::u16string path;
  std::string folder;
  if (const StatusCode status = ConfigPath(app, true, &path, &folder)) return status;
  // A link changed to another folder while its lock was waited for: that folder's lock is taken.
  for (int left = kHomeFolderTries;; --left) {
    const std::string home = HomeFolderOf(path);
    const AdvisoryLock lock(home, true, g_lock_wait);
    if (lock.Status() == ZQ_MISSING_FILE) return ZQ_MISSING_FOLDER;
    if (lock.Status()) return lock.Status();
    if (HomeFolderOf(path) != home) {
      if (left == 1) return ZQ_FILE_SHARING_ERROR;
      continue;
    }
    RemoveLeftTemporaryFiles(home);
    Planned planned;
    if (const StatusCode status = WriteConfig(path, write, &planned)) return status;
    if (planned.text.empty()) return ZQ_OK;  // nothing was written
    return CheckReadsBack(path, write.id, planned);
  }
}

// The recent-file entries with entry first, then the old ones without a copy of it: the 20
// newest in all.
std::string RecentEntries(const std::string& entry, const std::string& old) {
  std::string entries = entry + kLineEnd;
  u64 kept = 1;
  for (const Line& line : SplitLines(old)) {
    if (kept == kMaxRecentFiles) break;
    if (old.compare(line.start, line.end - line.start, entry) == 0) continue;
    entries.append(old, line.start, line.end - line.start);
    entries += kLineEnd;
    ++kept;
  }
  return entries;
}

}  // namespace

LockWait ConfigLockWait() { return g_lock_wait; }
void SetConfigLockWait(const LockWait& wait) { g_lock_wait = wait; }

void ReadUserScript(ZqApp* app) { AnswerSection(app, kUserScript, UserScriptAnswer); }
void ReadRecentFiles(ZqApp* app) { AnswerSection(app, kRecentFiles, RecentFilesAnswer); }
void ReadSetupText(ZqApp* app) { AnswerSection(app, kSetup, SetupAnswer); }

void AddRecentFile(ZqApp* app) {
  const auto* request = RequiredRequest<const ZqRecentFileRequest>(app);
  if (!request) return;
  if (!request->path) {
    app->status = ZQ_MISSING_ARGUMENTS;
    return;
  }
  // A quote or a line end would end the entry early and leave the rest as a line of its own.
  const std::string path = request->path;
  if (path.empty() || path.find_first_of("\"\r\n") != std::string::npos) {
    app->status = ZQ_ILLEGAL_ARGUMENT;
    return;
  }
  const std::string entry = kQuote + path + kQuote + std::to_string(request->sourceType);
  app->status = WriteSection(app, {kRecentFiles, true, [&entry](const std::string& old) {
                                     return RecentEntries(entry, old);
                                   }});
}

void ClearRecentFiles(ZqApp* app) {
  app->status =
      WriteSection(app, {kRecentFiles, false, [](const std::string&) { return std::string(); }});
}

void WriteUserScript(ZqApp* app) {
  const auto* script = Request<const char>(app);
  if (!script) return;
  // The block ends at the first quote after its opening one: a script cannot hold one.
  if (std::strchr(script, kQuote)) {
    app->status = ZQ_ILLEGAL_ARGUMENT;
    return;
  }
  const std::string block = kQuote + WithLineEnds(script, false) + kQuote + kLineEnd;
  app->status =
      WriteSection(app, {kUserScript, true, [&block](const std::string&) { return block; }});
}

void WriteSetupText(ZqApp* app) {
  const auto* setup = Request<const char>(app);
  if (!setup || !*setup) return;
  // The section ends at its first empty line: the text is kept up to there, since what follows
  // could never be read back.
  const std::string text = setup;
  const Lines lines = SplitLines(text);
  size_t kept = 0;
  while (kept < lines.size() && !IsEmpty(lines[kept])) ++kept;
  const std::string entries = WithLineEnds(text, lines, 0, kept, true);
  app->status =
      WriteSection(app, {kSetup, true, [&entries](const std::string&) { return entries; }});
}

}  // namespace quor
