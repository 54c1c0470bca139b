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
// line can pass for one. Before a write, a damaged structure is mended, all of it in one walk (a
// script block without its closing quote is closed, the last line gets its end), so that nothing
// written after it is taken into it; a write whose section does not read back answers
// ZQ_ILLEGAL_FILE. Each walk looks at every byte a bounded number of times and keeps nothing per
// line, and a file past kMaxConfigBytes is neither read nor written (ZQ_ILLEGAL_DATA_SIZE), so
// that no file, however damaged or bloated, costs more than a few times its size. Every change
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
#include <string_view>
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

#ifdef QUOR_COUNT_WORK
thread_local u64 g_config_scanned_bytes = 0;
#endif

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
constexpr std::string_view kHeaders[kSectionCount] = {"Recent files:", "User's script:", "Setup:"};

// ---- The text and its sections ----

// The walks over a text take it one line at a time (LineAt), so that each looks at every byte a
// bounded number of times, whatever the text holds, and keeps nothing per line.
struct Line {
  u64 start;  // its first byte
  u64 end;    // the end of its text: a CR right before the LF belongs to the line end
  u64 next;   // the first byte of the next line
};

// The line that starts at start, within the text's first limit bytes: lines end at LF, the last
// one needs no end.
Line LineAt(std::string_view text, u64 start, u64 limit) {
  const void* lf = std::memchr(text.data() + start, '\n', limit - start);
  if (!lf) {
    QUOR_ADD_WORK(g_config_scanned_bytes, limit - start);
    return {start, limit, limit};
  }
  const u64 at = static_cast<u64>(static_cast<const char*>(lf) - text.data());
  QUOR_ADD_WORK(g_config_scanned_bytes, at + 1 - start);
  return {start, at > start && text[at - 1] == '\r' ? at - 1 : at, at + 1};
}
Line LineAt(std::string_view text, u64 start) { return LineAt(text, start, text.size()); }

bool IsEmpty(const Line& line) { return line.end == line.start; }
bool IsQuoted(std::string_view text, const Line& line) {
  return !IsEmpty(line) && text[line.start] == kQuote;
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

int HeaderOf(std::string_view text, const Line& line) {
  const u64 length = line.end - line.start;
  for (int id = 0; id < kSectionCount; ++id)
    if (kHeaders[id].size() == length &&
        std::memcmp(text.data() + line.start, kHeaders[id].data(), length) == 0)
      return id;
  return -1;
}

// The first quote after the opening one of the block that opens on line opening (npos: none).
size_t QuoteAfter(std::string_view text, const Line& opening) {
  const size_t quote = text.find(kQuote, opening.start + 1);
  QUOR_ADD_WORK(g_config_scanned_bytes, std::min<u64>(quote, text.size()) - opening.start);
  return quote;
}

// Whether the quote at quote closes a user-script block: nothing but white bytes follows it on
// its line. A quote with more text after it opens something written later and cannot end one.
bool Closes(std::string_view text, size_t quote) {
  for (size_t k = quote + 1; k < text.size() && text[k] != '\n'; ++k) {
    QUOR_ADD_WORK(g_config_scanned_bytes, 1);
    if (static_cast<u8>(text[k]) > 32) return false;
  }
  return true;
}

// A change of a text: length bytes at offset replaced by bytes.
struct Splice {
  u64 offset;
  u64 length;
  std::string bytes;
};

// The mended text a walk writes: the walked text before `copied` is in `text`, with its repairs.
struct Mending {
  std::string text;
  u64 copied = 0;
  // Copies the walked text up to offset, then inserts bytes there.
  void InsertAt(std::string_view walked, u64 offset, std::string_view bytes) {
    text.append(walked.substr(copied, offset - copied)).append(bytes);
    copied = offset;
  }
};

// Closes the block without its closing quote that opens on line opening, whose first quote
// after the opening one is at quote (npos: none), into *mending; answers where the walk goes on:
// the first line that follows the block once closed, as it lies in the text. The block reaches
// up to the next header line or the end: a quote within that reach ends it, and a line end goes
// right after that quote; without one a quote goes after the block's last non-empty line (the
// lines between it and the reach are empty). Where the rest of that quote's line is a header,
// a line end after the quote would make that rest a header line, which the text as it is does
// not have (the sections a reader finds would change with the first write): the block is then
// closed by a quote and line end of its own right before that quote, whose line no walk takes
// for a header.
u64 CloseBlock(std::string_view text, const Line& opening, size_t quote, Mending* mending) {
  u64 last_end = opening.end;  // the opening line holds its quote
  u64 at = opening.next;
  bool header = false;
  while (at < text.size() && at <= quote) {
    const Line line = LineAt(text, at);
    if (HeaderOf(text, line) >= 0) {
      header = true;
      break;
    }
    if (!IsEmpty(line)) last_end = line.end;
    at = line.next;
  }
  const bool quote_in_reach = quote != std::string_view::npos && !header;
  if (quote_in_reach && HeaderOf(text, LineAt(text, quote + 1)) >= 0) {
    mending->InsertAt(text, quote, std::string(1, kQuote).append(kLineEnd));
    return quote;
  }
  if (quote_in_reach) {
    mending->InsertAt(text, quote + 1, kLineEnd);
    return quote + 1;
  }
  mending->InsertAt(text, last_end, std::string_view(&kQuote, 1));
  return at;
}

// Walks the sections of a configuration text from the line after the discriminator's (the one
// with the first non-blank byte); the first of each name counts. Each section's entries are
// skipped by the section's own rule, so a header counts only as a whole line between sections.
// Without mending, a script block without its closing quote holds nothing: its lines are read as
// lines between sections, so a header after them is still found. With mending, every such block
// is closed into mending->text in the same walk, which goes on as it would over the mended text;
// only that text is of use then (the spans answered lie in neither text).
Sections Walk(std::string_view text, Mending* mending) {
  Sections sections{};
  u64 first = 0;
  while (first < text.size() && static_cast<u8>(text[first]) <= 32) ++first;
  QUOR_ADD_WORK(g_config_scanned_bytes, first);
  u64 at = first < text.size() ? LineAt(text, first).next : text.size();
  while (at < text.size()) {
    const Line header = LineAt(text, at);
    at = header.next;
    const int id = HeaderOf(text, header);
    if (id < 0) continue;
    if (id == kRecentFiles || id == kSetup) {
      for (Line line; at < text.size(); at = line.next) {
        line = LineAt(text, at);
        if (id == kRecentFiles ? !IsQuoted(text, line) : IsEmpty(line)) break;
      }
    } else if (at < text.size()) {
      const Line opening = LineAt(text, at);
      if (IsQuoted(text, opening)) {
        const size_t quote = QuoteAfter(text, opening);
        if (quote != std::string_view::npos && Closes(text, quote))
          at = LineAt(text, quote).next;
        else if (mending)
          at = CloseBlock(text, opening, quote, mending);
      }
    }
    if (!sections[id].found) sections[id] = {true, header.next, at};
  }
  return sections;
}

Sections FindSections(std::string_view text) { return Walk(text, nullptr); }

// Whether section id of text is there and holds exactly entries.
bool SectionHolds(std::string_view text, SectionId id, std::string_view entries) {
  const Span span = FindSections(text)[id];
  return span.found && text.substr(span.begin, span.end - span.begin) == entries;
}

// The text with a sound structure, made in one walk: every script block is closed and the last
// line ends, so that no section written after a block can be taken into it.
std::string Mended(std::string_view text) {
  Mending mending;
  // A repair adds at most two bytes to a block, which takes at least a header line and a quote.
  mending.text.reserve(text.size() + text.size() / 8 + sizeof kLineEnd);
  Walk(text, &mending);
  mending.text.append(text.substr(mending.copied));
  if (!text.empty() && text.back() != '\n') mending.text += kLineEnd;
  return std::move(mending.text);
}

// Appends the lines of text[begin, end) to *out with CR LF ends; the last one gets one when it
// had an end or when end_last is set.
void AppendWithLineEnds(std::string* out, std::string_view text, u64 begin, u64 end,
                        bool end_last) {
  out->reserve(out->size() + end - begin + sizeof kLineEnd);
  for (u64 at = begin; at < end;) {
    const Line line = LineAt(text, at, end);
    out->append(text.substr(line.start, line.end - line.start));
    at = line.next;
    if (at < end || end_last || line.next > line.end) out->append(kLineEnd);
  }
}

std::string WithLineEnds(std::string_view text, u64 begin, u64 end, bool end_last) {
  std::string out;
  AppendWithLineEnds(&out, text, begin, end, end_last);
  return out;
}

// Whether the last line of text, which ends with a line end, is empty.
bool EndsWithEmptyLine(std::string_view text) {
  if (text.empty()) return false;
  // The line end before the last line's, if there is one.
  const size_t before =
      text.size() < 2 ? std::string_view::npos : text.rfind('\n', text.size() - 2);
  return IsEmpty(LineAt(text, before == std::string_view::npos ? 0 : before + 1));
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

// Reads the configuration file, open at its discriminator, whole into *text and closes it. A
// file past kMaxConfigBytes is not read: ZQ_ILLEGAL_DATA_SIZE.
StatusCode ReadConfigText(cZqFile* file, std::string* text) {
  if (file->Size() > static_cast<i64>(kMaxConfigBytes)) {
    file->Close();
    return ZQ_ILLEGAL_DATA_SIZE;
  }
  return ReadRestOfFile(file, text);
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
  if (const StatusCode read = ReadConfigText(&file, text)) return read;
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

// Runs a reader: answer builds the text from the configuration text and the section's non-empty
// span.
void AnswerSection(ZqApp* app, SectionId id,
                   std::string (*answer)(std::string_view text, const Span& span)) {
  std::string text;
  bool found = false;
  app->status = ReadConfig(app, &text, &found);
  app->result = 0;
  if (!found) return;
  const Span span = FindSections(text)[id];
  if (!span.found || span.end == span.begin) return;
  app->result = AsWord(NewTextCopyA(&app->status, answer(text, span)));
}

// The 20 newest entries: a list written by other means may hold more.
std::string RecentFilesAnswer(std::string_view text, const Span& span) {
  std::string out;
  u64 at = span.begin;
  for (u64 kept = 0; kept < kMaxRecentFiles && at < span.end; ++kept) {
    const Line line = LineAt(text, at, span.end);
    out.append(text.substr(line.start, line.end - line.start));
    at = line.next;
  }
  return out;
}

std::string UserScriptAnswer(std::string_view text, const Span& span) {
  const size_t close = text.find(kQuote, span.begin + 1);
  return WithLineEnds(text, span.begin + 1, close, false);
}

std::string SetupAnswer(std::string_view text, const Span& span) {
  return WithLineEnds(text, span.begin, span.end, true);
}

// ---- Writing ----

// A write of one section: entries gives the entries the section is to hold from the bytes of
// those it holds now ("" for a missing section).
struct SectionWrite {
  SectionId id;
  bool add_when_missing;  // false: a missing file or section stays missing
  std::function<std::string(std::string_view old_entries)> entries;
};

// Gives text the written section: answers the entries the section is to hold, or false when the
// text holds them already or the write adds nothing. A missing section goes to the end (the
// text ends with a line end), after an empty line.
bool PlanSection(std::string* text, const SectionWrite& write, std::string* entries) {
  const Span span = FindSections(*text)[write.id];
  if (span.found) {
    const u64 length = span.end - span.begin;
    *entries = write.entries(std::string_view(*text).substr(span.begin, length));
    if (text->compare(span.begin, length, *entries) == 0) return false;
    text->replace(span.begin, length, *entries);
    return true;
  }
  if (!write.add_when_missing) return false;
  if (!EndsWithEmptyLine(*text)) *text += kLineEnd;
  *entries = write.entries(std::string_view());
  text->append(kHeaders[write.id]).append(kLineEnd).append(*entries);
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

// ZQ_ILLEGAL_DATA_SIZE for a text a reader would refuse: nothing is written then.
StatusCode SizeCheck(const Planned& planned) {
  return planned.text.size() > kMaxConfigBytes ? ZQ_ILLEGAL_DATA_SIZE : ZQ_OK;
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
  planned->text = Mended(old_text);
  planned->section = PlanSection(&planned->text, write, &planned->entries);
  if (!planned->section) {
    if (!SectionHolds(planned->text, write.id, planned->entries) ||
        SectionHolds(old_text, write.id, planned->entries)) {
      *planned = Planned();  // the section holds its entries already, or is not written
      return ZQ_OK;
    }
    planned->section = true;
  }
  if (const StatusCode refused = SizeCheck(*planned)) return refused;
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
    if (const StatusCode refused = SizeCheck(*planned)) return refused;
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
    if (const StatusCode refused = SizeCheck(*planned)) return refused;
    if (size == 0) return ReplaceConfig(&file, std::string(), planned->text);
    if (const StatusCode moved = MoveAside(file.PlatformName())) return moved;
    return CreateConfig(file, planned->text);
  }
  if (check != cZqFile::kDiscriminatorOk) return FailureOf(file);
  std::string text;
  if (const StatusCode read = ReadConfigText(&file, &text)) return read;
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
std::string RecentEntries(const std::string& entry, std::string_view old) {
  std::string entries = entry + kLineEnd;
  u64 kept = 1;
  for (u64 at = 0; at < old.size() && kept < kMaxRecentFiles;) {
    const Line line = LineAt(old, at);
    at = line.next;
    const std::string_view text = old.substr(line.start, line.end - line.start);
    if (text == entry) continue;
    entries.append(text).append(kLineEnd);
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
  app->status = WriteSection(app, {kRecentFiles, true, [&entry](std::string_view old) {
                                     return RecentEntries(entry, old);
                                   }});
}

void ClearRecentFiles(ZqApp* app) {
  app->status =
      WriteSection(app, {kRecentFiles, false, [](std::string_view) { return std::string(); }});
}

void WriteUserScript(ZqApp* app) {
  const auto* script = Request<const char>(app);
  if (!script) return;
  // The block ends at the first quote after its opening one: a script cannot hold one.
  if (std::strchr(script, kQuote)) {
    app->status = ZQ_ILLEGAL_ARGUMENT;
    return;
  }
  // A script longer than the largest file never fits into one: refused before anything is built.
  const std::string_view text = script;
  if (text.size() > kMaxConfigBytes) {
    app->status = ZQ_ILLEGAL_DATA_SIZE;
    return;
  }
  std::string block;
  block.reserve(text.size() + sizeof kLineEnd + 2);
  block += kQuote;
  AppendWithLineEnds(&block, text, 0, text.size(), false);
  block.append(1, kQuote).append(kLineEnd);
  app->status =
      WriteSection(app, {kUserScript, true, [&block](std::string_view) { return block; }});
}

void WriteSetupText(ZqApp* app) {
  const auto* setup = Request<const char>(app);
  if (!setup || !*setup) return;
  // The section ends at its first empty line: the text is kept up to there, since what follows
  // could never be read back.
  const std::string_view text = setup;
  u64 kept = 0;
  for (Line line; kept < text.size() && !IsEmpty(line = LineAt(text, kept));) kept = line.next;
  if (kept > kMaxConfigBytes) {
    app->status = ZQ_ILLEGAL_DATA_SIZE;
    return;
  }
  const std::string entries = WithLineEnds(text, 0, kept, true);
  app->status = WriteSection(app, {kSetup, true, [&entries](std::string_view) { return entries; }});
}

}  // namespace quor
