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

  # The page: web/index.html loads lanefire_page.js, which brings the game's data and the interface's font
  # as a preloaded package, the font where FontSet looks for it on a Debian system. WebGL 2 draws, the
  # browser's Web Audio sounds through Emscripten's OpenAL, IndexedDB keeps the settings (web/lanefire-pre.js).
  find_path(LANEFIRE_DEJAVU_DIR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(font_files "")
  # The game writes nothing in italics: the slanted faces (1.3 MB) stay out, FontSet slants the upright ones.
  foreach(face DejaVuSans DejaVuSans-Bold)
    list(APPEND font_files "SHELL:--preload-file ${LANEFIRE_DEJAVU_DIR}/${face}.ttf@/usr/share/fonts/truetype/dejavu/${face}.ttf")
  endforeach()
  add_executable(lanefire_page src/web/web_main.cpp)
  target_link_libraries(lanefire_page PRIVATE lanefire_web)
  target_link_options(lanefire_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMAX_WEBGL_VERSION=2
    -sMIN_WEBGL_VERSION=2 -lopenal -lidbfs.js "-sEXPORTED_RUNTIME_METHODS=ccall"
    --pre-js "${CMAKE_CURRENT_SOURCE_DIR}/web/lanefire-pre.js"
    "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/data@/data" ${font_files})
  set_property(TARGET lanefire_page APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/lanefire-pre.js")
  configure_file(web/index.html "${CMAKE_BINARY_DIR}/index.html" COPYONLY)
  # The desktop's icon is the page's too; a browser asks for one whatever the page says.
  configure_file(dist/lanefire.svg "${CMAKE_BINARY_DIR}/lanefire.svg" COPYONLY)
endfunction()
