# The role trade's list text: GetAllRoleData of 20 roles with 120 items each
# against a bare JSON dump of the same prepared array.
zr_add_bench(NAME bench_role_trade SOURCES ${CMAKE_SOURCE_DIR}/bench/role_trade_bench.cpp LIBS zr_logic)
