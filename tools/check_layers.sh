#!/usr/bin/env bash
# Checks that every static library uses only symbols defined in itself or in the libraries below it.
# Usage: tools/check_layers.sh [--plugins DIR] NAME=LIB.a [+NAME=LIB.a] NAME=LIB.a ...
#   Libraries come in layer order, lowest first. A leading "+" puts a library on the same layer as
#   the one before it; libraries on one layer count as above each other, so neither may use the other.
#   --plugins DIR also checks that no plug-in source includes a header of the host's upper layers.
# Prints each offending use, demangled, and exits 1; exits 0 when the layers hold.
set -uo pipefail

plugins=
names=() libs=() levels=()
level=-1
while [ $# -gt 0 ]; do
  case $1 in
    --plugins) plugins=$2; shift 2; continue ;;
    +*=*) arg=${1#+} ;;
    *=*) arg=$1; level=$((level + 1)) ;;
    *) echo "check_layers: bad argument '$1'" >&2; exit 2 ;;
  esac
  [ $level -ge 0 ] || { echo "check_layers: '$1' has no layer below it to join" >&2; exit 2; }
  names+=("${arg%%=*}") libs+=("${arg#*=}") levels+=("$level")
  shift
done
[ ${#names[@]} -gt 0 ] || { echo "usage: $0 [--plugins DIR] NAME=LIB.a [+NAME=LIB.a]..." >&2; exit 2; }

for tool in nm c++filt; do
  command -v $tool >/dev/null || { echo "check_layers: $tool not found (binutils)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Global symbols each library defines (weak ones too: an inline copy satisfies its own users) and
# the ones it leaves undefined.
for i in "${!names[@]}"; do
  lib=${libs[$i]}
  [ -f "$lib" ] || { echo "check_layers: ${names[$i]}: no library at $lib" >&2; exit 2; }
  nm -g --defined-only --format=posix "$lib" 2>/dev/null | awk 'NF >= 2 && $1 !~ /:$/ {print $1}' |
    sort -u >"$work/def.$i"
  nm -g --undefined-only --format=posix "$lib" 2>/dev/null | awk 'NF >= 2 && $2 == "U" {print $1}' |
    sort -u >"$work/undef.$i"
done

failed=0
for i in "${!names[@]}"; do
  # Everything this library may use: its own definitions and those of every lower layer.
  : >"$work/below"
  : >"$work/above"
  for j in "${!names[@]}"; do
    if [ "$j" = "$i" ] || [ "${levels[$j]}" -lt "${levels[$i]}" ]; then
      cat "$work/def.$j" >>"$work/below"
    else
      cat "$work/def.$j" >>"$work/above"
    fi
  done
  sort -u -o "$work/below" "$work/below"
  sort -u -o "$work/above" "$work/above"
  comm -23 "$work/undef.$i" "$work/below" | comm -12 - "$work/above" >"$work/bad"
  if [ -s "$work/bad" ]; then
    failed=1
    echo "${names[$i]} uses $(wc -l <"$work/bad") symbol(s) that only a library above it defines:"
    while read -r sym; do
      owners=()
      for j in "${!names[@]}"; do
        grep -qxF -- "$sym" "$work/def.$j" && owners+=("${names[$j]}")
      done
      printf '  %s  [%s]\n' "$(c++filt -- "$sym")" "${owners[*]}"
    done <"$work/bad"
  fi
done

if [ -n "$plugins" ]; then
  hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*"(app|links|results|program|fulledition)/' "$plugins" || true)
  if [ -n "$hits" ]; then
    failed=1
    echo "plug-in sources include headers of the host's upper layers:"
    echo "$hits" | sed 's/^/  /'
  fi
fi

[ $failed -eq 0 ] && echo "layers hold: ${names[*]}"
exit $failed
