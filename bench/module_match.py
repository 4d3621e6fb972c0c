#!/usr/bin/env python3
"""Recall and precision of module cutting on a real tree, against the
functions that tree-sitter's grammars find (bench/lister/list_functions.js;
its opening comment says what it lists, per language, and what it counts
apart). Covers C (.c, .h), C++ (.cpp, .cc, .cxx, .hpp), Java, C#,
JavaScript (.js), TypeScript (.ts), Python and shell (.sh).

Usage: module_match.py STEPBENCH DIR [--list] [--list-out] [--functions FILE] [--records FILE]

STEPBENCH names the program's stage folder through one of its files (such as
build/stage/stepbench): the program beside it (mirtolumo) counts DIR by
module in an unattended run with the settings file beside it ([LCNTKND] 1)
and saves the tag report, "path(start line) : module name", which gives
each module record its head's line. The lister runs with node
(LISTER_MODULES as for it). --functions and --records read a lister output
or a tag report saved before instead of running them.

A module record counts unless it is "Out of module" or a class record (a
name headed "class", "interface", "enum", "struct", "record" or
"namespace" and a blank and a name: "class Foo"; a record named "class"
alone, as for an object key "class:", or "record" is counted, but in a C or
C++ file, where "struct" or "class" alone names an anonymous struct). A function and a module of the same file are paired when
the module's start line S and the line L of the function's name satisfy
S <= L <= S + 5 (a head over several lines: a result type, a template or
an attribute line above the name) and their names agree. Names agree
when the module's head (its name before the first "(", without "*" and
"&", blanks not compared) is the function's name, its last part ("A::h"
or "h" of "A::h"; "GetEnumerator" of "IEnumerable.GetEnumerator"; "==" of
the C# "operator =="), or its last word ("bool" of "operator bool"), or
when the head holds that last part as a whole word ("function f(path)",
"exports.f = function(val)") and is no class head; a name that is no word
("app[method]", an object key "text/plain") agrees with a head that holds
it. A function the lister
names "(anonymous)" or "(arrow)" agrees with any module head. Each
function and each module is paired once at most, nearest lines first.

Per extension and in all it prints: functions (the lister's, but those of
an "out:" kind), cut (of those paired with a module), recall = cut /
functions; modules (the program's module records), real (of those paired
with any listed function, "out:" kinds included: a callback cut as a module
is still a function), precision = real / modules; and "out" (the listed
functions of "out:" kinds) with how many of them were cut. Files that the
program did not count (no record) are left out. --list names every
disagreement: "file:line: name (missed)" for a function that no module
took, "file:line: module NAME (not a function)" for a module that no listed
function took (", a block" added for a macro block). --list-out names, with
them, the listed items of "out:" kinds: "file:line: name (KIND, cut)" or
"(KIND, not cut)".
"""
import argparse
import collections
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LISTER = os.path.join(HERE, "lister", "list_functions.js")
TOLERANCE = 5
# Listed kinds that are no functions: a module cut for one counts against
# precision.
NOT_FUNCTIONS = {"out:block"}
TYPE_HEAD = re.compile(r"^(?:[\w\s]*\s)?(?:class|interface|enum|struct|record|namespace)\s+[^\s(]")
# In these files a record named "struct" or "class" alone is the class record
# of an anonymous struct ("static const struct {").
C_FAMILY = {"c", "h", "cpp", "cc", "cxx", "hpp", "hh", "hxx"}
TAG_LINE = re.compile(r"^(.*)\((\d+)\) : (.*)$")


def plain(text):
    return "".join(text.split())


def run_program(stepbench, root):
    """The tag report of an unattended count by module of root, as text."""
    stage = os.path.dirname(os.path.abspath(stepbench))
    program = os.path.join(stage, "mirtolumo")
    settings = os.path.join(stage, "duzizavi.dat")
    if not os.path.exists(program) or not os.path.exists(settings):
        sys.exit("%s or %s is missing: build every target of the stage folder" % (program, settings))
    work = tempfile.mkdtemp(prefix="module_match.")
    try:
        with open(settings, "rb") as f:
            lines = f.read().split(b"\r\n")
        for i, line in enumerate(lines[:-1]):
            if line == b"[LCNTKND]":
                lines[i + 1] = b"1"
        with open(os.path.join(work, "settings.dat"), "wb") as f:
            f.write(b"\r\n".join(lines))
        out = os.path.join(work, "out")
        os.mkdir(out)
        os.mkdir(os.path.join(work, "home"))
        lmc = os.path.join(work, "run.lmc")
        with open(lmc, "w", newline="") as f:
            f.write("[SYSPATH]\r\n%s\r\n[AFTPATH]\r\n%s\r\n[EXEMODE]\r\n2\r\n[RSLMODE]\r\n3\r\n[RSLNAME]\r\ntags\r\n"
                    "[RSLPATH]\r\n%s\r\n[MSGMODE]\r\n1\r\n" % (os.path.join(work, "settings.dat"), root, out))
        env = dict(os.environ, HOME=os.path.join(work, "home"), QT_QPA_PLATFORM="offscreen",
                   XDG_CONFIG_HOME=os.path.join(work, "home", ".config"))
        env.pop("DISPLAY", None)
        run = subprocess.run([program, "/ns", "/ml", "/a" + lmc], env=env, capture_output=True, text=True,
                             errors="replace")
        tags = glob.glob(os.path.join(out, "*.tag"))
        if not tags:
            sys.exit("the program saved no tag report (exit %d): %s" % (run.returncode, run.stderr.strip()))
        if run.returncode != 0:
            sys.stderr.write("the program exited %d: %s\n" % (run.returncode, run.stderr.strip()))
        with open(tags[0], "rb") as f:
            return f.read().decode("cp932", errors="replace")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def read_records(text, root):
    """Per relative path: [(start line, name)] of every record, in order."""
    records = collections.defaultdict(list)
    prefixes = [os.path.abspath(root).rstrip("/") + "/", os.path.realpath(root).rstrip("/") + "/"]
    for line in text.splitlines():
        m = TAG_LINE.match(line)
        if not m:
            continue
        full = m.group(1)
        rel = next((full[len(p):] for p in prefixes if full.startswith(p)), full)
        records[rel].append((int(m.group(2)), m.group(3)))
    return records


def read_functions(text):
    """Per relative path: [(line, kind, name, scope)]."""
    functions = collections.defaultdict(list)
    for line in text.splitlines():
        fields = line.split("\t")
        if len(fields) >= 4:
            functions[fields[0]].append((int(fields[1]), fields[2], fields[3], fields[4] if len(fields) > 4 else ""))
    return functions


def family(path):
    return os.path.splitext(path)[1] or "(none)"


def head_of(module):
    return plain(module.split("(", 1)[0]).lstrip("*&")


def agrees(name, module):
    if name in ("(anonymous)", "(arrow)"):
        return True
    head = head_of(module)
    whole = plain(name)
    last = re.split(r"::|\.", name.strip())[-1].strip()
    if last.startswith("operator ") and not re.search(r"\w$", last.split(" ", 1)[1][:1] or "x"):
        short = last.split(" ", 1)[1].strip()  # a C# operator: "=="
    else:
        short = last
    words = re.findall(r"[\w$]+", name)
    candidates = {whole, plain(last), plain(short)}
    if last.startswith("operator "):
        candidates.add(plain(last.split(" ", 1)[1]))  # a conversion: "operator bool" named "bool"
    if head in candidates or head.endswith("::" + plain(last)) or (words and head.rstrip("*&") == words[-1]):
        return True
    if TYPE_HEAD.match(module):
        return False
    if not re.match(r"^[\w$]+$", short):  # "app[method]", a key "text/plain"
        return len(whole) > 0 and whole in plain(module.split("(", 1)[0] if "(" in module else module)
    return re.search(r"(?<![\w$])%s(?![\w$])" % re.escape(short), module.split("(", 1)[0]) is not None


def pair(functions, modules):
    """Pairs (function index, module index), nearest lines first."""
    candidates = []
    for i, (line, kind, name, _) in enumerate(functions):
        for j, (start, module) in enumerate(modules):
            if start <= line <= start + TOLERANCE and agrees(name, module):
                candidates.append((line - start, kind.startswith("out:"), i, j))
    candidates.sort()
    took_f, took_m = set(), set()
    pairs = []
    for _, _, i, j in candidates:
        if i not in took_f and j not in took_m:
            took_f.add(i)
            took_m.add(j)
            pairs.append((i, j))
    return pairs


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("\n\n")[1])
    parser.add_argument("stepbench")
    parser.add_argument("root")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--list-out", action="store_true")
    parser.add_argument("--functions")
    parser.add_argument("--records")
    options = parser.parse_args()
    root = options.root
    if options.functions:
        with open(options.functions, encoding="utf-8", errors="replace") as f:
            listed = f.read()
    else:
        run = subprocess.run(["node", LISTER, root], capture_output=True, text=True, errors="replace")
        if run.returncode != 0:
            sys.exit("the lister failed: " + run.stderr.strip())
        sys.stderr.write(run.stderr)
        listed = run.stdout
    if options.records:
        with open(options.records, "rb") as f:
            tags = f.read().decode("cp932", errors="replace")
    else:
        tags = run_program(options.stepbench, root)
    functions = read_functions(listed)
    records = read_records(tags, root)

    figures = collections.defaultdict(collections.Counter)
    disagreements = []
    for path in sorted(records):
        modules = [(s, n) for s, n in records[path] if n != "Out of module" and not TYPE_HEAD.match(n) and
                   not (n in ("struct", "class", "union") and path.rsplit(".", 1)[-1] in C_FAMILY)]
        wanted = functions.get(path, [])
        pairs = pair(wanted, modules)
        paired_f = {i for i, _ in pairs}
        paired_m = {j for _, j in pairs}
        for where in (family(path), "all"):
            f = figures[where]
            f["functions"] += sum(1 for _, k, _, _ in wanted if not k.startswith("out:"))
            f["cut"] += sum(1 for i in paired_f if not wanted[i][1].startswith("out:"))
            f["out"] += sum(1 for _, k, _, _ in wanted if k.startswith("out:"))
            f["out_cut"] += sum(1 for i in paired_f if wanted[i][1].startswith("out:"))
            f["modules"] += len(modules)
            f["real"] += sum(1 for i, _ in pairs if wanted[i][1] not in NOT_FUNCTIONS)
            f["blocks"] += sum(1 for i, _ in pairs if wanted[i][1] in NOT_FUNCTIONS)
        for i, (line, kind, name, scope) in enumerate(wanted):
            if i not in paired_f and not kind.startswith("out:"):
                disagreements.append((path, line, "%s:%d: %s (missed)" % (path, line, name)))
            elif kind.startswith("out:") and options.list_out:
                disagreements.append((path, line, "%s:%d: %s (%s, %s)" % (
                    path, line, name, kind, "cut" if i in paired_f else "not cut")))
        blocks = {j for i, j in pairs if wanted[i][1] in NOT_FUNCTIONS}
        for j, (start, name) in enumerate(modules):
            if j not in paired_m or j in blocks:
                disagreements.append((path, start, "%s:%d: module %s (not a function%s)" % (
                    path, start, name, ", a block" if j in blocks else "")))
    for where in sorted(figures, key=lambda w: (w == "all", w)):
        f = figures[where]
        if where != "all" and not (f["functions"] or f["modules"] or f["out"]):
            continue  # a language the definitions cut nothing of, with no function listed
        print("%-6s functions=%d cut=%d recall=%s modules=%d real=%d precision=%s out=%d out_cut=%d blocks=%d" % (
            where, f["functions"], f["cut"], ratio(f["cut"], f["functions"]), f["modules"], f["real"],
            ratio(f["real"], f["modules"]), f["out"], f["out_cut"], f["blocks"]))
    if options.list or options.list_out:
        for _, _, text in sorted(disagreements):
            print(text)
    return 0


def ratio(a, b):
    return "%.4f" % (a / b) if b else "-"


if __name__ == "__main__":
    sys.exit(main())
