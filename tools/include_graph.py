#!/usr/bin/env python3
"""Prints the include graph between the folders of src/: one line per arrow, "from -> to  N" where
N is the number of #include lines in `from`'s files that name a header of `to`, then every cycle
between folders (each strongly connected set, with the files that make its arrows).

A folder is the first path part under src/ ("board", "platform"); with --depth 2 the folders one
level further down stand apart ("platform/headless"). Only quoted includes of the project's own
files count ("board/Board.h"); system headers and headers that are not found are left out.

Usage: tools/include_graph.py [--src DIR] [--depth N] [--files] [--fail-on-cycle]
  --files          under each cycle, list the includes that tie it, file -> header
  --fail-on-cycle  exit with status 1 when any cycle between folders is found"""
import argparse, os, re, sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".cxx")


def folder_of(rel, depth):
    parts = rel.split("/")[:-1]
    return "/".join(parts[:depth]) if parts else "."


def read_graph(src, depth):
    """{(from folder, to folder): [(file, header), ...]} for includes between different folders,
    and the set of every folder holding a source file."""
    edges = defaultdict(list)
    folders = set()
    for root, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            here = folder_of(rel, depth)
            folders.add(here)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for header in INCLUDE.findall(text):
                # The project includes by path from src/; a bare name is a neighbour in the folder.
                target = header if os.path.exists(os.path.join(src, header)) else None
                if target is None:
                    local = os.path.relpath(os.path.join(root, header), src).replace(os.sep, "/")
                    if os.path.exists(os.path.join(src, local)):
                        target = local
                if target is None:
                    continue
                there = folder_of(target, depth)
                if there != here:
                    edges[(here, there)].append((rel, target))
    return edges, folders


def cycles(edges, folders):
    """The strongly connected sets of more than one folder (Tarjan's algorithm), each sorted."""
    out = defaultdict(set)
    for a, b in edges:
        out[a].add(b)
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(out[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(max(1000, 4 * len(folders) + 100))
    for v in sorted(folders):
        if v not in index:
            visit(v)
    return sorted(found)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--src", default=os.path.join(os.path.dirname(here), "src"))
    ap.add_argument("--depth", type=int, default=1)
    ap.add_argument("--files", action="store_true")
    ap.add_argument("--fail-on-cycle", action="store_true")
    args = ap.parse_args()
    if args.depth < 1:
        ap.error("--depth must be 1 or more, not %d" % args.depth)
    if not os.path.isdir(args.src):
        ap.error("no folder %s" % args.src)

    edges, folders = read_graph(args.src, args.depth)
    width = max((len(a) + len(b) for a, b in edges), default=0) + 4
    for (a, b), ties in sorted(edges.items()):
        print("%-*s %4d" % (width, "%s -> %s" % (a, b), len(ties)))
    found = cycles(edges, folders)
    if not found:
        print("no cycle between folders")
    for group in found:
        print("cycle: " + " ".join(group))
        members = set(group)
        for (a, b), ties in sorted(edges.items()):
            if a in members and b in members:
                print("  %s -> %s  %d" % (a, b, len(ties)))
                if args.files:
                    for f, h in ties:
                        print("    %s -> %s" % (f, h))
    return 1 if found and args.fail_on_cycle else 0


if __name__ == "__main__":
    sys.exit(main())
