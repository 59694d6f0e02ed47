#!/usr/bin/env python3
"""Generates the MATLAB gateways from the table of gateways (matlab/gateways.csv) and the
master table of exports (core/exports.csv): one source per gateway whose library function
is built, each an instance of the one template (matlab/gateway.h), and the list of them for
the build (gateways.cmake). Every gateway's variant is checked against the kinds of its
library function. Run at configure time; its outputs are never edited by hand.

    gen_matlab.py <exports.csv> <gateways.csv> <output dir>"""
import argparse
import csv
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_exports import read_table  # noqa: E402
from generated_files import write_if_changed  # noqa: E402

INPUT_KINDS = {'d': 'double', 'l': 'int32', 's': 'text'}
RESULT_KINDS = {'d': 'double', 'i': 'int32', 's': 'wtext', '15d': 'double'}
BUILDS = {'32': 1, '64': 1, '32 64': 2}
VARIANT = re.compile(r'^gw(0|[1-5][dl]|[dls]+)-(15d|d|i|s)(e?)$')


class Gateway:
    def __init__(self, rec, exports):
        if len(rec) != 4:
            raise ValueError('%s: 4 columns expected' % rec)
        self.name, self.variant, self.builds, names = rec
        self.names = names.split(';') if names else []
        m = VARIANT.match(self.variant)
        if not m:
            raise ValueError('%s: unknown variant %s' % (self.name, self.variant))
        inputs, outputs, self.tests_last_error = m.group(1), m.group(2), m.group(3) == 'e'
        if inputs == '0':
            kinds = []
        elif inputs[0].isdigit():
            kinds = [INPUT_KINDS[inputs[1]]] * int(inputs[0])
        else:
            kinds = [INPUT_KINDS[c] for c in inputs]
        if self.builds not in BUILDS:
            raise ValueError('%s: builds must be one of %s' % (self.name, ', '.join(BUILDS)))
        if len(self.names) != len(kinds) or any((n == 'text') != (k == 'text') for n, k in zip(self.names, kinds)):
            raise ValueError('%s: argument names %s do not fit %s' % (self.name, self.names, self.variant))
        row = exports.get(self.name)
        if row is None:
            raise ValueError('%s: not in the master table of exports' % self.name)
        outs = 14 if outputs == '15d' else 0
        expected = kinds + ['out'] * outs
        actual = [k for k, _ in row.args]
        if actual != expected or row.result != RESULT_KINDS[outputs]:
            raise ValueError('%s: variant %s does not fit the library function (%s) -> %s'
                             % (self.name, self.variant, ', '.join(actual) or 'none', row.result))
        self.built = row.built

    def source(self):
        head = ['// MATLAB gateway %s (variant %s, Windows builds: %s).' % (self.name, self.variant, self.builds),
                '// Generated from matlab/gateways.csv and the master table of exports; do not edit.',
                '#include "gateway.h"', '']
        if self.variant == 'gw0-s':
            return '\n'.join(head + ['QEL_MEX_DESCRIPTION_GATEWAY(%s)' % self.name, ''])
        names = ', '.join('nullptr' if n == 'text' else '"%s"' % n for n in self.names)
        args = [self.name, 'true' if self.tests_last_error else 'false'] + ([names] if names else [])
        return '\n'.join(head + ['QEL_MEX_GATEWAY(%s)' % ', '.join(args), ''])


def read_gateways(path, exports):
    with open(path, newline='') as f:
        lines = [line for line in f if not line.startswith('#') and line.strip()]
    gateways = [Gateway(rec, exports) for rec in csv.reader(lines)]
    names = [g.name for g in gateways]
    if len(set(names)) != len(names):
        raise ValueError('a gateway is listed twice')
    return gateways


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('exports')
    parser.add_argument('gateways')
    parser.add_argument('outdir')
    args = parser.parse_args()
    exports = {r.name: r for r in read_table(args.exports)}
    try:
        gateways = read_gateways(args.gateways, exports)
    except ValueError as e:
        sys.exit('gen_matlab: %s' % e)
    plugins = sum(BUILDS[g.builds] for g in gateways)
    if len(gateways) != 59 or plugins != 68:
        sys.exit('gen_matlab: %d gateways in %d Windows plug-ins; 59 in 68 expected' % (len(gateways), plugins))
    os.makedirs(args.outdir, exist_ok=True)
    built = [g for g in gateways if g.built]
    for g in built:
        write_if_changed(os.path.join(args.outdir, g.name + '.cpp'), g.source())
    listing = ['# The MATLAB gateways whose library functions are built. Generated; do not edit.',
               'set(QEL_MEX_GATEWAYS']
    listing += ['  %s' % g.name for g in built]
    listing += [')', '# Waiting for their library functions:']
    listing += ['#   %s' % g.name for g in gateways if not g.built]
    write_if_changed(os.path.join(args.outdir, 'gateways.cmake'), '\n'.join(listing) + '\n')


if __name__ == '__main__':
    main()
