# A painting frame with 200 strokes on the editor's canvas, through GL off-screen.
add_executable(morvel_bench_paint ${CMAKE_CURRENT_LIST_DIR}/paint_bench.cpp)
target_link_libraries(morvel_bench_paint PRIVATE morvel_studio morvel_render morvel_window SDL2::SDL2)
target_compile_definitions(morvel_bench_paint PRIVATE MORVEL_BUNDLE_DIR="${MORVEL_BUNDLE_DIR}")
