# Sourced by the layers that run node's test runner with the TAP reporter.
# node_test_summary <log> <exit code>: prints "N passed, N failed" from the runner's closing lines and
# returns non-zero on any failure, on a runner that did not finish, or on a non-zero exit without a failed test.
node_test_summary() {
    local log="$1" rc="$2" pass fail
    pass=$(grep -E '^# pass [0-9]+$' "$log" | tail -1 | awk '{print $3}')
    fail=$(grep -E '^# fail [0-9]+$' "$log" | tail -1 | awk '{print $3}')
    if [ -z "$pass" ] || [ -z "$fail" ]; then
        echo "the test runner did not finish (exit $rc)"
        echo "${pass:-0} passed, $(( ${fail:-0} + 1 )) failed"
        return 1
    fi
    if [ "$rc" -ne 0 ] && [ "$fail" -eq 0 ]; then
        echo "the test runner exited $rc without a failed test"
        fail=1
    fi
    echo "$pass passed, $fail failed"
    [ "$fail" -eq 0 ]
}
