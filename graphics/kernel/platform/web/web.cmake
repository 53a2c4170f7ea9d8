# The browser and node build (emcmake cmake ...; `make web` runs it). The core
# and the cairo-free image writers come from CMakeLists.txt; here the page
# back-end and three links of the same objects:
#   kalivo.js (+ .wasm)             node, the native command line on real files
#   kalivo-worker.js (+ .wasm .data) the page's core in a Web Worker
#   kalivo-main.js (+ .wasm .data)   the page's core on its main thread (ASYNCIFY)
# and the page's own files, kalivo.html, kalivo-page.js, kalivo-boot.js and
# kalivo-keys.js (the named keys of graphics/kernel/named_keys.def).
find_program(NODE NAMES node nodejs REQUIRED)
set(WEB_DIR ${CMAKE_SOURCE_DIR}/graphics/kernel/platform/web)
# Node 20's fetch cannot load this emscripten's wasm from a file.
set(NODE_RUN ${NODE} --no-experimental-fetch)

# The font tool runs under node on the real files of the build.
target_link_options(psf_to_cpp PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node)
set_target_properties(psf_to_cpp PROPERTIES CROSSCOMPILING_EMULATOR "${NODE_RUN}")

add_library(kalivo_page STATIC ${WEB_DIR}/web_backend.cpp)
target_link_libraries(kalivo_page PUBLIC kalivo_core)

# Table growth for the typed equations' rows, made as WebAssembly at run time.
set(WEB_LINK -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sALLOW_TABLE_GROWTH=1
    --js-library ${WEB_DIR}/library.js)
set(PAGE_LINK ${WEB_LINK} --pre-js ${WEB_DIR}/core_pre.js
    --preload-file ${CMAKE_SOURCE_DIR}/files@/files)

function(kalivo_web_program target output)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/shell/programs/web_main.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output}
    LINK_DEPENDS "${WEB_DIR}/library.js;${WEB_DIR}/core_pre.js")
  target_link_libraries(${target} PRIVATE kalivo_page kalivo_core kalivo_plain_images)
  target_link_options(${target} PRIVATE ${ARGN})
endfunction()

kalivo_web_program(kalivo_node kalivo ${WEB_LINK} -sNODERAWFS=1 -sENVIRONMENT=node)
kalivo_web_program(kalivo_worker kalivo-worker ${PAGE_LINK} -sENVIRONMENT=worker)
kalivo_web_program(kalivo_main kalivo-main ${PAGE_LINK} -sENVIRONMENT=web -sASYNCIFY=1
  "-sASYNCIFY_IMPORTS=['kalivo_web_read_key','kalivo_web_poll','kalivo_web_pause','kalivo_web_share']")

# The page's own files, copied beside the builds.
set(PAGE_FILES kalivo.html:kalivo.html page.js:kalivo-page.js worker_boot.js:kalivo-boot.js)
set(PAGE_OUTPUTS)
foreach(pair ${PAGE_FILES})
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_DIR}/${from} ${CMAKE_BINARY_DIR}/${to}
    DEPENDS ${WEB_DIR}/${from})
  list(APPEND PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/${to})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/kalivo-keys.js
  COMMAND ${NODE} ${WEB_DIR}/key_table.js ${CMAKE_SOURCE_DIR}/graphics/kernel/named_keys.def
          ${CMAKE_BINARY_DIR}/kalivo-keys.js
  DEPENDS ${WEB_DIR}/key_table.js ${CMAKE_SOURCE_DIR}/graphics/kernel/named_keys.def)
list(APPEND PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/kalivo-keys.js)
add_custom_target(kalivo_page_files ALL DEPENDS ${PAGE_OUTPUTS})
