/*
 * Looks names up in one library; after a failed load every name gives null without reaching dlsym.
 */
#include "runtime_library.h"

#include <dlfcn.h>

namespace sound {

RuntimeLibrary::RuntimeLibrary(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}

void* RuntimeLibrary::symbol(const char* name) const {
    return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

}  // namespace sound
