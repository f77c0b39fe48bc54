#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted with the repository's .clang-format, naming each
# such file. `scripts/check_format.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
command -v clang-format >/dev/null || { echo "check_format: clang-format is not installed (scripts/install_deps.sh installs it)"; exit 1; }
mapfile -t files < <(find src tests bench fuzz -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
if [ "$mode" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf '%s: not formatted\n' "${bad[@]}"
  echo "${#bad[@]} file(s) differ from .clang-format; run scripts/check_format.sh --fix"
  exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
