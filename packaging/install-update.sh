#!/bin/sh
# Installs a verified update of KELO DEVED and starts the program again.
# The program runs this with the downloaded package as its one argument,
# after it has checked the package's signature, and then ends. The system
# asks for the administrator's authorisation; nothing else needs input.
set -u
package="$1"
pkexec /usr/bin/apt-get install -y "$package"
status=$?
rm -f -- "$package"
# Started again whether or not the installation went through: the old
# version is still there when it did not.
setsid kelo-deved >/dev/null 2>&1 < /dev/null &
exit "$status"
