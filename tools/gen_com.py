#!/usr/bin/env python3
"""Generates the automation server's method surface from the master table of exports
core/exports/exports.csv: the IDL of the type library, the C++ declaration of the dual
interface, the server's method bodies (each forwarding to its operation of the private
library object), the late-binding table, and the client test's cases. Only built rows get a method,
so methods appear as their operations land. Run by the build; never edited by hand.

  gen_com.py TABLE OUTDIR [--stdcall]"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import function_help  # noqa: E402
import gen_exports  # noqa: E402
from generated_files import write_if_changed  # noqa: E402

CLSID = '5BE869D4-B28C-11D3-95EF-83B4A7A61825'
IID = 'C2E26AC0-B36A-11D3-95EF-DD6437F96225'
LIBID = '1298CEEA-EDEC-4819-934C-F5001C9C5765'
LIBRARY_HELP = 'QEL 6.6. Calculate properties of water/steam, gases and gases mixtures.'
CLASS_HELP = 'QEL 6.6. Calculate properties of water/steam, gases and gases mixtures'
INTERFACE_HELP = 'IQELCalculator Interface'

# Exported functions that get no method: windows, the object factory and the gas
# composition texts and data.
WITHOUT_METHOD = {'qelSHOWQELHELP', 'qelSHOWABOUT', 'qelGETINTERNALOBJECT', 'qelgGSID',
                  'qelgGSGS', 'qelgGETGASDATA'}

IDL_IN = {'double': 'double', 'int32': 'long', 'text': 'BSTR'}
IDL_RESULT = {'double': 'double*', 'int32': 'long*', 'text': 'BSTR*', 'wtext': 'BSTR*'}
CPP_IN = {'double': 'double', 'int32': 'LONG', 'text': 'BSTR', 'out': 'double*'}
CPP_RESULT = {'double': 'double*', 'int32': 'LONG*', 'text': 'BSTR*', 'wtext': 'BSTR*'}
# Late-binding codes: N number, I integer, T text, O output (double).
KIND_CODE = {'double': 'N', 'int32': 'I', 'text': 'T', 'out': 'O'}
RESULT_CODE = {'double': 'N', 'int32': 'I', 'text': 'T', 'wtext': 'T'}
MAX_PARAMETERS = 16


class Method:
    def __init__(self, row):
        self.row = row
        self.name = row.name
        self.dispid = row.ordinal
        self.params = []  # (kind, host name, table name)
        for kind, name in row.args:
            host = function_help.host_output(name) if kind == 'out' else function_help.host_argument(row, kind, name)[0]
            self.params.append((kind, host, name))
        lowered = [h.lower() for _, h, _ in self.params] + ['retval']
        if len(set(lowered)) != len(lowered):
            raise ValueError('%s: parameter names collide: %s' % (self.name, lowered))
        if len(self.params) > MAX_PARAMETERS:
            raise ValueError('%s: more than %d parameters' % (self.name, MAX_PARAMETERS))
        self.result = row.result
        self.help = function_help.description(row) + '.'


def methods(rows):
    """The methods in interface order: the ordinals compared as decimal text."""
    chosen = [Method(r) for r in rows if r.built and r.name not in WITHOUT_METHOD]
    return sorted(chosen, key=lambda m: str(m.dispid))


def idl_string(text):
    return text.replace('\\', '\\\\').replace('"', '\\"')


def idl(ms):
    out = ['// Type library of the automation server. Generated from the master table of',
           '// exports; do not edit.', '', 'import "automation_base.idl";', '',
           '[', '  object,', '  uuid(%s),' % IID, '  dual,', '  oleautomation,',
           '  helpstring("%s"),' % INTERFACE_HELP, '  pointer_default(unique)', ']',
           'interface IQELCalculator : IDispatch {']
    for m in ms:
        params = []
        for kind, host, _ in m.params:
            params.append('[out] double* %s' % host if kind == 'out' else '[in] %s %s' % (IDL_IN[kind], host))
        params.append('[out, retval] %s retval' % IDL_RESULT[m.result])
        out.append('  [id(%d), helpstring("%s")]' % (m.dispid, idl_string(m.help)))
        out.append('  HRESULT %s(%s);' % (m.name, ', '.join(params)))
    out += ['};', '',
            '[', '  uuid(%s),' % LIBID, '  version(1.0),', '  lcid(0x409),',
            '  helpstring("%s")' % LIBRARY_HELP, ']', 'library UBOQEL6A {',
            '  importlib("stdole2.tlb");', '',
            '  [', '    uuid(%s),' % CLSID, '    version(6.6),', '    helpstring("%s")' % CLASS_HELP,
            '  ]', '  coclass QELCalculator {', '    [default] interface IQELCalculator;', '  };',
            '};', '']
    return '\n'.join(out)


def guid_initializer(text):
    parts = text.split('-')
    tail = parts[3] + parts[4]
    return '{0x%s, 0x%s, 0x%s, {%s}}' % (parts[0], parts[1], parts[2], ', '.join(
        '0x' + tail[i:i + 2] for i in range(0, 16, 2)))


def cpp_params(m, names=True):
    params = []
    for kind, host, _ in m.params:
        params.append('%s %s' % (CPP_IN[kind], host) if names else CPP_IN[kind])
    params.append('%s retval' % CPP_RESULT[m.result] if names else CPP_RESULT[m.result])
    return ', '.join(params)


def interface_header(ms):
    out = ['// The dual interface IQELCalculator of the automation server and the identities',
           '// that clients and the registry rely on. Generated from the master table of exports',
           '// (the same list as the type library); do not edit.', '#pragma once', '',
           '#include <windows.h>', '#include <oaidl.h>', '',
           'namespace qel_com {',
           'inline constexpr CLSID kClsidQELCalculator = %s;' % guid_initializer(CLSID),
           'inline constexpr IID kIidIQELCalculator = %s;' % guid_initializer(IID),
           'inline constexpr GUID kLibidUBOQEL6A = %s;' % guid_initializer(LIBID),
           'inline constexpr const wchar_t* kClsidText = L"{%s}";' % CLSID,
           'inline constexpr const wchar_t* kLibidText = L"{%s}";' % LIBID,
           'inline constexpr int kMethodCount = %d;' % len(ms),
           '}  // namespace qel_com', '',
           'struct IQELCalculator : public IDispatch {']
    for m in ms:
        out.append('  virtual HRESULT STDMETHODCALLTYPE %s(%s) = 0;  // %d' % (m.name, cpp_params(m), m.dispid))
    out += ['};', '']
    return '\n'.join(out)


def declarations(ms):
    out = ['// Methods of IQELCalculator, declared inside the object class. Generated; do not edit.']
    for m in ms:
        out.append('HRESULT STDMETHODCALLTYPE %s(%s) override;' % (m.name, cpp_params(m)))
    out.append('')
    return '\n'.join(out)


def definitions(ms):
    """Each method: check and initialise every output, then forward to the operation of
    the same name of the private library object."""
    out = ['// Methods of IQELCalculator: each forwards to the operation of the same name of the',
           '// private library object. Generated from the master table of exports; do not edit.', '']
    for m in ms:
        outputs = [host for kind, host, _ in m.params if kind == 'out']
        texts = [host for kind, host, _ in m.params if kind == 'text']
        out.append('HRESULT STDMETHODCALLTYPE CQELCalculator::%s(%s) {' % (m.name, cpp_params(m)))
        checked = outputs + ['retval']
        out.append('  if (%s) return Fail(E_POINTER);' % ' || '.join('!%s' % o for o in checked))
        for o in outputs:
            out.append('  *%s = kFailedOutput;' % o)
        out.append('  *retval = %s;' % {'double': 'kFailedOutput', 'int32': 'kFailedInteger',
                                         'text': 'nullptr', 'wtext': 'nullptr'}[m.result])
        out.append('  if (!m_library) return Fail(E_UNEXPECTED);')
        out.append('  const auto operation = m_library->lpVtbl->%s;' % m.name)
        out.append('  if (!operation) return Fail(E_NOTIMPL);')
        for t in texts:
            out.append('  AnsiText %s_text;' % t)
            out.append('  if (const HRESULT hr = %s_text.Assign(%s); FAILED(hr)) return Fail(hr);' % (t, t))
        args = ['m_library'] + ['%s_text.c_str()' % h if k == 'text' else h for k, h, _ in m.params]
        call = 'operation(%s)' % ', '.join(args)
        if m.result in ('text', 'wtext'):
            out.append('  if (const HRESULT hr = NewBstr(%s, retval); FAILED(hr)) return Fail(hr);' % call)
        else:
            out.append('  *retval = %s;' % call)
        out.append('  return S_OK;')
        out.append('}')
        out.append('')
    return '\n'.join(out)


def dispatch_table(ms):
    """One entry per method in interface order: name, DISPID, parameter codes, result code
    and the call through the interface with the frame's converted arguments."""
    out = ['// Late-binding table of IQELCalculator in interface order. Generated from the master',
           '// table of exports; do not edit.']
    for m in ms:
        args = []
        for i, (kind, _, _) in enumerate(m.params):
            args.append({'double': 'f.argument[%d].number', 'int32': 'f.argument[%d].integer',
                         'text': 'f.argument[%d].text', 'out': '&f.argument[%d].output'}[kind] % i)
        args.append({'N': '&f.number', 'I': '&f.integer', 'T': '&f.text'}[RESULT_CODE[m.result]])
        codes = ''.join(KIND_CODE[k] for k, _, _ in m.params)
        out.append('{L"%s", %d, "%s", \'%s\', [](IQELCalculator* o, DispatchFrame& f) { return o->%s(%s); }},' % (
            m.name, m.dispid, codes, RESULT_CODE[m.result], m.name, ', '.join(args)))
    out.append('')
    return '\n'.join(out)


def test_value(kind, name, variant, com):
    if variant == 'hostile' and kind in gen_exports.HOSTILE:
        if kind == 'text':
            return 'nullptr' if com else '""'
        return gen_exports.HOSTILE[kind]
    samples = gen_exports.SAMPLE_ARGUMENTS
    value = samples[name] if name in samples else samples[name.lower()]
    if kind == 'text':
        return 'c.Text(L%s)' % value if com else value
    return value


def test_cases(ms):
    """Per method and argument set: the arguments as data (for late binding), the early-bound
    call and the call of the export, which the client test compares."""
    out = ['// Cases of the client test: every method on plausible and on hostile arguments.',
           '// Generated from the master table of exports; do not edit.']
    for m in ms:
        for variant in ('plain', 'hostile'):
            data, com_args, export_args = [], [], []
            outputs = 0
            for kind, _, name in m.params:
                if kind == 'out':
                    com_args.append('&c.out[%d]' % outputs)
                    export_args.append('&c.out[%d]' % outputs)
                    data.append('Argument::Output()')
                    outputs += 1
                    continue
                com_args.append(test_value(kind, name, variant, True))
                export_args.append(test_value(kind, name, variant, False))
                v = test_value(kind, name, variant, False)
                data.append({'double': 'Argument::Number(%s)', 'int32': 'Argument::Integer(%s)',
                             'text': 'Argument::Text(%s)'}[kind] % (
                    'nullptr' if (kind == 'text' and variant == 'hostile') else
                    ('L' + v if kind == 'text' else v)))
            result = {'double': 'c.number', 'int32': 'c.integer', 'text': 'c.text', 'wtext': 'c.text'}[m.result]
            com_call = 'o->%s(%s)' % (m.name, ', '.join(com_args + ['&' + result]))
            export_call = '%s(%s)' % (m.name, ', '.join(export_args))
            store = {'double': 'c.number = %s;', 'int32': 'c.integer = %s;', 'text': 'c.SetText(%s);',
                     'wtext': 'c.SetText(%s);'}[m.result] % export_call
            out.append('{L"%s", %d, "%s", {%s},' % (m.name, m.dispid, variant, ', '.join(data)))
            out.append('    [](IQELCalculator* o, CallRecord& c) { return %s; },' % com_call)
            out.append('    [](CallRecord& c) { %s }},' % store)
    out.append('')
    return '\n'.join(out)


def import_definition(rows, stdcall):
    """The one export the server binds, by its ordinal: the server's import library."""
    row = next(r for r in rows if r.name == 'qelGETINTERNALOBJECT')
    symbol = '%s@%d' % (row.name, row.stack_bytes()) if stdcall else row.name
    return 'LIBRARY UBOQEL6.dll\nEXPORTS\n  %s @%d NONAME\n' % (symbol, row.ordinal)


def client_import_definition(rows, stdcall):
    """Every built export by its ordinal, for the client test that compares the methods
    with the exports."""
    out = ['LIBRARY UBOQEL6.dll', 'EXPORTS']
    for r in rows:
        if r.built:
            out.append('  %s @%d NONAME' % ('%s@%d' % (r.name, r.stack_bytes()) if stdcall else r.name, r.ordinal))
    return '\n'.join(out) + '\n'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('table')
    ap.add_argument('outdir')
    ap.add_argument('--stdcall', action='store_true', help='32-bit Windows decoration')
    a = ap.parse_args()
    rows = gen_exports.read_table(a.table)
    ms = methods(rows)
    os.makedirs(a.outdir, exist_ok=True)
    # The type-library tool reads 8-bit text; its strings are Windows-1252 (locale 0x409).
    path = os.path.join(a.outdir, 'uboqel6a.idl')
    write_if_changed(path, idl(ms), 'cp1252')
    write_if_changed(os.path.join(a.outdir, 'uboqel6a_interface.h'), interface_header(ms))
    write_if_changed(os.path.join(a.outdir, 'calculator_declarations.inc'), declarations(ms))
    write_if_changed(os.path.join(a.outdir, 'calculator_methods.inc'), definitions(ms))
    write_if_changed(os.path.join(a.outdir, 'dispatch_table.inc'), dispatch_table(ms))
    write_if_changed(os.path.join(a.outdir, 'com_cases.inc'), test_cases(ms))
    write_if_changed(os.path.join(a.outdir, 'uboqel6_object.def'), import_definition(rows, a.stdcall))
    write_if_changed(os.path.join(a.outdir, 'uboqel6_client.def'),
                                 client_import_definition(rows, a.stdcall))
    return 0


if __name__ == '__main__':
    sys.exit(main())
