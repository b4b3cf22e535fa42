#!/usr/bin/env bash
# Runs the whole test suite on a small, busy machine: pinned to two cores (CORES) with as many busy loops
# beside it as cores, ROUNDS times in a row; then repeats each test that failed (until it fails REPEAT times in
# a row, or once more) to tell a test that depends on the machine's speed from one that is plainly broken.
#
#   scripts/stress-tests.sh                 # build/, 5 rounds on cores 0 and 1
#   ROUNDS=1 CORES=6,7 scripts/stress-tests.sh build-asan
#   SUSPECTS='TMainTest|PumpItem' scripts/stress-tests.sh   # only these, each repeated until it fails
#
# Prints one line a round with its time and its failures; the logs stay in $BUILD/stress/.
set -uo pipefail
cd "$(dirname "$0")/.."

BUILD=${1:-build}
ROUNDS=${ROUNDS:-5}
CORES=${CORES:-0,1}
REPEAT=${REPEAT:-20}
SUSPECTS=${SUSPECTS:-}

if [ ! -f "$BUILD/CTestTestfile.cmake" ]; then
    echo "no test build in $BUILD: run 'make test' (or cmake --build $BUILD) first" >&2
    exit 2
fi

ncores=$(awk -F, '{ n = 0; for (i = 1; i <= NF; ++i) { split($i, r, "-"); n += (r[2] == "" ? 1 : r[2] - r[1] + 1) } print n }' <<<"$CORES")
logs="$BUILD/stress"
mkdir -p "$logs"

busy=()
stop_busy() {
    if [ ${#busy[@]} -gt 0 ]; then
        kill "${busy[@]}" 2>/dev/null
        wait "${busy[@]}" 2>/dev/null
    fi
    busy=()
}
trap stop_busy EXIT
for _ in $(seq "$ncores"); do
    taskset -c "$CORES" bash -c 'while :; do :; done' &
    busy+=($!)
done

export QT_QPA_PLATFORM=offscreen
run_ctest() {
    # As many at once as `make test` runs on a machine of this many cores.
    (cd "$BUILD" && taskset -c "$CORES" ctest -j"$(( ncores * 2 ))" --output-on-failure "$@")
}

status=0
if [ -n "$SUSPECTS" ]; then
    start=$(date +%s)
    run_ctest -R "$SUSPECTS" --repeat until-fail:"$REPEAT" >"$logs/suspects.log" 2>&1 || status=1
    echo "suspects '$SUSPECTS' x$REPEAT: $(( $(date +%s) - start )) s, $([ $status -eq 0 ] && echo passed || echo FAILED) (log: $logs/suspects.log)"
    exit $status
fi

failed_all=()
for round in $(seq "$ROUNDS"); do
    start=$(date +%s)
    log="$logs/round-$round.log"
    run_ctest >"$log" 2>&1
    rc=$?
    secs=$(( $(date +%s) - start ))
    mapfile -t failed < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Failed\|Timeout\|SEGFAULT\|Subprocess aborted\|Exception\|Child aborted\|Not Run\)).*/\1/p' "$log")
    if [ $rc -eq 0 ]; then
        echo "round $round: ${secs} s, all passed"
    else
        status=1
        echo "round $round: ${secs} s, FAILED: ${failed[*]:-(see $log)}"
        failed_all+=("${failed[@]}")
    fi
done

if [ ${#failed_all[@]} -gt 0 ]; then
    mapfile -t unique < <(printf '%s\n' "${failed_all[@]}" | sort -u)
    for t in "${unique[@]}"; do
        # ctest takes a regular expression; a parameterised test's name holds '#', '(' and '='.
        re=$(printf '%s' "$t" | sed 's/[][\\.*^$()+?{}|]/\\&/g')
        if run_ctest -R "^${re}\$" --repeat until-fail:"$REPEAT" >"$logs/repeat.log" 2>&1; then
            echo "  $t: passed $REPEAT repeats (depends on timing)"
        else
            echo "  $t: failed again (log: $logs/repeat.log)"
            cp "$logs/repeat.log" "$logs/repeat-${t//\//_}.log"
        fi
    done
fi
exit $status
