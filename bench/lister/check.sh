#!/bin/sh
# Checks the lister against its fixtures (one small file per language, with
# the shapes its opening comment names) and module_match.py's name agreement
# against a table of module names. Prints the differences; exit 1 on any.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
status=0
node "$here/list_functions.js" "$here/fixtures" | diff -u "$here/fixtures.expected" - || status=1
python3 - "$here/.." <<'PY' || status=1
import sys
sys.path.insert(0, sys.argv[1])
from module_match import agrees
cases = [  # function name, module name, agree
    ("A::h", "A::h", True), ("get", "get", True), ("n::A2::h", "A2::h", True),
    ("A::operator bool", "bool", True), ("operator const wchar_t*", "wchar_t*", True), ("operator==", "operator ==", True),
    ("operator ==", "==", True), ("System.IDisposable.Dispose", "System.IDisposable.Dispose", True),
    ("exports.f", "exports.f = function (val)", True), ("g", "const g = async (a) =>", True),
    ("m-2", "'m-2': function ()", True), ("app[method]", "app[method] = function (path)", True),
    ("record", "record", True), ("(arrow)", "anything", True), ("foo", "*foo", True),
    ("Select", "TResult>", False), ("from_json_impl", "JSON_HEDLEY_NON_NULL", False),
    ("f", "class f", False), ("transformOn", ") =>", False), ("get", "getter", False),
]
bad = [c for c in cases if agrees(c[0], c[1]) != c[2]]
for c in bad:
    print("agrees(%r, %r) is not %s" % c)
sys.exit(1 if bad else 0)
PY
exit $status
