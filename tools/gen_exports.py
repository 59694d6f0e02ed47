#!/usr/bin/env python3
"""Generates everything that lists the library's exported functions from the one master
table core/exports.csv: the public header, the exported forwarders and the Windows module
definition. Run by the build; its outputs are never edited by hand.

Columns of the table: name, ordinal, position in the internal object interface, result
kind, arguments ("kind name" separated by ';'), family, built (1 once the operation is
implemented; only built rows are exported)."""
import argparse
import csv
import os
import sys

# The operation that carries several names: every name in a group is exported as an alias
# of the group's first name.
ALIASES = {
    'qelGETDELTATS': ['qelGETDELTAPRESSURE', 'qelGETINITWATERDENSITY', 'qelGETINITSTEAMDENSITY'],
    'qelSETDELTATS': ['qelSETDELTAPRESSURE', 'qelSETINITWATERDENSITY', 'qelSETINITSTEAMDENSITY'],
}
ALIAS_OF = {a: main for main, names in ALIASES.items() for a in names}

C_TYPES = {
    'double': 'double', 'int32': 'int32_t', 'text': 'const char*', 'wtext': 'const QelWChar*',
    'out': 'double*', 'window': 'void*', 'object': 'struct IInternalObject*',
}
FAIL_VALUES = {'double': '-1.0', 'int32': '-1', 'text': 'nullptr', 'wtext': 'nullptr',
               'object': 'nullptr'}
STACK_BYTES = {'double': 8, 'int32': 4, 'text': 4, 'out': 4, 'window': 4}


class Row:
    def __init__(self, rec):
        self.name, ordinal, position, self.result, args, self.family, built = rec
        self.ordinal = int(ordinal)
        self.position = int(position)
        self.built = built.strip() == '1'
        self.args = [tuple(a.split()) for a in args.split(';')] if args else []

    def params(self):
        return ', '.join('%s %s' % (C_TYPES[k], n) for k, n in self.args) or 'void'

    def arg_names(self):
        return ', '.join(n for _, n in self.args)

    def stack_bytes(self):
        return sum(STACK_BYTES[k] for k, _ in self.args)


def read_table(path):
    with open(path, newline='') as f:
        lines = [l for l in f if not l.startswith('#')]
    return [Row(r) for r in csv.reader(lines)]


def header(rows):
    out = ['/* The exported functions of UBOQEL6 with their fixed ordinals.',
           '   Generated from the master table of exports; do not edit. */',
           '#ifndef UBOQEL6_H', '#define UBOQEL6_H', '', '#include "qel_types.h"', '',
           '#ifdef __cplusplus', 'extern "C" {', '#endif', '',
           'struct IInternalObject;', '',
           '/* Error codes recorded as the last error. */',
           'enum QelErrorCode {', '  QEL_ERROR_NONE = 0,', '  QEL_ERROR_BAD_PARAMETERS = 1,',
           '  QEL_ERROR_OUT_OF_RANGE = 2,', '  QEL_ERROR_NO_ROOT = 3,', '  QEL_ERROR_UNKNOWN_AREA = 4,',
           '  QEL_ERROR_NOT_IMPLEMENTED = 8,', '  QEL_ERROR_OUT_OF_MEMORY = 9,',
           '  QEL_ERROR_SYNTAX = 11,', '  QEL_ERROR_GAS_NOT_FOUND = 12', '};', '']
    out += interface_declaration(rows)
    out.append('/* Ordinals of every name of the export table, exported or not yet. */')
    for r in rows:
        out.append('#define QEL_ORDINAL_%s %d' % (r.name, r.ordinal))
    out.append('')
    for r in rows:
        if r.built:
            out.append('QEL_EXPORT %s QEL_CALL %s(%s);' % (C_TYPES[r.result], r.name, r.params()))
    out += ['', '#ifdef __cplusplus', '}', '#endif', '', '#endif', '']
    return '\n'.join(out)


def forwarders(rows):
    out = ['// Exported functions: each forwards to the method of the same name on the global',
           '// context. Generated from the master table of exports; do not edit.', '']
    for r in rows:
        if not r.built or r.name in ALIAS_OF:
            continue
        method = {'qelGETDELTATS': 'NotImplemented', 'qelSETDELTATS': 'NotImplemented'}.get(r.name, r.name)
        call_args = r.arg_names() if method == r.name else ''
        params = r.params()
        if method != r.name and r.args:
            params = ', '.join('%s /*%s*/' % (C_TYPES[k], n) for k, n in r.args)
        out.append('extern "C" QEL_EXPORT %s QEL_CALL %s(%s) {' % (C_TYPES[r.result], r.name, params))
        out.append('  qel::CLibraryContext* context = qel::GlobalContext();')
        out.append('  return context ? context->%s(%s) : %s;' % (method, call_args, FAIL_VALUES[r.result]))
        out.append('}')
    # The other names of a multi-name function are symbol aliases of its first name, so that
    # code linked with the library's objects reaches them too; Windows exports them through
    # the module definition at the first name's address. 32-bit Windows names the alias
    # target by its stdcall decoration.
    out.append('#if defined(_WIN32) && !defined(_WIN64)')
    out.append('#define QEL_ALIAS_TARGET(name, bytes) #name "@" #bytes')
    out.append('#else')
    out.append('#define QEL_ALIAS_TARGET(name, bytes) #name')
    out.append('#endif')
    for r in rows:
        if r.built and r.name in ALIAS_OF:
            main = next(m for m in rows if m.name == ALIAS_OF[r.name])
            out.append('extern "C" QEL_EXPORT %s QEL_CALL %s(%s) __attribute__((alias(QEL_ALIAS_TARGET(%s, %d))));' % (
                C_TYPES[r.result], r.name, main.params(), main.name, main.stack_bytes()))
    out.append('')
    return '\n'.join(out)


RESERVED_POSITIONS = (366, 367, 368, 379)
INTERFACE_SIZE = 381


def interface_slots(rows):
    """(position, row or None) for every slot of the internal object interface; None marks
    position 0 (Destroy) and the reserved positions."""
    by_position = {r.position: r for r in rows}
    return [(p, by_position.get(p)) for p in range(INTERFACE_SIZE)]


def slot_pointer_type(r):
    params = ', '.join(['struct IInternalObject* self'] + ['%s %s' % (C_TYPES[k], n) for k, n in r.args])
    return '%s (QEL_CALL *%s)(%s)' % (C_TYPES[r.result], r.name, params)


def interface_declaration(rows):
    out = ['/* The internal object interface: a pointer to a table of 381 operations in a fixed',
           '   order. Every operation takes the interface pointer first, then the arguments of the',
           '   exported function of the same name, and acts on the object\'s own context. The',
           '   reserved slots do nothing; slots of operations this build lacks are null. */',
           'typedef struct IInternalObjectVtbl {']
    for p, r in interface_slots(rows):
        if p == 0:
            out.append('  void (QEL_CALL *Destroy)(struct IInternalObject* self); /* 0 */')
        elif r is None:
            out.append('  void (QEL_CALL *reserved%d)(struct IInternalObject* self); /* %d */' % (p, p))
        else:
            out.append('  %s; /* %d */' % (slot_pointer_type(r), p))
    out += ['} IInternalObjectVtbl;', '',
            'struct IInternalObject {', '  const IInternalObjectVtbl* lpVtbl;', '};', '']
    return out


def interface_table(rows):
    out = ['// Operations of the internal object interface and its table. Generated from the',
           '// master table of exports; do not edit.', '', 'namespace {']
    for p, r in interface_slots(rows):
        if r is None or not r.built:
            continue
        method = 'NotImplemented' if (r.name in ALIASES or r.name in ALIAS_OF) else r.name
        params = ', '.join(['IInternalObject* self'] + ['%s %s' % (C_TYPES[k], n) for k, n in r.args])
        call = '' if method == 'NotImplemented' else r.arg_names()
        out.append('%s QEL_CALL Slot_%s(%s) {' % (C_TYPES[r.result], r.name, params))
        if method == 'NotImplemented':
            out += ['  %s' % ('(void)%s;' % n) for _, n in r.args]
        out.append('  return qel::CInternalObject::ContextOf(self).%s(%s);' % (method, call))
        out.append('}')
    out.append('}  // namespace')
    out.append('')
    out.append('const IInternalObjectVtbl qel::CInternalObject::kTable = {')
    for p, r in interface_slots(rows):
        if p == 0:
            out.append('    &qel::CInternalObject::Destroy,')
        elif r is None:
            out.append('    &qel::CInternalObject::Reserved,  // %d' % p)
        elif r.built:
            out.append('    &Slot_%s,  // %d' % (r.name, p))
        else:
            out.append('    nullptr,  // %d %s' % (p, r.name))
    out.append('};')
    out.append('')
    return '\n'.join(out)


# Argument values for the generated comparison of every interface operation with its
# export: a plausible state for each argument name, and a hostile one.
SAMPLE_ARGUMENTS = {
    'p': '3e6', 'T': '450', 'h': '2.8e6', 's': '6500', 'rho': '850', 'x': '0.5', 'v': '0.05',
    'u': '2e6', 'cp': '3000', 'cv': '2000', 'w': '500', 'joulethompson': '1e-6', 'k': '1.3',
    'thermcond': '0.1', 'dynvis': '1e-4', 'kinvis': '1e-7', 'prandtle': '1.2', 'd': '20',
    'p0': '1e7', 't0': '800', 'x0': '1', 'p1': '1e5', 'eff': '0.85', 'lambda': '0.5893e-6',
    'rho0': '500', 'tolerance': '1e-9', 'mode': '0', 'code': '3', 'limit': '50', 'ignored': '1',
    'id': '3', 'id_looked': '18', 'id_looked_for': '3', 'id_target': '18', 'id_source': '3',
    'mass': '0.1', 'volume': '0.1', 'gas': '"AirMix"', 'gas_looked': '"AirMix"',
    'gas_looked_for': '"O2"', 'name': '"AirMix"', 'owner': 'nullptr',
    # the gas functions' own names: enthalpy, entropy and pressure of an ideal gas
    'P': '1e5', 'H': '4e5', 'S': '7000',
}
HOSTILE = {'double': '-1e300', 'int32': '-7', 'text': '""'}


def interface_cases(rows):
    """One entry per built interface operation: the call through a fresh object's table and
    the call of the same method on a fresh context, on the same arguments."""
    out = ['// Generated from the master table of exports; do not edit.']
    for p, r in interface_slots(rows):
        # The operations on a window (help, About box) are interactive; their own tests
        # drive them.
        if r is None or not r.built or r.result == 'object' or any(k == 'window' for k, _ in r.args):
            continue
        method = 'NotImplemented' if (r.name in ALIASES or r.name in ALIAS_OF) else r.name
        for variant in ('plain', 'hostile'):
            values = []
            for kind, name in r.args:
                if kind == 'out':
                    values.append('&a.out[%d]' % len([v for v in values if v.startswith('&a.out')]))
                elif variant == 'hostile' and kind in HOSTILE:
                    values.append(HOSTILE[kind])
                else:
                    values.append(SAMPLE_ARGUMENTS[name])
            args = '' if method == 'NotImplemented' else ', '.join(values)
            out.append('{%d, "%s", "%s", [](IInternalObject* o, CaseOutputs& a) { (void)a; return Outcome(o->lpVtbl->%s(%s)); },' % (
                p, r.name, variant, r.name, ', '.join(['o'] + values)))
            out.append('    [](qel::CLibraryContext& c, CaseOutputs& a) { (void)a; return Outcome(c.%s(%s)); }},' % (method, args))
    out.append('')
    return '\n'.join(out)


def context_methods(rows):
    out = ['// API methods of CLibraryContext, one per exported operation. Generated from the',
           '// master table of exports; do not edit.']
    for r in rows:
        if r.built and r.name not in ALIAS_OF and r.name not in ALIASES:
            out.append('%s %s(%s);' % (C_TYPES[r.result], r.name, r.params() if r.args else ''))
    out.append('')
    return '\n'.join(out)


def module_definition(rows, stdcall):
    def symbol(r):
        return '%s@%d' % (r.name, r.stack_bytes()) if stdcall else r.name
    by_name = {r.name: r for r in rows}
    out = ['LIBRARY UBOQEL6.dll', 'EXPORTS']
    for r in rows:
        if not r.built:
            continue
        if r.name in ALIAS_OF:
            out.append('  %s = %s @%d' % (r.name, symbol(by_name[ALIAS_OF[r.name]]), r.ordinal))
        else:
            out.append('  %s @%d' % (symbol(r), r.ordinal))
    out.append('')
    return '\n'.join(out)


def import_definition(rows, stdcall):
    """The module definition users link against: every exported name, at its ordinal, as a
    caller's compiler names it. On 32-bit Windows that is the stdcall decoration name@bytes;
    an import library made from it with the decoration killed (dlltool --kill-at, or the
    linker's own librarian) binds each decorated symbol to the DLL's undecorated name."""
    out = ['LIBRARY UBOQEL6.dll', 'EXPORTS']
    for r in rows:
        if r.built:
            out.append('  %s%s @%d' % (r.name, '@%d' % r.stack_bytes() if stdcall else '', r.ordinal))
    out.append('')
    return '\n'.join(out)


def export_list(rows):
    """Every name the built library exports, for the tests that bind the built DLL."""
    out = ['// Every exported name of the built library:',
           '//   QEL_EXPORTED_NAME(name, ordinal, function, result kind, "argument kinds")',
           '// where function is the first name of the function that carries it (itself but for',
           '// the multi-name functions) and the argument kinds are separated by \';\'.',
           '// Generated from the master table of exports; do not edit.']
    for r in rows:
        if r.built:
            out.append('QEL_EXPORTED_NAME(%s, %d, %s, %s, "%s")' % (
                r.name, r.ordinal, ALIAS_OF.get(r.name, r.name), r.result, ';'.join(k for k, _ in r.args)))
    out.append('')
    return '\n'.join(out)


def write_if_changed(path, text):
    if os.path.exists(path) and open(path).read() == text:
        return
    with open(path, 'w') as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('table')
    ap.add_argument('outdir')
    ap.add_argument('--stdcall', action='store_true', help='32-bit Windows decoration')
    a = ap.parse_args()
    rows = read_table(a.table)
    os.makedirs(a.outdir, exist_ok=True)
    write_if_changed(os.path.join(a.outdir, 'uboqel6.h'), header(rows))
    write_if_changed(os.path.join(a.outdir, 'exports.inc'), forwarders(rows))
    write_if_changed(os.path.join(a.outdir, 'uboqel6.def'), module_definition(rows, a.stdcall))
    os.makedirs(os.path.join(a.outdir, 'import'), exist_ok=True)
    write_if_changed(os.path.join(a.outdir, 'import', 'UBOQEL6.def'), import_definition(rows, a.stdcall))
    write_if_changed(os.path.join(a.outdir, 'context_methods.inc'), context_methods(rows))
    write_if_changed(os.path.join(a.outdir, 'internal_object.inc'), interface_table(rows))
    write_if_changed(os.path.join(a.outdir, 'internal_object_cases.inc'), interface_cases(rows))
    write_if_changed(os.path.join(a.outdir, 'export_list.inc'), export_list(rows))
    return 0


if __name__ == '__main__':
    sys.exit(main())
