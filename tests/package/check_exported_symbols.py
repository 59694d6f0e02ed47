#!/usr/bin/env python3
"""The shared library's dynamic symbol table holds the exported functions of the master table
and nothing else (no C++ symbol, no helper): compares the defined dynamic symbols that nm
lists with the built rows of core/exports/exports.csv. Prints what is missing or stray.

  check_exported_symbols.py <nm> <shared library> <exports.csv>"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import gen_exports  # noqa: E402

nm, library, table = sys.argv[1:4]
listing = subprocess.run([nm, '-D', '--defined-only', library], check=True, capture_output=True, text=True).stdout
exported = {line.split()[-1].split('@')[0] for line in listing.splitlines() if line.strip()}
expected = {r.name for r in gen_exports.read_table(table) if r.built}
stray = sorted(exported - expected)
missing = sorted(expected - exported)
for name in stray:
    print('stray symbol: %s' % name)
for name in missing:
    print('missing function: %s' % name)
print('%d dynamic symbols, %d functions of the master table, %d stray, %d missing'
      % (len(exported), len(expected), len(stray), len(missing)))
sys.exit(1 if stray or missing else 0)
