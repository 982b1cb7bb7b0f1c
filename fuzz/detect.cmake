# The fuzz targets need Clang and its libFuzzer runtime (Debian: clang,
# libclang-rt-14-dev). Without them TARVO_FUZZ is switched off with a note.
include(CheckCXXSourceCompiles)
set(_tarvo_fuzz_ok OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
  check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] TARVO_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(TARVO_HAVE_LIBFUZZER)
    set(_tarvo_fuzz_ok ON)
  endif()
endif()
if(NOT _tarvo_fuzz_ok)
  message(STATUS "Clang with its libFuzzer runtime not found: the fuzz targets are not built")
  set(TARVO_FUZZ OFF)
endif()
