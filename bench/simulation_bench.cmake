add_executable(morvel_bench_simulation ${CMAKE_CURRENT_LIST_DIR}/simulation_bench.cpp)
target_link_libraries(morvel_bench_simulation PRIVATE morvel_game Threads::Threads)
target_compile_definitions(morvel_bench_simulation PRIVATE MORVEL_BUNDLE_DIR="${MORVEL_BUNDLE_DIR}")

# Resident texture memory over the whole play order, per device profile.
add_executable(morvel_bench_texture_budget ${CMAKE_CURRENT_LIST_DIR}/texture_budget_bench.cpp)
target_link_libraries(morvel_bench_texture_budget PRIVATE morvel_game)
target_compile_definitions(morvel_bench_texture_budget PRIVATE MORVEL_BUNDLE_DIR="${MORVEL_BUNDLE_DIR}")

# Robo Chef plays alone for 20 minutes of game time: resident memory and levels advanced.
add_executable(morvel_bench_robo_chef_soak ${CMAKE_CURRENT_LIST_DIR}/robo_chef_soak_bench.cpp)
target_link_libraries(morvel_bench_robo_chef_soak PRIVATE morvel_game)
target_compile_definitions(morvel_bench_robo_chef_soak PRIVATE MORVEL_BUNDLE_DIR="${MORVEL_BUNDLE_DIR}")
