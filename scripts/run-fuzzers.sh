#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a short, bounded time.
set -eu
FUZZ_DIR=build/fuzz
SECONDS_PER_TARGET=${FUZZ_SECONDS:-20}
if [ ! -d tests/fuzz ] || [ -z "$(ls tests/fuzz/*_fuzz.cpp 2>/dev/null)" ]; then
    exit 0
fi
CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSTRELLIS_TESTS=OFF -DSTRELLIS_FUZZ=ON >/dev/null
targets=$(for f in tests/fuzz/*_fuzz.cpp; do b=$(basename "$f" _fuzz.cpp); echo "fuzz_$b"; done)
# shellcheck disable=SC2086
cmake --build "$FUZZ_DIR" -j "$(nproc)" --target $targets
for target in "$FUZZ_DIR"/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="tests/fuzz/corpus/${name#fuzz_}"
    mkdir -p "$FUZZ_DIR/corpus-$name"
    echo "fuzzing $name for ${SECONDS_PER_TARGET}s"
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$SECONDS_PER_TARGET" \
        -rss_limit_mb=2048 -max_len=65536 "$FUZZ_DIR/corpus-$name" $( [ -d "$corpus" ] && echo "$corpus" ) \
        2>"$FUZZ_DIR/$name.log" || { tail -50 "$FUZZ_DIR/$name.log"; exit 1; }
done
