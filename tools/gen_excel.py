#!/usr/bin/env python3
"""Generates the Excel add-in's worksheet registration table and its own worksheet
functions from the master table of exports core/exports/exports.csv, with the host
argument names and help texts of tools/function_help.py. Run by the build; its outputs are never
edited by hand. Only built rows are listed, so a function reaches the worksheet when its
row is marked built, with no change to the add-in's code.

Outputs, in the folder given:
  xl_registration_table.inc      the registration table, in the order of the positions of
                                 the internal object interface
  xl_wrappers.inc                the add-in's functions that stand in for the library
                                 functions a worksheet cannot call directly
  uboqel6_ordinals.def           import definition of the library functions that the
                                 add-in calls itself, bound by ordinal
  xl_expected_registrations.tsv  every registration as Excel receives it (host test)
  xl_reference_calls.inc         a direct call of every registered library function
                                 (host test)"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import function_help  # noqa: E402
from gen_exports import C_TYPES, read_table  # noqa: E402
from generated_files import write_if_changed  # noqa: E402

LIBRARY_MODULE = 'uboqel6.dll'
ADDIN_MODULE = 'qelexcel.x64.xll'
HELP_FILE = 'uboqel6.chm'
# Exported functions that a worksheet cannot use: windows, the internal object, the texts
# in the shared composition buffer, and the not-implemented gas data with 23 outputs.
NOT_REGISTERED = frozenset(['qelgGETGASDATA', 'qelgGSGS', 'qelgGSID', 'qelGETINTERNALOBJECT',
                            'qelSHOWABOUT', 'qelSHOWQELHELP'])
# Categories by position in the internal object interface.
CATEGORIES = [
    (1, 112, 'QEL (General)'),
    (113, 157, 'QEL (Saturation Line)'),
    (158, 186, 'QEL (Double-phase area)'),
    (187, 188, 'QEL (Sublimation and Melting Lines)'),
    (189, 202, 'QEL (MetaStable)'),
    (203, 305, 'QEL (Source)'),
    (306, 349, 'QEL (Gases)'),
    (350, 377, 'QEL (System)'),
]
TYPE_CODES = {'double': 'B', 'int32': 'J', 'text': 'C'}
# Excel's byte-counted strings: a length byte, then at most 255 bytes of Windows-1252.
STRING_LIMIT = 255
ENCODING = 'cp1252'
MAX_ARGUMENTS = 18


class Registration:
    """One row of the worksheet registration table."""

    def __init__(self, row):
        self.row = row
        inputs = function_help.host_inputs(row)
        self.argument_names = [n for n, _ in inputs]
        self.argument_helps = [h for _, h in inputs]
        self.outputs = [n for k, n in row.args if k == 'out']
        input_kinds = [k for k, _ in row.args if k != 'out']
        self.function = row.name
        self.category = category(row.position)
        self.topic = '%s!%d' % (HELP_FILE, row.ordinal)
        self.argument_text = ', '.join(self.argument_names)
        self.help = cut(function_help.description(row))
        # The add-in's own functions: the ones with outputs return them as one row of
        # cells; the wide error description is handed over as 8-bit text.
        self.wrapper = None
        if self.outputs:
            self.wrapper = 'array'
            result_code = 'R'
            if any(k != 'double' for k in input_kinds):
                raise ValueError('%s: an array wrapper takes doubles only' % row.name)
        elif row.result == 'wtext':
            self.wrapper = 'narrow text'
            result_code = 'C'
        else:
            result_code = TYPE_CODES[row.result]
        self.type_text = result_code + ''.join(TYPE_CODES[k] for k in input_kinds)
        self.module = ADDIN_MODULE if self.wrapper else LIBRARY_MODULE
        self.procedure = 'xl' + row.name if self.wrapper else row.name
        if len(self.argument_names) > MAX_ARGUMENTS:
            raise ValueError('%s: more than %d arguments' % (row.name, MAX_ARGUMENTS))
        for text in self.texts():
            encoded(text)

    def texts(self):
        return [self.module, self.procedure, self.type_text, self.function, self.argument_text,
                self.category, self.help, self.topic] + self.argument_helps


def category(position):
    for first, last, text in CATEGORIES:
        if first <= position <= last:
            return text
    raise ValueError('no category for position %d' % position)


def encoded(text):
    data = text.encode(ENCODING)
    if len(data) > STRING_LIMIT:
        raise ValueError('longer than %d bytes: %r' % (STRING_LIMIT, text))
    return data


def cut(text):
    """The text cut to the string limit of Excel."""
    return text.encode(ENCODING)[:STRING_LIMIT].decode(ENCODING)


def registrations(rows, built_only=True):
    """The registration rows, in the order of the internal object positions."""
    chosen = [r for r in rows if (r.built or not built_only) and r.name not in NOT_REGISTERED]
    return [Registration(r) for r in sorted(chosen, key=lambda r: r.position)]


def counted_literal(text):
    """A C++ literal of the byte-counted string: octal length, then the bytes."""
    data = encoded(text)
    out = ['"\\%03o' % len(data)]
    for b in data:
        c = chr(b)
        if c in '"\\':
            out.append('\\' + c)
        elif 0x20 <= b < 0x7f:
            out.append(c)
        else:
            out.append('\\%03o' % b)
    out.append('"')
    return ''.join(out)


def registration_table(regs):
    out = ['// The worksheet registration table: module, procedure, type text, function text,',
           '// argument text, category, function help, help topic, argument count and argument',
           '// helps, each text byte-counted. Generated from the master table of exports; do not edit.',
           'const std::array<XlRegistrationRow, %d> kXlRegistrationTable = {{' % len(regs)]
    for g in regs:
        fields = [counted_literal(t) for t in (g.module, g.procedure, g.type_text, g.function,
                                               g.argument_text, g.category, g.help, g.topic)]
        helps = ', '.join(counted_literal(h) for h in g.argument_helps)
        out.append('    {%s,\n     %d, {%s}},' % (',\n     '.join(fields), len(g.argument_helps), helps))
    out.append('}};')
    out.append('')
    return '\n'.join(out)


def wrappers(regs):
    out = ['// The add-in\'s own worksheet functions. Generated from the master table of exports;',
           '// do not edit.']
    for g in regs:
        if not g.wrapper:
            continue
        inputs = [k for k, _ in g.row.args if k != 'out']
        params = ', '.join('%s a%d' % (C_TYPES[k], i) for i, k in enumerate(inputs))
        values = ['a%d' % i for i in range(len(inputs))]
        if g.wrapper == 'array':
            n = len(g.outputs)
            call = ', '.join(values + ['cells[%d]' % i for i in range(n)])
            out += ['QEL_XL_EXPORT xl::Xloper* %s(%s) {' % (g.procedure, params),
                    '  static ArrayResult<%d> result;' % n,
                    '  return result.Compute([&](double* const* cells) { %s(%s); });' % (g.row.name, call),
                    '}']
        else:
            out += ['QEL_XL_EXPORT const char* %s(%s) {' % (g.procedure, params),
                    '  static char text[256];',
                    '  return NarrowText(%s(%s), text);' % (g.row.name, ', '.join(values)),
                    '}']
    out.append('')
    return '\n'.join(out)


def ordinal_imports(regs, rows):
    """The library functions that the add-in calls itself, imported by ordinal."""
    by_name = {r.name: r for r in rows}
    needed = [g.row for g in regs if g.wrapper]
    if any(g.wrapper == 'array' for g in regs):
        error_row = by_name['qelGETLASTERROR']
        if not error_row.built:
            raise ValueError('the array wrappers need qelGETLASTERROR')
        needed.append(error_row)
    out = ['LIBRARY UBOQEL6.dll', 'EXPORTS']
    out += ['  %s @%d NONAME' % (r.name, r.ordinal) for r in needed]
    out.append('')
    return '\n'.join(out)


def expected_registrations(regs):
    lines = ['\t'.join([g.module, g.procedure, g.type_text, g.function, g.argument_text, g.category,
                        g.help, g.topic] + g.argument_helps) for g in regs]
    return ('\n'.join(lines) + '\n').encode(ENCODING)


REFERENCE_ACCESSORS = {'double': 'Number', 'int32': 'Integer', 'text': 'Text'}
REFERENCE_RESULTS = {'double': 'Number', 'int32': 'Integer', 'text': 'Text', 'wtext': 'WideText'}


def reference_calls(regs):
    out = ['// A direct call of every registered library function: {name, call(function, arguments)}.',
           '// Generated from the master table of exports; do not edit.']
    for g in regs:
        r = g.row
        inputs = [k for k, _ in r.args if k != 'out']
        values = ['a.%s(%d)' % (REFERENCE_ACCESSORS[k], i) for i, k in enumerate(inputs)]
        pointer = '%s (QEL_CALL*)(%s)' % (C_TYPES[r.result], ', '.join(C_TYPES[k] for k, _ in r.args))
        fn = 'reinterpret_cast<%s>(f)' % pointer
        if g.outputs:
            n = len(g.outputs)
            call = ', '.join(values + ['&o[%d]' % i for i in range(n)])
            body = 'double o[%d] = {}; (void)%s(%s); return Outcome::Outputs(o, %d);' % (n, fn, call, n)
        else:
            body = 'return Outcome::%s(%s(%s));' % (REFERENCE_RESULTS[r.result], fn, ', '.join(values))
        out.append('{"%s", [](void* f, const ReferenceArguments& a) { (void)a; %s }},' % (r.name, body))
    out.append('')
    return '\n'.join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('table')
    ap.add_argument('outdir')
    a = ap.parse_args()
    rows = read_table(a.table)
    regs = registrations(rows)
    os.makedirs(a.outdir, exist_ok=True)
    write_if_changed(os.path.join(a.outdir, 'xl_registration_table.inc'), registration_table(regs), 'ascii')
    write_if_changed(os.path.join(a.outdir, 'xl_wrappers.inc'), wrappers(regs), 'ascii')
    write_if_changed(os.path.join(a.outdir, 'uboqel6_ordinals.def'), ordinal_imports(regs, rows), 'ascii')
    write_if_changed(os.path.join(a.outdir, 'xl_expected_registrations.tsv'), expected_registrations(regs), 'ascii')
    write_if_changed(os.path.join(a.outdir, 'xl_reference_calls.inc'), reference_calls(regs), 'ascii')
    return 0


if __name__ == '__main__':
    sys.exit(main())
