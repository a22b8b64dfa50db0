# Configure checks of libsdl2-ttf for emscripten 3.1.6~dfsg-5, recorded by scripts/web_deps.sh
set(LIBC_IS_GLIBC "" CACHE INTERNAL "")
