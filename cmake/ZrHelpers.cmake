# Small helpers shared by every folder.
#
#   zr_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
#     one GoogleTest binary per library, registered with ctest.
#   zr_add_bench(NAME name SOURCES a.cpp LIBS lib1)
#   zr_add_fuzzer(NAME name SOURCES a.cpp LIBS lib1)

function(zr_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ZR_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  # zr_test_main gives every run its own program folder (testing/main).
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} zr_fakes zr_test_main GTest::gtest GTest::gmock pthread)
  zr_light_test_compile(${T_NAME})
  # Test sources share most of their headers with each other, so batching them
  # saves even more than in the libraries (the same file-private name rule holds).
  if(ZR_TEST_UNITY)
    zr_library_unity(${T_NAME})
  endif()
  # Tests run in a folder of their own outside the build tree, so whatever a
  # test leaves in its working folder (log file, temp folder) never lands there.
  string(SHA1 tree_id ${CMAKE_BINARY_DIR})
  string(SUBSTRING ${tree_id} 0 12 tree_id)
  if(DEFINED ENV{TMPDIR} AND NOT "$ENV{TMPDIR}" STREQUAL "")
    set(tmp_root $ENV{TMPDIR})
  else()
    set(tmp_root /tmp)
  endif()
  set(work ${tmp_root}/zr-tests-${tree_id}/${T_NAME})
  file(MAKE_DIRECTORY ${work})
  if(ZR_TEST_SHARD_SIZE GREATER 0)
    zr_add_test_shards(${T_NAME} ${work} ${T_SOURCES})
    return()
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${work}
    DISCOVERY_TIMEOUT 60
    # One value per property: the discovery script splits list values apart.
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endfunction()

# ctest runs a test program either once per test case (the default: each case
# by name, in a process of its own) or, with ZR_TEST_SHARD_SIZE > 0, in shards of
# about that many cases (GoogleTest's own sharding), so a sanitized program's
# start-up and exit (about a second each) are paid per shard, not per case. Every
# case still runs; a shard's output names the case that failed.
set(ZR_TEST_SHARD_SIZE 0 CACHE STRING "Test cases per ctest shard (0: one ctest test per case)")
# A folder can set ZR_TEST_SHARD_SIZE_<target> (cases per shard) and
# ZR_TEST_CASE_WEIGHT_<target> (how much longer than a usual case one of its
# cases runs) before its test program is made: slow cases then spread over more
# shards that start first.
function(zr_add_test_shards target work)
  set(size ${ZR_TEST_SHARD_SIZE})
  if(DEFINED ZR_TEST_SHARD_SIZE_${target})
    set(size ${ZR_TEST_SHARD_SIZE_${target}})
  endif()
  set(weight 1)
  if(DEFINED ZR_TEST_CASE_WEIGHT_${target})
    set(weight ${ZR_TEST_CASE_WEIGHT_${target}})
  endif()
  set(cases 0)
  foreach(src ${ARGN})
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(STRINGS ${src} found REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    list(LENGTH found n)
    math(EXPR cases "${cases} + ${n}")
  endforeach()
  math(EXPR shards "(${cases} + ${size} - 1) / ${size}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  math(EXPR per_shard "(${cases} + ${shards} - 1) / ${shards} * ${weight}")
  foreach(i RANGE ${last})
    add_test(NAME ${target}.shard${i} COMMAND ${target} WORKING_DIRECTORY ${work})
    set_tests_properties(${target}.shard${i} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};SDL_VIDEODRIVER=offscreen"
      ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
      # A fresh tree has no timings yet: fuller shards start first.
      COST ${per_shard})
  endforeach()
endfunction()

# A test program's own sources are parsed far more than they are run: they are
# built without optimisation and without the fuzzers' coverage hooks (the code
# under test keeps both), and share one precompiled header of GoogleTest and the
# standard headers most tests include. That header is built once, by
# zr_test_pch (zr_shared_pch_targets), and every test program reuses it: the
# compiler accepts it as long as no macro it saw has another value on the
# reusing command line, and the differing definitions (feature macros, paths)
# only add macros the header never saw.
option(ZR_TEST_PCH "Precompiled header for the test programs" ON)
function(zr_light_test_flags target)
  target_compile_options(${target} PRIVATE -O0)
  if(ZR_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()
function(zr_light_test_compile target)
  zr_light_test_flags(${target})
  if(ZR_TEST_PCH AND TARGET zr_test_pch)
    target_precompile_headers(${target} REUSE_FROM zr_test_pch)
    zr_pch_no_timestamp(${target})
  endif()
endfunction()

# Flags that the compiler checks between a precompiled header and its users:
# every program here uses threads, so all of them say so.
function(zr_pch_no_timestamp target)
  target_compile_options(${target} PRIVATE -pthread)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # g++ refuses a precompiled header built with a macro its user lacks: every
    # user gets the shared headers' definitions (the feature macros and fmt's).
    target_compile_definitions(${target} PRIVATE ${ZR_PCH_FEATURE_MACROS}
      $<TARGET_PROPERTY:fmt::fmt,INTERFACE_COMPILE_DEFINITIONS>)
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without a timestamp in the header, the compiler cache can reuse its builds.
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

# The shared precompiled headers; called once, from the top folder, so they get
# the same directory-wide flags as the folders that reuse them.
# The feature macros that some packages' flags add (the system headers define
# the same under _GNU_SOURCE): set where a shared header is built, a user that
# adds them redefines nothing, and one without them loses nothing.
set(ZR_PCH_FEATURE_MACROS _REENTRANT _DEFAULT_SOURCE _XOPEN_SOURCE=600)
function(zr_shared_pch_targets)
  # The JSON and formatting libraries: about a hundred sources include them, so
  # they are parsed once here instead of once per unity batch.
  find_package(fmt REQUIRED)
  find_package(nlohmann_json REQUIRED)
  set(anchor ${CMAKE_BINARY_DIR}/zr_pch_anchor.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// Only carries the precompiled header.\n")
  endif()
  if(ZR_BUILD_TESTS AND ZR_TEST_PCH)
    add_library(zr_test_pch OBJECT ${anchor})
    target_link_libraries(zr_test_pch PRIVATE GTest::gtest)
    zr_light_test_flags(zr_test_pch)
    # Built like the test programs' own sources: position-independent executable code.
    set_target_properties(zr_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(zr_test_pch PRIVATE -fPIE)
    target_link_libraries(zr_test_pch PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
    target_precompile_headers(zr_test_pch PRIVATE
      <gtest/gtest.h> <algorithm> <atomic> <chrono> <cstdint> <cstring> <filesystem> <fstream>
      <functional> <map> <memory> <mutex> <set> <string> <thread> <vector>
      <fmt/format.h> <nlohmann/json.hpp>)
    zr_pch_no_timestamp(zr_test_pch)
    target_compile_definitions(zr_test_pch PRIVATE ${ZR_PCH_FEATURE_MACROS})
  endif()
  if(ZR_LIBRARY_PCH)
    add_library(zr_library_pch OBJECT ${anchor})
    target_link_libraries(zr_library_pch PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
    target_precompile_headers(zr_library_pch PRIVATE
      <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <filesystem> <fstream>
      <functional> <map> <memory> <mutex> <set> <string> <thread> <unordered_map> <utility> <vector>
      <fmt/format.h> <nlohmann/json.hpp>)
    zr_pch_no_timestamp(zr_library_pch)
    target_compile_definitions(zr_library_pch PRIVATE ${ZR_PCH_FEATURE_MACROS})
  endif()
endfunction()

# The standard headers most sources include, parsed once for all the folder
# libraries instead of once per source file.
option(ZR_LIBRARY_PCH "Precompiled standard headers for the folder libraries" ON)
function(zr_library_pch target)
  if(ZR_LIBRARY_PCH AND TARGET zr_library_pch)
    target_precompile_headers(${target} REUSE_FROM zr_library_pch)
    zr_pch_no_timestamp(${target})
  endif()
endfunction()

# Unity build of the folder libraries: sources are compiled in batches, so the
# templates and inline functions they share (the JSON parser, message field
# readers, standard containers) are instantiated and optimised once per batch
# instead of once per file. Names private to a source file (anonymous
# namespaces, static functions) must therefore be unique within its folder.
option(ZR_UNITY "Compile the folder libraries in batches" ON)
option(ZR_TEST_UNITY "Compile the test programs' sources in batches too (needs ZR_UNITY)" ON)
set(ZR_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
function(zr_library_unity target)
  if(ZR_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZR_UNITY_BATCH})
  endif()
endfunction()
# Sources of the calling folder that keep their own compile: their file-private
# names clash with another source's of the same folder. Renaming the clash
# lets a file join the batches again.
function(zr_unity_skip)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

function(zr_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ZR_BUILD_BENCH)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} zr_fakes benchmark::benchmark benchmark::benchmark_main pthread)
endfunction()

# Fuzz targets are collected here and built by fuzz/CMakeLists.txt as one program
# with a link per target name (see there).
function(zr_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ZR_FUZZ)
    return()
  endif()
  list(LENGTH F_SOURCES n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "fuzz target ${F_NAME}: one source file")
  endif()
  set_property(GLOBAL APPEND PROPERTY ZR_FUZZERS ${F_NAME})
  set_property(GLOBAL PROPERTY ZR_FUZZER_SOURCE_${F_NAME} ${F_SOURCES})
  set_property(GLOBAL APPEND PROPERTY ZR_FUZZER_LIBS ${F_LIBS} zr_fakes)
endfunction()

#   zr_expose_headers(TARGET lib DIR folder [PREFIX root])
#     stages the headers of one folder under <build>/inc/<lib>/ at the path they are
#     included by (relative to client/, platform/, launcher/ or the repo root) and
#     makes that staged folder the library's one public include folder. A target
#     therefore finds a header only when it links the library that owns it, so an
#     include that points up the layers does not compile. The test fakes (*Fake.h)
#     are staged apart, under <build>/inc/zr_fakes/, for zr_fakes alone: only tests,
#     fuzz targets, benchmarks and tools that link it find them, and a program
#     source that includes a fake does not compile.
function(zr_expose_headers)
  cmake_parse_arguments(H "" "TARGET;DIR;PREFIX" "" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${H_DIR})
  if(DEFINED H_PREFIX)
    set(root ${H_PREFIX})
  else()
    set(root "")
    foreach(r client platform launcher)
      if(rel STREQUAL r OR rel MATCHES "^${r}/")
        set(root ${r})
        break()
      endif()
    endforeach()
  endif()
  if(root STREQUAL "")
    set(sub ${rel})
  elseif(rel STREQUAL root)
    set(sub "")
  else()
    string(LENGTH "${root}/" n)
    string(SUBSTRING ${rel} ${n} -1 sub)
  endif()
  set(inc ${CMAKE_BINARY_DIR}/inc/${H_TARGET})
  file(REMOVE_RECURSE ${inc})
  file(MAKE_DIRECTORY ${inc}/${sub})
  file(GLOB headers CONFIGURE_DEPENDS ${H_DIR}/*.h ${H_DIR}/*.hpp ${H_DIR}/*.inc ${H_DIR}/*.def)
  set(fakes ${CMAKE_BINARY_DIR}/inc/zr_fakes)
  foreach(h ${headers})
    get_filename_component(name ${h} NAME)
    if(name MATCHES "Fake\\.h$")
      file(MAKE_DIRECTORY ${fakes}/${sub})
      file(CREATE_LINK ${h} ${fakes}/${sub}/${name} SYMBOLIC)
    else()
      file(CREATE_LINK ${h} ${inc}/${sub}/${name} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${H_TARGET} PUBLIC ${inc})
  # Log lines name a header by its path in the source tree, not the staged link.
  if(root STREQUAL "")
    set(to "")
  else()
    set(to "${root}/")
  endif()
  target_compile_options(${H_TARGET} PUBLIC "-fmacro-prefix-map=${inc}/=${to}")
endfunction()

#   zr_folder_library(NAME lib [EXCLUDE a.cpp ...] [LIBS lib1 ...] [TEST_LIBS ...])
#     every .cpp of the calling folder (but *_test.cpp and EXCLUDE) forms the static
#     library; the *_test.cpp files form its one test binary, lib_test. The folder's
#     headers are visible only to targets that link lib (see zr_expose_headers).
function(zr_folder_library)
  cmake_parse_arguments(L "" "NAME" "EXCLUDE;LIBS;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(excluded ${tests})
  foreach(e ${L_EXCLUDE})
    list(APPEND excluded ${CMAKE_CURRENT_SOURCE_DIR}/${e})
  endforeach()
  list(REMOVE_ITEM sources ${excluded} "")
  add_library(${L_NAME} STATIC ${sources})
  target_link_libraries(${L_NAME} PUBLIC ${L_LIBS})
  zr_library_pch(${L_NAME})
  zr_library_unity(${L_NAME})
  zr_expose_headers(TARGET ${L_NAME} DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(tests)
    zr_add_test(NAME ${L_NAME}_test SOURCES ${tests} LIBS ${L_NAME} zr_testing ${L_TEST_LIBS})
  endif()
endfunction()
