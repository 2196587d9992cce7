# Warnings and sanitizers live in one INTERFACE target that every target links.
option(TAVOLIERE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TAVOLIERE_WERROR "Treat warnings as errors" OFF)

add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(TAVOLIERE_WERROR)
  target_compile_options(project_options INTERFACE -Werror)
endif()

if(TAVOLIERE_SANITIZE)
  # Applied globally so that every object, including GoogleTest's main, shares one runtime.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# libFuzzer needs clang; other compilers simply skip the fuzz targets.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(TAVOLIERE_FUZZ ON)
else()
  set(TAVOLIERE_FUZZ OFF)
endif()
