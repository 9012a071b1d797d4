# Better-equipment check: IsBetterThanWorn over a full bag of equipment against
# the bare attribute sums of the same items.
zr_add_bench(NAME bench_equipment SOURCES ${CMAKE_SOURCE_DIR}/bench/equipment_bench.cpp LIBS zr_logic)
# DrawGroundItem for 500 ground items (image, blended effect frame) into the
# recording renderer, against 500 bare sprites of the same images recorded the same way.
zr_add_bench(NAME bench_ground_items SOURCES ${CMAKE_SOURCE_DIR}/bench/ground_items_bench.cpp LIBS zr_logic zr_testing)
