#!/usr/bin/env bash
# The scripts refuse what they cannot use before they set anything up or build: each case is a
# command line (in shell quoting), the status it must end with and the start of its first line of
# output. Help goes to standard output alone and holds no line of the script's code; a refusal
# goes to standard error alone.
#   script_arguments.sh REPOSITORY
set -uo pipefail
root=$1
cases=(
  "2|scripts/play a.show b.show|scripts/play: one show at most, not 2: a.show b.show"
  "2|scripts/play --fullscreen|scripts/play: unknown option --fullscreen"
  "2|scripts/play ''|scripts/play: the show's name is empty"
  "1|scripts/play /nonexistent/holiday.show|scripts/play: the show /nonexistent/holiday.show does not exist"
  "1|scripts/play -- /nonexistent/-holiday.show|scripts/play: the show /nonexistent/-holiday.show does not exist"
  "1|scripts/play /|scripts/play: the show / is not a file"
  "0|scripts/play --help|Plays a show full-screen"
  "0|scripts/play --help x|Plays a show full-screen"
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
  "0|scripts/format --help|usage: scripts/format [--check]"
  "0|scripts/test --help|Sets the machine up"
  "0|scripts/test -R mkshow -h|Sets the machine up"
  "2|scripts/format --check --fix|scripts/format: unknown argument --fix"
  "0|scripts/check-includes --help|Checks that every C++ source compiles"
  "2|scripts/check-includes|scripts/check-includes: BUILD is missing"
  "2|scripts/check-includes build --jobs x|scripts/check-includes: --jobs needs a whole number"
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r status command start <<<"$c"
  eval "words=($command)"
  (cd "$root" && "${words[@]}" >"$work/out" 2>"$work/err" </dev/null)
  got=$?
  if [ "$status" = 0 ]; then shown=$work/out other=$work/err; else shown=$work/err other=$work/out; fi
  first=$(head -n 1 "$shown")
  problem=""
  if [ "$got" != "$status" ]; then
    problem="status $got (wanted $status)"
  elif [[ $first != "$start"* ]]; then
    problem="the first line does not start with \"$start\""
  elif [ -s "$other" ]; then
    problem="it wrote to standard $([ "$other" = "$work/err" ] && echo error || echo output) too"
  elif [ "$status" = 0 ] && grep -qE '^(set -|[a-z_]+\(\) \{|cd )' "$shown"; then
    problem="its help holds a line of its code"
  fi
  if [ -n "$problem" ]; then
    echo "FAILED: $command: $problem; standard output:"
    cat "$work/out"
    echo "standard error:"
    cat "$work/err"
    failed=$((failed + 1))
  fi
done
echo "$(( ${#cases[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
