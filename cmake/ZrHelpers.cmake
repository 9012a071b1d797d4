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
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock pthread)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    # One value per property: the discovery script splits list values apart.
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endfunction()

function(zr_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ZR_BUILD_BENCH)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main pthread)
endfunction()

function(zr_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ZR_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address)
  set_property(GLOBAL APPEND PROPERTY ZR_FUZZERS ${F_NAME})
endfunction()

#   zr_folder_library(NAME lib [EXCLUDE a.cpp ...] [LIBS lib1 ...] [TEST_LIBS ...])
#     every .cpp of the calling folder (but *_test.cpp and EXCLUDE) forms the static
#     library; the *_test.cpp files form its one test binary, lib_test.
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
  if(tests)
    zr_add_test(NAME ${L_NAME}_test SOURCES ${tests} LIBS ${L_NAME} zr_testing ${L_TEST_LIBS})
  endif()
endfunction()
