#!/usr/bin/env bash
# Runs the whole test suite on a small machine inside a busy one, as a loaded CI host runs it: the suite pinned to
# two cores (CORES) with as many busy loops beside it as cores, and on the machine's other cores (LOAD_CORES) what
# its neighbours do there: the suite's own test programs running round and round (pseudo-terminals, run files,
# Qt), a disk writer syncing every block and a memory-bandwidth hog, all sharing the memory, caches and disk with
# the suite. ROUNDS times in a row; then each test that failed is repeated (until it fails REPEAT times in a row,
# or once more) to tell a test that depends on the machine's speed from one that is plainly broken.
#
#   scripts/stress-tests.sh                 # build/, 5 rounds on cores 0 and 1, the load on the others
#   ROUNDS=1 CORES=6,7 scripts/stress-tests.sh build-asan
#   SUSPECTS='TMainTest|PumpItem' scripts/stress-tests.sh   # only these, each repeated until it fails
#   LOAD_CORES= scripts/stress-tests.sh     # busy loops only, no load on the other cores
#   # Both builds at once, each on two cores, the load on the rest:
#   CORES=0,1 LOAD_CORES=4-7 scripts/stress-tests.sh build-asan & CORES=2,3 LOAD_CORES= scripts/stress-tests.sh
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

# The cores of a list such as 0,1 or 4-7, one a line.
expand_cores() {
    awk -F, '{ for (i = 1; i <= NF; ++i) { n = split($i, r, "-"); for (c = r[1]; c <= (n > 1 ? r[2] : r[1]); ++c) print c } }' <<<"$1"
}
ncores=$(expand_cores "$CORES" | wc -l)
if [ -z "${LOAD_CORES+set}" ]; then
    LOAD_CORES=$(comm -23 <(seq 0 $(( $(nproc --all) - 1 )) | sort) <(expand_cores "$CORES" | sort) | sort -n | paste -sd,)
fi
logs="$BUILD/stress"
mkdir -p "$logs"

# Every load runs in a process group of its own, so that a test program it started goes with it.
busy=()
stop_busy() {
    if [ ${#busy[@]} -gt 0 ]; then
        for pid in "${busy[@]}"; do
            kill -- -"$pid" 2>/dev/null
        done
        wait "${busy[@]}" 2>/dev/null
    fi
    busy=()
    rm -f "$logs/disk-load"
}
trap stop_busy EXIT
trap 'exit 130' INT TERM
load() {
    setsid taskset -c "$1" bash -c "$2" &
    busy+=($!)
}
export QT_QPA_PLATFORM=offscreen
for _ in $(seq "$ncores"); do
    load "$CORES" 'while :; do :; done'
done
if [ -n "$LOAD_CORES" ]; then
    mapfile -t programs < <(find "$BUILD/tests" -maxdepth 1 -type f -executable -name 'test_*' | sort)
    nload=$(expand_cores "$LOAD_CORES" | wc -l)
    # One round of the test programs per load core, each starting at another program; what they find is not
    # this script's business.
    for i in $(seq 0 $(( nload - 1 ))); do
        load "$LOAD_CORES" "cd '$logs' && while :; do
            for p in ${programs[*]:i % ${#programs[@]}} ${programs[*]:0:i % ${#programs[@]}}; do timeout 900 \"\$p\" >/dev/null 2>&1; done
        done"
    done
    # 64 MB at a time in 4 KiB blocks, each written through to the disk before the next.
    load "$LOAD_CORES" "while :; do dd if=/dev/zero of='$logs/disk-load' bs=4k count=16384 oflag=dsync 2>/dev/null; done"
    # A buffer far larger than the caches cleared again and again.
    load "$LOAD_CORES" 'dd if=/dev/zero of=/dev/null bs=256M 2>/dev/null'
fi
echo "suite on cores $CORES with $ncores busy loops; load on cores ${LOAD_CORES:-(none)}"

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
