# The browser and node build (emcmake cmake ...; `make web` runs it). The core
# and the cairo-free image writers come from CMakeLists.txt; here the page
# back-end and three links of the same objects:
#   kalivo.js (+ .wasm)             node, the native command line on real files
#   kalivo-worker.js (+ .wasm .data .worker.js) the page's core in a Web
#                                   Worker, its orbit diagram on threads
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

# The Worker's core with threads: shared memory needs every object compiled
# with -pthread, so the same sources once more as one library.
get_property(CORE_SOURCES GLOBAL PROPERTY KALIVO_CORE_SOURCES)
get_target_property(PLAIN_IMAGE_SOURCES kalivo_plain_images SOURCES)
add_library(kalivo_threads STATIC ${CORE_SOURCES} ${PLAIN_IMAGE_SOURCES} ${WEB_DIR}/web_backend.cpp)
target_include_directories(kalivo_threads PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(kalivo_threads PUBLIC -pthread)
target_link_libraries(kalivo_threads PRIVATE Eigen3::Eigen)

# Table growth for the typed equations' rows, made as WebAssembly at run time.
set(WEB_LINK -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sALLOW_TABLE_GROWTH=1
    --js-library ${WEB_DIR}/library.js)
set(PAGE_LINK ${WEB_LINK} --pre-js ${WEB_DIR}/core_pre.js
    --preload-file ${CMAKE_SOURCE_DIR}/files@/files)

# kalivo_web_program(TARGET OUTPUT "LIBRARIES" LINK OPTIONS...)
function(kalivo_web_program target output libraries)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/shell/programs/web_main.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output}
    LINK_DEPENDS "${WEB_DIR}/library.js;${WEB_DIR}/core_pre.js")
  target_link_libraries(${target} PRIVATE ${libraries})
  target_link_options(${target} PRIVATE ${ARGN})
endfunction()

set(PLAIN_CORE kalivo_page kalivo_core kalivo_plain_images)
kalivo_web_program(kalivo_node kalivo "${PLAIN_CORE}" ${WEB_LINK} -sNODERAWFS=1 -sENVIRONMENT=node)
# A thread for each of the machine's cores, made before the program starts:
# the Worker blocks while the program runs, so a thread made later would
# never start. Capped as numerics/worker_pool.cpp caps machine_threads().
kalivo_web_program(kalivo_worker kalivo-worker kalivo_threads ${PAGE_LINK} -sENVIRONMENT=worker
  -pthread "-sPTHREAD_POOL_SIZE=Math.min(navigator.hardwareConcurrency||1,64)")
kalivo_web_program(kalivo_main kalivo-main "${PLAIN_CORE}" ${PAGE_LINK} -sENVIRONMENT=web -sASYNCIFY=1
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
