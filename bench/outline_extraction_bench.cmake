# The studio's tracing of a painted picture into its shape list, and a difference mask.
add_executable(outline_extraction_bench ${CMAKE_CURRENT_LIST_DIR}/outline_extraction_bench.cpp)
target_link_libraries(outline_extraction_bench PRIVATE morvel_studio_outline benchmark::benchmark)
