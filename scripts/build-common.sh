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

phase_started=${phase_started:-0}
phase_start() {
  phase_started=$(date +%s)
}
# phase_end NAME: prints how long the phase took.
phase_end() {
  echo "== $1: $(( $(date +%s) - phase_started )) s"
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
