#!/usr/bin/env bash
# The layering check against small planted trees: each wrong include is named by file and line, and
# the engine's include root alone does not find a game header, so the compiler refuses it too.
# Usage: CheckLayersTest.sh CHECK_SCRIPT COMPILER ENGINE_INCLUDE_ROOT
set -uo pipefail
check=$1 cxx=$2 engine_root=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# case: expected (pass|fail), file, content, text the report must contain
cases=(
  "pass|engine/core/A.h|#include \"engine/core/B.h\"|"
  "pass|game/G.cpp|#include \"packages/vcam/V.h\"|"
  "pass|engine/nav/NavImpl.h|#include <DetourNavMesh.h>|"
  "fail|engine/store/Store.cpp|#include \"game/play/GameManager.h\"|engine/store/Store.cpp:2: engine/ includes \"game/play/GameManager.h\""
  "fail|engine/core/C.h|#include \"packages/tween/Tween.h\"|engine/core/C.h:2:"
  "fail|engine/core/D.h|#  include \"app/Options.h\"|engine/core/D.h:2:"
  "fail|packages/vcam/V.cpp|#include \"game/GameSetup.h\"|packages/vcam/V.cpp:2: packages/ includes"
  "fail|packages/vcam/W.h|#include \"app/Autopilot.h\"|packages/vcam/W.h:2:"
  "fail|game/H.cpp|#include \"../engine/core/A.h\"|game/H.cpp:2: relative include"
  "fail|engine/physics/Body.h|#include <btBulletDynamicsCommon.h>|engine/physics/Body.h, which carries <btBulletDynamicsCommon.h>"
  "fail|engine/store/Db.h|#include <sqlite3.h>|engine/store/Db.h, which carries <sqlite3.h>"
  "fail|engine/render/Gl.h|#include <epoxy/gl.h>|engine/render/Gl.h, which carries <epoxy/gl.h>"
  "fail|engine/render/Ui.h|#include <imgui.h>|engine/render/Ui.h, which carries <imgui.h>"
  "fail|engine/render/Win.h|#include <SDL.h>|engine/render/Win.h, which carries <SDL.h>"
  "fail|packages/minimap/M.cpp|#include <Recast.h>|packages/minimap/M.cpp:2: includes <Recast.h>"
)

for c in "${cases[@]}"; do
  IFS='|' read -r expected file content report <<<"$c"
  tree="$tmp/tree"
  rm -rf "$tree"
  mkdir -p "$tree/engine/core" "$tree/engine/nav" "$tree/engine/ui"
  printf '// Fixture.\n#pragma once\n' >"$tree/engine/core/B.h"
  # A wrapped header is fine inside its module; a user elsewhere makes it a leak.
  printf '// Fixture.\n#include "engine/nav/NavImpl.h"\n' >"$tree/engine/nav/NavMesh.cpp"
  mkdir -p "$tree/$(dirname "$file")"
  printf '// Planted.\n%s\n' "$content" >"$tree/$file"
  case $file in
    engine/physics/* | engine/store/* | engine/render/*)
      printf '// User.\n#include "%s"\n' "$file" >"$tree/engine/ui/User.cpp" ;;
  esac
  out=$("$check" "$tree" 2>&1)
  rc=$?
  if [ "$expected" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL: $file with '$content' was refused: $out"; failures=$((failures + 1))
  elif [ "$expected" = fail ] && { [ $rc -eq 0 ] || [[ "$out" != *"$report"* ]]; }; then
    echo "FAIL: $file with '$content' gave rc=$rc, want a report containing '$report', got: $out"
    failures=$((failures + 1))
  fi
done

# The tree itself wraps headers inside a module and its tests: a wrapped header used by its own
# module and tests is not a leak.
rm -rf "$tmp/tree" && mkdir -p "$tmp/tree/engine/nav" "$tmp/tree/tests/engine/nav"
printf '#include <DetourNavMesh.h>\n' >"$tmp/tree/engine/nav/NavImpl.h"
printf '#include "engine/nav/NavImpl.h"\n' >"$tmp/tree/engine/nav/Builder.cpp"
printf '#include "engine/nav/NavImpl.h"\n' >"$tmp/tree/tests/engine/nav/T.cpp"
"$check" "$tmp/tree" >/dev/null || { echo "FAIL: a wrapped header used by its own module was refused"; failures=$((failures + 1)); }
# ...but one more hop out of the module through another header is.
printf '#include "engine/nav/NavImpl.h"\n' >"$tmp/tree/engine/nav/Public.h"
mkdir -p "$tmp/tree/game" && printf '#include "engine/nav/Public.h"\n' >"$tmp/tree/game/G.cpp"
out=$("$check" "$tmp/tree" 2>&1) && { echo "FAIL: a leak through a second header passed"; failures=$((failures + 1)); }
[[ "$out" == *"game/G.cpp:1: includes engine/nav/Public.h, which carries <DetourNavMesh.h> through engine/nav/NavImpl.h"* ]] ||
  { echo "FAIL: leak report was: $out"; failures=$((failures + 1)); }

# The build's own guard: with the engine's include root only, a game header is not found.
printf '#include "game/GameSetup.h"\nint main() {}\n' >"$tmp/planted.cpp"
out=$("$cxx" -std=c++20 -fsyntax-only -I "$engine_root" "$tmp/planted.cpp" 2>&1) &&
  { echo "FAIL: the engine root resolves a game header"; failures=$((failures + 1)); }
[[ "$out" == *"game/GameSetup.h"* ]] || { echo "FAIL: compiler said: $out"; failures=$((failures + 1)); }
printf '#include "engine/core/Engine.h"\nint main() {}\n' >"$tmp/fine.cpp"
"$cxx" -std=c++20 -fsyntax-only -I "$engine_root" "$tmp/fine.cpp" >/dev/null 2>&1 ||
  { echo "FAIL: the engine root does not resolve an engine header"; failures=$((failures + 1)); }

[ $failures -eq 0 ] && echo "check-layers: all cases behave" || exit 1
