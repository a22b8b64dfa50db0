# The level editor's full save at the largest canvas: three layers written, the outline traced.
add_executable(morvel_bench_editor_save ${CMAKE_CURRENT_LIST_DIR}/editor_save_bench.cpp)
target_link_libraries(morvel_bench_editor_save PRIVATE morvel_studio_editor morvel_render morvel_window SDL2::SDL2)
target_compile_definitions(morvel_bench_editor_save PRIVATE MORVEL_BUNDLE_DIR="${MORVEL_BUNDLE_DIR}")
