// Runs the configuration commands on a configuration file whose content is the input, in a
// temporary program folder. The first byte of an input chooses the write (its low three bits:
// ZQ_CMD_ADD_RECENT_FILE, ZQ_CMD_WRITE_USER_SCRIPT, ZQ_CMD_WRITE_SETUP_TEXT or
// ZQ_CMD_CLEAR_RECENT_FILES, else none), the host's name (bit 3: "WinQuor", so "WinQuor.config";
// else no name, so "config.txt"), whether there is a file at all (bit 4 set: none) and the source
// type of an added file (bits 5-7). The text up to the marker "\n#~\n" is the write's argument (a
// path, a script or a setup text, up to a zero byte), the rest the file.
//
// The three readers (ZQ_CMD_READ_USER_SCRIPT, ZQ_CMD_READ_RECENT_FILES, ZQ_CMD_READ_SETUP_TEXT)
// must leave the folder as it was. A write that fails must leave it as it was too (the file's
// bytes, no file more). One that succeeds must read back: the section it wrote answers what was
// written (a recent file first in the list, the script with its lines ended by CR LF, the setup
// text up to its first empty line, no recent files after a clear), every other section that
// answered before answers the same, no temporary file is left, and a file of the name that was no
// configuration file is kept whole beside it.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "fuzz_support.h"
#include "tree_support.h"

namespace {

using Folder = std::map<std::string, std::string>;  // name -> bytes
using Answer = std::optional<std::string>;          // null: none

constexpr char kMarker[] = "\n#~\n";
constexpr size_t kMaxInputBytes = 8192;
constexpr u8 kWriteMask = 0x7;
constexpr u8 kHostNamed = 0x8;
constexpr u8 kNoFile = 0x10;
constexpr int kSourceTypeShift = 5;
constexpr char16_t kHostName[] = u"WinQuor";
constexpr char kAsideSuffix[] = ".bak";
constexpr char kDiscriminator[] = "ZqApp Configuration";

enum Write : u8 { kAddRecentFile, kUserScript, kSetupText, kClearRecentFiles };
constexpr u32 kReaders[] = {ZQ_CMD_READ_RECENT_FILES, ZQ_CMD_READ_USER_SCRIPT,
                            ZQ_CMD_READ_SETUP_TEXT};
// The reader of each write's section, as an index of kReaders.
constexpr size_t kSectionOf[] = {0, 1, 2, 0};

ZqApp* app = nullptr;
bool host_named = false;
std::string program;  // the program folder, without its final '/'

Folder ReadFolder() {
  Folder folder;
  DIR* dir = opendir(program.c_str());
  if (!dir) abort();
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string bytes;
    if (FILE* file = fopen((program + "/" + name).c_str(), "rb")) {
      char piece[4096];
      for (size_t got; (got = fread(piece, 1, sizeof piece, file)) > 0;) bytes.append(piece, got);
      fclose(file);
    }
    folder[name] = bytes;
  }
  closedir(dir);
  return folder;
}

void EmptyFolder() {
  for (const auto& entry : ReadFolder()) remove((program + "/" + entry.first).c_str());
}

// What a reader answers (its text released with ZQ_CMD_FREE_RESULT).
Answer Read(u32 code) {
  QUOR_FUZZ_CHECK(quor_fuzz::Send(app, code) == ZQ_OK);
  char* text = reinterpret_cast<char*>(static_cast<uintptr_t>(app->result));
  if (!text) return std::nullopt;
  std::string answer = text;
  quor_fuzz::Send(app, ZQ_CMD_FREE_RESULT, &text);
  return answer;
}

// The lines of text (ended by LF, a CR before it belonging to the end), from the first, up to
// the first empty one when stop_at_empty is set.
QUOR_FUZZ_ORACLE std::vector<std::string> LinesOf(const std::string& text, bool stop_at_empty,
                                                  bool* last_ended) {
  std::vector<std::string> lines;
  *last_ended = false;
  for (size_t from = 0; from < text.size();) {
    const size_t lf = text.find('\n', from);
    const size_t stop = lf == std::string::npos ? text.size() : lf;
    std::string line = text.substr(from, stop - from);
    if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    if (stop_at_empty && line.empty()) break;
    lines.push_back(line);
    *last_ended = lf != std::string::npos;
    from = stop + 1;
  }
  return lines;
}

// The script as the reader gives it back: its lines ended by CR LF, the last only when it had
// an end.
QUOR_FUZZ_ORACLE std::string ScriptReadBack(const std::string& script) {
  bool last_ended;
  const std::vector<std::string> lines = LinesOf(script, false, &last_ended);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i)
    out += lines[i] + (i + 1 < lines.size() || last_ended ? "\r\n" : "");
  return out;
}

// The setup text as the reader gives it back: its lines up to the first empty one, each ended by
// CR LF; none when its first line is empty.
QUOR_FUZZ_ORACLE Answer SetupReadBack(const std::string& setup) {
  bool last_ended;
  std::string out;
  for (const std::string& line : LinesOf(setup, true, &last_ended)) out += line + "\r\n";
  if (out.empty()) return std::nullopt;
  return out;
}

// Sends the write; answers its status, and in *written what its section must answer.
StatusCode SendWrite(Write write, const std::string& argument, u64 source_type, Answer* written) {
  switch (write) {
    case kAddRecentFile: {
      ZqRecentFileRequest request = {source_type, {0, 0}, argument.c_str()};
      *written = "\"" + argument + "\"" + std::to_string(source_type);
      return quor_fuzz::Send(app, ZQ_CMD_ADD_RECENT_FILE, &request);
    }
    case kUserScript:
      *written = ScriptReadBack(argument);
      return quor_fuzz::Send(app, ZQ_CMD_WRITE_USER_SCRIPT, argument.c_str());
    case kSetupText:
      *written = SetupReadBack(argument);
      return quor_fuzz::Send(app, ZQ_CMD_WRITE_SETUP_TEXT, argument.c_str());
    default:
      written->reset();
      return quor_fuzz::Send(app, ZQ_CMD_CLEAR_RECENT_FILES);
  }
}

// Whether text is a configuration file: its first non-blank bytes within its first 100 (up to a
// zero byte) begin with "ZqApp Configuration".
QUOR_FUZZ_ORACLE bool IsConfigText(const std::string& text) {
  constexpr size_t kDiscriminatorSpan = 100;
  const std::string head = text.substr(0, kDiscriminatorSpan);
  const std::string start = head.substr(0, head.find('\0'));
  size_t i = 0;
  while (i < start.size() && static_cast<u8>(start[i]) <= 32) ++i;
  return start.compare(i, sizeof kDiscriminator - 1, kDiscriminator) == 0;
}

// After a write that succeeded: the configuration file, its old bytes kept aside when it was
// foreign, and nothing else.
void CheckFolderAfterWrite(const Folder& before, const Folder& after, const std::string& name,
                           bool was_config) {
  QUOR_FUZZ_CHECK(after.count(name) == 1);
  for (const auto& entry : after) {
    if (entry.first == name) continue;
    // Only a foreign file of the name is moved aside, whole.
    const bool aside = entry.first == name + kAsideSuffix && !before.count(entry.first);
    QUOR_FUZZ_CHECK(aside && !was_config && before.count(name) && entry.second == before.at(name));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quor_fuzz::SetUp(nullptr);
  program = quor_fuzz::PathOf("program");
  if (mkdir(program.c_str(), 0700) != 0) abort();
  const std::string folder = program + "/";
  quor::SetLibraryProgramFolder(std::u16string(folder.begin(), folder.end()).c_str());
  app = LibCommand(ZQ_CMD_CREATE, nullptr);
  if (!app) abort();
  app->hostCallback = [](u32 code, ZqApp* a) -> u32 {
    if (code == ZQ_NOTE_HOST_NAME && host_named)
      a->result = static_cast<u64>(reinterpret_cast<uintptr_t>(kHostName));
    return 0;
  };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxInputBytes) return 0;
  const u8 choice = data[0];
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t marker = input.find(kMarker);
  std::string argument = input.substr(0, marker);
  argument = argument.substr(0, argument.find('\0'));
  const std::string content =
      marker == std::string::npos ? std::string() : input.substr(marker + sizeof kMarker - 1);
  host_named = choice & kHostNamed;
  const std::string name = host_named ? "WinQuor.config" : "config.txt";

  EmptyFolder();
  if (!(choice & kNoFile) && !quor_fuzz::WriteFile("program/" + name, content)) return 0;
  const Folder before = ReadFolder();
  Answer answers[3];
  for (size_t k = 0; k < 3; ++k) answers[k] = Read(kReaders[k]);
  QUOR_FUZZ_CHECK(ReadFolder() == before);  // reading changes nothing
  QUOR_FUZZ_CHECK(!(choice & kNoFile) || (!answers[0] && !answers[1] && !answers[2]));

  const u8 write = choice & kWriteMask;
  if (write > kClearRecentFiles) return 0;
  Answer written;
  const StatusCode status =
      SendWrite(static_cast<Write>(write), argument, choice >> kSourceTypeShift, &written);
  const Folder after = ReadFolder();
  if (status != ZQ_OK || (write == kSetupText && argument.empty())) {
    QUOR_FUZZ_CHECK(after == before);  // failed, or nothing to write
    return 0;
  }
  if (after != before) CheckFolderAfterWrite(before, after, name, IsConfigText(content));
  const size_t section = kSectionOf[write];
  for (size_t k = 0; k < 3; ++k) {
    const Answer now = Read(kReaders[k]);
    if (k != section) {
      QUOR_FUZZ_CHECK(!answers[k] || now == answers[k]);
    } else if (write == kAddRecentFile) {
      QUOR_FUZZ_CHECK(now && now->compare(0, written->size(), *written) == 0);
    } else {
      QUOR_FUZZ_CHECK(now == written);
    }
  }
  return 0;
}
