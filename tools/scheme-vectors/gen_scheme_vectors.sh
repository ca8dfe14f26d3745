#!/usr/bin/env bash
# Installs the reference colour library into a throw-away directory and writes the vectors.
set -euo pipefail
out="$(realpath -m "${1:?usage: gen_scheme_vectors.sh OUT.json}")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
npm init -y >/dev/null
npm install --silent @material/material-color-utilities@0.3.0
cp "$here/gen_scheme_vectors.mjs" .
node gen_scheme_vectors.mjs "$out"
