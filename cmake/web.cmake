# The web build's libraries (emcmake; scripts/web.sh builds them into MORVEL_WEB_PREFIX and
# copies the header-only ones into MORVEL_WEB_INCLUDE). Each gets the target name the
# desktop's packages give it, so the folders' CMakeLists.txt read the same for both builds.
set(MORVEL_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built for WebAssembly (scripts/web_deps.sh)")
set(MORVEL_WEB_INCLUDE "" CACHE PATH "Header-only libraries (nlohmann-json, stb) copied for the web build")
list(APPEND CMAKE_PREFIX_PATH ${MORVEL_WEB_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${MORVEL_WEB_PREFIX})

# Bad input is refused through exceptions (the JSON reader's among them): the browser's
# build catches them as the desktop's does.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Emscripten's own system folder has package files for its downloading SDL ports: ours come first.
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype harfbuzz)
  set(${lib}_DIR ${MORVEL_WEB_PREFIX}/lib/cmake/${lib} CACHE PATH "" FORCE)
endforeach()
# zlib first: FreeType's package file asks for it too.
set(ZLIB_ROOT ${MORVEL_WEB_PREFIX})
find_package(ZLIB REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
# SDL2_image decodes PNG and JPEG with its built-in stb, yet its package file still asks for
# the system's libpng and libjpeg: empty stand-ins answer it.
foreach(stand_in JPEG::JPEG PNG::PNG)
  if(NOT TARGET ${stand_in})
    add_library(${stand_in} INTERFACE IMPORTED)
  endif()
endforeach()
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${lib} CONFIG REQUIRED)
  # A static-only install names its target ...-static.
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()
# SDL2_ttf finds FreeType through CMake's own module, which knows nothing of its zlib.
if(TARGET Freetype::Freetype)
  set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
endif()
if(NOT TARGET SDL2::SDL2 AND TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()

# As the desktop's /usr/include does, for the sources that name <SDL2/SDL.h>.
include_directories(SYSTEM ${MORVEL_WEB_PREFIX}/include)

add_library(web_nlohmann_json INTERFACE)
target_include_directories(web_nlohmann_json INTERFACE ${MORVEL_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS web_nlohmann_json)
add_library(web_stb INTERFACE)
target_include_directories(web_stb INTERFACE ${MORVEL_WEB_INCLUDE}/stb)
add_library(PkgConfig::STB ALIAS web_stb)
# Zip archives: libzip over zlib, both built into the prefix.
set(libzip_DIR ${MORVEL_WEB_PREFIX}/lib/cmake/libzip CACHE PATH "" FORCE)
find_package(libzip CONFIG REQUIRED)
add_library(web_libzip INTERFACE)
target_link_libraries(web_libzip INTERFACE libzip::zip ZLIB::ZLIB)
add_library(PkgConfig::LIBZIP ALIAS web_libzip)
# WebGL2 is OpenGL ES 3; emscripten brings the headers and links the library itself.
add_library(web_gles3 INTERFACE)
add_library(PkgConfig::GLES3 ALIAS web_gles3)
find_package(Threads REQUIRED)

# No C library of the browser's rounds our replays differently: the trigonometry is our own.
set(MORVEL_WEB_LINK_FLAGS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sFETCH=1
  # SDL's audio and timers call these JavaScript helpers (emscripten's SDL port would add them).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_functions.json)

if(MORVEL_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # googletest names its targets GTest::gtest and GTest::gtest_main itself.
endif()
