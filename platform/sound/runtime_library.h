#pragma once

#include <optional>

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

// The table of functions of the library of that name, loaded at the first call and kept for the
// process; null when the library, or one of the functions, is missing. Table::findIn(library)
// points its members at the library's functions and tells whether it found them all.
template <typename Table>
const Table* LoadFunctions(const char* name) {
    static const std::optional<Table> loaded = [name]() -> std::optional<Table> {
        const RuntimeLibrary library(name);
        Table table;
        if (library.loaded() && table.findIn(library)) {
            return table;
        }
        return std::nullopt;
    }();
    return loaded ? &*loaded : nullptr;
}

}  // namespace sound

// For an X-macro list of function names, in a table's members: a member per function, typed from
// the library's own header, and "&& library.find(member, "name")" per function, for findIn.
#define SOUND_FUNCTION_MEMBER(name) decltype(&::name) name = nullptr;
#define SOUND_FIND_FUNCTION(name) &&library.find(name, #name)
