# The tween engine stepping running position tweens against the bare easing
# and lerp over a float array; the engine's action manager stepping move
# actions against bare position writes.
zr_add_bench(NAME bench_tween SOURCES ${CMAKE_SOURCE_DIR}/bench/tween_bench.cpp LIBS fairygui)
