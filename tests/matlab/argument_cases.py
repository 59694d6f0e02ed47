#!/usr/bin/env python3
"""Writes the argument checks that every gateway of matlab/gateways.csv must make, as cases
in the format of tests/matlab/gateway_cases.txt: too many and too few inputs, a wrong
number of outputs, an argument of a wrong kind, sparse or empty in each position, and the
failures of the host's allocations (cases for the Windows stand-in only). Run at configure
time; both hosts, Octave and the stand-in, read the file it writes.

    argument_cases.py <exports.csv> <gateways.csv> <output file>"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from gen_exports import read_table  # noqa: E402
from generated_files import write_if_changed  # noqa: E402
from gen_matlab import read_gateways  # noqa: E402

VALID = {'double': '1', 'int32': '1', 'text': "'N2'"}
STATE_PROPERTIES = ['v', 'u', 's', 'h', 'Cv', 'w', 'DVDPt', 'DUDPt', 'DSDPt', 'DHDPt', 'DVDTp', 'DUDTp', 'DSDTp',
                    'DHDTp']
TEXT_KINDS = "Can't initialize string parameter. It must be mxArray of cells or mxArray of chars."
TEXT_CELLS = "Can't initialize string parameter: cell array does not contain strings in cells."
NO_MEMORY = "Can't get memory from MATLAB."


def case(kind, outputs, name, args, expected, what):
    return '%s | %d | %s(%s) | %s | %s' % (kind, outputs, name, ', '.join(args), expected, what)


def gateway_cases(g):
    n = len(g.kinds)
    name = g.name
    valid = [VALID[k] for k in g.kinds]
    outputs = 15 if g.outputs == '15d' else 1
    out = []

    counted = 'Function %s requires %d input argument%s.' % (name, n, 's' if n > 1 else '')
    out.append(case('error', 1, name, valid + ['1'], counted, 'one input too many'))
    if n != 5:
        out.append(case('error', 1, name, ['1', '2', '3', '4', '5', '6'], counted, 'six inputs'))
    if n > 0:
        out.append(case('error', 1, name, valid[:-1], counted, 'one input too few'))
    if n == 0:
        wrong_outputs, message = [2, 3], 'Function %s requires 0 or 1 output argument.' % name
    else:
        wrong_outputs = [2] if outputs == 1 else [1, 2, 14, 16]
        message = 'Function %s requires 0 or %d output arguments.' % (name, outputs)
    for k in wrong_outputs:
        out.append(case('error', k, name, valid, message, '%d outputs' % k))

    # The kind checks with a valid number of outputs.
    kept = 15 if outputs == 15 else 1

    def replaced(i, value):
        return valid[:i] + [value] + valid[i + 1:]

    for i, (kind, arg) in enumerate(zip(g.kinds, g.names)):
        position = i + 1
        if kind == 'text':
            const_char = ("Function %s requires input argument #%d be type of const char. Try to use MATLAB's type "
                          "conversion functions." % (name, position))
            for value, expected, what in (('42', TEXT_KINDS, 'a number'), ('true', TEXT_KINDS, 'a logical'),
                                          ('struct()', TEXT_KINDS, 'a struct'), ('{}', const_char, 'an empty cell'),
                                          ("''", const_char, 'a 0x0 char array'),
                                          ("{'N2', 1}", TEXT_CELLS, 'a cell holding a number')):
                out.append(case('error', kept, name, replaced(i, value), expected, 'text #%d: %s' % (position, what)))
            continue
        numeric = ("Function %s requires %d input argument (%s) be type of numeric. Try to use MATLAB function "
                   "'double(x), int32(x), int64() etc'." % (name, position, arg))
        for value, what in (('true', 'a logical'), ("'1'", 'a char'), ('{1}', 'a cell'), ('struct()', 'a struct'),
                            ('@sin', 'a function handle')):
            out.append(case('error', kept, name, replaced(i, value), numeric, '%s (%s)' % (what, arg)))
        full = ("Function %s requires %d input argument (%s) be a full array. Try to use MATLAB function "
                "'full(x)'." % (name, position, arg))
        out.append(case('error', kept, name, replaced(i, 'sparse(1)'), full, 'a sparse %s' % arg))
        zero = "Function %s can't process zero size of elements in arguments arrays." % name
        for value in ('zeros(1, 0)', '[]', 'int32(zeros(0, 3))'):
            out.append(case('error', 0, name, replaced(i, value), zero, 'an empty %s: %s' % (arg, value)))

    # The host's allocations failing (the stand-in only).
    if g.outputs == 's':
        result = 'string'
    else:
        result = 'mxINT32_CLASS' if g.outputs == 'i' else 'mxDOUBLE_CLASS'
    created = 'Function %s: can\'t create output matrix with type %s.' % (name, result)
    out.append(case('error create#1', kept, name, valid, created, 'the result array not created'))
    for k in range(1, outputs):
        message = "Function %s: can't create matrix for output parameter #%d %s." % (name, k, STATE_PROPERTIES[k - 1])
        out.append(case('error create#%d' % (k + 1), 15, name, valid, message, 'output %d not created' % (k + 1)))
    texts = [i for i, k in enumerate(g.kinds) if k == 'text']
    if texts:
        i = texts[0]
        # A char argument allocates its whole text, the table of rows and each row; a cell
        # argument the text of its first cell before any call.
        for k in (1, 2, 3, 4):
            out.append(case('error calloc#%d' % k, kept, name, replaced(i, "['N2'; 'O2']"), NO_MEMORY,
                            'allocation %d of a char argument fails' % k))
        out.append(case('error calloc#1', kept, name, replaced(i, "{'N2', 'O2'}"), NO_MEMORY,
                        'the text of the first cell not allocated'))
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exports = {r.name: r for r in read_table(sys.argv[1])}
    try:
        gateways = read_gateways(sys.argv[2], exports)
    except ValueError as e:
        sys.exit('argument_cases: %s' % e)
    lines = ['# The argument checks of every built gateway. Generated by tests/matlab/argument_cases.py',
             '# from matlab/gateways.csv; do not edit. Format: see tests/matlab/gateway_cases.txt.']
    for g in gateways:
        if g.built:
            lines.append('')
            lines += gateway_cases(g)
    write_if_changed(sys.argv[3], '\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
