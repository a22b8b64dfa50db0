add_executable(morvel_bench_maker_server ${CMAKE_CURRENT_LIST_DIR}/maker_server_bench.cpp)
target_link_libraries(morvel_bench_maker_server PRIVATE morvel_game)
target_compile_definitions(morvel_bench_maker_server PRIVATE MORVEL_MAKER="$<TARGET_FILE:morvel-maker>" MORVEL_BUNDLE_DIR="${MORVEL_BUNDLE_DIR}")
add_dependencies(morvel_bench_maker_server morvel-maker)
