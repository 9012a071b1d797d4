# Fails when a shipped program holds a symbol with "fake" in its name, in any
# letter case: the test fakes and whatever sets them up are built into tests,
# fuzz targets and tools only, never into what a player runs.
#   cmake -DNM=<nm> -DPROGRAMS=<a>|<b>|... -P NoFakeSymbols.cmake
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(failed "")
foreach(program ${programs})
  if(NOT EXISTS ${program})
    message(FATAL_ERROR "${program}: not built")
  endif()
  # A program without a symbol table would pass by saying nothing.
  execute_process(COMMAND ${NM} -C ${program} COMMAND wc -l
    OUTPUT_VARIABLE count RESULTS_VARIABLE results OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(GET results 0 nm_result)
  if(NOT nm_result EQUAL 0 OR count LESS 100)
    message(FATAL_ERROR "${program}: no symbol table to read (${NM}: ${nm_result}, ${count} symbols)")
  endif()
  # The sanitizer runtime's own fake stack (its namespaces and its C entry
  # points) is no test fake.
  execute_process(COMMAND ${NM} -C ${program} COMMAND grep -i -F fake
    COMMAND grep -v -E "__(asan|lsan|ubsan|sanitizer|interception)(::|_)" COMMAND head -n 20
    OUTPUT_VARIABLE hits OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT hits STREQUAL "")
    string(APPEND failed "${program} holds fakes:\n${hits}\n")
  else()
    message(STATUS "${program}: ${count} symbols, none a fake")
  endif()
endforeach()
if(NOT failed STREQUAL "")
  message(FATAL_ERROR "${failed}")
endif()
