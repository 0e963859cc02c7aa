#!/usr/bin/env bash
# Fuzzes the libFuzzer targets for a fixed time each, in build-fuzz/ (clang,
# AddressSanitizer, UndefinedBehaviorSanitizer, coverage). Not part of the
# test suite, which only replays the inputs kept under fuzz/corpus/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]    default: 600 seconds, every target
# Targets run side by side, one core each. New inputs collect in
# build-fuzz/found/TARGET; inputs that crash land in build-fuzz/crashes/.
# Afterwards `scripts/fuzz.sh --keep TARGET...` merges the inputs that add
# coverage into fuzz/corpus/TARGET, to be reviewed and committed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-fuzz
all=(cells convert formats png_rows jpeg_rows)

configure() {
  if [ ! -f $build/build.ninja ]; then
    CC=clang CXX=clang++ cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMURGLE_BUILD_WINDOW=OFF -DMURGLE_BUILD_BENCH=OFF -DMURGLE_BUILD_TESTS=OFF -DMURGLE_BUILD_FUZZ=ON \
      -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
  fi
  cmake --build $build --target "${@/%/_fuzz}"
}

# The same suppressions as the sanitizer build: faults inside the toolkit only.
export ASAN_OPTIONS="print_suppressions=0:detect_leaks=1:suppressions=$root/scripts/sanitize-asan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="print_suppressions=0:suppressions=$root/scripts/sanitize-lsan.supp"

if [ "${1:-}" = --keep ]; then
  shift
  targets=("${@:-${all[@]}}")
  configure "${targets[@]}"
  for t in "${targets[@]}"; do
    mkdir -p "fuzz/corpus/$t"
    "$build/fuzz/${t}_fuzz" -merge=1 "fuzz/corpus/$t" "$build/found/$t"
  done
  exit 0
fi

seconds=${1:-600}
shift || true
targets=("${@:-${all[@]}}")
configure "${targets[@]}"
mkdir -p $build/crashes
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/found/$t" "fuzz/corpus/$t"
  # libFuzzer stops itself after -max_total_time; timeout is the backstop.
  timeout $((seconds + 120)) "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -artifact_prefix="$root/$build/crashes/$t-" -print_final_stats=1 \
    "$build/found/$t" "fuzz/corpus/$t" > "$build/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "${targets[$i]}: no crash in $seconds s ($(grep -h 'stat::number_of_executed_units' "$build/${targets[$i]}.log" | awk '{print $2}') runs)"
  else
    echo "${targets[$i]}: stopped with a finding, see $build/${targets[$i]}.log and $build/crashes/"
    status=1
  fi
done
exit $status
