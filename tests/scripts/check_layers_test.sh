#!/usr/bin/env bash
# tests/scripts/check_layers_test.sh CASE: runs scripts/check-layers on a copy of src/ with one file added
# and checks that it passes or fails as the case says, naming the file and line of the wrong include.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
case_name="${1:?case}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/src" "$work/src"

# case: file to add, its text, and what the check must print ("" = the check passes).
case "$case_name" in
  TreeAsBuilt) file="" text="" expect="" ;;
  UpwardInclude)
    file=platform/upward.h text=$'#pragma once\n#include "audio/hal.h"\n' expect='platform/upward.h:2:' ;;
  SettingsIncludingAudio)
    file=settings/upward.cpp text=$'#include "audio/audio_device.h"\n' expect='settings/upward.cpp:1:' ;;
  ProductIncludingTheWorld)
    file=audio/peek.cpp text=$'#include "platform/sim/sim_world.h"\n' expect='audio/peek.cpp:1:' ;;
  PlatformHeaderIncludingTheWorld)
    file=platform/peek.h text=$'#pragma once\n#include "platform/sim/scenario.h"\n' expect='platform/peek.h:2:' ;;
  ReportIncludingTheWorld)
    file=shell/report_extra.cpp text=$'#include "platform/sim/sim_world.h"\n' expect='shell/report_extra.cpp:1:' ;;
  UnknownFolder)
    file=engine/odd.cpp text=$'#include "nowhere/x.h"\n' expect='engine/odd.cpp:1:' ;;
  ModelUsingQt)
    file=model/window.cpp text=$'#include <cstdint>\n#include <QWindow>\n' expect='model/window.cpp:2:' ;;
  DevicesIncludingSettings)
    file=ui/devices/upward.cpp text=$'#include "ui/devices/device_drag.h"\n#include "ui/settings/settings_navigation.h"\n'
    expect='ui/devices/upward.cpp:2:' ;;
  FolderWithoutRow)
    file=extra/a.h text=$'#pragma once\n' expect='extra/a.h:1:' ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac
if [ -n "$file" ]; then
  mkdir -p "$(dirname "$work/src/$file")"
  printf '%s' "$text" >"$work/src/$file"
fi

status=0
output="$("$root/scripts/check-layers" "$work/src" "$root/docs/architecture.md" 2>&1)" || status=$?
if [ -z "$expect" ]; then
  [ "$status" = 0 ] || { echo "expected a pass, got status $status:"; echo "$output"; exit 1; }
else
  [ "$status" = 1 ] || { echo "expected status 1, got $status:"; echo "$output"; exit 1; }
  grep -qF "$expect" <<<"$output" || { echo "expected a line with '$expect':"; echo "$output"; exit 1; }
  # Only the added file is wrong.
  [ "$(grep -cE ':[0-9]+: ' <<<"$output" || true)" = 1 ] || { echo "expected one finding:"; echo "$output"; exit 1; }
fi
echo "$case_name: ok"
