#!/usr/bin/env python3
"""Generates everything that lists the library's exported functions from the one master
table core/exports/exports.csv: the public headers (uboqel6.h with the exported functions
family by family, each with a line on what it returns of which arguments, in the words of
tools/function_help.py; uboqel6_internal.h with the internal object interface and the
ordinals), the exported forwarders, the Windows module definition, the version script
of the shared library, and the tables of calls that the tests sweep over every export (the
internal object's operations, the values physics keeps positive, the text arguments). Run
by the build; its outputs are never edited by hand.

Columns of the table: name, ordinal, position in the internal object interface, result
kind, arguments ("kind name" separated by ';'), family, built (1 once the operation is
implemented; only built rows are exported)."""
import argparse
import csv
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import function_help  # noqa: E402
from generated_files import write_if_changed  # noqa: E402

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

# Quantities that physics keeps positive, by the unit of a result and by the name of an
# output: temperature, pressure, specific volume, density, speed of sound. The settings carry
# such units too but are no results of a calculation.
POSITIVE_UNITS = ('K', 'Pa', 'm3/kg', 'kg/m3', 'm/sec')
POSITIVE_OUTPUTS = ('T', 'p', 'v', 'rho', 'w')


def positive_values(r):
    """(result positive, bit mask of the positive outputs), or None for a row with neither."""
    if r.family == 'settings' or r.result != 'double':
        return None
    result = function_help.result_unit(r) in POSITIVE_UNITS
    outs = [n for k, n in r.args if k == 'out']
    mask = sum(1 << i for i, n in enumerate(outs) if n in POSITIVE_OUTPUTS)
    return (result, mask) if result or mask else None


def positive_parameter(r):
    """The last parameter of the row's method, which tells its frame which of its values must
    be positive (core/api/library_context.h: Positive); empty for a row without such
    values."""
    values = positive_values(r)
    if values is None:
        return ''
    result, outputs = values
    if result and not outputs:
        return 'PositiveResult = {}'
    if not result:
        return 'PositiveOutputs<0x%x> = {}' % outputs
    return 'Positive<true, 0x%x> = {}' % outputs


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


# The families of the master table, by their first row: the header and the function
# reference list the functions family by family in this order.
FAMILY_TITLES = {
    'closed_form': 'Closed-form properties, region numbers, properties at (rho,T)',
    'pt': 'Properties at (p,T)',
    'ptx': 'Properties at (p,T,x)',
    'ph_ps': 'Properties at (p,h) and (p,s)',
    'expansion': 'End state of an expansion or compression',
    'metastable': 'Metastable (supercooled) vapour at (p,T)',
    'region': 'Properties in one IF-97 region',
    'backward': 'Backward and boundary equations by (p,h) and (p,s)',
    'saturation': 'Saturation line by temperature',
    'wet_steam': 'Wet steam by (T,x)',
    'settings': 'Settings, last error and constants',
    'hs_rh': 'Properties at (h,s) and (rho,h); melting and sublimation pressure',
    'help': 'Help file',
    'about': 'About box',
    'gas': 'Ideal gases and gas mixtures',
    'internal_object': 'Internal object',
    'density': 'Density, refractive index and density derivatives',
}

# The error codes recorded as the last error: (code, name in the public header).
ERROR_CODES = [
    (0, 'QEL_ERROR_NONE'), (1, 'QEL_ERROR_BAD_PARAMETERS'), (2, 'QEL_ERROR_OUT_OF_RANGE'),
    (3, 'QEL_ERROR_NO_ROOT'), (4, 'QEL_ERROR_UNKNOWN_AREA'), (8, 'QEL_ERROR_NOT_IMPLEMENTED'),
    (9, 'QEL_ERROR_OUT_OF_MEMORY'), (11, 'QEL_ERROR_SYNTAX'), (12, 'QEL_ERROR_GAS_NOT_FOUND'),
]

# Exported functions that always fail with code 8 (not implemented).
NOT_IMPLEMENTED = frozenset(['qelGETDELTATS', 'qelSETDELTATS', 'qelTHERMCONDRT', 'qelgGETGASDATA',
                             'qelgSETCALCDISSMODE'] + [a for names in ALIASES.values() for a in names])


def families(rows):
    """(family, its rows in table order) in the order of each family's first row."""
    grouped = {}
    for r in rows:
        grouped.setdefault(r.family, []).append(r)
    unknown = set(grouped) - set(FAMILY_TITLES)
    if unknown:
        raise ValueError('families without a title: %s' % ', '.join(sorted(unknown)))
    return list(grouped.items())


def ordinal_ranges(rows):
    """The ordinals of rows as runs: '229-237, 240-250, 299'."""
    ordinals = sorted(r.ordinal for r in rows)
    runs = []
    for o in ordinals:
        if runs and o == runs[-1][1] + 1:
            runs[-1][1] = o
        else:
            runs.append([o, o])
    return ('ordinal ' if len(ordinals) == 1 else 'ordinals ') + ', '.join(
        '%d' % a if a == b else '%d-%d' % (a, b) for a, b in runs)


def summary(row):
    """One line on what a function returns, in which unit, of which arguments in which
    units, in the words the hosts show (tools/function_help.py)."""
    name, unit = function_help.result(row)
    text = name + (' [%s]' % unit if unit else '')
    inputs = [function_help.argument_phrase(row, k, n) for k, n in row.args if k not in ('out', 'window')]
    if inputs:
        text += ' of ' + ', '.join(inputs)
    if any(k == 'window' for k, _ in row.args):
        text += ' over the owner window %s; Windows only: elsewhere fails with code 8' % ', '.join(
            n for k, n in row.args if k == 'window')
    outputs = [n for k, n in row.args if k == 'out']
    if outputs and row.name not in NOT_IMPLEMENTED:
        text += '; writes ' + ', '.join(function_help.output_phrase(n) for n in outputs)
    if row.name in ALIAS_OF:
        text += '; the same function as ' + ALIAS_OF[row.name]
    if row.name in NOT_IMPLEMENTED:
        text += '; not implemented: fails with code 8'
    return text


def header(rows):
    out = ['/* UBOQEL6: properties of water and steam (IAPWS-IF97 and the related IAPWS releases)',
           '   and of ideal gases and their mixtures. Generated from the master table of exports;',
           '   do not edit.',
           '',
           '   Every quantity is SI: Pa, K, J/kg, J/(kg*K), kg/m3, m3/kg, m/s, W/(m*K), Pa*s, m2/s,',
           '   K/Pa, N/m, m, kg/mol. A failed call returns -1 (null for a text or an object) and',
           '   leaves an error code (enum QelErrorCode) that qelGETLASTERROR and',
           '   qelGETLASTERRORDESCRIPTION report. Returned texts stay library memory, valid until',
           '   the next call; copy them at once. The exported functions share one context per',
           '   process (settings and last error); each internal object has its own. The function',
           '   reference with ranges, the tolerance and check-range modes and the gas',
           '   specifications: docs/reference.md. */',
           '#ifndef UBOQEL6_H', '#define UBOQEL6_H', '', '#include "qel_types.h"', '',
           '#ifdef __cplusplus', 'extern "C" {', '#endif', '',
           'struct IInternalObject;']
    for family, members in families(rows):
        built = [r for r in members if r.built]
        if not built:
            continue
        out += ['', '/* ---- %s (%s) ---- */' % (FAMILY_TITLES[family], ordinal_ranges(built))]
        for r in built:
            out.append('/* %s. */' % ascii_units(summary(r)))
            out.append('QEL_EXPORT %s QEL_CALL %s(%s);' % (C_TYPES[r.result], r.name, r.params()))
    out += ['', '/* Error codes recorded as the last error (docs/reference.md gives their texts). */',
            'enum QelErrorCode {']
    out += ['  %s = %d%s' % (name, code, ',' if i + 1 < len(ERROR_CODES) else '')
            for i, (code, name) in enumerate(ERROR_CODES)]
    out += ['};', '', '#ifdef __cplusplus', '}', '#endif', '',
            '/* The internal object interface and the ordinals of the exported names. */',
            '#include "uboqel6_internal.h"', '', '#endif', '']
    return '\n'.join(out)


def internal_header(rows):
    out = ['/* The internal object interface of UBOQEL6 and the fixed ordinals of its exported',
           '   names; included by uboqel6.h. Generated from the master table of exports; do not',
           '   edit. */',
           '#ifndef UBOQEL6_INTERNAL_H', '#define UBOQEL6_INTERNAL_H', '', '#include "qel_types.h"', '',
           '#ifdef __cplusplus', 'extern "C" {', '#endif', '',
           'struct IInternalObject;', '']
    out += interface_declaration(rows)
    out.append('/* Ordinals of every name of the export table, exported or not yet. */')
    for r in rows:
        out.append('#define QEL_ORDINAL_%s %d' % (r.name, r.ordinal))
    out += ['', '#ifdef __cplusplus', '}', '#endif', '', '#endif', '']
    return '\n'.join(out)


def headers(rows):
    """The public headers: {file name: text}."""
    return {'uboqel6.h': header(rows), 'uboqel6_internal.h': internal_header(rows)}


def ascii_units(text):
    """The header's comments in ASCII: the unit's middle dot as '*'."""
    return text.replace('\u00b7', '*')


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
            out.append('    [](qel::CLibraryContext& c, CaseOutputs& a) { (void)a; return Outcome(c.%s(%s)); }},' % (
                method, args))
    out.append('')
    return '\n'.join(out)


def call_values(r, varied, pointer):
    """Argument expressions of a generated test call: the first `varied` double arguments from
    the array d, a text argument named `pointer` from t, the outputs into the array o, every
    other argument a plausible sample value."""
    values, doubles, outs = [], 0, 0
    for kind, name in r.args:
        if kind == 'out':
            values.append('&o[%d]' % outs)
            outs += 1
        elif kind == 'double' and doubles < varied:
            values.append('d[%d]' % doubles)
            doubles += 1
        elif kind == 'text' and name == pointer:
            values.append('t')
        else:
            values.append(SAMPLE_ARGUMENTS[name])
    return ', '.join(values)


def positive_value_cases(rows):
    """One entry per exported function with a result or outputs that physics keeps positive:
    the name, whether the result and which outputs must be positive, the number of double
    arguments the call takes from d (the first two at most), and the call."""
    out = ['// Generated from the master table of exports; do not edit.']
    for r in rows:
        values = positive_values(r) if r.built and r.name not in ALIAS_OF else None
        if values is None:
            continue
        varied = min(2, sum(1 for k, _ in r.args if k == 'double'))
        out.append('{"%s", %s, 0x%x, %d, [](const double* d, double* o) { (void)d; (void)o; return %s(%s); }},' % (
            r.name, 'true' if values[0] else 'false', values[1], varied, r.name, call_values(r, varied, None)))
    out.append('')
    return '\n'.join(out)


def text_argument_cases(rows):
    """One entry per text argument of every exported function: the name, the argument, and the
    call with that argument taken from t (the others sample values); the test wraps the
    result."""
    out = ['// Generated from the master table of exports; do not edit.']
    for r in rows:
        if not r.built:
            continue
        for kind, name in r.args:
            if kind != 'text':
                continue
            out.append('{"%s", "%s", [](const char* t) { return Result(%s(%s)); }},' % (
                r.name, name, r.name, call_values(r, 0, name)))
    out.append('')
    return '\n'.join(out)


def context_methods(rows):
    out = ['// API methods of CLibraryContext, one per exported operation; a method with values',
           '// physics keeps positive names them by the type of its last parameter, defaulted',
           '// (Positive, core/api/library_context.h). Generated from the master table of exports;',
           '// do not edit.']
    for r in rows:
        if r.built and r.name not in ALIAS_OF and r.name not in ALIASES:
            params = [r.params()] if r.args else []
            if positive_parameter(r):
                params.append(positive_parameter(r))
            out.append('%s %s(%s);' % (C_TYPES[r.result], r.name, ', '.join(params)))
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


def version_script(rows):
    """The linker's version script of the shared library on ELF systems: the exported names of
    the master table are its only dynamic symbols."""
    out = ['/* The dynamic symbols of the shared library: the exported functions, nothing else.',
           '   Generated from the master table of exports; do not edit. */', '{', '  global:']
    out += ['    %s;' % r.name for r in rows if r.built]
    out += ['  local:', '    *;', '};', '']
    return '\n'.join(out)


def import_definition(rows, stdcall, by_ordinal_only=False):
    """Import definition (for dlltool) of the library functions `rows`, each at its ordinal,
    named as a caller's compiler names it: on 32-bit Windows the stdcall decoration
    name@bytes, which an import library made with the decoration killed (dlltool --kill-at,
    or the linker's own librarian) binds to the DLL's undecorated name. The module definition
    users link against carries the names; our adapters bind by ordinal only (NONAME)."""
    out = ['LIBRARY UBOQEL6.dll', 'EXPORTS']
    for r in sorted(rows, key=lambda r: r.ordinal):
        if r.built:
            symbol = '%s@%d' % (r.name, r.stack_bytes()) if stdcall else r.name
            out.append('  %s @%d%s' % (symbol, r.ordinal, ' NONAME' if by_ordinal_only else ''))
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('table')
    ap.add_argument('outdir')
    ap.add_argument('--stdcall', action='store_true', help='32-bit Windows decoration')
    a = ap.parse_args()
    rows = read_table(a.table)
    os.makedirs(a.outdir, exist_ok=True)
    for name, text in headers(rows).items():
        write_if_changed(os.path.join(a.outdir, name), text)
    write_if_changed(os.path.join(a.outdir, 'exports.inc'), forwarders(rows))
    write_if_changed(os.path.join(a.outdir, 'uboqel6.def'), module_definition(rows, a.stdcall))
    os.makedirs(os.path.join(a.outdir, 'import'), exist_ok=True)
    write_if_changed(os.path.join(a.outdir, 'import', 'UBOQEL6.def'), import_definition(rows, a.stdcall))
    write_if_changed(os.path.join(a.outdir, 'context_methods.inc'), context_methods(rows))
    write_if_changed(os.path.join(a.outdir, 'internal_object.inc'), interface_table(rows))
    write_if_changed(os.path.join(a.outdir, 'internal_object_cases.inc'), interface_cases(rows))
    write_if_changed(os.path.join(a.outdir, 'export_list.inc'), export_list(rows))
    write_if_changed(os.path.join(a.outdir, 'uboqel6.map'), version_script(rows))
    write_if_changed(os.path.join(a.outdir, 'positive_value_cases.inc'), positive_value_cases(rows))
    write_if_changed(os.path.join(a.outdir, 'text_argument_cases.inc'), text_argument_cases(rows))
    return 0


if __name__ == '__main__':
    sys.exit(main())
