#!/usr/bin/env python3
"""The wrapper shapes that the generator makes of every row of the master table, built or
not: 369 user functions in the 25 shapes with their counts."""
import os
import subprocess
import sys

EXPECTED = {
    "(('double',), 'double', 0, '')": 55,
    "(('double', 'double'), 'double', 0, '')": 181,
    "(('double', 'double', 'double'), 'double', 0, '')": 19,
    "(('double', 'double', 'double', 'double'), 'double', 0, '')": 15,
    "(('double', 'double', 'double', 'double', 'double'), 'double', 0, '')": 15,
    "(('unread',), 'double', 0, '')": 7,
    "(('unread',), 'int32', 0, '')": 7,
    "(('double', 'double'), 'int32', 0, '')": 6,
    "(('int32',), 'int32', 0, '')": 5,
    "(('text',), 'int32', 0, '')": 3,
    "(('int32', 'int32', 'double'), 'int32', 0, '')": 2,
    "(('int32',), 'double', 0, '')": 2,
    "(('int32', 'double'), 'double', 0, '')": 8,
    "(('int32', 'double', 'double'), 'double', 0, '')": 4,
    "(('int32', 'int32'), 'double', 0, '')": 2,
    "(('text',), 'double', 0, '')": 2,
    "(('text', 'double'), 'double', 0, '')": 8,
    "(('text', 'double', 'double'), 'double', 0, '')": 4,
    "(('text', 'text'), 'double', 0, '')": 2,
    "(('double', 'double'), 'double', 14, '')": 7,
    "(('double',), 'double', 14, '')": 2,
    "(('double', 'double'), 'double', 2, '')": 10,
    "(('unread',), 'int32', 0, 'qelGETLASTERROR')": 1,
    "(('int32',), 'int32', 0, 'qelSETLASTERROR')": 1,
    "(('unread',), 'text', 0, 'qelGETLASTERRORDESCRIPTION')": 1,
}


def main():
    generator = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'gen_mathcad.py')
    out = subprocess.run([sys.executable, generator, sys.argv[1], '--shapes'], check=True,
                         capture_output=True, text=True).stdout
    got = {}
    for line in out.splitlines():
        n, shape = line.split('\t')
        got[shape] = int(n)
    ok = True
    for shape in sorted(set(got) | set(EXPECTED)):
        if got.get(shape, 0) != EXPECTED.get(shape, 0):
            print('shape %s: %d functions, expected %d' % (shape, got.get(shape, 0), EXPECTED.get(shape, 0)))
            ok = False
    if sum(got.values()) != 369:
        print('%d user functions, expected 369' % sum(got.values()))
        ok = False
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
