/*
 * Both loaders end in entryOf, which turns the dynamic linker's outcome into an address or a
 * reason; no handle is closed, so an address given out stays valid.
 */
#include "platform/loadable_module.h"

#include <dlfcn.h>

#include <string_view>
#include <system_error>

namespace marqueon {

std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !self.is_absolute()) return {};
  return self.parent_path();
}

namespace {

ModuleEntry entryOf(const char* file, const char* entry) {
  ModuleEntry result;
  dlerror();
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    result.problem = reason != nullptr ? reason : "it could not be loaded";
    return result;
  }
  // A symbol's value may itself be null, so dlerror is what tells a failed lookup; an older
  // message is cleared first, or it would be taken for this one's.
  dlerror();
  void* address = dlsym(handle, entry);
  const char* reason = dlerror();
  if (reason != nullptr || address == nullptr) {
    result.problem = reason != nullptr ? reason : std::string(entry) + " is empty";
    return result;
  }
  result.address = address;
  return result;
}

}  // namespace

ModuleEntry loadModuleEntry(const std::filesystem::path& file, const char* entry) {
  return entryOf(file.c_str(), entry);
}

ModuleEntry loadLibraryEntry(const char* soname, const char* entry) {
  // A name without a slash is looked up on the linker's own paths.
  if (std::string_view(soname).find('/') != std::string_view::npos) {
    // With a slash in it, dlopen would open the name as a path, perhaps one relative to the
    // working folder.
    return {nullptr, std::string(soname) + " is a path, not a library's name"};
  }
  return entryOf(soname, entry);
}

}  // namespace marqueon
