#!/usr/bin/env python3
"""The worksheet registration table that tools/gen_excel.py makes from the master table of
exports, over every row of the master table (built or not): its rows, categories, type
texts, texts and help topics.

    registration_table_test.py core/exports/exports.csv"""
import collections
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import gen_excel  # noqa: E402

TABLE = None

ARGUMENT_HELPS = {
    'p': 'Pressure p [Pa]', 't': 'Temperature t [K]', 'h': 'Specific enthalpy h [J/kg]',
    's': 'Specific entropy s [J/(kg\u00b7K)]', 'x': 'Vapor fraction x [-]', 'r': 'Density r [kg/m3]',
    'r0': 'Initial density r0 [kg/m3]', 'p0': 'Pressure at initial point p0 [Pa]',
    't0': 'Temperature at initial point t0 [K]', 'x0': 'Vapor fraction at initial point x0 [-]',
    'p1': 'Pressure at final point p1 [Pa]', 'eff': 'Internal efficiency of process eff [-]',
    'wavelength': 'Wave length wavelength [m]', 'v': 'Specific volume v [m3/kg]',
    'u': 'Specific internal energy u [J/kg]',
    'Cp': 'Specific isobaric heat capacity Cp [J/(kg\u00b7K)]',
    'Cv': 'Specific isochoric heat capacity Cv [J/(kg\u00b7K)]', 'w': 'Speed of sound w [m/sec]',
    'k': 'Isoentropic exponent k [-]', 'jt': 'Joule-Thomson coefficient jt [K/Pa]',
    'tc': 'Thermal conductivity coefficient tc [W/(m\u00b7K)]',
    'dv': 'Dynamic viscosity dv [Pa\u00b7sec]', 'kv': 'Kinematic viscosity kv [m2/sec]',
    'pr': 'Prandtl number pr [-]', 'id': 'Gas identificator id',
    'id_looked': 'Primary gas identificator id_looked',
    'id_looked_for': 'Gas identificator looked for id_looked_for',
    'id_target': 'Identificator of target gas id_target',
    'id_source': 'Identificator of added gas id_source',
    'gas_specification': 'Gas specification gas_specification',
    'gas_spec_looked': 'Primary gas specification gas_spec_looked',
    'gas_spec_looked_for': 'Gas specification looked for gas_spec_looked_for',
    'mass': 'Added gas mass mass', 'volume': 'Added gas volume volume',
    'tolerance': 'Tolerance tolerance [-]', 'mode': 'Mode mode', 'ErrCode': 'Error code ErrCode',
    'maxiteration': 'Maximum iteration maxiteration',
}
# The argument helps that depend on the function.
FUNCTION_ARGUMENT_HELPS = {
    ('qelgIDNAME', 'name'): 'Existing gas name name',
    ('qelgNEWIDNAME', 'name'): 'New gas name name',
    ('qelSETDELTAPRESSURE', 'delta'): 'Delta pressure delta [Pa]',
    ('qelSETDELTATS', 'delta'): 'Temperature delta delta [K]',
}

WRAPPED = ['qelPTHS', 'qelVUSHCVWDERPTPT', 'qelVUSHCVWDERPTSST', 'qelVUSHCVWDERPTSWT', 'qelTXSHS',
           'qelVUSHCVWDERPTMSPT', 'qelPT1HS', 'qelPT1RH', 'qelPT2HS', 'qelPT2RH', 'qelPT3HS',
           'qelPT5HS', 'qelPT5RH', 'qelRT3HS', 'qelVUSHCVWDERPT1PT', 'qelVUSHCVWDERPT2PT',
           'qelVUSHCVWDERPT3PT', 'qelVUSHCVWDERPT3RT', 'qelVUSHCVWDERPT5PT']

TELLING_ROWS = [
    ('qelCPHS', 'BBB', 'h, s', 'Specific isobaric heat capacity [J/(kg\u00b7K)] as function of specific '
     'enthalpy h [J/kg], specific entropy s [J/(kg\u00b7K)]', 'uboqel6.chm!284'),
    ('qelCP1PT', 'BBB', 'p, t', 'Specific isobaric heat capacity in IF-97 region 1 [J/(kg\u00b7K)] as '
     'function of pressure p [Pa], temperature t [K]', 'uboqel6.chm!108'),
    ('qelPTHS', 'RBB', 'h, s', 'Properties calculation result as function of specific enthalpy h [J/kg], '
     'specific entropy s [J/(kg\u00b7K)]', 'uboqel6.chm!277'),
    ('qelWATERSTATEAREA2', 'JBB', 'p, t', 'IF-97 region (version 2) as function of pressure p [Pa], '
     'temperature t [K]', 'uboqel6.chm!101'),
    ('qelgVFGSGS', 'BCC', 'gas_spec_looked, gas_spec_looked_for', 'Volume fraction (VF) of gas as '
     'function of primary gas specification gas_spec_looked, gas specification looked for '
     'gas_spec_looked_for', 'uboqel6.chm!430'),
    ('qelGETLASTERROR', 'J', '', 'Last error code', 'uboqel6.chm!236'),
    ('qelGETABSOLUTEGASCONSTANT', 'B', '', 'Absolute gas constant [J/(mole\u00b7K)]', 'uboqel6.chm!303'),
    ('qelSETTOLERANCE', 'BB', 'tolerance', 'Set and return relative precision in the QEL functions [-] '
     'as function of tolerance tolerance [-]', 'uboqel6.chm!229'),
    ('qelCPPT', 'BBB', 'p, t', None, 'uboqel6.chm!7'),
]


class RegistrationTable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = gen_excel.read_table(TABLE)
        cls.regs = gen_excel.registrations(cls.rows, built_only=False)
        cls.by_name = {g.function: g for g in cls.regs}

    def test_one_row_per_position_but_the_six_functions_without_worksheet_use(self):
        self.assertEqual(len(self.regs), 370)
        positions = [g.row.position for g in self.regs]
        self.assertEqual(positions, sorted(positions))
        self.assertEqual(len(set(positions)), 370)
        names = {r.name for r in self.rows}
        self.assertEqual(names - set(self.by_name), {
            'qelSHOWQELHELP', 'qelSHOWABOUT', 'qelGETINTERNALOBJECT', 'qelgGSID', 'qelgGSGS',
            'qelgGETGASDATA'})

    def test_categories_follow_the_positions(self):
        counts = collections.Counter(g.category for g in self.regs)
        self.assertEqual(counts, {
            'QEL (General)': 112, 'QEL (Saturation Line)': 45, 'QEL (Double-phase area)': 29,
            'QEL (Sublimation and Melting Lines)': 2, 'QEL (MetaStable)': 14, 'QEL (Source)': 103,
            'QEL (Gases)': 41, 'QEL (System)': 24})
        self.assertEqual(self.by_name['qelGETLASTERROR'].category, 'QEL (System)')
        self.assertEqual(self.by_name['qelCPPT'].category, 'QEL (General)')

    def test_type_texts(self):
        counts = collections.Counter(g.type_text for g in self.regs)
        self.assertEqual(counts, {
            'BBB': 181, 'BB': 55, 'BBBB': 19, 'BBBBB': 15, 'BBBBBB': 15, 'BCB': 8, 'BJB': 8, 'J': 8,
            'B': 7, 'JBB': 6, 'JJ': 6, 'BCBB': 4, 'BJBB': 4, 'JC': 3, 'BC': 2, 'BJ': 2, 'BCC': 2,
            'BJJ': 2, 'JJJB': 2, 'C': 2, 'RBB': 17, 'RB': 2})

    def test_the_add_in_answers_for_the_array_functions_and_the_wide_description(self):
        own = {g.function for g in self.regs if g.module == 'qelexcel.x64.xll'}
        self.assertEqual(own, set(WRAPPED) | {'qelGETLASTERRORDESCRIPTIONW'})
        for g in self.regs:
            self.assertEqual(g.procedure, ('xl' if g.function in own else '') + g.function)
            self.assertEqual(g.module, 'qelexcel.x64.xll' if g.function in own else 'uboqel6.dll')
        self.assertEqual(self.by_name['qelGETLASTERRORDESCRIPTIONW'].type_text, 'C')
        self.assertEqual(self.by_name['qelVUSHCVWDERPTSWT'].type_text, 'RB')

    def test_telling_rows(self):
        for name, type_text, argument_text, help_text, topic in TELLING_ROWS:
            g = self.by_name[name]
            self.assertEqual((g.type_text, g.argument_text, g.topic), (type_text, argument_text, topic), name)
            if help_text:
                self.assertEqual(g.help, help_text)

    def test_argument_names_and_helps_come_from_the_vocabulary(self):
        for g in self.regs:
            self.assertEqual(g.argument_text, ', '.join(g.argument_names))
            self.assertEqual(len(g.argument_names), len(g.type_text) - 1, g.function)
            for name, help_text in zip(g.argument_names, g.argument_helps):
                self.assertEqual(help_text, FUNCTION_ARGUMENT_HELPS.get((g.function, name), ARGUMENT_HELPS.get(name)),
                                 (g.function, name))

    def test_function_helps_name_the_arguments_within_the_string_limit(self):
        cut = 0
        for g in self.regs:
            self.assertEqual(g.topic, 'uboqel6.chm!%d' % g.row.ordinal)
            data = g.help.encode('cp1252')
            self.assertLessEqual(len(data), 255, g.function)
            if g.argument_helps:
                tail = ' as function of ' + ', '.join(h[0].lower() + h[1:] for h in g.argument_helps)
                if len(data) < 255:
                    self.assertTrue(g.help.endswith(tail), g.function)
                else:
                    cut += 1
                    self.assertTrue(g.function.endswith('EXPANSIONPTXPEFF'), g.function)
        self.assertEqual(cut, 15)

    def test_byte_counted_literals(self):
        self.assertEqual(gen_excel.counted_literal('uboqel6.dll'), '"\\013uboqel6.dll"')
        self.assertEqual(gen_excel.counted_literal(''), '"\\000"')
        self.assertEqual(gen_excel.counted_literal('J/(kg\u00b7K) "1"\\'), '"\\015J/(kg\\267K) \\"1\\"\\\\"')


if __name__ == '__main__':
    TABLE = sys.argv.pop(1)
    unittest.main()
