# The WebAssembly build (Emscripten 3.1.6 from Debian), configured by scripts/build-web. The host's CMake
# packages and pkg-config files do not apply here, so each library the layers link is an imported target of
# the same name over what scripts/build-web put in LANEFIRE_WEB_DEPS.
if(NOT LANEFIRE_WEB_DEPS)
  message(FATAL_ERROR "the web build needs -DLANEFIRE_WEB_DEPS=<folder>: run scripts/build-web")
endif()
set(web_include "${LANEFIRE_WEB_DEPS}/include")
set(web_lib "${LANEFIRE_WEB_DEPS}/lib")

# Exceptions are off by default under Emscripten; WebAssembly's own are faster and smaller than emulated ones.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# libc++ 13 has coroutines only under std::experimental and warns that they are deprecated there.
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_SOURCE_DIR}/src/web/libcxx")
add_compile_options(-Wno-deprecated-experimental-coroutine)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
add_library(fmt::fmt INTERFACE IMPORTED)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json glm::glm CLI11::CLI11 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${web_include}")
set_target_properties(fmt::fmt PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_include}"
  INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${web_lib}/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${web_include}")
add_library(web_bullet_collision STATIC IMPORTED)
set_target_properties(web_bullet_collision PROPERTIES IMPORTED_LOCATION "${web_lib}/libBulletCollision.a")
add_library(web_linear_math STATIC IMPORTED)
set_target_properties(web_linear_math PROPERTIES IMPORTED_LOCATION "${web_lib}/libLinearMath.a")
add_library(PkgConfig::BULLET STATIC IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES IMPORTED_LOCATION "${web_lib}/libBulletDynamics.a"
  INTERFACE_INCLUDE_DIRECTORIES "${web_include}/bullet"
  INTERFACE_LINK_LIBRARIES "web_bullet_collision;web_linear_math")

# The programs of the web build.
function(lanefire_web_targets)
  # The headless game and the data check under node: the real file system (NODERAWFS), so --data, --input
  # and --dump-state take the same paths as the native program, and the exit status is the program's.
  add_executable(lanefire src/app/main.cpp)
  target_link_libraries(lanefire PRIVATE lanefire_headless lanefire_validate)
  target_link_options(lanefire PRIVATE -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

  # The page: web/index.html loads lanefire_page.js, which brings the game's data as a preloaded package.
  add_executable(lanefire_page src/web/web_main.cpp)
  target_link_libraries(lanefire_page PRIVATE lanefire_web)
  target_link_options(lanefire_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMAX_WEBGL_VERSION=2
    -sMIN_WEBGL_VERSION=2 "-sEXPORTED_RUNTIME_METHODS=ccall" --preload-file "${CMAKE_CURRENT_SOURCE_DIR}/data@/data")
  configure_file(web/index.html "${CMAKE_BINARY_DIR}/index.html" COPYONLY)
endfunction()
