#!/usr/bin/env bash
# Builds the engine, the converter, their tests and the fuzz targets with
# AddressSanitizer (and LeakSanitizer) and UndefinedBehaviorSanitizer into
# build-asan/, then runs those tests there: engine tests, converter exit
# statuses, golden files, the reference implementation, the hostile images
# and the saved fuzz inputs. Any sanitizer report fails the run.
#   scripts/sanitize.sh [CTEST_ARGS...]
#   scripts/sanitize.sh --any DIR   instead, the sanitizer build of the
#                                   converter on every file in DIR: each must
#                                   give exit 0 and text, or exit 1 and one line
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
if [ ! -f $build/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMURGLE_BUILD_WINDOW=OFF -DMURGLE_BUILD_BENCH=OFF -DMURGLE_BUILD_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
fi
cmake --build $build
# A report ends the program with status 66, which no test expects.
# The suppressions hold only faults inside the toolkit; each is explained there.
export ASAN_OPTIONS="print_suppressions=0:detect_leaks=1:halt_on_error=1:exitcode=66:detect_stack_use_after_return=1:check_initialization_order=1:suppressions=$PWD/scripts/sanitize-asan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=66"
# The hostile tests hold the release build to its time and memory bounds;
# here they check the answers alone.
export MURGLE_SANITIZED=1
export LSAN_OPTIONS="exitcode=66:print_suppressions=0:suppressions=$PWD/scripts/sanitize-lsan.supp"
if [ "${1:-}" = --any ]; then
  exec tests/hostile/check.sh $build/murgleimg-cli --any "$2"
fi
cd $build
# The decoders' processes are forked by the decoder server, which the
# programs start before any thread, so the tests that decode in them run
# here too: a fork beside other threads would copy the sanitizer
# allocator's lock held and could hang.
exec ctest --output-on-failure -j2 "$@"
