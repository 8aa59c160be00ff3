#!/usr/bin/env bash
# Compiles and links every program the system shader package can select with
# glslangValidator (GLSL 330 core, OpenGL semantics), once as written and once
# with the clip fix-up the backend defines when the driver lacks clip control;
# and checks that every loop of every stage has a bound fixed at compile time.
# Usage: shaderpackValidateTest.sh SHADERPACK
set -u
tool=$1
command -v glslangValidator >/dev/null || { echo "glslangValidator missing (scripts/deps.sh installs glslang-tools)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" --dump "$work" || { echo "shaderpack --dump failed"; exit 1; }
count=0
failed=0
for vert in "$work"/*.vert; do
  frag=${vert%.vert}.frag
  name=$(basename "${vert%.vert}")
  for defines in "" "-DGW_CLIP_FIXUP=1"; do
    if ! out=$(glslangValidator $defines -l "$vert" "$frag" 2>&1); then
      echo "$name ${defines:-(no defines)}:"
      echo "$out"
      failed=$((failed + 1))
    fi
  done
  count=$((count + 1))
done
[[ $count -gt 0 ]] || { echo "no programs were dumped"; exit 1; }
if ! "$tool" --check-loops "$work"/*.vert "$work"/*.frag; then
  echo "a loop without a compile-time bound"
  failed=$((failed + 1))
fi
echo "$count programs, $failed failures"
[[ $failed -eq 0 ]]
