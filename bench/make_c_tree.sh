#!/bin/sh
# Gathers a large tree of real C sources from the headers that Debian's
# development packages install, for stepbench: about 900 files and 400,000
# lines. Usage: make_c_tree.sh TARGET_DIR
set -e
target=${1:?usage: make_c_tree.sh TARGET_DIR}
mkdir -p "$target"
for d in openssl valgrind tcl8.6 X11 GL freetype2 nss libxml2 xcb nspr llvm-c-14 ncursesw gnutls \
    xmlsec1 sound postgresql rdma; do
  if [ -d "/usr/include/$d" ]; then
    mkdir -p "$target/$d"
    (cd "/usr/include/$d" && find . -name '*.h' -type f | while read -r f; do
      mkdir -p "$target/$d/$(dirname "$f")"
      cp "$f" "$target/$d/$f"
    done)
  fi
done
find "$target" -name '*.h' | wc -l
find "$target" -name '*.h' -exec cat {} + | wc -l
