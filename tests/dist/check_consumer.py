#!/usr/bin/env python3
"""Compares the states that the consumer program printed with the published IAPWS-IF97
check values (tests/data/iapws/if97_checks.csv): each printed value must agree with its
check value to half a unit in the last printed digit, and every line must name a state of
the table.

  check_consumer.py OUTPUT_FILE [MINIMUM_LINES]"""
import csv
import math
import os
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'iapws', 'if97_checks.csv')


def published_states():
    with open(TABLE, newline='') as f:
        rows = [r for r in csv.DictReader(line for line in f if not line.startswith('#'))]
    states = {}
    for r in rows:
        key = (r['equation'], r['quantity'], float(r['in1_value']),
               float(r['in2_value']) if r['in2_value'] else None)
        states[key] = (float(r['value']), int(r['digits']), r['unit'])
    return states


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    minimum = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    states = published_states()
    checked = failed = 0
    with open(sys.argv[1]) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            fields = line.split()
            if len(fields) != 5:
                print('malformed line: %r' % line)
                failed += 1
                continue
            equation, quantity, a, b, value = fields
            key = (equation, quantity, float(a), None if b == '-' else float(b))
            if key not in states:
                print('no published value for %s' % line)
                failed += 1
                continue
            published, digits, unit = states[key]
            allowed = 0.5 * 10 ** (math.floor(math.log10(abs(published))) - digits + 1)
            got = float(value)
            checked += 1
            if not abs(got - published) <= allowed:
                print('%s %s at %s, %s: %.17g, published %.9g %s (within %.3g)' % (
                    equation, quantity, a, b, got, published, unit, allowed))
                failed += 1
    if checked < minimum:
        print('only %d of at least %d states printed' % (checked, minimum))
        failed += 1
    print('%d states agree with the published values, %d failures' % (checked - min(failed, checked), failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
