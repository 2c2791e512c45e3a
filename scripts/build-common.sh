# Sourced by the build scripts: jobs by the CPUs this process may use, the
# compiler cache, and a timer for each phase.

# nproc counts the CPUs of this process's affinity (taskset, a container's
# cpuset), not every core of the machine.
jobs=$(nproc)

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Compile lines name the sources relative to the checkout and the cache leaves
  # the build folder out of its keys, so that another clone of the same code, in
  # another folder, reuses what this one compiled.
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=true
fi

# generator_for DIR: the build tool for a build folder, in the array `generator`:
# Ninja where it is installed (it compiles a target's sources while the libraries
# it links are still being built, which keeps both cores of a small machine busy),
# except for a folder already set up for another tool.
generator_for() {
  generator=()
  if command -v ninja >/dev/null 2>&1; then
    if [ ! -f "$1/CMakeCache.txt" ] || grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$1/CMakeCache.txt"; then
      generator=(-G Ninja)
    fi
  fi
}

phase_started=${phase_started:-0}
phase_start() {
  phase_started=$(date +%s)
}
# phase_end NAME [STATUS]: prints how long the phase took, and that it failed
# when STATUS (an exit code) is not 0.
phase_end() {
  local took=$(( $(date +%s) - phase_started ))
  if [ "${2:-0}" -eq 0 ]; then
    echo "== $1: $took s"
  else
    echo "== $1: FAILED (exit $2) after $took s"
  fi
}
# run_phase NAME CMD...: runs CMD as one timed phase; its time line is printed
# whether it passes or fails, and its exit code is returned.
run_phase() {
  local name=$1 status=0
  shift
  phase_start
  "$@" || status=$?
  phase_end "$name" "$status"
  return "$status"
}

cache_zero() {
  if [ ${#launcher[@]} -gt 0 ]; then ccache --zero-stats >/dev/null; fi
}
# cache_report NAME: the compiler cache's hits since cache_zero.
cache_report() {
  if [ ${#launcher[@]} -eq 0 ]; then
    echo "== $1: no compiler cache (ccache is not installed)"
    return
  fi
  ccache --print-stats | awk -v name="$1" '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
    $1 == "cache_miss" { misses += $2 }
    END {
      total = hits + misses
      rate = total ? 100 * hits / total : 0
      printf "== %s: compiler cache hits %d of %d (%.1f%%)\n", name, hits, total, rate
    }'
}
