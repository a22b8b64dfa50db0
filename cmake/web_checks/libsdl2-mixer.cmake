# Configure checks of libsdl2-mixer for emscripten 3.1.6~dfsg-5, recorded by scripts/web_deps.sh
set(HAVE_FORK "1" CACHE INTERNAL "")
