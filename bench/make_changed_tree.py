#!/usr/bin/env python3
"""Makes the after-change tree for `stepbench compare` from a before-change
tree (for instance one gathered by make_c_tree.sh) by scripted edits that look
like a year of work: in about 30% of the files some lines are changed, lines
and blocks are inserted and lines are deleted; a few files are deleted, a few
new ones added and a few moved into another folder. The random generator has a
fixed seed, so the same BEFORE always gives the same AFTER.

Usage: make_changed_tree.py BEFORE AFTER [--seed N]
"""
import argparse
import os
import random
import shutil
import sys

EDIT_SHARE = 0.30
DELETE_FILES = 12
ADD_FILES = 15
MOVE_FILES = 10


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().split(b"\n")


def write_lines(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\n".join(lines))


def new_function(rng, n):
    name = b"bench_added_%d_%d" % (n, rng.randrange(1000000))
    body = [b"/* %s: added in the later version. */" % name,
            b"static int %s(int value, const char *text)" % name,
            b"{"]
    for i in range(rng.randint(2, 12)):
        body.append(b"    value += text[%d] * %d;  /* step %d */" % (i, rng.randint(1, 99), i))
    body += [b"    return value;", b"}", b""]
    return body


def edit_lines(rng, lines):
    """Changes, inserts and deletes lines at a few places of one file."""
    edits = rng.randint(1, 6)
    for _ in range(edits):
        if not lines:
            break
        at = rng.randrange(len(lines))
        what = rng.random()
        if what < 0.40:  # change a stretch of lines
            for i in range(at, min(len(lines), at + rng.randint(1, 4))):
                if lines[i].strip():
                    lines[i] = lines[i].rstrip() + b" /* revised */"
        elif what < 0.70:  # insert a block
            lines[at:at] = new_function(rng, at)
        elif what < 0.85:  # insert a few lines
            lines[at:at] = [b"#define BENCH_ADDED_%d %d" % (at, rng.randint(0, 999))
                            for _ in range(rng.randint(1, 3))]
        else:  # delete a stretch of lines
            del lines[at:at + rng.randint(1, 8)]
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--seed", type=int, default=20240611)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    if os.path.exists(args.after):
        shutil.rmtree(args.after)
    files = []
    for folder, dirs, names in os.walk(args.before):
        dirs.sort()
        for name in sorted(names):
            files.append(os.path.relpath(os.path.join(folder, name), args.before))
    if len(files) < DELETE_FILES + MOVE_FILES + 2:
        sys.exit("the before tree has too few files")
    folders = sorted({os.path.dirname(f) for f in files})

    rng.shuffle(files)
    deleted = set(files[:DELETE_FILES])
    moved = set(files[DELETE_FILES:DELETE_FILES + MOVE_FILES])
    taken = set(files)
    edited = 0
    for rel in sorted(files):
        if rel in deleted:
            continue
        lines = read_lines(os.path.join(args.before, rel))
        if rng.random() < EDIT_SHARE:
            lines = edit_lines(rng, lines)
            edited += 1
        target = rel
        if rel in moved:
            others = [f for f in folders if f != os.path.dirname(rel)
                      and os.path.join(f, os.path.basename(rel)) not in taken]
            target = os.path.join(rng.choice(others), os.path.basename(rel))
            taken.add(target)
        write_lines(os.path.join(args.after, target), lines)
    for n in range(ADD_FILES):
        lines = [b"/* A header of the later version. */", b"#ifndef BENCH_NEW_%d_H" % n,
                 b"#define BENCH_NEW_%d_H" % n, b""]
        for _ in range(rng.randint(1, 8)):
            lines += new_function(rng, n)
        lines += [b"#endif", b""]
        write_lines(os.path.join(args.after, rng.choice(folders), "bench_new_%d.h" % n), lines)
    print("files %d: edited %d, deleted %d, moved %d, added %d"
          % (len(files), edited, len(deleted), len(moved), ADD_FILES))


if __name__ == "__main__":
    main()
