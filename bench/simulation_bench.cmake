add_executable(morvel_bench_simulation ${CMAKE_CURRENT_LIST_DIR}/simulation_bench.cpp)
target_link_libraries(morvel_bench_simulation PRIVATE morvel_game Threads::Threads)
target_compile_definitions(morvel_bench_simulation PRIVATE MORVEL_BUNDLE_DIR="${MORVEL_BUNDLE_DIR}")
