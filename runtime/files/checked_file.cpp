// cZqFile: naming, opening, the discriminator line, closing and the error box.
#include "runtime/files/checked_file.h"

#include <errno.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "quor/dialogs.h"
#include "quor/host_services.h"
#include "quor/memory.h"
#include "quor/os.h"
#include "quor/paths.h"
#include "runtime/core/text_alloc.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/file_layer.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/paths.h"
#include "runtime/platform/system_texts.h"
#include "runtime/text/string_groom.h"

namespace quor {

namespace {

constexpr char16_t kSeparator = u'/';
constexpr char kTemporaryPrefix[] = "~ZQ";
// Characters no path of a file object may hold.
constexpr char16_t kRefusedInPath[] = u"*?|<>\"";
// How much of the file's start the discriminator check reads.
constexpr u64 kDiscriminatorSpan = 100;
// Random characters in a temporary name, and the names tried before giving up.
constexpr size_t kRandomNameLength = 6;
constexpr int kTemporaryNameAttempts = 100;

// Takes a wide string the library allocated.
bool TakeWide(wchar* text, std::u16string* out) {
  if (!text) return false;
  *out = text;
  MemKill(reinterpret_cast<void**>(&text));
  return true;
}

// Characters of the random part of a temporary name.
std::string RandomNamePart() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  u8 bytes[kRandomNameLength];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No random source yet: the clock and the process id, spread by a linear congruence.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    u64 x = static_cast<u64>(now.tv_nsec) ^ (static_cast<u64>(now.tv_sec) << 30) ^
            (static_cast<u64>(getpid()) << 48);
    for (u8& b : bytes) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<u8>(x >> 56);
    }
  }
  std::string part;
  for (u8 b : bytes) part.push_back(kChars[b % (sizeof kChars - 1)]);
  return part;
}

// A fresh name prefix + random characters + ".tmp" in folder ("" the temporary folder) that no
// entry holds now. Nothing is created: the object's first Open creates the file exclusively.
bool NewTemporaryName(const std::string& folder, const char* prefix, std::string* path) {
  std::string dir = folder;
  if (dir.empty() && !SystemText(kTextTemporaryFolder, false, &dir)) return false;
  struct stat st;
  // Failures are recorded for a name in the folder, so that a missing folder reads as one.
  if (stat(dir.c_str(), &st) != 0) return RecordFailure(CombinePath(dir, prefix));
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return RecordFailure(dir);
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0) return RecordFailure(dir);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string candidate = CombinePath(dir, prefix + RandomNamePart() + ".tmp");
    struct stat existing;
    if (lstat(candidate.c_str(), &existing) != 0 && errno == ENOENT) {
      *path = candidate;
      return true;
    }
  }
  errno = EEXIST;
  return RecordFailure(dir);
}

// A name or folder text: trimmed at both ends (inner blanks kept), '\' read as '/'.
std::u16string PathText(const wchar* text) {
  std::u16string s(text ? text : u"");
  Groom(&s[0], GROOM_KEEP_BLANK_RUNS);
  s.resize(Length(s.c_str()));
  std::replace(s.begin(), s.end(), u'\\', kSeparator);
  return s;
}

bool HasSeparator(const std::u16string& s) { return s.find(kSeparator) != std::u16string::npos; }

size_t CleanNameStart(const std::u16string& path) {
  const size_t slash = path.rfind(kSeparator);
  return slash == std::u16string::npos ? 0 : slash + 1;
}

// Adds the default extension to a name whose clean part has no '.'.
void AddDefaultExtension(std::u16string* name, const wchar* extension) {
  if (!extension || name->find(u'.', CleanNameStart(*name)) != std::u16string::npos) return;
  while (*extension && *extension <= 32) ++extension;
  if (!*extension) return;
  if (*extension != u'.') name->push_back(u'.');
  name->append(extension);
}

// The folder argument: null gives false (no folder); empty the program's folder; otherwise the
// folder with a final '/' (a folder that grooms to nothing stays empty, so that joining it with
// a name gives the name alone).
bool FolderText(const wchar* folder, std::u16string* out) {
  if (!folder) return false;
  if (!*folder) {
    std::string program_folder;
    if (!SystemText(kTextProgramFolder, false, &program_folder)) return false;
    *out = FromPlatform(program_folder);
  } else {
    *out = PathText(folder);
  }
  if (!out->empty() && out->back() != kSeparator) out->push_back(kSeparator);
  return true;
}

bool IsAcceptablePath(const std::u16string& path) {
  return !path.empty() && path.find_first_of(kRefusedInPath) == std::u16string::npos;
}

// Builds the path of SetName; false when none results.
bool BuildPath(const wchar* name_arg, const wchar* folder_arg, const wchar* extension,
               std::u16string* path, bool* temporary_name) {
  std::u16string name = PathText(name_arg);
  bool forced_into_folder = false;
  if (!name.empty() && name[0] == u'%') {
    forced_into_folder = true;
    name[0] = u' ';
    Groom(&name[0], GROOM_KEEP_BLANK_RUNS);
    name.resize(Length(name.c_str()));
  }
  if (!name.empty()) AddDefaultExtension(&name, extension);

  std::u16string folder;
  const bool has_folder = FolderText(folder_arg, &folder);
  if (folder_arg && !*folder_arg && !has_folder) return false;  // no program folder

  if (!name.empty()) {
    if (has_folder) {
      *path = (forced_into_folder || !HasSeparator(name)) ? folder + name : name;
      return true;
    }
    if (HasSeparator(name)) {
      *path = name;
      return true;
    }
    // The program's folder, the current folder, then the folders of $PATH.
    return TakeWide(NewFilePathLocator(name.c_str(), nullptr, nullptr, nullptr), path);
  }

  std::string temporary;
  if (!NewTemporaryName(has_folder ? ToPlatform(folder) : std::string(), kTemporaryPrefix,
                        &temporary))
    return false;
  *path = FromPlatform(temporary);
  *temporary_name = true;
  return true;
}

wchar* NewWideCopy(const std::u16string& text) {
  u32 status = ZQ_OK;
  wchar* copy = NewTextCopyW(&status, text);
  if (!copy) SetErrorSlot(status);
  return copy;
}

}  // namespace

cZqFile::cZqFile() = default;

cZqFile::cZqFile(const wchar* name, const wchar* folder, const wchar* default_extension) {
  SetName(name, folder, default_extension);
}

cZqFile::~cZqFile() { Reset(); }

void cZqFile::Reset() {
  Close();
  handle_ = kNoHandle;
  path_.clear();
  state_ = 0;
  size_ = 0;
  last_error_ = ZQ_OK;
  position_ = 0;
  temporary_name_ = false;
  FreeBuffer();
}

bool cZqFile::SetName(const wchar* name, const wchar* folder, const wchar* default_extension) {
  Reset();
  ClearErrorSlot();
  try {
    std::u16string path;
    bool temporary = false;
    if (!BuildPath(name, folder, default_extension, &path, &temporary) || !IsAcceptablePath(path)) {
      const u32 slot = ErrorSlot();
      Reset();
      return Fail(slot ? slot : ZQ_ILLEGAL_FILE_NAME);
    }
    path_ = std::move(path);
    temporary_name_ = temporary;
    return true;
  } catch (const std::bad_alloc&) {
    Reset();
    return Fail(ZQ_NO_MEMORY);
  }
}

bool cZqFile::SetNameByDialog(const wchar* title, const wchar* initial_folder,
                              const wchar* default_extension, const wchar* filter, u32 dialog_flags,
                              u64 owner, u32* dialog_flags_in_out) {
  last_error_ = ZQ_OK;
  ClearErrorSlot();
  try {
    std::u16string chosen;
    if (!TakeWide(
            NewOsFileSelectDialog(title, initial_folder, default_extension, filter,
                                  dialog_flags | ZQ_DIALOG_NO_BEEP, owner, dialog_flags_in_out),
            &chosen) ||
        chosen.empty())
      return Fail(ZQ_UNDEFINED_FILE);
    // The answer names a file relative to the current folder, never one to look up on the
    // search path.
    if (!HasSeparator(PathText(chosen.c_str()))) chosen.insert(0, u"./");
    cZqFile check;
    if (!check.SetName(chosen.c_str(), nullptr, default_extension)) return Fail(ZQ_UNDEFINED_FILE);
    return SetName(check.Path(), nullptr, nullptr);
  } catch (const std::bad_alloc&) {
    return Fail(ZQ_NO_MEMORY);
  }
}

wchar* cZqFile::NewFileName() const {
  if (path_.empty()) return nullptr;
  return NewWideCopy(path_.substr(CleanNameStart(path_)));
}

wchar* cZqFile::NewFolder() const {
  const size_t clean = CleanNameStart(path_);
  if (clean == 0) return nullptr;
  return NewWideCopy(path_.substr(0, clean));
}

std::string cZqFile::PlatformName() const { return ToPlatform(path_); }

i32 cZqFile::Exists() {
  last_error_ = ZQ_OK;
  ClearErrorSlot();
  if (IsOpen()) return 1;
  const std::string path = PlatformName();
  if (path.empty()) {
    Fail(ZQ_UNDEFINED_FILE);
    return 0;
  }
  if (AttributeWordOf(path) != ZQ_ATTR_MISSING) return -1;
  RecordFailure(path);
  Fail();
  return 0;
}

bool cZqFile::Open(u32 mode) {
  last_error_ = ZQ_OK;
  if (IsOpen()) {
    if (!Close()) return false;
  } else {
    FreeBuffer();
  }
  ClearErrorSlot();
  if (path_.empty()) return Fail(ZQ_UNDEFINED_FILE);
  u32 platform_mode = mode;
  if (temporary_name_) {
    // Nothing was made for the name yet: what it names now is not ours to open or empty.
    if ((mode & ZQ_OPEN_EXISTING) && !(mode & ZQ_OPEN_CREATE_NEW)) return Fail(ZQ_MISSING_FILE);
    platform_mode |= ZQ_OPEN_CREATE_NEW;
  }
  const u64 handle = FileOpenA(PlatformName().c_str(), platform_mode);
  if (handle == 0 || handle == kNoHandle) return Fail();
  temporary_name_ = false;
  handle_ = handle;
  state_ &= ~kLowStateBits;
  if (!(mode & ZQ_OPEN_READ_WRITE)) state_ |= kReadOnlyState;
  if (!FileSizeOf(handle_, &size_)) {
    Fail();
    Close();
    return false;
  }
  position_ = (mode & ZQ_OPEN_AT_END) ? size_ : 0;
  last_error_ = ZQ_OK;
  return true;
}

bool cZqFile::OpenWithMessage(u32 mode, u8 message, const char* text) {
  if (Open(mode)) return true;
  if (message) ShowError(text);
  return false;
}

bool cZqFile::OpenExisting(u32 mode, u8 message) {
  return OpenWithMessage(mode | ZQ_OPEN_EXISTING, message, "Missing/inaccessible file");
}

bool cZqFile::OpenToRewrite(u32 mode, u8 message) {
  if (Exists() == 0) {
    if (message) ShowError("File does not exist");
    return false;
  }
  return OpenWithMessage(mode | ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING | ZQ_OPEN_EMPTY, message,
                         "Cant't open file");
}

bool cZqFile::CreateNew(u32 mode, u8 message) {
  if (Exists() != 0) {
    if (message) ShowError("File already exists");
    return Fail(ZQ_FILE_SYSTEM_ERROR);
  }
  return OpenWithMessage(mode | ZQ_OPEN_READ_WRITE | ZQ_OPEN_CREATE_NEW, message,
                         "Cant't create file");
}

i32 cZqFile::CheckDiscriminator(const char* discriminator, u8 message) {
  // A file that cannot be opened is the caller's to report (its status is in LastError()).
  if (!IsOpen() && !OpenExisting(0, 0)) return kCannotOpen;
  last_error_ = ZQ_OK;
  ClearErrorSlot();
  const char* wanted = discriminator ? discriminator : "";
  while (*wanted && static_cast<u8>(*wanted) <= 32) ++wanted;
  if (!*wanted) return kDiscriminatorOk;

  char start[kDiscriminatorSpan + 1];
  const i64 got = ReadFileAt(handle_, start, kDiscriminatorSpan, 0);
  if (got < 0) {
    Fail();
    Close();
    return kCannotOpen;
  }
  start[got] = 0;
  const char* found = start;
  while (*found && static_cast<u8>(*found) <= 32) ++found;
  if (*found && StartsWith(found, wanted, false)) return kDiscriminatorOk;
  Close();
  if (message) ShowError("No/Bad discriminator");
  Fail(ZQ_BAD_FILE_DISCRIMINATOR);
  return kWrongDiscriminator;
}

i32 cZqFile::CreateWithDiscriminator(const char* discriminator, u8 message) {
  if (!CreateNew(0, message)) {
    Close();
    return kCannotCreate;
  }
  if (WriteLine(discriminator)) return kCreated;
  const u32 error = last_error_;
  if (message) ShowError("Could not write the discriminator line");
  Close();
  Fail(error);
  return kCannotWriteDiscriminator;
}

bool cZqFile::Close() {
  FreeBuffer();
  last_error_ = ZQ_OK;
  if (!IsOpen()) return true;
  ClearErrorSlot();
  const bool synced = CloseFileHandle(&handle_, !IsReadOnly());
  handle_ = kNoHandle;
  state_ &= ~kLowStateBits;
  return synced || Fail();
}

void cZqFile::ShowError(const char* message) const {
  const u32 slot = ErrorSlot();
  OsMessagefA(ZQ_MESSAGE_ERROR, "FILE HANDLING ERROR\n\nFile: %s\nError: %s",
              PlatformName().c_str(), message ? message : "");
  SetErrorSlot(slot);
}

bool cZqFile::UpdateSize() {
  last_error_ = ZQ_OK;
  ClearErrorSlot();
  i64 size = 0;
  bool ok;
  if (IsOpen()) {
    ok = FileSizeOf(handle_, &size) || Fail();
  } else {
    ok = OpenExisting(0, 0) && (FileSizeOf(handle_, &size) || Fail());
    const u32 error = last_error_;
    Close();
    last_error_ = error;
  }
  size_ = ok ? size : 0;
  return ok;
}

bool cZqFile::Fail() { return Fail(ErrorSlot() ? ErrorSlot() : ZQ_FILE_SYSTEM_ERROR); }

bool cZqFile::Fail(u32 status) {
  last_error_ = status;
  SetErrorSlot(status);
  return false;
}

bool cZqFile::BeginOnOpenFile() {
  last_error_ = ZQ_OK;
  ClearErrorSlot();
  return IsOpen() || Fail(ZQ_UNDEFINED_FILE);
}

}  // namespace quor
