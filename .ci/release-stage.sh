# shellcheck shell=bash
stage_release-files() { echo "placeholder"; }
