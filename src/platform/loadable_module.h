// Code that only some runs need, kept in a shared object of its own and
// loaded when such a run asks for it, so that the other runs never map it
// (or the libraries it brings).
#pragma once

#include <filesystem>
#include <string>

namespace marqueon {

// The folder of the running program's own file, from /proc/self/exe (never
// from the command line, the environment or the working folder); empty when
// the system does not tell it.
std::filesystem::path programFolder();

// What loading a module's entry gave: its address, or nullptr and the
// loader's reason.
struct ModuleEntry {
  const void* address = nullptr;
  std::string problem;
};

// Loads the shared object at `file` with every symbol bound at once and none
// of them shared with other objects, and looks up its symbol `entry`. The
// module stays loaded until the process ends (the libraries it brings keep
// state of their own), so loading it again is cheap.
ModuleEntry loadModuleEntry(const std::filesystem::path& file, const char* entry);

// The same for a library of the system named by its soname ("libasound.so.2"),
// found where the dynamic linker finds the libraries a program is linked
// with: code that only some runs use is mapped only by those runs.
ModuleEntry loadLibraryEntry(const char* soname, const char* entry);

// `function` set to the function `name` of the library `soname`, as
// loadLibraryEntry finds it; false (and `function` null) where it is not.
template <typename Function>
bool bindLibraryFunction(const char* soname, const char* name, Function& function) {
  const ModuleEntry found = loadLibraryEntry(soname, name);
  function = reinterpret_cast<Function>(const_cast<void*>(found.address));
  return function != nullptr;
}

}  // namespace marqueon
