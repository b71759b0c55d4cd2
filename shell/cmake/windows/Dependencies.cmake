# The core's libraries for the Windows build, all from Debian: libsodium and Brotli's decoder compiled here
# from their Debian source packages (QUELTO_WINDOWS_SOURCES, unpacked by scripts/windows/deps.sh), libidn2
# built by that script into QUELTO_WINDOWS_PREFIX (it needs its own configure run), the JSON and expected
# headers as they are. SHA-256 comes from the system (CNG) instead of OpenSSL. The targets carry the names the
# Linux build finds with pkg-config, so the core's CMake files read the same on both.
set(QUELTO_WINDOWS_SOURCES "" CACHE PATH "Unpacked Debian source packages of libsodium and brotli")
file(GLOB _sodium_dir LIST_DIRECTORIES true "${QUELTO_WINDOWS_SOURCES}/libsodium-*")
file(GLOB _brotli_dir LIST_DIRECTORIES true "${QUELTO_WINDOWS_SOURCES}/brotli-*")
if(NOT IS_DIRECTORY "${_sodium_dir}" OR NOT IS_DIRECTORY "${_brotli_dir}")
  message(FATAL_ERROR "QUELTO_WINDOWS_SOURCES (${QUELTO_WINDOWS_SOURCES}) has no libsodium-*/brotli-* source tree: run scripts/windows/deps.sh")
endif()
enable_language(C)

# libsodium: its portable C code only (no CPU-specific variants), as a static library.
set(_sodium "${_sodium_dir}/src/libsodium")
file(GLOB_RECURSE _sodium_sources "${_sodium}/*.c")
set(VERSION 1.0.18)
set(SODIUM_LIBRARY_VERSION_MAJOR 10)
set(SODIUM_LIBRARY_VERSION_MINOR 3)
set(SODIUM_LIBRARY_MINIMAL_DEF "")
# configure's one generated header; its neighbour is named from the include root, which is what consumers see.
file(READ "${_sodium}/include/sodium/version.h.in" _version_h)
string(REPLACE "#include \"export.h\"" "#include <sodium/export.h>" _version_h "${_version_h}")
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/sodium-include/sodium/version.h" CONTENT "${_version_h}" @ONLY)
add_library(quelto_win_sodium STATIC ${_sodium_sources})
target_include_directories(quelto_win_sodium
  PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/sodium-include" "${_sodium}/include"
  PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/sodium-include/sodium" "${_sodium}/include/sodium")
target_compile_definitions(quelto_win_sodium PUBLIC SODIUM_STATIC PRIVATE CONFIGURED=1 NATIVE_LITTLE_ENDIAN=1)
target_compile_options(quelto_win_sodium PRIVATE -w)
target_link_libraries(quelto_win_sodium PRIVATE advapi32)

# Brotli: the decoder is all the core uses.
file(GLOB _brotli_sources "${_brotli_dir}/c/common/*.c" "${_brotli_dir}/c/dec/*.c")
add_library(quelto_win_brotli STATIC ${_brotli_sources})
target_include_directories(quelto_win_brotli PUBLIC "${_brotli_dir}/c/include")
target_compile_options(quelto_win_brotli PRIVATE -w)

find_library(QUELTO_WIN_IDN2 NAMES libidn2.a idn2 REQUIRED)
find_path(QUELTO_WIN_IDN2_INCLUDE idn2.h REQUIRED)

add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SODIUM INTERFACE quelto_win_sodium)
add_library(PkgConfig::BROTLI INTERFACE IMPORTED)
target_link_libraries(PkgConfig::BROTLI INTERFACE quelto_win_brotli)
add_library(PkgConfig::IDN2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::IDN2 INTERFACE "${QUELTO_WIN_IDN2_INCLUDE}")
target_compile_definitions(PkgConfig::IDN2 INTERFACE IDN2_STATIC)
target_link_libraries(PkgConfig::IDN2 INTERFACE "${QUELTO_WIN_IDN2}")

# nlohmann-json and tl-expected are header-only: Debian's own headers, each seen through a folder of its own,
# because the host's /usr/include as a whole must not mix with the cross compiler's C library.
foreach(_header IN ITEMS nlohmann tl)
  if(NOT IS_DIRECTORY "/usr/include/${_header}")
    message(FATAL_ERROR "/usr/include/${_header} is missing (nlohmann-json3-dev, libexpected-dev)")
  endif()
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/host-headers/${_header}-only")
  file(CREATE_LINK "/usr/include/${_header}" "${CMAKE_CURRENT_BINARY_DIR}/host-headers/${_header}-only/${_header}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${CMAKE_CURRENT_BINARY_DIR}/host-headers/nlohmann-only")
add_library(tl::expected INTERFACE IMPORTED)
target_include_directories(tl::expected SYSTEM INTERFACE "${CMAKE_CURRENT_BINARY_DIR}/host-headers/tl-only")
