#!/bin/sh
# Stands in for the update installer in the test build. It records its
# arguments and a copy of the package it was given, then ends; the test reads
# both from $KELO_TEST_INSTALLER_RECORD.args and .package.
record="${KELO_TEST_INSTALLER_RECORD:?}"
printf '%s\n' "$@" > "$record.args.part"
cp -- "$1" "$record.package" 2>/dev/null
mv -- "$record.args.part" "$record.args"
