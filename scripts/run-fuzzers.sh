#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (20 by default, the
# short run of `make test`). New inputs stay in build/fuzz/corpus-<target>
# for the next run (FUZZ_DIR moves the build). FUZZ_TARGETS limits the run to some targets
# ("stream_text grid_stream").
set -eu
FUZZ_DIR=${FUZZ_DIR:-build/fuzz}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-20}
# Memory counts as a finding: a target that grows past 512 MB, or asks for that much at once,
# stops the run. Leak detection is on (FUZZ_LEAKS=0 turns it off); scripts/lsan.supp names the third-party
# leaks it passes over. The targets that read compound files trace allocations with the slow
# unwinder: glib and libgsf have no frame pointers, and a short stack would not show which
# library leaked.
DETECT_LEAKS=${FUZZ_LEAKS:-1}
LSAN_SUPPRESSIONS="$(pwd)/scripts/lsan.supp"
if [ ! -d tests/fuzz ] || [ -z "$(ls tests/fuzz/*_fuzz.cpp 2>/dev/null)" ]; then
    exit 0
fi
CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSTRELLIS_TESTS=OFF -DSTRELLIS_FUZZ=ON >/dev/null
if [ -n "${FUZZ_TARGETS:-}" ]; then
    targets=$(for b in $FUZZ_TARGETS; do echo "fuzz_$b"; done)
else
    targets=$(for f in tests/fuzz/*_fuzz.cpp; do b=$(basename "$f" _fuzz.cpp); echo "fuzz_$b"; done)
fi
# shellcheck disable=SC2086
cmake --build "$FUZZ_DIR" -j "$(nproc)" --target $targets
for name in $targets; do
    target="$FUZZ_DIR/tests/fuzz/$name"
    [ -x "$target" ] || continue
    corpus="tests/fuzz/corpus/${name#fuzz_}"
    mkdir -p "$FUZZ_DIR/corpus-$name"
    echo "fuzzing $name for ${SECONDS_PER_TARGET}s"
    case "$name" in
    fuzz_project_file | fuzz_xls_reader) fast_unwind=0 ;;
    *) fast_unwind=1 ;;
    esac
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks="$DETECT_LEAKS":fast_unwind_on_malloc="$fast_unwind" \
        LSAN_OPTIONS="suppressions=$LSAN_SUPPRESSIONS:print_suppressions=0" \
        "$target" -max_total_time="$SECONDS_PER_TARGET" -artifact_prefix="$FUZZ_DIR/$name-" \
        -rss_limit_mb=512 -malloc_limit_mb=512 -max_len=65536 "$FUZZ_DIR/corpus-$name" $( [ -d "$corpus" ] && echo "$corpus" ) \
        2>"$FUZZ_DIR/$name.log" || { tail -50 "$FUZZ_DIR/$name.log"; exit 1; }
done
