#!/bin/bash
# Runs every fuzz target built in the given folder (build-fuzz) for
# FUZZ_SECONDS over its corpus there, seeded from fuzz/seeds; FUZZ_JOBS
# targets at a time (default: one per core). Each target writes
# <folder>/<target>.log and prints its summary lines in one piece when it
# ends. Exits non-zero when any target reports a finding.
set -u
dir=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}

# The longest input a target is given. Where the code reads an input line
# by line or key by key, a longer input repeats what shorter ones reach
# and only makes every run slower; where a limit of the code lies above
# libFuzzer's 4,096 bytes, the length reaches past it.
options() {
  case $1 in
    # Settings texts: each rule of sections and keys shows within a dozen
    # short lines. Every run walks the text several times (the reads checked
    # against the index, a write and its check, each category section), so
    # a longer text only repeats the rules at a higher cost. The listing's
    # 8,192 characters lie beyond any input libFuzzer gives.
    fuzz_ini_reader | fuzz_ini_write | fuzz_category_settings) echo -max_len=256 ;;
    # Catalogues: numbered lines, each on its own, with no limit of their
    # own; every rule (a number's forms, the first line naming it winning,
    # an empty text, the table growing past 64 lines of "n=") shows within
    # 256 bytes, and longer inputs only repeat lines at a higher cost.
    fuzz_catalogue_reader) echo -max_len=256 ;;
    # The line cap under test is at most 256 bytes but for the real one.
    fuzz_line_splitter) echo -max_len=1024 ;;
    # [Senders] is read into a buffer of 512 bytes there (the loader's rules
    # are the same for any size; the program's 4,096 is for the unit
    # tests): twice that holds a section cut at the buffer with other
    # sections around it, or 100 entries and more. Longer texts only repeat
    # lines at a higher cost.
    fuzz_senders) echo -max_len=1024 ;;
    # Templates are read placeholder by placeholder; a width reaches its
    # cap of 32,767 within five digits.
    fuzz_popup_template) echo -max_len=1024 ;;
    # Date and time patterns are read code by code.
    fuzz_datetime_format) echo -max_len=256 ;;
    # Names in a folder are at most 255 bytes, the patterns the program's
    # own; the match of a long text against itself costs its square.
    fuzz_wildcard) echo -max_len=512 ;;
  esac
}

# The sanitizers' bookkeeping per allocation, for the fuzz runs only. A run
# makes dozens of short-lived allocations: a 16 MB quarantine of freed
# memory (default 256 MB) still holds the frees of the last thousands of
# runs, so a use after free of anything freed in the same run is caught as
# before, while the allocator's memory stays in cache; 8 frames of the
# allocating and freeing stack (default 30) name the code at fault and cost
# a shorter walk per allocation. Options given by the caller come last and
# win.
export ASAN_OPTIONS="quarantine_size_mb=16:malloc_context_size=8${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

run() {
  local target=$1 name status=0
  name=$(basename "$target")
  mkdir -p "$dir/corpus-$name"
  if [ -d "fuzz/seeds/$name" ]; then cp -n "fuzz/seeds/$name"/* "$dir/corpus-$name/" 2>/dev/null; fi
  # Each corpus has a single writer, so it is never read again for inputs
  # another process added (by default every second: a listing of thousands
  # of files that only slows the runs).
  # shellcheck disable=SC2046 # the options are separate words
  "$target" $(options "$name") -max_total_time="$seconds" -print_final_stats=1 -reload=0 \
    -artifact_prefix="$dir/$name-" "$dir/corpus-$name" >"$dir/$name.log" 2>&1 || status=1
  printf '== %s (%s s)\n%s\n' "$name" "$seconds" \
    "$(grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec|SUMMARY|ERROR' \
      "$dir/$name.log")"
  return $status
}

status=0
running=0
for target in "$dir"/fuzz_*; do
  # Only the targets, not their logs or what they found.
  [[ $(basename "$target") =~ ^fuzz_[a-z_]+$ && -x $target ]] || continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
