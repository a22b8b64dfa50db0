# Configure checks of freetype for emscripten 3.1.6~dfsg-5, recorded by scripts/web_deps.sh
set(HAVE_FCNTL_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
