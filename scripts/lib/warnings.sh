# The warnings switch of every script that configures a build: in CI (CI set) warnings are errors.
# shellcheck shell=bash disable=SC2034  # read by the scripts that source it
if [ -n "${CI:-}" ]; then
  vok_warnings_as_errors=ON
else
  vok_warnings_as_errors=OFF
fi
