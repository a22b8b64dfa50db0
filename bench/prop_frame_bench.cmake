# Frame CPU on the heaviest prop level against the plain pancake.
add_executable(morvel_bench_prop_frame ${CMAKE_CURRENT_LIST_DIR}/prop_frame_bench.cpp)
target_link_libraries(morvel_bench_prop_frame PRIVATE morvel_game)
target_compile_definitions(morvel_bench_prop_frame PRIVATE MORVEL_BUNDLE_DIR="${MORVEL_BUNDLE_DIR}")
