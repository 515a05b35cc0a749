# Sourced by the benchmark scripts. Needs `work` (a scratch folder) and
# `repeat` (the number of runs).
#
# best_time CMD [ARGS...]: runs CMD `repeat` times and prints the best CPU time
# (user + sys, in seconds). The last run's standard output is left in
# $work/out. Anything on standard error is shown and ends the benchmark: a run
# that complains is not measured.
best_time() {
    local best="" t i
    for ((i = 0; i < repeat; i++)); do
        t=$( { TIMEFORMAT='%U %S'; time "$@" > "$work/out" 2> "$work/err"; } 2>&1 | awk '{ print $1 + $2 }')
        if [[ -s "$work/err" ]]; then cat "$work/err" >&2; exit 1; fi
        if [[ -z "$best" ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}
