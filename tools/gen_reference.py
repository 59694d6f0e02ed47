#!/usr/bin/env python3
"""Generates the function reference docs/reference.md from the master table of exports
(core/exports/exports.csv), the host vocabulary (tools/function_help.py), the error texts
(core/error_texts.h), the template docs/reference.md.in and the facts that a run of the
library gives (the built-in gases, the results of the worked examples; written by
docs/reference_facts.cpp). Run by the build; its output is never edited by hand.

  gen_reference.py --table T --template M --error-texts E --facts F --output OUT
                   [--compare CHECKED_IN]

With --compare it exits non-zero, printing the difference, when CHECKED_IN differs from
what it generated."""
import argparse
import difflib
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import function_help  # noqa: E402
import gen_exports  # noqa: E402
from generated_files import write_if_changed  # noqa: E402

# What raises each error code.
ERROR_CAUSES = {
    0: 'nothing: the value after a successful call',
    1: 'a result that is not finite; a solved end state that the engine did not report; '
       'arguments an equation cannot use; any failure without a code of its own',
    2: 'an argument or a solved end state outside the range (check-range mode); a gas that '
       'cannot be deleted; a negative amount in a gas specification',
    3: 'an iteration that does not converge within the iteration limit (qelSETMAXITERATION)',
    4: 'a state that no region of the function holds',
    8: 'a function that is not implemented (see the notes of the functions)',
    9: 'no gas identifier left; a composition text too long',
    11: 'a gas specification that cannot be parsed',
    12: 'an unknown gas identifier or name; a name registered twice',
}

PT_RANGE = ('273.15 K &le; T &le; 1073.15 K at 0 &le; p &le; 100 MPa, and 1073.15 K &lt; T &le; '
            '2273.15 K at p &le; 50 MPa; below 273.15 K, liquid down to 264.21 K at pressures from the '
            'melting pressure of ice Ih up to 100 MPa')
TRANSPORT_RANGE = ('273.15 K &le; T &le; 1173.15 K at 0 &le; p &le; 100 MPa, the thermal conductivity '
                   'and the Prandtl number not above 50 MPa past 1073.15 K')
END_STATE = ('The state solved from the inputs must lie in the (p,T) range with every bound 0.1 % '
             'wider (for the transport properties, their range 0.1 % wider).')

# The argument range of each family, as check-range mode tests it.
FAMILY_RANGES = {
    'closed_form': '`qelSURFTENT`: 273.15 K &le; T &le; 647.096 K. `qelPKWPT`: 273.15 K &le; T &le; '
                   '1073.15 K, `qelDCPT`: 273.15 K &le; T &le; 1200 K, each at 0 &le; p &le; 100 MPa. '
                   'The B23 boundary and the functions of (rho,T) test no range; the region numbers '
                   'test none either, but refuse an argument that is not a finite number with code 1 '
                   'in both modes.',
    'pt': 'the (p,T) range, %s. The transport properties (thermal conductivity, dynamic and '
          'kinematic viscosity, Prandtl number): %s.' % (PT_RANGE, TRANSPORT_RANGE),
    'ptx': '0 &le; x &le; 1, and (p,T) as for the properties at (p,T). x counts only where (p,T) '
           'lies on the saturation line (T within the relative tolerance of the saturation '
           'temperature of p); elsewhere the result is the single-phase property at (p,T).',
    'ph_ps': '0 &le; p &le; 100 MPa; &minus;50 J/kg &le; h &le; 7.4 MJ/kg; s from that of region 1 at '
             '(p, 273.15 K) to that of region 5 at (p, 2273.15 K) (above 50 MPa, of region 2 at '
             '(p, 1073.15 K)). ' + END_STATE,
    'expansion': 'the initial state (p0,T0) in the (p,T) range, 0 &le; x0 &le; 1, 0 &le; p1 &le; '
                 '100 MPa. eff is not limited: 1 is isentropic, 0 keeps the enthalpy. The end '
                 'state, and the isentropic end state it is built on, must lie in the (p,T) range '
                 'with every bound 0.1 % wider.',
    'metastable': '0 &le; p &lt; 10 MPa, T not above the saturation temperature of p, and the vapour '
                  'fraction of the metastable enthalpy, between the saturated liquid and vapour at '
                  'that temperature, not below 0.95.',
    'region': 'none, in either mode: the equation of the region is evaluated at any '
              'argument.',
    'backward': 'none, in either mode: the backward or boundary equation is evaluated '
                'at any argument.',
    'saturation': '273.15 K &le; T &le; 647.096 K (the critical temperature); `qelTSP`: 611.213 Pa '
                  '(the saturation pressure at 273.15 K) &le; p &le; 22.064 MPa.',
    'wet_steam': '273.15 K &le; T &le; 647.096 K and 0 &le; x &le; 1; the vapour fraction that an `XST` '
                 'function computes must lie between 0 and 1 as well.',
    'settings': 'none; any value is stored (a nonzero mode means on), but `qelSETLASTERROR` '
                'stores 0 for a code outside 1 to 12.',
    'hs_rh': '(h,s): &minus;50 J/kg &le; h &le; 7.4 MJ/kg and &minus;200 J/(kg&middot;K) &le; s &le; '
             '31.8 kJ/(kg&middot;K); ' + END_STATE[0].lower() + END_STATE[1:] + ' `qelXPH` and `qelXPS` '
             'test the (p,h) and (p,s) ranges. `qelPSUBT`: 50 K &le; T &le; 273.16 K; `qelPMELTIT`: '
             '251.165 K &le; T &le; 273.16 K. The functions of one region or boundary, the rough '
             'values and the (rho,h) functions test no range; `qelPHASESTATEPT` refuses p &lt; 0 '
             'and T &lt; 273.15 K in both modes.',
    'help': 'none.',
    'about': 'none.',
    'gas': 'T within the range of the gas (of the built-in gases, below; of a mixture, the range '
           'that all its components share), 0 &lt; p &lt; 5 MPa; the temperature or pressure that '
           'a function solves for is checked the same way.',
    'internal_object': 'none.',
    'density': 'as for the functions of the same inputs: (p,T) and (p,T,x) in the (p,T) range, the '
               'saturation line and (T,x) from 273.15 K to 647.096 K with 0 &le; x &le; 1, (p,h) in '
               'the (p,h) range; the region functions and `qelRIRTL` test no range; `qelRIPTL`: '
               '273.15 K &le; T &le; 773.15 K, 0 &le; p &le; 100 MPa, 0.2 &micro;m &le; wavelength '
               '&le; 1.1 &micro;m. The density derivatives are not provided in region 3 (code 8).',
}

KIND_WORDS = {'double': 'double', 'int32': 'int32', 'text': 'const char*', 'wtext': 'const QelWChar*',
              'object': 'IInternalObject*'}


def read_error_texts(path):
    texts = {}
    with open(path, encoding='utf-8') as f:
        for m in re.finditer(r'QEL_ERROR_TEXT\((\d+), "((?:[^"\\]|\\.)*)"\)', f.read()):
            texts[int(m.group(1)) - 115] = m.group(2)
    return texts


def read_facts(path):
    """The records of docs/reference_facts.cpp: {kind: [fields, ...]}."""
    facts = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split('\t')
            facts.setdefault(fields[0], []).append(fields[1:])
    return facts


def named(facts, kind):
    return {key: float(value) for key, value in facts[kind]}


def number(value, digits):
    return '%.*g' % (digits, value)


def anchor(title):
    return re.sub(r'[^a-z0-9 -]', '', title.lower()).replace(' ', '-')


def cell(text):
    return text.replace('|', '\\|')


def arguments_cell(row):
    inputs = [(n, function_help.argument_phrase(row, k, n)) for k, n in row.args if k not in ('out', 'window')]
    parts = ['`%s` %s' % (n, phrase[:phrase.rindex(' ' + n)] + phrase[phrase.rindex(' ' + n) + len(n) + 1:])
             for n, phrase in inputs]
    parts += ['`%s` owner window (a window handle or null)' % n for k, n in row.args if k == 'window']
    return '; '.join(parts) or '&ndash;'


def result_cell(row):
    name, unit = function_help.result(row)
    text = '%s: %s' % (KIND_WORDS[row.result], name + (' [%s]' % unit if unit else ''))
    outputs = [n for k, n in row.args if k == 'out']
    if outputs and row.name not in gen_exports.NOT_IMPLEMENTED:
        text += '; writes %s' % ', '.join('`%s`%s' % (p.split(' ')[0], p[len(p.split(' ')[0]):])
                                          for p in map(function_help.output_phrase, outputs))
    if row.name in gen_exports.ALIAS_OF:
        text += '; the same function as `%s`' % gen_exports.ALIAS_OF[row.name]
    if row.name in gen_exports.NOT_IMPLEMENTED:
        text += '; **not implemented**: fails with code 8'
    if any(k == 'window' for k, _ in row.args):
        text += '; Windows only: elsewhere fails with code 8'
    return text


def functions_section(rows):
    out = []
    for family, members in gen_exports.families(rows):
        members = [r for r in members if r.built]
        if not members:
            continue
        out += ['### %s' % gen_exports.FAMILY_TITLES[family], '',
                '%s.' % gen_exports.ordinal_ranges(members).capitalize(), '',
                'Range tested in check-range mode: %s' % FAMILY_RANGES[family], '',
                '| function | ordinal | arguments | result |', '|---|---|---|---|']
        for r in sorted(members, key=lambda r: r.ordinal):
            out.append('| `%s` | %d | %s | %s |' % (r.name, r.ordinal, cell(arguments_cell(r)), cell(result_cell(r))))
        out.append('')
    return '\n'.join(out).rstrip('\n')


def family_contents(rows):
    return '\n'.join('  - [%s](#%s)' % (gen_exports.FAMILY_TITLES[f], anchor(gen_exports.FAMILY_TITLES[f]))
                     for f, members in gen_exports.families(rows) if any(r.built for r in members))


def error_codes_section(texts):
    names = dict(gen_exports.ERROR_CODES)
    out = ['| code | name in uboqel6.h | text | raised by |', '|---|---|---|---|']
    for code in sorted(texts):
        if code in names:
            out.append('| %d | `%s` | "%s" | %s |' % (code, names[code], texts[code], ERROR_CAUSES[code]))
    reserved = [str(c) for c in sorted(texts) if c not in names]
    out += ['', 'Codes %s are reserved: no function raises them.' % ', '.join(reserved)]
    return '\n'.join(out)


def tolerance_example(facts):
    t = named(facts, 'tolerance')
    return '\n'.join([
        '| tolerance mode | `qelTPH(3e6, 5e5)` [K] | `qelT1PH(3e6, 5e5)` [K] | `qelHPT(3e6, T)` [J/kg] |',
        '|---|---|---|---|',
        '| 1 (refined) | %s | %s | %.6f |' % (number(t['T_on'], 12), number(t['T1PH_on'], 12), t['h_on']),
        '| 0 (backward value) | %s | %s | %.6f |' % (number(t['T_off'], 12), number(t['T1PH_off'], 12), t['h_off']),
    ])


def check_range_example(facts, texts):
    c = named(facts, 'checkrange')
    return '\n'.join([
        '| check-range mode | `qelHPT(1e5, 270)` | `qelGETLASTERROR()` |', '|---|---|---|',
        '| 1 (default) | %s | %d ("%s") |' % (number(c['h_on'], 9), c['error_on'], texts[int(c['error_on'])]),
        '| 0 | %s J/kg | %d |' % (number(c['h_off'], 9), c['error_off']),
    ])


def gas_examples(facts, texts):
    out = ['| gas specification | `qelgMMGS` | `qelGETLASTERROR()` |', '|---|---|---|']
    for spec, molar_mass, code in facts['gasspec']:
        code = int(code)
        result = '%s kg/mol' % number(float(molar_mass), 9) if code == 0 else '-1'
        out.append('| `"%s"` | %s | %d%s |' % (spec, result, code, ' ("%s")' % texts[code] if code else ''))
    return '\n'.join(out)


def gases_section(facts):
    out = ['| id | name | M [kg/mol] | T range [K] | composition (volume fractions) |', '|---|---|---|---|---|']
    for gas_id, name, molar_mass, t_min, t_max, composition in facts['gas']:
        out.append('| %s | `"%s"` | %s | %s to %s | %s |' % (
            gas_id, name, number(float(molar_mass), 10), number(float(t_min), 10), number(float(t_max), 10),
            '`%s`' % composition if composition else ''))
    return '\n'.join(out)


def summary(rows):
    built = [r for r in rows if r.built]
    functions = [r for r in built if r.name not in gen_exports.ALIAS_OF]
    return ('%d exported names at ordinals %d to %d, carried by %d functions.'
            % (len(built), min(r.ordinal for r in built), max(r.ordinal for r in built), len(functions)))


def generate(args):
    rows = gen_exports.read_table(args.table)
    texts = read_error_texts(args.error_texts)
    facts = read_facts(args.facts)
    with open(args.template, encoding='utf-8') as f:
        text = f.read()
    parts = {
        'summary': summary(rows),
        'family_contents': family_contents(rows),
        'error_codes': error_codes_section(texts),
        'tolerance_example': tolerance_example(facts),
        'check_range_example': check_range_example(facts, texts),
        'gas_examples': gas_examples(facts, texts),
        'gases': gases_section(facts),
        'functions': functions_section(rows),
    }
    for key, value in parts.items():
        text = text.replace('{{%s}}' % key, value)
    left = re.findall(r'\{\{\w+\}\}', text)
    if left:
        raise ValueError('unknown placeholders: %s' % ', '.join(left))
    return text


def main():
    ap = argparse.ArgumentParser()
    for option in ('table', 'template', 'error-texts', 'facts', 'output'):
        ap.add_argument('--' + option, required=True)
    ap.add_argument('--compare')
    a = ap.parse_args()
    text = generate(a)
    write_if_changed(a.output, text)
    if a.compare:
        checked_in = ''
        if os.path.exists(a.compare):
            with open(a.compare, encoding='utf-8') as f:
                checked_in = f.read()
        if checked_in != text:
            sys.stdout.writelines(difflib.unified_diff(checked_in.splitlines(True), text.splitlines(True),
                                                       a.compare, a.output))
            print('\n%s differs from what the build generates; bring it up to date with\n  cp %s %s'
                  % (a.compare, a.output, a.compare))
            return 1
        print('%s is up to date' % a.compare)
    return 0


if __name__ == '__main__':
    sys.exit(main())
