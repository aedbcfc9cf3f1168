# The libraries of the WebAssembly build, from the prefix scripts/web-deps.sh fills, as the same
# imported targets the desktop build finds. Emscripten's own SDL2 (a "port", downloaded on demand)
# is never used: its CMake config in the sysroot is skipped by naming every library here.
set(WW_WASM_PREFIX "$ENV{WW_WASM_PREFIX}" CACHE PATH "Prefix of the WebAssembly libraries (scripts/web-deps.sh)")
if(NOT WW_WASM_PREFIX OR NOT EXISTS "${WW_WASM_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No WebAssembly libraries at WW_WASM_PREFIX=\"${WW_WASM_PREFIX}\": "
                      "run scripts/web-deps.sh and pass its prefix (scripts/web.sh does both)")
endif()

function(ww_wasm_library target file)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${WW_WASM_PREFIX}/include;${WW_WASM_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${WW_WASM_PREFIX}/lib/${file};${ARGN}")
endfunction()

ww_wasm_library(ZLIB::ZLIB libz.a)
ww_wasm_library(ww_wasm_png libpng16.a ZLIB::ZLIB)
ww_wasm_library(SDL2::SDL2 libSDL2.a)
ww_wasm_library(SDL2_image::SDL2_image libSDL2_image.a ww_wasm_png SDL2::SDL2)
ww_wasm_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
ww_wasm_library(box2d::box2d libbox2d.a)
ww_wasm_library(pugixml::pugixml libpugixml.a)

# nlohmann/json is headers only: the system's copy, seen through a folder of its own so that no
# other system header comes into the WebAssembly build.
find_path(WW_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT WW_NLOHMANN_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found (Debian package nlohmann-json3-dev)")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/json-include)
file(CREATE_LINK ${WW_NLOHMANN_DIR}/nlohmann ${CMAKE_BINARY_DIR}/json-include/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/json-include)
# Our prefix before the sysroot's own SDL 1 headers, which emcc puts on the system path.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)
# No threads in the browser build: the host calls arrive on the main thread.
add_library(Threads::Threads INTERFACE IMPORTED)

# Exceptions on: a broken asset is caught, logged and skipped, as on the desktop.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
