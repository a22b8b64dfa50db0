# Drawing, text and picture speeds of the render and scene layers.
add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_link_libraries(render_bench PRIVATE morvel_scene morvel_render morvel_window SDL2::SDL2 benchmark::benchmark)
