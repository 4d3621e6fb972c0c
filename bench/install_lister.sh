#!/bin/sh
# Installs the function lister's parser (web-tree-sitter) and the grammars it
# loads (each package ships its prebuilt .wasm) from the npm registry, at the
# versions that bench/lister/package.json pins, into DIR/node_modules
# (default: bench/lister, whose node_modules is not tracked), and checks that
# every grammar loads with that parser. No install script is run: nothing is
# compiled and nothing is fetched from elsewhere.
#
# Usage: sh bench/install_lister.sh [DIR]
# With a DIR other than the default, run the lister with
# LISTER_MODULES=DIR/node_modules.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:-$here/lister}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
if [ "$dir" != "$here/lister" ]; then
  cp "$here/lister/package.json" "$dir/package.json"
fi
npm install --prefix "$dir" --ignore-scripts --no-audit --no-fund --no-package-lock --loglevel=error
LISTER_MODULES="$dir/node_modules" node "$here/lister/list_functions.js" --check
