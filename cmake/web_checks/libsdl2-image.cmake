# Configure checks of libsdl2-image for emscripten 3.1.6~dfsg-5, recorded by scripts/web_deps.sh
