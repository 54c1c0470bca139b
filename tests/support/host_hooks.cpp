/*
 * Fills a table of captureless lambdas that reach their RecordingHost through the context pointer.
 * Boxes and dialogs log the call first, then take the front of a reply queue. The table holds the
 * object's own address, so the hooks must be removed before the object goes, which the destructor
 * does.
 */
#include "support/host_hooks.h"

#include <cstdlib>
#include <cstring>

namespace quor_test {

namespace {

RecordingHost* Self(void* context) { return static_cast<RecordingHost*>(context); }

// Copies s into malloc memory, since the hooks hand out plain char pointers; no pointer is kept
// here, so the block belongs to the receiver. Two zero bytes follow the text ("ab" takes 4 bytes),
// so it also ends a double-null-terminated list.
char* Dup(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 2));
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = 0;
  p[s.size() + 1] = 0;
  return p;
}

std::string Str(const char* s) { return s ? s : ""; }

}  // namespace

RecordingHost::RecordingHost() {
  ZqHostServices s{};
  s.size = sizeof s;
  s.context = this;
  s.message_box = [](void* c, u32 kind, const char* text, const char* caption) -> i32 {
    RecordingHost* h = Self(c);
    h->messages.push_back({kind, Str(text), Str(caption)});
    if (h->message_answers.empty()) return 1;
    const i32 a = h->message_answers.front();
    h->message_answers.pop_front();
    return a;
  };
  s.file_dialog = [](void* c, const ZqFileDialogRequest* r, u32* flags_out) -> char* {
    RecordingHost* h = Self(c);
    h->file_dialogs.push_back({r->flags, Str(r->title), Str(r->initial_folder),
                               Str(r->default_extension), Str(r->filter)});
    if (h->file_answers.empty()) return nullptr;
    const std::string a = h->file_answers.front();
    h->file_answers.pop_front();
    // An empty reply has already left the queue, so a test can cancel one dialog and answer the
    // next.
    if (a.empty()) return nullptr;
    if (flags_out) *flags_out = r->flags | h->file_answer_flags;
    return Dup(a);
  };
  s.folder_dialog = [](void* c, const char* title) -> char* {
    RecordingHost* h = Self(c);
    h->folder_dialogs.push_back(Str(title));
    if (h->folder_answers.empty()) return nullptr;
    const std::string a = h->folder_answers.front();
    h->folder_answers.pop_front();
    return a.empty() ? nullptr : Dup(a);
  };
  s.clipboard_set = [](void* c, const char* text) -> StatusCode {
    Self(c)->clipboard = Str(text);
    Self(c)->clipboard_full = true;
    return ZQ_OK;
  };
  s.clipboard_get = [](void* c) -> char* {
    // The flag tells a clipboard set to empty text, which gives "", from one never set, which
    // gives null.
    return Self(c)->clipboard_full ? Dup(Self(c)->clipboard) : nullptr;
  };
  s.shell_open = [](void* c, const char* target) -> StatusCode {
    Self(c)->shell_opens.push_back(Str(target));
    return Self(c)->shell_answer;
  };
  s.pump_events = [](void* c) -> u32 {
    ++Self(c)->pumps;
    return 0;
  };
  s.screen_size = [](void*, u32* w, u32* h) -> i32 {
    *w = 1920;
    *h = 1080;
    return 1;
  };
  services = s;
  ZqSetHostServices(&s);
}

RecordingHost::~RecordingHost() { ZqSetHostServices(nullptr); }

}  // namespace quor_test
