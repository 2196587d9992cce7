#pragma once

namespace sound {

// A shared library opened at run time, never closed: sound server clients keep threads and
// thread-local data for as long as the process runs.
class RuntimeLibrary {
  public:
    explicit RuntimeLibrary(const char* name);

    [[nodiscard]] bool loaded() const { return handle_ != nullptr; }
    // Points function at the library's function of that name; false when it has none.
    template <typename Function>
    bool find(Function*& function, const char* name) const {
        function = reinterpret_cast<Function*>(symbol(name));
        return function != nullptr;
    }

  private:
    [[nodiscard]] void* symbol(const char* name) const;

    void* handle_;
};

}  // namespace sound

// For an X-macro list of function names: "&& library.find(functions.name, "name")" for each, so
// that "library.loaded() LIST(SOUND_FIND_FUNCTION)" tells whether the library has them all.
#define SOUND_FIND_FUNCTION(name) &&library.find(functions.name, #name)
// A member per function of an X-macro list, typed from the library's own header.
#define SOUND_FUNCTION_MEMBER(name) decltype(&::name) name = nullptr;
