#!/usr/bin/env bash
# The gates of scripts/test stop on what they guard against and name the
# file and line: a misformatted line, a use after move, an unused variable.
# usage: gates_fail.sh SOURCE_DIR SCRATCH_DIR
set -u
root=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
# The project's settings, wherever the scratch folder is.
cp "$root/.clang-format" "$root/.clang-tidy" "$work/"
status=0

# expect_failure WHAT PATTERN... -- COMMAND...: COMMAND must fail and print
# every PATTERN.
expect_failure() {
  local what=$1 patterns=() out
  shift
  while [ "$1" != -- ]; do patterns+=("$1"); shift; done
  shift
  if out=$("$@" 2>&1); then
    echo "FAIL: $what: passed"; echo "$out"; status=1; return
  fi
  for p in "${patterns[@]}"; do
    if ! grep -qF -- "$p" <<<"$out"; then
      echo "FAIL: $what: no '$p' in:"; echo "$out"; status=1; return
    fi
  done
  echo "ok: $what"
}

printf 'int twice(int x) { return 2*x; }\n' >"$work/misformatted.cpp"
expect_failure "check-format on a misformatted line" "misformatted.cpp:1:" -- \
  "$root/scripts/check-format" "$work/misformatted.cpp"

cat >"$work/moved.cpp" <<'CPP'
#include <string>
#include <utility>

std::size_t sizeAfterMove(std::string s) {
  std::string t = std::move(s);
  return s.size() + t.size();
}
CPP
cat >"$work/unused.cpp" <<'CPP'
int answer() {
  int unused = 0;
  return 42;
}
CPP
printf '[{"directory": "%s", "file": "moved.cpp", "command": "c++ -std=c++20 -Wall -c moved.cpp"},
 {"directory": "%s", "file": "unused.cpp", "command": "c++ -std=c++20 -Wall -c unused.cpp"}]\n' \
  "$work" "$work" >"$work/compile_commands.json"
expect_failure "clang-tidy on a use after move and an unused variable" \
  "moved.cpp:6:" "bugprone-use-after-move" "unused.cpp:2:" "clang-diagnostic-unused-variable" -- \
  python3 "$root/scripts/tidy_files.py" "$work" "$work/moved.cpp" "$work/unused.cpp"
# A finding is not remembered as a pass: the second run stops again.
expect_failure "clang-tidy again on the same findings" "moved.cpp:6:" -- \
  python3 "$root/scripts/tidy_files.py" "$work" "$work/moved.cpp"
exit $status
