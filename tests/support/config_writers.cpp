/*
 * Makes numbered writes to a configuration file through application commands, and judges the text
 * they leave behind. RunConfigWriter creates a WriterHost of its own and sends the writes; once
 * all writers have finished, CheckFinalConfig parses the text and derives from the writers' tags
 * and counts what must stand in it. Both take paths and scripts from RecentPath and UserScript, so
 * an entry or a script can be traced back to the write that made it. Results are texts for the
 * test to show, and an empty one means success.
 */
#include "support/config_writers.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quor/app.h"
#include "quor/status.h"

namespace quor_test {

namespace {

constexpr char kFirstLines[] = "ZqApp Configuration\r\n\r\n";
constexpr char kRecentHeader[] = "Recent files:\r\n";
constexpr char kScriptHeader[] = "User's script:\r\n";
constexpr char kLineEnd[] = "\r\n";
constexpr char kPathStart[] = "/data/";
constexpr char kPathEnd[] = ".sdf";
constexpr char kStartPath[] = "/data/start.sdf";
constexpr char kStartScript[] = "# start";
constexpr u64 kSourceType = 5;
// With 30 writes a writer overflows this list: its write 19 is the twentieth new entry and pushes
// out the start entry, and later writes push out its own oldest ones.
constexpr size_t kMaxRecentFiles = 20;
// Script lines of the even and of the odd writes: about 30 and 90 KB, so that every write changes
// the file's size by tens of kilobytes.
constexpr u32 kShortScriptLines = 1000;
constexpr u32 kLongScriptLines = 3000;
constexpr u32 kDescribedFailures = 5;
constexpr u32 kWrites = 30;
constexpr size_t kShownBytes = 60;
constexpr char16_t kHostName[] = u"WinQuor";

u32 AnswerHostName(u32 code, ZqApp* app) {
  // The answer travels in app->result, and kHostName is static so that the pointer stays valid
  // after the return. Other codes leave the result as it was.
  if (code == ZQ_NOTE_HOST_NAME)
    app->result = static_cast<u64>(reinterpret_cast<uintptr_t>(kHostName));
  return 0;
}

std::string RecentPath(char tag, u32 i) {
  return kPathStart + std::string(1, tag) + "_" + std::to_string(i) + kPathEnd;
}
std::string EntryLine(const std::string& path) {
  return "\"" + path + "\"" + std::to_string(kSourceType);
}

std::string UserScript(u32 k) {
  // The write number k stands in every line beside the line number j, so a text mixed from two
  // writes differs from both. The last line gets no line end, as CheckFinalConfig expects the
  // closing quote right after it.
  const u32 lines = k % 2 ? kLongScriptLines : kShortScriptLines;
  std::string script;
  for (u32 j = 0; j < lines; ++j)
    script += (j ? kLineEnd : "") + std::string("# Window, 0, 0x0, 0, , ") + std::to_string(k) +
              ", " + std::to_string(j) + ",";
  return script;
}

// What ZQ_CMD_READ_RECENT_FILES answers after write i of a writer alone in the recent files: its
// entries i down to 0, then the start entry, the 20 newest of them, joined without separators.
std::string LoneRecentAnswer(char tag, u32 i) {
  std::string answer;
  size_t kept = 0;
  // j is signed and wider than i so that the loop can step below 0. For i = 18 it adds 19 entries
  // and leaves room for the start entry; for i = 19 it fills all 20 places.
  for (i64 j = i; j >= 0 && kept < kMaxRecentFiles; --j, ++kept)
    answer += EntryLine(RecentPath(tag, static_cast<u32>(j)));
  if (kept < kMaxRecentFiles) answer += EntryLine(kStartPath);
  return answer;
}

// Up to kShownBytes of text from offset, control bytes written as \xNN.
std::string Shown(const std::string& text, size_t offset) {
  std::string shown;
  for (size_t k = offset; k < text.size() && k < offset + kShownBytes; ++k) {
    // Without the unsigned type, a byte such as 0xC3 could be negative and print as FFFFFFC3.
    // Bytes from 0x7F up are escaped as well.
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown;
}

// How text differs from expected: both sizes and where they part.
std::string Difference(const std::string& text, const std::string& expected) {
  // When one text is the beginning of the other, k stops at the shorter one's end, and that side
  // is shown as empty.
  size_t k = 0;
  while (k < text.size() && k < expected.size() && text[k] == expected[k]) ++k;
  return std::to_string(text.size()) + " bytes where " + std::to_string(expected.size()) +
         " were expected, parting at byte " + std::to_string(k) + ": \"" + Shown(text, k) +
         "\" for \"" + Shown(expected, k) + "\"";
}

class Failures {
 public:
  void Add(const std::string& what) {
    // Every failure is counted, but only the first kDescribedFailures are kept as text.
    if (count_++ < kDescribedFailures) described_ += what + "\n";
  }
  std::string Text() const {
    return count_ ? std::to_string(count_) + " failed, the first:\n" + described_ : std::string();
  }

 private:
  u32 count_ = 0;
  std::string described_;
};

// The writer and the write that made an entry line; the start entry is write 0 of tag '\0'.
std::optional<std::pair<char, u32>> EntryOf(const std::string& line,
                                            const std::vector<ConfigWriter>& writers) {
  // This must come first: the start path has no number and would be turned down by the parsing
  // below.
  if (line == EntryLine(kStartPath)) return std::make_pair('\0', 0u);
  // sizeof counts the terminating zero, which here makes up for the quote: \"/data/ fills
  // positions 0 to 6, so the tag is at 7, the underscore at 8 and the number from 9.
  const size_t tag_at = sizeof kPathStart;  // after the opening quote
  if (line.size() < tag_at + 3) return std::nullopt;
  const char tag = line[tag_at];
  // strtoul stops at the first non-digit and accepts sloppy numbers, so its result is only a guess
  // at the write. Rebuilding the whole line from it below rejects leading zeros, a damaged ending
  // or a wrong source type.
  const u32 i = static_cast<u32>(std::strtoul(line.c_str() + tag_at + 2, nullptr, 10));
  for (const ConfigWriter& w : writers)
    if (w.writes == ConfigWrites::kRecentFiles && w.tag == tag && i < w.count &&
        line == EntryLine(RecentPath(tag, i)))
      return std::make_pair(tag, i);
  return std::nullopt;
}

}  // namespace

// Creation may give null, so callers ask Made() first: Send and Read use app_ unchecked.
WriterHost::WriterHost() : app_(LibCommand(ZQ_CMD_CREATE, nullptr)) {
  if (app_) app_->hostCallback = AnswerHostName;
}

WriterHost::~WriterHost() {
  if (app_) LibCommand(ZQ_CMD_DESTROY, app_);
}

StatusCode WriterHost::Send(u32 code, const void* argument) {
  app_->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(argument));
  LibCommand(code, app_);
  return app_->status;
}

std::optional<std::string> WriterHost::Read(u32 code) {
  Send(code, nullptr);
  char* text = reinterpret_cast<char*>(static_cast<uintptr_t>(app_->result));
  if (!text) return std::nullopt;
  // The text must be copied before the release. The release command takes the address of the
  // pointer, not the text itself.
  std::string answer = text;
  Send(ZQ_CMD_FREE_RESULT, &text);
  return answer;
}

std::vector<ConfigRound> ConfigRounds() {
  // Neither writer is alone here: the other's entries may land between a write and its read, so
  // only the final file can be checked. A list and a script are separate sections, so there each
  // write is read back too.
  const std::vector<ConfigWriter> two_lists = {{ConfigWrites::kRecentFiles, 'A', kWrites, false},
                                               {ConfigWrites::kRecentFiles, 'B', kWrites, false}};
  const std::vector<ConfigWriter> list_and_script = {
      {ConfigWrites::kRecentFiles, 'A', kWrites, true},
      {ConfigWrites::kUserScript, 'S', kWrites, true}};
  return {{"two writers of the recent files", false, two_lists},
          {"two writers of the recent files, rewrite limit 0", true, two_lists},
          {"recent files beside a script", false, list_and_script},
          {"recent files beside a script, rewrite limit 0", true, list_and_script}};
}

std::string StartConfigText() {
  // The first line end closes the entry and the second makes the blank line that ends the list.
  // CheckFinalConfig expects this same layout.
  return std::string(kFirstLines) + kRecentHeader + EntryLine(kStartPath) + kLineEnd + kLineEnd +
         kScriptHeader + "\"" + kStartScript + "\"" + kLineEnd;
}

std::string RunConfigWriter(const ConfigWriter& writer) {
  WriterHost host;
  if (!host.Made()) return "no application object";
  Failures failures;
  for (u32 i = 0; i < writer.count; ++i) {
    const std::string label = "write " + std::to_string(i) + " of '" + writer.tag + "'";
    std::string written;
    u32 reader;
    StatusCode status;
    if (writer.writes == ConfigWrites::kRecentFiles) {
      const std::string path = RecentPath(writer.tag, i);
      const ZqRecentFileRequest request = {kSourceType, {0, 0}, path.c_str()};
      status = host.Send(ZQ_CMD_ADD_RECENT_FILE, &request);
      written = LoneRecentAnswer(writer.tag, i);
      reader = ZQ_CMD_READ_RECENT_FILES;
    } else {
      written = UserScript(i);
      status = host.Send(ZQ_CMD_WRITE_USER_SCRIPT, written.c_str());
      reader = ZQ_CMD_READ_USER_SCRIPT;
    }
    if (status != ZQ_OK) {
      failures.Add(label + " answered " + std::to_string(status));
      // A write that was refused is not read back, but the remaining writes are still made.
      continue;
    }
    if (!writer.alone) continue;
    const std::optional<std::string> answer = host.Read(reader);
    // A null answer is an empty optional, which never equals a string, so it counts as a failure
    // too.
    if (answer != written)
      failures.Add(label + " reads back " + (answer ? Difference(*answer, written) : "as null"));
  }
  return failures.Text();
}

std::string CheckFinalConfig(const std::string& text, const std::vector<ConfigWriter>& writers) {
  const std::string head = std::string(kFirstLines) + kRecentHeader;
  if (text.compare(0, head.size(), head) != 0) return "the file begins \"" + Shown(text, 0) + "\"";
  // The entries, newest first: which writer made each, and with which write.
  std::vector<std::pair<char, u32>> entries;
  size_t at = head.size();
  // Each entry begins with a quote; the blank line after the list begins with a carriage return
  // and ends the loop.
  while (at < text.size() && text[at] == '"') {
    const size_t end = text.find(kLineEnd, at);
    if (end == std::string::npos)
      return "an entry without its line end: \"" + Shown(text, at) + "\"";
    const auto entry = EntryOf(text.substr(at, end - at), writers);
    if (!entry) return "a malformed entry: \"" + Shown(text, at) + "\"";
    entries.push_back(*entry);
    at = end + sizeof kLineEnd - 1;
  }
  size_t made = 1;  // the start entry
  // The start script is expected unless a script writer took part. The rounds have at most one, so
  // its last write is the final script: for 30 writes that is write 29, an odd and therefore long
  // one.
  std::string script = kStartScript;
  for (const ConfigWriter& w : writers) {
    if (w.writes == ConfigWrites::kUserScript)
      script = UserScript(w.count - 1);
    else
      made += w.count;
  }
  // Two list writers of 30 writes make 61 entries with the start entry, of which 20 are kept.
  const size_t kept = made < kMaxRecentFiles ? made : kMaxRecentFiles;
  if (entries.size() != kept)
    return "the list holds " + std::to_string(entries.size()) + " entries, not " +
           std::to_string(kept);
  // The list keeps the newest entries: of each writer its last writes, newest first, and the
  // start entry only below all of them.
  for (const ConfigWriter& w : writers) {
    if (w.writes != ConfigWrites::kRecentFiles) continue;
    // next is one above the write that is due. For 30 writes the newest entry must be 29, then 28,
    // with no gap or repeat. How the two writers' entries interleave is left open, since it
    // depends on timing.
    u32 next = w.count;
    for (const auto& entry : entries) {
      if (entry.first != w.tag) continue;
      if (entry.second + 1 != next)
        return std::string("'") + w.tag + "' write " + std::to_string(entry.second) +
               " stands where write " + std::to_string(next - 1) + " was due";
      next = entry.second;
    }
  }
  // The start entry may remain only if everything made still fits, and then only in the last
  // place.
  for (size_t k = 0; k < entries.size(); ++k)
    if (entries[k].first == '\0' && (made > kMaxRecentFiles || k + 1 < entries.size()))
      return "the start entry outlived newer ones";
  // The comparison runs to the end of the text, so leftover bytes behind the script, as from a
  // longer earlier one, are reported.
  const std::string rest = std::string(kLineEnd) + kScriptHeader + "\"" + script + "\"" + kLineEnd;
  if (text.compare(at, std::string::npos, rest) != 0)
    return "after the recent files, " + Difference(text.substr(at), rest);
  return std::string();
}

}  // namespace quor_test
