#!/usr/bin/env python3
"""How many of a tree's functions the shipped definitions cut as modules of
their own name: C and C++, and C#, Java, JavaScript, TypeScript and Python.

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

C# (.cs), Java (.java), JavaScript (.js), TypeScript (.ts, not .d.ts) and
Python (.py) are listed with ctags too: C# and Java methods and constructors
(kind m); JavaScript functions, methods, generators, getters and setters
(kinds f, m, g, G, S; an arrow function counts only when ctags tags it as a
function; ctags' "AnonymousFunction..." names are left out); TypeScript
functions, methods and generators (f, m, G); Python functions and class
members (f, m). A tag ctags gives twice for one line (a JavaScript function
both with and without its "exports" scope) is counted once. Not listed, but
counted apart:
  bodiless    a C#, Java, JavaScript or TypeScript function without a body
              (an abstract or interface method, an overload signature, a
              member of a function type);
  expression  one with an expression body and no block ("=> x;", a
              JavaScript arrow function "(a) => a + 1");
  primary     a C# primary constructor or a Java record's header,
              "class C(int x)", "record R(int x)", which ctags tags as a
              method;
  alias       a JavaScript or TypeScript name that ctags tags as a function
              but that is given no function there ("a.f = a.g", "a.f ="
              going on with "a.g = function (x) {", "a.x = true").
A module is compared by its head, the text of its name before the first "("
(a Java or C# method's module is named by the last word before its parameter
list, "make" or "Map<T>"; a JavaScript one by its head text,
"function f(path)", "exports.f = function(val)", "name(args)"). A function
and a module agree when the head is the function's name (for
"IEnumerable.GetEnumerator", the last part; for a C# "operator ==" or
"operator Bar", "==" or "Bar"), or holds it as a whole word (not for a
module headed "class", "interface", "enum", "struct", "record" or
"namespace"). The functions of a file, in line order, are matched against
its modules, in the order printed, as their longest common subsequence of
agreeing pairs, so each module is taken by one function at most and --list
names the very functions left over. The modules that no listed function took
(but those headed "class" and the like) are counted as "unclaimed_modules":
a block or a call cut as a module of its own shows there, as do callbacks and
anonymous classes' methods, which ctags does not list. As for C and C++, C#
is also counted for the functions outside every #if block ("unconditional"):
module cutting looks for no head in a branch not taken. These languages are
printed per extension only and are not counted in "all"; --list names their
unmatched functions ("file:line: name") and unclaimed modules
("file: module NAME (unclaimed)").
"""
import collections
import os
import re
import subprocess
import sys

EXTS = {".c": "C", ".cpp": "C++", ".cc": "C++", ".cxx": "C++"}
OTHER = {".cs": ("C#", "m"), ".java": ("Java", "m"), ".js": ("JavaScript", "fmgGS"),
         ".ts": ("TypeScript", "fmG"), ".py": ("Python", "fm")}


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


def conditional_lines(path, bom=False):
    """The numbers of the lines inside a conditional-compilation block (with
    bom, a byte-order mark before the first line is left out)."""
    inside = set()
    depth = 0
    with open(path, "rb") as f:
        for number, raw in enumerate(f, 1):
            if bom and number == 1 and raw.startswith(b"\xef\xbb\xbf"):
                raw = raw[3:]
            word = raw.strip().lstrip(b"#").strip().split(b" ")[0] if raw.strip().startswith(b"#") else b""
            if word in (b"if", b"ifdef", b"ifndef"):
                depth += 1
            elif word == b"endif" and depth > 0:
                depth -= 1
            if depth > 0:
                inside.add(number)
    return inside


def module_output(stepbench, root):
    return subprocess.run([stepbench, "count", root, "--module", "--csv"], capture_output=True).stdout


def module_names(out):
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
    out = module_output(stepbench, root)
    modules = module_names(out)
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
    other_listed, other_matched, bodiless, unclaimed, other_missed = match_other(ctags_other(root), module_heads(out))
    for ext in sorted(other_listed):
        n, hit = other_listed[ext], other_matched[ext]
        if ext.endswith(" unconditional"):
            print("%s functions=%d matched=%d figure=%.2f%%" % (ext, n, hit, 100.0 * hit / n if n else 0.0))
            continue
        print("%s functions=%d matched=%d figure=%.2f%% bodiless=%d expression=%d primary=%d alias=%d"
              " unclaimed_modules=%d" % (
                  ext, n, hit, 100.0 * hit / n if n else 0.0, bodiless[ext]["none"], bodiless[ext]["expression"],
                  bodiless[ext]["primary"], bodiless[ext]["alias"], unclaimed[ext]))
    if "--list" in sys.argv:
        print("\n".join(missed + other_missed))
    return 0


def other_files(root):
    for folder, _, files in os.walk(root):
        for name in files:
            ext = os.path.splitext(name)[1]
            if ext in OTHER and not name.endswith(".d.ts"):
                yield os.path.join(folder, name), ext


def ctags_other(root):
    """Per file: (line, name, body, whether inside a C# #if block) of each function, in line order; the
    body is "block", "expression", "none", "primary" or "alias"."""
    found = {}
    for path, ext in other_files(root):
        language, kinds = OTHER[ext]
        out = subprocess.run(
            ["ctags", "-x", "--language-force=" + language, "--kinds-%s=%s" % (language, kinds),
             "--_xformat=%n\t%N", path],
            capture_output=True, text=True, errors="replace").stdout
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        seen = set()
        guarded = conditional_lines(path, bom=True) if ext == ".cs" else set()
        for line in out.splitlines():
            number, tag = line.split("\t", 1)
            if tag.startswith("AnonymousFunction") or (int(number), tag) in seen:
                continue
            seen.add((int(number), tag))
            body = "block" if ext == ".py" else has_body(lines, int(number) - 1, tag.rsplit(".", 1)[-1], ext)
            found.setdefault((os.path.relpath(path, root), ext), []).append(
                (int(number), tag, body, int(number) in guarded))
    for tags in found.values():
        tags.sort()
    return found


def has_body(lines, index, name, ext):
    """Whether the function named on line index has a block body ("block"),
    an expression body ("expression": "=> x;" without a block) or none: after
    its parameter list (and return type), "{" comes before ";" or
    (JavaScript, TypeScript) before the end of a line that is not followed by
    a line going on with the head."""
    first = re.search(r"(?<![\w$])%s(?![\w$])" % re.escape(name), lines[index]) if index < len(lines) else None
    if first is None:
        return "block"
    if re.search(r"\b(?:class|struct|record|interface)\s+$", lines[index][:first.start()]):
        return "primary"  # a C# primary constructor or a Java record: ctags tags the type's head
    text = "\n".join(lines[index:index + 40])
    at, between, angle = first.end(), "", 0
    while at < len(text):  # the parameter list's "(", past type parameters "<T extends (...) => U>"
        if text.startswith("=>", at):
            at += 2
            continue
        if text[at] == "<":
            angle += 1
        elif text[at] == ">":
            angle -= 1
        elif text[at] == "(" and angle <= 0:
            break
        elif angle <= 0:
            between += text[at]
        at += 1
    if at >= len(text):
        return "block"
    typed = ":" in between and "=" not in between  # a member of a function type
    if ext in (".js", ".ts") and "=" in between and not re.match(
            r"\s*(?:async\s+)?(?:function\b\s*\*?\s*[\w$]*\s*)?$", between.split("=", 1)[1]):
        return "alias"  # "a.f = a.g", "a.f =" going on with "a.g = function", "a.x = true"
    depth, i = 0, at
    while i < len(text):  # the parameter list
        c = text[i]
        if c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
            if depth == 0:
                break
        elif c in "\"'`":
            i = skip_string(text, i)
        i += 1
    i += 1
    depth = 0
    while i < len(text):  # the return type, a base-constructor call, a where clause
        c = text[i]
        if text.startswith("=>", i):
            if depth == 0 and (ext == ".cs" or "=" in between):
                # A C# member's "=>" starts its expression body; a JavaScript or
                # TypeScript arrow function ("f = (a) =>") has a block only when
                # "{" follows. Another "=>" is a function type's: "(): () => T {".
                return "block" if ext in (".js", ".ts") and text[i + 2:].lstrip().startswith("{") else "expression"
            i += 2
            continue
        if c in "\"'`":
            i = skip_string(text, i)
        elif c in "([<":
            depth += 1
        elif c in ")]>":
            depth -= 1
        elif c == "{":
            before = text[:i].rstrip()
            if depth > 0 or before.endswith((":", "|", "&", ",", "<")):
                i = skip_block(text, i)
                continue
            return "block"
        elif c == ";" and depth <= 0:
            return "none"
        elif c == "\n" and depth <= 0 and ext in (".js", ".ts"):
            rest = text[i + 1:].lstrip()
            if not rest.startswith(("{", "=>", ":", "|", "&", ".", "?", ")", ">")):
                return "none"
        i += 1
    return "block"


def skip_string(text, i):
    quote = text[i]
    j = i + 1
    while j < len(text) and text[j] != quote:
        j += 2 if text[j] == "\\" else 1
    return j


def skip_block(text, i):
    depth = 0
    while i < len(text):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


TYPE_HEAD = re.compile(r"^(?:[\w\s]*\s)?(?:class|interface|enum|struct|record|namespace)\b")


def module_heads(out):
    """Per file: the (head, name) of each of its modules but "Out of module"."""
    heads = collections.defaultdict(list)
    for raw in out.splitlines()[:-1]:
        fields = raw.split(b",")
        path, name = fields[0].decode("latin-1"), b",".join(fields[1:-4]).decode("utf-8", errors="replace")
        if name != "Out of module":
            heads[path].append((name.split("(", 1)[0].strip(), name))
    return heads


def name_pattern(ext, tag, guarded=False):
    """The name a module's head shows, the pattern of it as a whole word, and
    the weight of an agreement: a little less for a qualified name
    ("IDisposable.Dispose"), so that of two functions that agree with one
    module it goes to the plain "Dispose", and less again for a function
    inside a C# #if block, whose branch may not be taken."""
    short = tag.rsplit(".", 1)[-1]
    if ext == ".cs" and tag.startswith("operator "):
        short = tag.split(" ", 1)[1].strip()  # a C# operator's module: "==", "Bar"
    return short, re.compile(r"(?<![\w$])%s(?![\w$])" % re.escape(short)), (998 if "." in tag else 1000) - (4 if guarded else 0)


def agreement(word, head):
    short, pattern, weight = word
    if head == short:
        return weight + 1
    return weight if not TYPE_HEAD.match(head) and pattern.search(head) else 0


def match_other(functions, heads):
    listed, matched = collections.Counter(), collections.Counter()
    bodiless = collections.defaultdict(collections.Counter)
    unclaimed = collections.Counter()
    missed = []
    paths = {(path, ext) for path, ext in functions}
    paths |= {(path, os.path.splitext(path)[1]) for path in heads
              if os.path.splitext(path)[1] in OTHER and not path.endswith(".d.ts")}
    for path, ext in sorted(paths):
        wanted = []
        for number, tag, body, guarded in functions.get((path, ext), []):
            if body != "block":
                bodiless[ext][body] += 1
                continue
            wanted.append((number, tag, (ext, ext + " unconditional") if ext == ".cs" and not guarded else (ext,)))
            for where in wanted[-1][2]:
                listed[where] += 1
        # Functions in line order against modules in the order they are
        # printed (the order of the file): the longest common subsequence,
        # where a function and a module agree when the module's head is the
        # function's name, or (not a module headed "class" and the like) holds
        # it as a whole word; an agreement on the whole head counts a little
        # more. What is left over is named by --list.
        modules = list(heads.get(path, []))
        score = [[0] * (len(modules) + 1) for _ in range(len(wanted) + 1)]
        for i in range(len(wanted) - 1, -1, -1):
            word = name_pattern(ext, wanted[i][1], ext == ".cs" and len(wanted[i][2]) == 1)
            for j in range(len(modules) - 1, -1, -1):
                best = max(score[i + 1][j], score[i][j + 1])
                agree = agreement(word, modules[j][0])
                if agree:
                    best = max(best, score[i + 1][j + 1] + agree)
                score[i][j] = best
        i = j = 0
        free = []
        while i < len(wanted) or j < len(modules):
            agree = agreement(name_pattern(ext, wanted[i][1], ext == ".cs" and len(wanted[i][2]) == 1),
                              modules[j][0]) if i < len(wanted) and j < len(modules) else 0
            if agree and score[i][j] == score[i + 1][j + 1] + agree:
                for w in wanted[i][2]:
                    matched[w] += 1
                i += 1
                j += 1
            elif j < len(modules) and (i == len(wanted) or score[i][j] == score[i][j + 1]):
                free.append(modules[j])
                j += 1
            else:
                number, tag, where = wanted[i]
                missed.append("%s:%d: %s%s" % (path, number, tag,
                                                " (conditional)" if ext == ".cs" and len(where) == 1 else ""))
                i += 1
        for head, name in free:  # modules no listed function took
            if not TYPE_HEAD.match(head):
                unclaimed[ext] += 1
                missed.append("%s: module %s (unclaimed)" % (path, name))
    for ext in OTHER:
        if any(e == ext for _, e in paths):
            listed[ext] += 0
            if ext == ".cs":
                listed[ext + " unconditional"] += 0
    return listed, matched, bodiless, unclaimed, missed


if __name__ == "__main__":
    sys.exit(main())
