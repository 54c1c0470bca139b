// Shared libraries and symbol lookup.
#include <dlfcn.h>

#include <new>
#include <string>

#include "quor/os.h"
#include "runtime/platform/paths.h"

namespace quor {

namespace {

void* const kAllOnes = reinterpret_cast<void*>(~uintptr_t{0});

// Tries name, "_" + name, and name without its leading '_'.
void* LookUp(void* module, const char* name) {
  if (!name || !*name) return nullptr;
  if (void* p = dlsym(module, name)) return p;
  try {
    // Building the prefixed name can throw, and the exported callers have C linkage, so running
    // out of memory becomes a failed lookup.
    if (void* p = dlsym(module, ("_" + std::string(name)).c_str())) return p;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // For "_foo" the order is "_foo", "__foo", "foo"; the name[1] test keeps a lone "_" from turning
  // into an empty name.
  if (name[0] == '_' && name[1]) return dlsym(module, name + 1);
  return nullptr;
}

void* ProgramModule() {
  // Opened once and kept, so that OsFreeModule can recognise the handle by comparison.
  static void* const program = dlopen(nullptr, RTLD_NOW);
  return program;
}

template <class C>
void* LoadModule(const C* name) {
  try {
    const std::string file = PlatformPath(name);
    if (file.empty()) return nullptr;
    // RTLD_NOW makes unresolved symbols fail the load here rather than at a later call.
    return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

template <class C>
void* ModuleHandle(const C* name, u8 load) {
  try {
    const std::string file = PlatformPath(name);
    if (file.empty()) return ProgramModule();
    // RTLD_NOLOAD finds a module without loading it, but a hit still adds a reference, which has
    // to be given back.
    if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      // Like a handle of a module already loaded, this one holds no reference of its own.
      dlclose(handle);
      return handle;
    }
    // Unlike the handle above, a module loaded here carries a reference, which OsFreeModule
    // releases.
    return load ? dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API void* OsLoadModule(const wchar* name) { return LoadModule(name); }
extern "C" QUOR_API void* OsLoadModuleA(const char* name) { return LoadModule(name); }

extern "C" QUOR_API void* OsModuleHandle(const wchar* name, u8 load) {
  return ModuleHandle(name, load);
}
extern "C" QUOR_API void* OsModuleHandleA(const char* name, u8 load) {
  return ModuleHandle(name, load);
}

extern "C" QUOR_API bool OsFreeModule(void** holder) {
  if (!holder || !*holder) return true;
  // The holder is cleared before closing, so freeing through it again does nothing and succeeds.
  void* handle = *holder;
  *holder = nullptr;
  // The program's handle is shared by later lookups and must stay open.
  if (handle == ProgramModule()) return true;
  return dlclose(handle) == 0;
}

extern "C" QUOR_API void* OsProcAddress(const char* name, void* module) {
  // Null and the all-ones handle both stand for the program itself.
  if (!module || module == kAllOnes) module = ProgramModule();
  return LookUp(module, name);
}

extern "C" QUOR_API void* OsOsProcAddress(const char* name) { return LookUp(RTLD_DEFAULT, name); }
