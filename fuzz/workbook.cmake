# Workbook reader: any bytes must end in a refused workbook or in sheets whose
# cells read back through the row cursor, never in a read outside a buffer.
zr_add_fuzzer(NAME fuzz_workbook SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_workbook.cpp LIBS zr_core)
