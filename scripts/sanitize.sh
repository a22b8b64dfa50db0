#!/usr/bin/env bash
# Builds the game and its unit tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/, runs the unit tests and a sample of the stored solutions through the
# sanitized game, and fails on any report. Needs the normal build's bundle (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
# The test binaries built with the sanitizers (the layers with the most of our own logic;
# a build of all of them would not fit a 2-core CI machine's time), each run once, whole.
TEST_BINARIES=(platform_tests physics_tests game_tests)
# About how many stored solutions are replayed, shared out over the device classes
# (levels/solutions/<class>/): every class gets its every n-th solution.
REPLAY_COUNT=${REPLAY_COUNT:-20}

if [ ! -d build/bundle/data ]; then
  echo "sanitize: no build/bundle; run scripts/setup.sh first" >&2
  exit 1
fi

# -O1 with line tables only: reports still name file and line, and the build takes about a
# third less time than -O2 with full debug information on a 2-core CI machine.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  -DMORVEL_BUILD_ASSETS=OFF -DMORVEL_BUILD_BENCH=OFF >/dev/null
# The pictures, fonts and sounds are the normal build's: the sanitized build draws none.
if [ ! -L build-asan/bundle ]; then
  rm -rf build-asan/bundle
  ln -s "$ROOT/build/bundle" build-asan/bundle
fi
cmake --build build-asan -j"$JOBS" --target morvel "${TEST_BINARIES[@]}"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=86
export LSAN_OPTIONS=suppressions=$ROOT/tests/sanitize/lsan.supp:print_suppressions=0
# The graphics driver is unloaded before the leak check, so what it kept shows up as leaks of
# an unknown module that no suppression can name. Loaded from the start, it stays to the end:
# its memory is still reachable and anything it does lose carries its name.
multiarch=$(gcc -print-multiarch)
preload=$(gcc -print-file-name=libasan.so)
for lib in "/usr/lib/$multiarch/dri/swrast_dri.so" "/usr/lib/$multiarch/libEGL_mesa.so.0"; do
  if [ -e "$lib" ]; then preload+=" $lib"; else echo "sanitize: no $lib; its leaks may show as unknown" >&2; fi
done
# Only the sanitized programs get it; the shell's own tools would report their leaks too.
sanitized() { LD_PRELOAD=$preload "$@"; }

LOGS=build-asan/sanitize-logs
rm -rf "$LOGS"
mkdir -p "$LOGS"
failed=()

# A run fails on a non-zero exit or on any sanitizer report in its console.
check() {
  local name=$1 log=$2 rc=$3
  if [ "$rc" -ne 0 ] || grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log"; then
    echo "sanitize: $name failed (exit $rc); its console:" >&2
    tail -n 60 "$log" >&2
    failed+=("$name")
  fi
}

for t in "${TEST_BINARIES[@]}"; do
  bin=$(find build-asan/tests -type f -name "$t" | head -n 1)
  echo "sanitize: $t"
  rc=0
  sanitized "$bin" --gtest_brief=1 >"$LOGS/$t.txt" 2>&1 || rc=$?
  check "$t" "$LOGS/$t.txt" "$rc"
done

classes=(levels/solutions/*/)
solutions=()
for class in "${classes[@]}"; do
  count=$(ls "$class"*.txt | wc -l)
  step=$(((count * ${#classes[@]} + REPLAY_COUNT - 1) / REPLAY_COUNT))
  mapfile -t -O "${#solutions[@]}" solutions < <(ls "$class"*.txt | sort -V | awk -v step="$step" 'NR % step == 1')
done
echo "sanitize: replaying ${#solutions[@]} stored solutions of ${#classes[@]} device classes"
for s in "${solutions[@]}"; do
  id=$(basename "$(dirname "$s")")-$(basename "$s" .txt)
  data=$(mktemp -d)
  rc=0
  sanitized build-asan/morvel --headless --script "$s" --data-dir "$data" --dump-state "$data/dump.json" \
    >"$LOGS/replay-$id.txt" 2>&1 || rc=$?
  check "replay of level $id" "$LOGS/replay-$id.txt" "$rc"
  rm -rf "$data"
done

if ((${#failed[@]})); then
  echo "sanitize: ${#failed[@]} failed: ${failed[*]} (consoles in $LOGS)" >&2
  exit 1
fi
echo "sanitize: no reports"
