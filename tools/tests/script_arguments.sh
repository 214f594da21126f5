#!/usr/bin/env bash
# The scripts refuse what they cannot use before they set anything up or build: each case is a
# command line, the status it must end with and the start of its first line of output.
#   script_arguments.sh REPOSITORY
set -uo pipefail
root=$1
cases=(
  "2|scripts/play a.show b.show|scripts/play: one show at most, not 2: a.show b.show"
  "2|scripts/play --fullscreen|scripts/play: unknown option --fullscreen"
  "1|scripts/play /nonexistent/holiday.show|scripts/play: the show /nonexistent/holiday.show does not exist"
  "1|scripts/play /|scripts/play: the show / is not a file"
  "0|scripts/play --help|Plays a show full-screen"
  "2|scripts/soak --minutes|scripts/soak: --minutes needs a value"
  "2|scripts/soak --minutes abc|scripts/soak: --minutes needs a whole number from 2 to 100000, not \"abc\""
  "2|scripts/soak --every 0|scripts/soak: --every needs a whole number from 1 to 3600, not \"0\""
  "2|scripts/soak --minutes 8 --warmup 8|scripts/soak: a run of 8 minutes leaves 0 seconds after its warm-up"
  "2|scripts/soak --slides|scripts/soak: --slides needs a value"
  "0|scripts/soak --help|Plays a long show"
  "2|scripts/fuzz --time|scripts/fuzz: --time needs a value"
  "2|scripts/fuzz --time 1x|scripts/fuzz: --time needs a whole number from 1 to 100000000, not \"1x\""
  "2|scripts/fuzz --jobs 0|scripts/fuzz: --jobs needs a whole number from 1 to 1024, not \"0\""
  "2|scripts/fuzz nosuch|scripts/fuzz: no target nosuch"
  "0|scripts/fuzz --help|Fuzzes every reader of outside input"
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r status command start <<<"$c"
  read -ra words <<<"$command"
  output=$(cd "$root" && "${words[@]}" 2>&1 </dev/null)
  got=$?
  if [ "$got" != "$status" ] || [[ ${output%%$'\n'*} != "$start"* ]]; then
    echo "FAILED: $command: status $got (wanted $status), output:"
    echo "$output"
    failed=$((failed + 1))
  fi
done
echo "$(( ${#cases[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
