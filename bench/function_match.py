#!/usr/bin/env python3
"""How many of a tree's C and C++ functions the shipped definitions cut as
modules of their own name.

Usage: function_match.py STEPBENCH DIR [--list]

The independent listing is universal-ctags' (a tag generator: function
definitions, kind f, of every .c, .cpp, .cc and .cxx file). The modules are
those of `STEPBENCH count DIR --module --csv`. A function matches when its
file has a module of the same name (a method's module is named with its
class, "Class::name", and matches the function "name" of that class; the
"*" or "&" of a result type written against the name is left out, and
blanks inside names are not compared: "operator ()"). Each
name is counted as often as it occurs in a file. Prints per extension and in
all: functions listed, matched, and the figure in percent, then the same for
the functions that stand outside every conditional-compilation block (#if,
#ifdef, #ifndef up to #endif): module cutting takes no head from a branch
that is not taken, and the shipped definitions define no macro names, so
the first figure also counts functions that are cut as code of a branch not
taken. --list also names the functions that were not matched.
"""
import collections
import os
import subprocess
import sys

EXTS = {".c": "C", ".cpp": "C++", ".cc": "C++", ".cxx": "C++"}


def ctags_functions(root):
    found = collections.defaultdict(collections.Counter)
    for folder, _, files in os.walk(root):
        for name in files:
            ext = os.path.splitext(name)[1]
            if ext not in EXTS:
                continue
            path = os.path.join(folder, name)
            out = subprocess.run(
                ["ctags", "-x", "--c-kinds=f", "--c++-kinds=f", "--language-force=" + EXTS[ext],
                 "--_xformat=%N\t%s\t%n", path],
                capture_output=True, text=True, errors="replace").stdout
            rel = os.path.relpath(path, root)
            guarded = conditional_lines(path)
            for line in out.splitlines():
                tag, scope, number = line.split("\t")
                found[rel][(plain((scope + "::" + tag) if scope else tag), int(number) in guarded)] += 1
    return found


def plain(name):
    """A name without blanks: "operator ()" and "operator()" are one name."""
    return "".join(name.split())


def conditional_lines(path):
    """The numbers of the lines inside a conditional-compilation block."""
    inside = set()
    depth = 0
    with open(path, "rb") as f:
        for number, raw in enumerate(f, 1):
            word = raw.strip().lstrip(b"#").strip().split(b" ")[0] if raw.strip().startswith(b"#") else b""
            if word in (b"if", b"ifdef", b"ifndef"):
                depth += 1
            elif word == b"endif" and depth > 0:
                depth -= 1
            if depth > 0:
                inside.add(number)
    return inside


def module_names(stepbench, root):
    out = subprocess.run([stepbench, "count", root, "--module", "--csv"], capture_output=True).stdout
    names = collections.defaultdict(collections.Counter)
    for raw in out.splitlines()[:-1]:
        # path,name,total,actual,comment,empty: the name may hold commas.
        fields = raw.split(b",")
        path, name = fields[0].decode("latin-1"), b",".join(fields[1:-4])
        # Kind 7 names a module by the last word before its parameter list:
        # the "*" of a pointer result written against the name stays with it.
        names[path][plain(name.decode("cp932", errors="replace").lstrip("*&"))] += 1
    return names


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    stepbench, root = sys.argv[1], sys.argv[2]
    functions = ctags_functions(root)
    modules = module_names(stepbench, root)
    listed = collections.Counter()
    matched = collections.Counter()
    missed = []
    for path, wanted in sorted(functions.items()):
        ext = os.path.splitext(path)[1]
        have = modules.get(path, collections.Counter()).copy()
        for (name, guarded), n in sorted(wanted.items(), key=lambda kv: kv[0][1]):
            short = name.rsplit("::", 1)[-1]
            hit = 0
            for key in (name, short):
                take = min(n - hit, have[key])
                have[key] -= take
                hit += take
            for where in (ext, "all") + (() if guarded else (ext + " unconditional", "all unconditional")):
                listed[where] += n
                matched[where] += hit
            if hit < n:
                missed.append("%s: %s%s" % (path, name, " (conditional)" if guarded else ""))
    for where in sorted(listed, key=lambda w: (w.startswith("all"), w)):
        print("%s functions=%d matched=%d figure=%.2f%%" % (where, listed[where], matched[where],
                                                           100.0 * matched[where] / listed[where]))
    if "--list" in sys.argv:
        print("\n".join(missed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
