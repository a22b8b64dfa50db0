# How far the strip's hinges give over every stored solution, held and in play.
add_executable(morvel_bench_joints ${CMAKE_CURRENT_LIST_DIR}/joint_bench.cpp)
target_link_libraries(morvel_bench_joints PRIVATE morvel_game)
target_compile_definitions(morvel_bench_joints PRIVATE MORVEL_BUNDLE_DIR="${MORVEL_BUNDLE_DIR}"
                                                       MORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
