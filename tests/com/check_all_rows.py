#!/usr/bin/env python3
"""The automation server's generated surface for a master table in which every row is
built: 370 methods in the order of their ordinals as decimal text, the type library
compiles, the help strings of the functions with fixed texts, and the server's sources
compile against it. Rows that land later thus need no change of code. Prints one line per
check, then 'N passed, N failed'."""
import argparse
import os
import re
import subprocess
import sys

ap = argparse.ArgumentParser()
for option in ('table', 'tools', 'com', 'include', 'widl', 'bits', 'stdole2', 'cxx', 'work'):
    ap.add_argument('--' + option, required=True)
a = ap.parse_args()
os.makedirs(a.work, exist_ok=True)
table = os.path.join(a.work, 'exports_all_built.csv')
with open(a.table) as f, open(table, 'w') as out:
    for line in f:
        out.write(line if line.startswith('#') else re.sub(r',0\s*$', ',1\n', line))
generated = os.path.join(a.work, 'generated')
stdcall = ['--stdcall'] if a.bits == '-m32' else []
results = []


def check(ok, what):
    results.append(ok)
    print('%s: %s' % ('ok' if ok else 'FAILED', what))


def run(what, command):
    p = subprocess.run(command, capture_output=True, text=True)
    check(p.returncode == 0, what)
    if p.returncode:
        print(p.stdout[-4000:] + p.stderr[-4000:])
    return p.returncode == 0


# The public headers, whose interface declaration the server's sources use.
sys.path.insert(0, a.tools)
import gen_exports  # noqa: E402
from generated_files import write_if_changed  # noqa: E402
os.makedirs(generated, exist_ok=True)
for name, text in gen_exports.headers(gen_exports.read_table(table)).items():
    write_if_changed(os.path.join(generated, name), text)
run('the server surface generates', [sys.executable, os.path.join(a.tools, 'gen_com.py'), table,
                                     os.path.join(generated, 'com')] + stdcall)
idl_path = os.path.join(generated, 'com', 'uboqel6a.idl')
idl = open(idl_path, encoding='cp1252').read()
methods = re.findall(r'\[id\((\d+)\), helpstring\("((?:[^"\\]|\\.)*)"\)\]\s*HRESULT (\w+)\(', idl)
check(len(methods) == 370, '370 methods (%d)' % len(methods))
ids = [m[0] for m in methods]
check(ids == sorted(ids), 'methods in the order of their ordinals as decimal text')
helps = {name: text for _, text, name in methods}
fixed = {
    'qelCPHS': 'Specific isobaric heat capacity [J/(kg\u00b7K)] as function of specific enthalpy h [J/kg], '
               'specific entropy s [J/(kg\u00b7K)].',
    'qelPTHS': 'Properties calculation result as function of specific enthalpy h [J/kg], specific entropy s '
               '[J/(kg\u00b7K)].',
    'qelgVFGSGS': 'Volume fraction (VF) of gas as function of primary gas specification gas_spec_looked, gas '
                  'specification looked for gas_spec_looked_for.',
    'qelCP1PT': 'Specific isobaric heat capacity in IF-97 region 1 [J/(kg\u00b7K)] as function of pressure p '
                '[Pa], temperature t [K].',
}
for name, text in fixed.items():
    check(helps.get(name) == text, 'help string of ' + name)
for name in ('qelSHOWQELHELP', 'qelSHOWABOUT', 'qelGETINTERNALOBJECT', 'qelgGSID', 'qelgGSGS', 'qelgGETGASDATA'):
    check(name not in helps, name + ' has no method')
check('HRESULT qelgVFGSGS([in] BSTR gas_spec_looked, [in] BSTR gas_spec_looked_for, [out, retval] double* retval)'
      in idl, 'text arguments are BSTRs')
check('[out] double* DHDTp, [out, retval] double* retval)' in idl, 'outputs are [out] doubles')
run('the type library compiles', [a.widl, a.bits, '-t', '-I', a.com, '-L', a.stdole2, '-o',
                                  os.path.join(a.work, 'all_rows.tlb'), idl_path])
for source in ('calculator.cpp', 'dispatch.cpp'):
    run(source + ' compiles', [a.cxx, '-std=c++20', '-fsyntax-only', '-Wall', '-Wextra', '-Werror',
                               '-I', a.com, '-I', os.path.join(generated, 'com'), '-I', generated, '-I', a.include,
                               os.path.join(a.com, source)])
failed = results.count(False)
print('%d passed, %d failed' % (len(results) - failed, failed))
sys.exit(1 if failed else 0)
