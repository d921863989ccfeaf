/*
 * Finds the program's folder through /proc and resolves one symbol of a shared object, handing
 * back either an address or a reason as text.
 */
#include "platform/loadable_module.h"

#include <dlfcn.h>

#include <system_error>

namespace marqueon {

std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !self.is_absolute()) return {};
  return self.parent_path();
}

ModuleEntry loadModuleEntry(const std::filesystem::path& file, const char* entry) {
  ModuleEntry result;
  dlerror();
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    result.problem = reason != nullptr ? reason : "it could not be loaded";
    return result;
  }
  // Clears any older error, so that a message after dlsym can only come from this lookup. A null
  // address without a message is refused as well.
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

}  // namespace marqueon
