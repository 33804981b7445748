#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The AppStream metadata validates (without the network, which would fetch the screenshots), and
# its newest release is the program's version, so that a new version cannot ship old metadata.
# Usage: AppStreamTest.sh APPSTREAMCLI METAINFO VERSION
set -u
appstreamcli=$1
metainfo=$2
version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

log=$("$appstreamcli" validate --no-net --explain "$metainfo" 2>&1) || fail "appstreamcli validate: $log"
newest=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[[ "$newest" == "$version" ]] || fail "the newest release in $metainfo is \"$newest\", the program is $version"
echo "ok"
