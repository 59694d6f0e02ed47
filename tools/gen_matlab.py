#!/usr/bin/env python3
"""Generates the MATLAB gateways from the table of gateways (matlab/gateways.csv) and the
master table of exports (core/exports/exports.csv): one source per gateway whose library
function is built, each an instance of the one template (matlab/gateway.h), and the lists of them
for the build (gateways.cmake: all of them for the Octave MEX files, and the gateways of
each Windows width). Every gateway's variant is checked against the kinds of its library
function. Run at configure time; its outputs are never edited by hand.

For the Windows plug-ins also, from the list of MATLAB functions in matlab/mx_interface.h
and the master table:
  libmx.def, libmex.def     import definitions of MATLAB's libraries, under the import
                            names of the list (dlltool makes the import libraries of
                            them; the test stand-in exports the same names)
  uboqel6_gateways.def      import definition of the library functions the gateways
                            call, bound by ordinal
  reference_calls.inc       every built gateway with its kinds and a direct call of its
                            library function (test host)

    gen_matlab.py <exports.csv> <gateways.csv> <mx_interface.h> <output dir> [--stdcall]"""
import argparse
import csv
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_exports import import_definition, read_table  # noqa: E402
from generated_files import write_if_changed  # noqa: E402

INPUT_KINDS = {'d': 'double', 'l': 'int32', 's': 'text'}
RESULT_KINDS = {'d': 'double', 'i': 'int32', 's': 'wtext', '15d': 'double'}
BUILDS = {'32': 1, '64': 1, '32 64': 2}
# The functions every gateway that tests the last error calls besides its own.
LAST_ERROR_FUNCTIONS = ('qelGETLASTERROR', 'qelGETLASTERRORDESCRIPTION')
# One function of the list in mx_interface.h: F(library, result, name, import name, ...).
MX_FUNCTION = re.compile(r'\bF\((libmx|libmex),[^,]+,\s*(\w+),\s*(\w+),')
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
        inputs, self.outputs, self.tests_last_error = m.group(1), m.group(2), m.group(3) == 'e'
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
        self.kinds = kinds
        outs = 14 if self.outputs == '15d' else 0
        expected = kinds + ['out'] * outs
        actual = [k for k, _ in row.args]
        if actual != expected or row.result != RESULT_KINDS[self.outputs]:
            raise ValueError('%s: variant %s does not fit the library function (%s) -> %s'
                             % (self.name, self.variant, ', '.join(actual) or 'none', row.result))
        self.row = row
        self.built = row.built

    def widths(self):
        return self.builds.split()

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


def mx_imports(path):
    """{library: [import names]} of the MATLAB functions listed in mx_interface.h."""
    with open(path) as f:
        found = MX_FUNCTION.findall(f.read())
    if not found:
        raise ValueError('%s lists no MATLAB functions' % path)
    libraries = {}
    for library, _, name in found:
        libraries.setdefault(library, []).append(name)
    return libraries


def mx_import_definition(library, names):
    return '\n'.join(['LIBRARY %s.dll' % library, 'EXPORTS'] + ['  %s' % n for n in names] + [''])


REFERENCE_INPUTS = {'double': 'Number', 'int32': 'Integer', 'text': 'Text'}
REFERENCE_KINDS = {'double': 'd', 'int32': 'l', 'text': 's'}
REFERENCE_RESULTS = {'d': 'Number', 'i': 'Integer', '15d': 'Number', 's': 'WideText'}


def reference_calls(gateways):
    out = ['// Every built gateway: {name, input kinds (d double, l 32-bit integer, s text), result',
           '// (d double, i int32, s wide text), outputs, last error tested, Windows builds, direct',
           '// call of its library function}. Generated from matlab/gateways.csv; do not edit.']
    for g in gateways:
        values = ['a.%s(%d)' % (REFERENCE_INPUTS[k], i) for i, k in enumerate(g.kinds)]
        outputs = 15 if g.outputs == '15d' else 1
        values += ['&o[%d]' % i for i in range(outputs - 1)]
        call = 'ReferenceResult::%s(%s(%s))' % (REFERENCE_RESULTS[g.outputs], g.name, ', '.join(values))
        out.append('{"%s", "%s", \'%s\', %d, %s, "%s", [](const ReferenceArguments& a, double* o) { (void)a; (void)o; '
                   'return %s; }},' % (g.name, ''.join(REFERENCE_KINDS[k] for k in g.kinds), g.outputs[-1], outputs,
                                       'true' if g.tests_last_error else 'false', g.builds, call))
    out.append('')
    return '\n'.join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('exports')
    parser.add_argument('gateways')
    parser.add_argument('interface')
    parser.add_argument('outdir')
    parser.add_argument('--stdcall', action='store_true', help='32-bit Windows decoration')
    args = parser.parse_args()
    exports = {r.name: r for r in read_table(args.exports)}
    try:
        gateways = read_gateways(args.gateways, exports)
        imports = mx_imports(args.interface)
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
    for width in ('32', '64'):
        listing += ['# The Windows plug-ins of the %s-bit build (.mexw%s):' % (width, width),
                    'set(QEL_MEX_WIN%s_GATEWAYS %s)' % (width, ' '.join(g.name for g in built if width in g.widths()))]
    write_if_changed(os.path.join(args.outdir, 'gateways.cmake'), '\n'.join(listing) + '\n')

    for library, names in imports.items():
        write_if_changed(os.path.join(args.outdir, library + '.def'), mx_import_definition(library, names))
    called = {g.name: g.row for g in built}
    for name in LAST_ERROR_FUNCTIONS:
        if not exports[name].built:
            sys.exit('gen_matlab: the gateways need %s' % name)
        called[name] = exports[name]
    write_if_changed(os.path.join(args.outdir, 'uboqel6_gateways.def'),
                     import_definition(called.values(), args.stdcall, by_ordinal_only=True))
    write_if_changed(os.path.join(args.outdir, 'reference_calls.inc'), reference_calls(built))


if __name__ == '__main__':
    main()
