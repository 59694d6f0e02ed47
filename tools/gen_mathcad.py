#!/usr/bin/env python3
"""Generates the Mathcad add-in's user-function records and wrappers from the master table
of exports core/exports/exports.csv. Run by the build; its outputs are never edited by
hand. Only built rows are listed, so a function reaches the worksheets when its row is
marked built.

Outputs, in the folder given:
  mc_functions.inc         one wrapper per user function and the record table, in
                           ordinal order
  uboqel6_ordinals.def     import definition of the library functions that the add-in
                           calls, bound by ordinal
  mc_reference_calls.inc   a direct call of every offered library function (host test)

  gen_mathcad.py TABLE OUTDIR [--stdcall]
  gen_mathcad.py TABLE --shapes      prints the count of every wrapper shape, built or not"""
import argparse
import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_exports import C_TYPES, import_definition, read_table  # noqa: E402
from generated_files import write_if_changed  # noqa: E402

# Exported functions a worksheet cannot use: windows, the internal object, the wide text,
# the texts in the shared composition buffer and the gas data with 23 outputs.
NOT_OFFERED = frozenset(['qelGETINTERNALOBJECT', 'qelGETLASTERRORDESCRIPTIONW', 'qelSHOWABOUT',
                         'qelSHOWQELHELP', 'qelgGETGASDATA', 'qelgGSGS', 'qelgGSID'])
# Host value kinds.
SCALAR, ARRAY, STRING = 1, 2, 8
HOST_KINDS = {'double': SCALAR, 'int32': SCALAR, 'text': STRING}
# Argument readers of the wrappers.
READERS = {'double': 'Real', 'int32': 'Integer', 'text': 'Text'}
HOST_TYPES = {SCALAR: 'const mcad::ComplexScalar*', STRING: 'const mcad::String*'}
# The functions that skip the error test, and the text function.
NO_ERROR_TEST = frozenset(['qelGETLASTERROR', 'qelSETLASTERROR'])
DESCRIPTION = 'qelGETLASTERRORDESCRIPTION'
MAX_ARGUMENTS = 10


class UserFunction:
    """One user function: its host kinds and the shape of its wrapper."""

    def __init__(self, row):
        self.row = row
        self.inputs = [k for k, _ in row.args if k != 'out']
        self.outputs = [n for k, n in row.args if k == 'out']
        for k in self.inputs:
            if k not in HOST_KINDS:
                raise ValueError('%s: no host kind for %s' % (row.name, k))
        if [k for k, _ in row.args[:len(self.inputs)]] != self.inputs:
            raise ValueError('%s: outputs before inputs' % row.name)
        # Functions without library inputs still take one host argument, never read.
        self.argument_kinds = [HOST_KINDS[k] for k in self.inputs] or [SCALAR]
        if len(self.argument_kinds) > MAX_ARGUMENTS:
            raise ValueError('%s: too many arguments' % row.name)
        if self.outputs:
            if any(k != 'double' for k in self.inputs) or row.result != 'double':
                raise ValueError('%s: a vector function takes doubles only' % row.name)
            self.return_kind = ARRAY
        elif row.result == 'text':
            if row.name != DESCRIPTION:
                raise ValueError('%s: only the error description returns text' % row.name)
            self.return_kind = STRING
        elif row.result in ('double', 'int32'):
            self.return_kind = SCALAR
        else:
            raise ValueError('%s: result %s cannot be offered' % (row.name, row.result))

    def shape(self):
        """The wrapper's shape: host argument kinds, library signature and host result."""
        special = self.row.name if self.row.name in NO_ERROR_TEST or self.row.name == DESCRIPTION else ''
        return (tuple(self.inputs) or ('unread',), self.row.result, len(self.outputs), special)

    def wrapper_name(self):
        return 'mc' + self.row.name

    def wrapper(self):
        params = ['mcad::%s* result' % {SCALAR: 'ComplexScalar', ARRAY: 'ComplexArray',
                                        STRING: 'String'}[self.return_kind]]
        params += ['%s a%d' % (HOST_TYPES[k], i) for i, k in enumerate(self.argument_kinds)]
        values = ['%s(a%d)' % (READERS[k], i) for i, k in enumerate(self.inputs)]
        unused = '' if self.inputs else '  (void)a0;\n'
        head = 'mcad::Status %s(%s) {\n%s' % (self.wrapper_name(), ', '.join(params), unused)
        name = self.row.name
        if name == DESCRIPTION:
            body = '  return LastErrorDescription(result);\n'
        elif self.outputs:
            n = len(self.outputs)
            outs = ', '.join('&o[%d]' % i for i in range(n))
            body = '  return Vector<%d>(result, [&](double (&o)[%d]) { %s(%s); });\n' % (
                n, n, name, ', '.join(values + [outs]))
        else:
            frame = 'ScalarWithoutErrorTest' if name in NO_ERROR_TEST else 'Scalar'
            body = '  return %s(result, [&] { return %s(%s); });\n' % (frame, name, ', '.join(values))
        return head + body + '}'

    def record(self):
        kinds = self.argument_kinds + [0] * (MAX_ARGUMENTS - len(self.argument_kinds))
        return ('    {"%s", kNoText, kNoText, reinterpret_cast<mcad::UserFunction>(&%s), %d, %d, {%s}},'
                % (self.row.name, self.wrapper_name(), self.return_kind, len(self.argument_kinds),
                   ', '.join(str(k) for k in kinds)))


def user_functions(rows, built_only=True):
    chosen = [r for r in rows if (r.built or not built_only) and r.name not in NOT_OFFERED]
    return [UserFunction(r) for r in sorted(chosen, key=lambda r: r.ordinal)]


def functions_source(functions):
    out = ['// The user functions: one wrapper each, then the record table in ordinal order.',
           '// Generated from the master table of exports; do not edit.', 'namespace {', '']
    out += [f.wrapper() for f in functions]
    out += ['', '}  // namespace', '',
            'const mcad::FunctionRecord kFunctionRecords[%d] = {' % max(len(functions), 1)]
    out += [f.record() for f in functions]
    if not functions:
        out.append('    {"", kNoText, kNoText, nullptr, 0, 0, {}},')
    out += ['};', 'const std::size_t kFunctionRecordCount = %d;' % len(functions), '']
    return '\n'.join(out)


def ordinal_imports(functions, rows, stdcall):
    by_name = {r.name: r for r in rows}
    needed = {f.row.name: f.row for f in functions}
    for name in ('qelGETLASTERROR', 'qelSETLASTERROR', DESCRIPTION):
        if not by_name[name].built:
            raise ValueError('the add-in needs %s' % name)
        needed[name] = by_name[name]
    return import_definition(needed.values(), stdcall, by_ordinal_only=True)


REFERENCE_ACCESSORS = {'double': 'Number', 'int32': 'Integer', 'text': 'Text'}
REFERENCE_RESULTS = {'double': 'Number', 'int32': 'Integer', 'text': 'Text'}


def reference_calls(functions):
    out = ['// A direct call of every offered library function: {name, call(function, arguments)}.',
           '// Generated from the master table of exports; do not edit.']
    for f in functions:
        r = f.row
        values = ['a.%s(%d)' % (REFERENCE_ACCESSORS[k], i) for i, k in enumerate(f.inputs)]
        pointer = '%s (QEL_CALL*)(%s)' % (C_TYPES[r.result], ', '.join(C_TYPES[k] for k, _ in r.args))
        fn = 'reinterpret_cast<%s>(f)' % pointer
        if f.outputs:
            n = len(f.outputs)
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
    ap.add_argument('outdir', nargs='?')
    ap.add_argument('--stdcall', action='store_true', help='32-bit Windows decoration')
    ap.add_argument('--shapes', action='store_true')
    a = ap.parse_args()
    rows = read_table(a.table)
    if a.shapes:
        counts = collections.Counter(f.shape() for f in user_functions(rows, built_only=False))
        for shape, n in sorted(counts.items(), key=repr):
            print('%d\t%r' % (n, shape))
        return 0
    functions = user_functions(rows)
    os.makedirs(a.outdir, exist_ok=True)
    write_if_changed(os.path.join(a.outdir, 'mc_functions.inc'), functions_source(functions))
    write_if_changed(os.path.join(a.outdir, 'uboqel6_ordinals.def'), ordinal_imports(functions, rows, a.stdcall))
    write_if_changed(os.path.join(a.outdir, 'mc_reference_calls.inc'), reference_calls(functions))
    return 0


if __name__ == '__main__':
    sys.exit(main())
