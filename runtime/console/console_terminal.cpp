#include "runtime/console/console_terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quor {

namespace {

constexpr int kInputFd = 0;
constexpr int kOutputFd = 1;
constexpr size_t kReadChunk = 4096;
// Bytes of one escape sequence or UTF-8 character arrive together; a lone Escape does not.
constexpr int kSequenceGapMs = 50;
constexpr u32 kEscape = 27;
// Enough of a line for the longest key sequence.
constexpr u64 kMaxKeyLine = 16;

// ---- Read-ahead buffer of descriptor 0 -----------------------------------------------------

std::string g_pending;
size_t g_head = 0;

bool TakePending(int* byte) {
  if (g_head >= g_pending.size()) return false;
  *byte = static_cast<unsigned char>(g_pending[g_head++]);
  if (g_head == g_pending.size()) {
    g_pending.clear();
    g_head = 0;
  }
  return true;
}

i64 NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<i64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits until descriptor 0 has something to read (or has ended); false on time-out.
bool WaitReadable(int timeout_ms) {
  const i64 deadline = NowMs() + timeout_ms;
  for (;;) {
    pollfd p{kInputFd, POLLIN, 0};
    const i64 left = timeout_ms < 0 ? -1 : deadline - NowMs();
    if (timeout_ms >= 0 && left <= 0) return false;
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return true;  // let read() report the failure
  }
}

// ---- Raw mode and its restoration ----------------------------------------------------------

termios g_saved_mode;
volatile sig_atomic_t g_raw_active = 0;
constexpr int kRestoreSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof(kRestoreSignals) / sizeof(kRestoreSignals[0]);
struct sigaction g_previous[kSignalCount];
bool g_handler_installed[kSignalCount];
bool g_atexit_registered = false;

void RestoreMode() {
  if (!g_raw_active) return;
  tcsetattr(kInputFd, TCSANOW, &g_saved_mode);
  g_raw_active = 0;
}

void RestoreHandlers() {
  for (int i = 0; i < kSignalCount; ++i) {
    if (g_handler_installed[i]) sigaction(kRestoreSignals[i], &g_previous[i], nullptr);
    g_handler_installed[i] = false;
  }
}

void RestoreAtExit() { RestoreMode(); }

// Async-signal-safe: tcsetattr, sigaction and raise only.
void RestoreOnSignal(int sig) {
  RestoreMode();
  for (int i = 0; i < kSignalCount; ++i) {
    if (kRestoreSignals[i] != sig) continue;
    sigaction(sig, &g_previous[i], nullptr);
    g_handler_installed[i] = false;
  }
  raise(sig);  // delivered with the previous disposition once this handler returns
}

void InstallHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RestoreOnSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction old;
    if (sigaction(kRestoreSignals[i], nullptr, &old) != 0) continue;
    if (old.sa_handler == SIG_IGN) continue;  // an ignored signal stays ignored
    g_handler_installed[i] = sigaction(kRestoreSignals[i], &action, &g_previous[i]) == 0;
  }
}

// ---- Keys ----------------------------------------------------------------------------------

bool IsContinuation(int b) { return b >= 0 && (b & 0xC0) == 0x80; }

// Where the bytes of a key come from: the terminal (with the read-ahead buffer, bytes that do
// not belong to the key go back) or one line of input that is not a terminal.
class KeyBytes {
 public:
  KeyBytes() = default;
  explicit KeyBytes(const std::string* line) : line_(line) {}
  int Next(int timeout_ms) {
    if (!line_) return ReadInputByte(timeout_ms);
    return pos_ < line_->size() ? static_cast<unsigned char>((*line_)[pos_++]) : kInputEnd;
  }
  void PutBack(int byte) {
    if (byte < 0) return;
    if (line_)
      --pos_;
    else
      UnreadInput(std::string(1, static_cast<char>(byte)));
  }

 private:
  const std::string* line_ = nullptr;
  size_t pos_ = 0;
};

// The rest of a UTF-8 character after lead; the widened lead alone when it is not one.
u32 DecodeUtf8Key(int lead, KeyBytes& in) {
  int extra = 0;
  u32 cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return 0xFF00u | static_cast<u32>(lead);  // a byte widens as a signed byte
  }
  for (int i = 0; i < extra; ++i) {
    const int b = in.Next(kSequenceGapMs);
    if (!IsContinuation(b)) {
      in.PutBack(b);
      return 0xFF00u | static_cast<u32>(lead);
    }
    cp = (cp << 6) | static_cast<u32>(b & 0x3F);
  }
  return cp <= 0xFFFF ? cp : 0;  // beyond one UTF-16 unit: no character of the wide key
}

// After Escape: a CSI or SS3 sequence (an arrow, a function key) or an Alt chord is
// swallowed and gives 0; Escape alone gives 27.
u32 FinishEscape(KeyBytes& in) {
  const int next = in.Next(kSequenceGapMs);
  if (next < 0) return kEscape;
  if (next == static_cast<int>(kEscape)) {
    in.PutBack(next);
    return kEscape;
  }
  if (next == '[') {
    for (;;) {  // parameters and intermediates up to the final byte 0x40-0x7E
      const int b = in.Next(kSequenceGapMs);
      if (b < 0 || (b >= 0x40 && b <= 0x7E)) break;
    }
  } else if (next == 'O') {
    in.Next(kSequenceGapMs);
  }
  return 0;
}

u32 ReadOneKey(KeyBytes& in, u8* lead_byte) {
  const int c = in.Next(-1);
  if (c < 0) {
    *lead_byte = kEscape;
    return kEscape;
  }
  *lead_byte = static_cast<u8>(c);
  if (c == static_cast<int>(kEscape)) return FinishEscape(in);
  if (c < 0x80) return static_cast<u32>(c);
  return DecodeUtf8Key(c, in);
}

// Parses "ESC [ row ; column R" at the end of text.
bool ParseCursorReport(const std::string& text, size_t* start, u32* column, u32* row) {
  const size_t esc = text.rfind('\033');
  if (esc == std::string::npos || text.back() != 'R') return false;
  unsigned long r = 0, c = 0;
  char tail = 0;
  const std::string report = text.substr(esc);
  if (std::sscanf(report.c_str(), "\033[%lu;%lu%c", &r, &c, &tail) != 3 || tail != 'R')
    return false;
  if (r == 0 || c == 0 || r > 0xFFFFFFFFul || c > 0xFFFFFFFFul) return false;
  *start = esc;
  *row = static_cast<u32>(r - 1);
  *column = static_cast<u32>(c - 1);
  return true;
}

}  // namespace

// ---- Output --------------------------------------------------------------------------------

void ConsoleWrite(const std::string& bytes) {
  if (bytes.empty()) return;
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void ConsoleWrite(const char* bytes) {
  if (bytes) ConsoleWrite(std::string(bytes));
}

bool ConsoleOutputIsTerminal() { return isatty(kOutputFd) == 1; }
bool ConsoleInputIsTerminal() { return isatty(kInputFd) == 1; }

bool ConsoleControl(const std::string& sequence) {
  if (!ConsoleOutputIsTerminal()) return false;
  ConsoleWrite(sequence);
  return true;
}

const char* ColorSequence(u32 color) {
  switch (color) {
    case 1:
      return "\033[0;91m";  // bright red
    case 2:
      return "\033[0;92m";  // bright green
    case 3:
      return "\033[0;94m";  // bright blue
    case 4:
      return "\033[0;93m";  // bright yellow
    case 5:
      return "\033[0;96m";  // bright cyan
    case 6:
      return "\033[0;95m";  // bright magenta
    case 7:
      return "\033[0;37m";  // grey
    default:
      return "\033[0m";  // the terminal's own text colour
  }
}

bool ConsoleScreenSize(u32* width, u32* height) {
  winsize ws{};
  if (ioctl(kOutputFd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  *width = ws.ws_col;
  *height = ws.ws_row;
  return true;
}

// ---- Raw mode ------------------------------------------------------------------------------

RawConsoleInput::RawConsoleInput() {
  if (g_raw_active || !ConsoleInputIsTerminal()) return;
  termios mode{};
  if (tcgetattr(kInputFd, &mode) != 0) return;
  g_saved_mode = mode;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (!g_atexit_registered) g_atexit_registered = std::atexit(RestoreAtExit) == 0;
  InstallHandlers();
  g_raw_active = 1;  // set before the switch, so a signal in between still restores
  if (tcsetattr(kInputFd, TCSANOW, &mode) != 0) {
    g_raw_active = 0;
    RestoreHandlers();
    return;
  }
  active_ = true;
}

RawConsoleInput::~RawConsoleInput() {
  if (!active_) return;
  RestoreMode();
  RestoreHandlers();
}

// ---- Input ---------------------------------------------------------------------------------

int ReadInputByte(int timeout_ms) {
  int byte = 0;
  if (TakePending(&byte)) return byte;
  if (timeout_ms >= 0 && !WaitReadable(timeout_ms)) return kInputTimeout;
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t n = read(kInputFd, chunk, sizeof chunk);
    if (n > 0) {
      g_pending.assign(chunk + 1, static_cast<size_t>(n - 1));
      g_head = 0;
      return static_cast<unsigned char>(chunk[0]);
    }
    if (n < 0 && errno == EINTR) continue;
    return kInputEnd;
  }
}

void UnreadInput(const std::string& bytes) {
  if (bytes.empty()) return;
  g_pending = bytes + g_pending.substr(g_head);
  g_head = 0;
}

void DiscardTypedAhead() {
  if (!ConsoleInputIsTerminal()) return;
  tcflush(kInputFd, TCIFLUSH);
  g_pending.clear();
  g_head = 0;
}

bool ReadInputLine(u64 max_units, std::string* line) {
  line->clear();
  u64 length = 0;
  bool any = false;
  for (;;) {
    const int c = ReadInputByte(-1);
    if (c == kInputEnd) return any;
    any = true;
    if (c == '\n') break;
    if (length++ < max_units) line->push_back(static_cast<char>(c));
  }
  if (length == line->size() && !line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

u32 ReadConsoleKey(u8* lead_byte) {
  u8 lead = 0;
  u32 key = 0;
  if (ConsoleInputIsTerminal()) {
    KeyBytes terminal;
    key = ReadOneKey(terminal, &lead);
  } else {
    // Input that is not a terminal comes in lines: a key is the first character of a line
    // (an empty line is the line feed), and the rest of the line goes with it.
    std::string line;
    if (!ReadInputLine(kMaxKeyLine, &line)) {
      lead = kEscape;
      key = kEscape;
    } else if (line.empty()) {
      lead = '\n';
      key = '\n';
    } else {
      KeyBytes bytes(&line);
      key = ReadOneKey(bytes, &lead);
    }
  }
  if (lead_byte) *lead_byte = lead;
  return key;
}

bool QueryCursorPosition(u32* column, u32* row) {
  if (!ConsoleInputIsTerminal() || !ConsoleOutputIsTerminal()) return false;
  RawConsoleInput raw;  // the answer must arrive unechoed and without waiting for Enter
  ConsoleWrite("\033[6n");
  const i64 deadline = NowMs() + kCursorQueryTimeoutMs;
  std::string got;
  for (;;) {
    const i64 left = deadline - NowMs();
    const int b = left > 0 ? ReadInputByte(static_cast<int>(left)) : kInputTimeout;
    if (b < 0) break;
    got.push_back(static_cast<char>(b));
    size_t start = 0;
    if (ParseCursorReport(got, &start, column, row)) {
      UnreadInput(got.substr(0, start));  // keys typed meanwhile stay for the next read
      return true;
    }
  }
  UnreadInput(got);
  return false;
}

}  // namespace quor
