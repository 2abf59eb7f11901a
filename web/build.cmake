# The browser build (configured with Emscripten's CMake wrapper by scripts/web/build.sh): the
# engine, with its browser platform layer in engine/platform/web/ in place of the desktop one,
# the game and its library, and the browser's entry point app/web/, linked into ironsink.js and
# ironsink.wasm, with the content and the fonts packed into ironsink.data (the music apart: it
# arrives after the first frame). Libraries come from
# IRONSINK_WEB_SYSROOT, built from Debian's sources by scripts/web/deps.sh.
set(IRONSINK_WEB_SYSROOT "" CACHE PATH "The libraries built for WebAssembly (scripts/web/deps.sh)")
set(IRONSINK_WEB_FONTS "" CACHE PATH "The folder of fonts packed as the browser's font folder")
if(NOT IRONSINK_WEB_SYSROOT OR NOT EXISTS ${IRONSINK_WEB_SYSROOT}/lib/libBulletDynamics.a)
  message(FATAL_ERROR "IRONSINK_WEB_SYSROOT must name the libraries built by scripts/web/deps.sh "
                      "(build with scripts/web/build.sh, or ./run.sh --web)")
endif()

# Exceptions are the engine's way to report bad content: WebAssembly's own exception handling.
# The game's own code is optimised across its files at link time (-flto): the median time of a
# hole-phase frame in Chromium fell by 6 to 29% in five sessions on a shared machine
# (scripts/web/frame_profile.mjs). The libraries are left as they are: Bullet built the same
# way gained nothing measurable on top.
set(WEB_FLAGS -fwasm-exceptions -flto)
# Its libc++ keeps the coroutine types under std::experimental (engine/loop/coroutine_compat.h),
# which clang 14 accepts with a note that later versions will not.
add_compile_options(${WEB_FLAGS} -Wno-deprecated-experimental-coroutine)
add_link_options(${WEB_FLAGS})

file(GLOB_RECURSE WEB_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
# The desktop platform's window, its sound device and its curl download, and the SQLite store,
# have browser counterparts in engine/platform/web/; the libraries opened at run time on the
# desktop are linked into the module (engine/platform/shared_library.cpp is not needed).
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX
     "/engine/(platform/window|platform/sound_device|platform/shared_library|web/web_request|settings/sqlite_settings|settings/open_stored_settings)\\.cpp$")
set(WEB_GAME_SOURCES)
foreach(dir flow stage hole sound ui util data map)
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND WEB_GAME_SOURCES ${dir_sources})
endforeach()
# The profile's file store; the browser's storage takes its place.
list(FILTER WEB_GAME_SOURCES EXCLUDE REGEX "/flow/player_profile_file\\.cpp$")
file(GLOB WEB_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
list(APPEND WEB_APP_SOURCES ${CMAKE_SOURCE_DIR}/app/options.cpp ${CMAKE_SOURCE_DIR}/app/autoplay_bot.cpp)

# One executable from the sources themselves, so that no component class registered only by
# its own file is dropped by the linker.
add_executable(ironsink ${WEB_ENGINE_SOURCES} ${WEB_GAME_SOURCES} ${WEB_APP_SOURCES})
target_include_directories(ironsink PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(ironsink SYSTEM PRIVATE ${IRONSINK_WEB_SYSROOT}/include
                           ${IRONSINK_WEB_SYSROOT}/include/bullet ${IRONSINK_WEB_SYSROOT}/include/SDL2)
target_link_directories(ironsink PRIVATE ${IRONSINK_WEB_SYSROOT}/lib)
target_link_libraries(ironsink PRIVATE SDL2_ttf freetype SDL2 BulletDynamics BulletCollision
                      LinearMath ironsink_glu)
# The music (the tracks the sound content names as music) stays out of the package: the page
# fetches it after the first frame (web/page.js). scripts/web/music.py writes the record the game
# starts with (its format and length, packed as /later_files.json) and copies the tracks for the
# site; the configuration runs again when the sound content or a sound changes.
file(GLOB_RECURSE WEB_SOUND_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/templates/sound/*
     ${CMAKE_SOURCE_DIR}/assets/sounds/*)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WEB_SOUND_CONTENT}
             ${CMAKE_SOURCE_DIR}/scripts/web/music.py)
execute_process(COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web/music.py ${CMAKE_SOURCE_DIR}/assets
                        ${CMAKE_BINARY_DIR}
                OUTPUT_VARIABLE WEB_LATER_TRACKS RESULT_VARIABLE music_status)
if(NOT music_status EQUAL 0)
  message(FATAL_ERROR "scripts/web/music.py could not list the music of the sound content (above)")
endif()
string(REPLACE "\n" ";" WEB_LATER_TRACKS "${WEB_LATER_TRACKS}")
# SHELL: keeps each option with its value (CMake drops repeated options otherwise).
set(WEB_PACKED "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/later_files.json@/later_files.json")
foreach(track ${WEB_LATER_TRACKS})
  list(APPEND WEB_PACKED "SHELL:--exclude-file ${track}")
endforeach()
set_property(TARGET ironsink APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/later_files.json)
# The data package is made by the link: a changed asset links again, so that the site never
# carries the content of an earlier build.
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET ironsink APPEND PROPERTY LINK_DEPENDS ${WEB_ASSET_FILES})
if(IRONSINK_WEB_FONTS)
  list(APPEND WEB_PACKED "SHELL:--preload-file ${IRONSINK_WEB_FONTS}@/usr/share/fonts")
endif()
target_link_options(ironsink PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=0
  -sEXIT_RUNTIME=0 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','ccall']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  # What SDL's browser audio calls from its JavaScript (web/library_sdl_audio.js).
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library_sdl_audio.js"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['ironsink_sdl_audio_helpers']"
  ${WEB_PACKED})
# For profiling in a browser (scripts/web/frame_profile.mjs): the functions' names kept in the
# module, which is otherwise the same.
option(IRONSINK_WEB_FUNCTION_NAMES "Keep the functions' names in ironsink.wasm" OFF)
if(IRONSINK_WEB_FUNCTION_NAMES)
  target_link_options(ironsink PRIVATE --profiling-funcs)
endif()
set_target_properties(ironsink PROPERTIES SUFFIX ".js")
ironsink_compile_in_batches(ironsink)
