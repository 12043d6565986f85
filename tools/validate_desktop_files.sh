#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop entry, the AppStream metadata and the manual pages with the
# distribution's own validators. A validator that is not installed is passed over; when none
# is installed the run ends with status 77, which CTest counts as skipped.
# Usage: tools/validate_desktop_files.sh SOURCE-ROOT GENERATED-DIR (the metadata and manual
# pages as the build configured them, with the version filled in)
set -euo pipefail
root=${1:?usage: validate_desktop_files.sh SOURCE-ROOT GENERATED-DIR}
generated=${2:?usage: validate_desktop_files.sh SOURCE-ROOT GENERATED-DIR}
ran=0

if command -v desktop-file-validate >/dev/null 2>&1; then
  # It prints hints as well as errors; a hint or error fails the check.
  out=$(desktop-file-validate "$root/res/org.orvane.Orvane.desktop" 2>&1) || { echo "$out"; exit 1; }
  if [[ -n "$out" ]]; then echo "$out"; exit 1; fi
  echo "desktop-file-validate: res/org.orvane.Orvane.desktop is valid"
  ran=1
fi

if command -v appstreamcli >/dev/null 2>&1; then
  # --no-net: nothing is fetched; the addresses in the metadata are not visited.
  appstreamcli validate --no-net "$generated/org.orvane.Orvane.metainfo.xml"
  ran=1
fi

if command -v groff >/dev/null 2>&1; then
  # Every warning of the man macros and of troff itself counts.
  for page in "$generated"/man/*.1; do
    out=$(groff -k -man -ww -z -Tutf8 "$page" 2>&1)
    if [[ -n "$out" ]]; then echo "$out"; exit 1; fi
    echo "groff: ${page##*/} formats without warnings"
  done
  ran=1
fi

[[ $ran -eq 1 ]] || { echo "no validator is installed"; exit 77; }
