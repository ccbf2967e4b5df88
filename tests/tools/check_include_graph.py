#!/usr/bin/env python3
"""Fails when the modules of a program folder include each other in a circle.

A module is a .h/.cpp pair of one name; X.cpp or X.h including "Y.h" makes
module X depend on module Y. The dependencies must form no cycle."""
import argparse, pathlib, re, sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)\.h"', re.M)

def graph(folder):
    edges = {}
    for path in sorted(folder.iterdir()):
        if path.suffix not in ('.h', '.cpp', '.inc') or path.stem == 'main':
            continue
        deps = edges.setdefault(path.stem, set())
        for name in INCLUDE.findall(path.read_text()):
            name = pathlib.Path(name).name
            if name != path.stem:
                deps.add(name)
    return edges

def find_cycle(edges):
    state, stack = {}, []
    def visit(node):
        state[node] = 1
        stack.append(node)
        for dep in sorted(edges.get(node, ())):
            if state.get(dep) == 1:
                return stack[stack.index(dep):] + [dep]
            if dep not in state:
                cycle = visit(dep)
                if cycle:
                    return cycle
        stack.pop()
        state[node] = 2
        return None
    for node in sorted(edges):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None

def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('folder', type=pathlib.Path)
    parser.add_argument('--all', action='store_true', help='list every cycle found, one per module')
    args = parser.parse_args()
    edges = graph(args.folder)
    cycle = find_cycle(edges)
    if args.all:
        seen = set()
        while cycle:
            print(' -> '.join(cycle))
            a, b = cycle[-2], cycle[-1]
            edges[a].discard(b)
            cycle = find_cycle(edges)
    if cycle:
        print('include cycle: ' + ' -> '.join(cycle))
        return 1
    print(f'{args.folder}: {len(edges)} modules, no include cycle')
    return 0

sys.exit(main())
