# Better-equipment check: IsBetterThanWorn over a full bag of equipment against
# the bare attribute sums of the same items.
zr_add_bench(NAME bench_equipment SOURCES ${CMAKE_SOURCE_DIR}/bench/equipment_bench.cpp LIBS zr_logic)
