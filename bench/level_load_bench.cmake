add_executable(morvel_bench_level_load ${CMAKE_CURRENT_LIST_DIR}/level_load_bench.cpp)
target_link_libraries(morvel_bench_level_load PRIVATE morvel_game morvel_render morvel_window SDL2::SDL2)
target_compile_definitions(morvel_bench_level_load PRIVATE MORVEL_BUNDLE_DIR="${MORVEL_BUNDLE_DIR}")
