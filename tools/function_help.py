"""Host-facing names and help texts of the library's functions, derived from the master
table of exports: the argument names that hosts show (worksheet functions, automation
methods), each argument's help text, and each function's description ("a result phrase
with its unit, then 'as function of' and the argument helps"). Shared by the generators
of the host adapters, so that every host shows the same words."""

# Argument names of the master table -> host argument name and its help text.
ARGUMENT_NAMES = {
    'p': 'p', 'P': 'p', 'T': 't', 'h': 'h', 'H': 'h', 's': 's', 'S': 's', 'x': 'x',
    'rho': 'r', 'rho0': 'r0', 'p0': 'p0', 't0': 't0', 'x0': 'x0', 'p1': 'p1', 'eff': 'eff',
    'lambda': 'wavelength', 'v': 'v', 'u': 'u', 'cp': 'Cp', 'cv': 'Cv', 'w': 'w', 'k': 'k',
    'joulethompson': 'jt', 'thermcond': 'tc', 'dynvis': 'dv', 'kinvis': 'kv', 'prandtle': 'pr',
    'id': 'id', 'id_looked': 'id_looked', 'id_looked_for': 'id_looked_for',
    'id_target': 'id_target', 'id_source': 'id_source', 'gas': 'gas_specification',
    'gas_looked': 'gas_spec_looked', 'gas_looked_for': 'gas_spec_looked_for', 'name': 'name',
    'mass': 'mass', 'volume': 'volume', 'tolerance': 'tolerance', 'mode': 'mode',
    'code': 'ErrCode', 'limit': 'maxiteration',
}

ARGUMENT_HELP = {
    'p': 'Pressure p [Pa]', 't': 'Temperature t [K]', 'h': 'Specific enthalpy h [J/kg]',
    's': 'Specific entropy s [J/(kg\u00b7K)]', 'x': 'Vapor fraction x [-]', 'r': 'Density r [kg/m3]',
    'r0': 'Initial density r0 [kg/m3]', 'p0': 'Pressure at initial point p0 [Pa]',
    't0': 'Temperature at initial point t0 [K]', 'x0': 'Vapor fraction at initial point x0 [-]',
    'p1': 'Pressure at final point p1 [Pa]', 'eff': 'Internal efficiency of process eff [-]',
    'wavelength': 'Wave length wavelength [m]', 'v': 'Specific volume v [m3/kg]',
    'u': 'Specific internal energy u [J/kg]', 'Cp': 'Specific isobaric heat capacity Cp [J/(kg\u00b7K)]',
    'Cv': 'Specific isochoric heat capacity Cv [J/(kg\u00b7K)]', 'w': 'Speed of sound w [m/sec]',
    'k': 'Isoentropic exponent k [-]', 'jt': 'Joule-Thomson coefficient jt [K/Pa]',
    'tc': 'Thermal conductivity coefficient tc [W/(m\u00b7K)]', 'dv': 'Dynamic viscosity dv [Pa\u00b7sec]',
    'kv': 'Kinematic viscosity kv [m2/sec]', 'pr': 'Prandtl number pr [-]',
    'id': 'Gas identificator id', 'id_looked': 'Primary gas identificator id_looked',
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

# Arguments whose host name or help depends on the function.
ARGUMENT_BY_FUNCTION = {
    ('qelSETDELTATS', 'ignored'): ('delta', 'Temperature delta delta [K]'),
    ('qelSETDELTAPRESSURE', 'ignored'): ('delta', 'Delta pressure delta [Pa]'),
    ('qelSETINITWATERDENSITY', 'ignored'): ('r', None),
    ('qelSETINITSTEAMDENSITY', 'ignored'): ('r', None),
    ('qelgIDNAME', 'name'): ('name', 'Existing gas name name'),
    ('qelgNEWIDNAME', 'name'): ('name', 'New gas name name'),
}

# Names of the outputs of the operations that write through pointers.
OUTPUT_NAMES = {
    'v': 'v', 'u': 'u', 's': 's', 'h': 'h', 'cv': 'Cv', 'w': 'w', 'dvdp_t': 'DVDPt',
    'dudp_t': 'DUDPt', 'dsdp_t': 'DSDPt', 'dhdp_t': 'DHDPt', 'dvdt_p': 'DVDTp', 'dudt_p': 'DUDTp',
    'dsdt_p': 'DSDTp', 'dhdt_p': 'DHDTp', 'p': 'p', 'T': 't', 'rho': 'r', 'x': 'x',
}

# Units of the derivatives among those outputs: (dv/dp)_T, ..., (dh/dT)_p.
DERIVATIVE_UNITS = {
    'dvdp_t': 'm3/(kg\u00b7Pa)', 'dudp_t': 'J/(kg\u00b7Pa)', 'dsdp_t': 'J/(kg\u00b7K\u00b7Pa)',
    'dhdp_t': 'J/(kg\u00b7Pa)', 'dvdt_p': 'm3/(kg\u00b7K)', 'dudt_p': 'J/(kg\u00b7K)',
    'dsdt_p': 'J/(kg\u00b7K2)', 'dhdt_p': 'J/(kg\u00b7K)',
}

# Quantities: (name, unit); unit None for a quantity without one.
QUANTITIES = {
    'V': ('Specific volume', 'm3/kg'), 'D': ('Density', 'kg/m3'), 'R': ('Density', 'kg/m3'),
    'U': ('Specific internal energy', 'J/kg'), 'S': ('Specific entropy', 'J/(kg\u00b7K)'),
    'H': ('Specific enthalpy', 'J/kg'), 'CP': ('Specific isobaric heat capacity', 'J/(kg\u00b7K)'),
    'CV': ('Specific isochoric heat capacity', 'J/(kg\u00b7K)'),
    'CVDP': ('Specific isochoric heat capacity on the double-phase side', 'J/(kg\u00b7K)'),
    'W': ('Speed of sound', 'm/sec'), 'K': ('Isoentropic exponent', '-'),
    'JOULETHOMPSON': ('Joule-Thomson coefficient', 'K/Pa'),
    'THERMCOND': ('Thermal conductivity coefficient', 'W/(m\u00b7K)'),
    'DYNVIS': ('Dynamic viscosity', 'Pa\u00b7sec'), 'KINVIS': ('Kinematic viscosity', 'm2/sec'),
    'PRANDTLE': ('Prandtl number', '-'), 'T': ('Temperature', 'K'), 'P': ('Pressure', 'Pa'),
    'X': ('Vapor fraction', '-'),
    'DDDPH': ('Derivative of density by pressure at constant enthalpy', 'kg/(m3\u00b7Pa)'),
    'DDDHP': ('Derivative of density by enthalpy at constant pressure', 'kg2/(m3\u00b7J)'),
    'VUSHCVWDERPT': ('Properties calculation result', None),
}

REGION = ' in IF-97 region %s'
# Input codes that end a property name, with the qualifier of the result; longest first.
INPUT_CODES = [
    ('EXPANSIONPTXPEFF', ' at the end of expansion/compression process'),
    ('EXPANSIONPTPEFF', ' at the end of expansion/compression process'),
    ('2APH', ' in IF-97 subregion 2a'), ('2APS', ' in IF-97 subregion 2a'),
    ('2BPH', ' in IF-97 subregion 2b'), ('2BPS', ' in IF-97 subregion 2b'),
    ('2CPH', ' in IF-97 subregion 2c'), ('2CPS', ' in IF-97 subregion 2c'),
    ('MSPT', ' of meta-stable supercooled steam'),
] + [(n + tail, REGION % n) for n in '1235' for tail in ('PT', 'RT', 'PH', 'PS', 'HS', 'RH')] + [
    ('SST', ' of steam at saturation line'), ('SWT', ' of water at saturation line'),
    ('STX', ' in double-phase area'),
    ('PTX', ''), ('PT', ''), ('PH', ''), ('PS', ''), ('HS', ''), ('RT', ''), ('RH', ''),
]

# Results that the property scheme does not spell: (name, unit) with the qualifier inside.
SPECIAL_RESULTS = {
    'qelSURFTENT': ('Surface tension', 'N/m'),
    'qelP23T': ('Pressure at the boundary between IF-97 regions 2 and 3', 'Pa'),
    'qelT23P': ('Temperature at the boundary between IF-97 regions 2 and 3', 'K'),
    'qelPB23HS': ('Pressure at the boundary between IF-97 regions 2 and 3', 'Pa'),
    'qelTB23HS': ('Temperature at the boundary between IF-97 regions 2 and 3', 'K'),
    'qelHB13S': ('Specific enthalpy at the boundary between IF-97 regions 1 and 3', 'J/kg'),
    'qelP2B2CH': ('Pressure at the boundary between IF-97 subregions 2b and 2c', 'Pa'),
    'qelH2B2CP': ('Specific enthalpy at the boundary between IF-97 subregions 2b and 2c', 'J/kg'),
    'qelWATERSTATEAREA': ('IF-97 region', None),
    'qelWATERSTATEAREA2': ('IF-97 region (version 2)', None),
    'qelWATERSTATEAREAPH': ('IF-97 region', None),
    'qelWATERSTATEAREAPS': ('IF-97 region', None),
    'qelWATERSTATEAREAHS': ('IF-97 region', None),
    'qelPHASESTATEPT': ('Phase state', None),
    'qelPKWRT': ('Ionization constant of water pKw', '-'),
    'qelPKWPT': ('Ionization constant of water pKw', '-'),
    'qelDCRT': ('Static dielectric constant', '-'),
    'qelDCPT': ('Static dielectric constant', '-'),
    'qelRIRTL': ('Refractive index', '-'),
    'qelRIPTL': ('Refractive index', '-'),
    'qelPST': ('Saturation pressure', 'Pa'),
    'qelTSP': ('Saturation temperature', 'K'),
    'qelTSHS': ('Saturation temperature', 'K'),
    'qelDPDTST': ('Derivative of saturation pressure by temperature', 'Pa/K'),
    'qelRST': ('Evaporation heat', 'J/kg'),
    'qelROUGHRSST': ('Approximate density of steam at saturation line', 'kg/m3'),
    'qelROUGHRSWT': ('Approximate density of water at saturation line', 'kg/m3'),
    'qelROUGHHSSS': ('Approximate specific enthalpy of steam at saturation line', 'J/kg'),
    'qelROUGHHSWS': ('Approximate specific enthalpy of water at saturation line', 'J/kg'),
    'qelPSUBT': ('Sublimation pressure of ice Ih', 'Pa'),
    'qelPMELTIT': ('Melting pressure of ice Ih', 'Pa'),
    'qelR3PTR0': ('Density in IF-97 region 3', 'kg/m3'),
    'qelTXSHS': ('Properties calculation result in double-phase area', None),
    # Settings, errors and version.
    'qelSETTOLERANCE': ('Set and return relative precision in the QEL functions', '-'),
    'qelGETTOLERANCE': ('Relative precision in the QEL functions', '-'),
    'qelSETTOLERANCEMODE': ('Set and return tolerance mode', None),
    'qelGETTOLERANCEMODE': ('Tolerance mode', None),
    'qelSETCHECKRANGEMODE': ('Set and return check range mode', None),
    'qelGETCHECKRANGEMODE': ('Check range mode', None),
    'qelSETLASTERROR': ('Set and return last error code', None),
    'qelGETLASTERROR': ('Last error code', None),
    'qelGETLASTERRORDESCRIPTION': ('Last error description', None),
    'qelGETLASTERRORDESCRIPTIONW': ('Last error description (Unicode)', None),
    'qelSETDELTATS': ('Set and return temperature delta', 'K'),
    'qelGETDELTATS': ('Temperature delta', 'K'),
    'qelSETDELTAPRESSURE': ('Set and return delta pressure', 'Pa'),
    'qelGETDELTAPRESSURE': ('Delta pressure', 'Pa'),
    'qelSETINITWATERDENSITY': ('Set and return initial water density', 'kg/m3'),
    'qelGETINITWATERDENSITY': ('Initial water density', 'kg/m3'),
    'qelSETINITSTEAMDENSITY': ('Set and return initial steam density', 'kg/m3'),
    'qelGETINITSTEAMDENSITY': ('Initial steam density', 'kg/m3'),
    'qelSETMAXITERATION': ('Set and return maximum iteration count', None),
    'qelGETMAXITERATION': ('Maximum iteration count', None),
    'qelGETQELVERSION': ('QEL version', None),
    'qelGETABSOLUTEGASCONSTANT': ('Absolute gas constant', 'J/(mole\u00b7K)'),
    'qelSHOWQELHELP': ('Show the QEL help', None),
    'qelSHOWABOUT': ('Show the QEL About box', None),
    'qelGETINTERNALOBJECT': ('New internal library object', None),
    # Gases.
    'qelgSETCALCDISSMODE': ('Set and return dissociation calculation mode', None),
    'qelgGETCALCDISSMODE': ('Dissociation calculation mode', None),
    'qelgMMID': ('Molar mass of gas', 'kg/mol'), 'qelgMMGS': ('Molar mass of gas', 'kg/mol'),
    'qelgGCID': ('Gas constant of gas', 'J/(kg\u00b7K)'),
    'qelgGCGS': ('Gas constant of gas', 'J/(kg\u00b7K)'),
    'qelgVFGSGS': ('Volume fraction (VF) of gas', None),
    'qelgVFIDID': ('Volume fraction (VF) of gas', None),
    'qelgMFGSGS': ('Mass fraction (MF) of gas', None),
    'qelgMFIDID': ('Mass fraction (MF) of gas', None),
    'qelgIDNAME': ('Gas identificator', None),
    'qelgNEWID': ('Identificator of a new empty gas', None),
    'qelgNEWIDNAME': ('Identificator of a new gas', None),
    'qelgNEWIDGS': ('Identificator of a new gas', None),
    'qelgDELETEGASID': ('Delete gas and return the count of gases', None),
    'qelgDELETEGASES': ('Delete all created gases and return the count of gases', None),
    'qelgGASESCOUNT': ('Count of gases', None),
    'qelgADDGASM': ('Add gas by mass and return the count of components', None),
    'qelgADDGASV': ('Add gas by volume and return the count of components', None),
    'qelgGSID': ('Gas specification', None), 'qelgGSGS': ('Gas specification', None),
    'qelgGETGASDATA': ('Gas data', None),
}

GAS_QUANTITIES = {'CP': 'CP', 'H': 'H', 'S': 'S', 'CV': 'CV', 'U': 'U', 'V': 'V', 'T': 'T', 'P': 'P'}


def host_argument(row, kind, name):
    """(host name, help) of one input argument of a row of the master table."""
    special = ARGUMENT_BY_FUNCTION.get((row.name, name))
    if special:
        host = special[0]
        return host, special[1] or ARGUMENT_HELP[host]
    host = ARGUMENT_NAMES[name]
    return host, ARGUMENT_HELP[host]


def host_inputs(row):
    """The (host name, help) of each input argument (not the outputs) in order."""
    return [host_argument(row, k, n) for k, n in row.args if k not in ('out', 'window')]


def host_output(name):
    return OUTPUT_NAMES[name]


def argument_phrase(row, kind, name):
    """An input argument in the words of its help text, under its own name in the master
    table: 'temperature T [K]' for the host's 'Temperature t [K]'."""
    host, help_text = host_argument(row, kind, name)
    words = help_text.split(' ')
    last = len(words) - 1 - words[::-1].index(host)
    words[last] = name
    text = ' '.join(words)
    return text[0].lower() + text[1:]


def output_phrase(name):
    """An output of a function that writes through pointers, under its own name in the
    master table, with the unit where the vocabulary has one ('T [K]', 'dvdp_t')."""
    help_text = ARGUMENT_HELP.get(OUTPUT_NAMES.get(name), '')
    if help_text.endswith(']'):
        return name + ' ' + help_text[help_text.index('['):]
    return name + (' [%s]' % DERIVATIVE_UNITS[name] if name in DERIVATIVE_UNITS else '')


def result(row):
    """(name, unit) of what a function returns; unit None for a quantity without one."""
    return _result(row)


def _result(row):
    if row.name in SPECIAL_RESULTS:
        return SPECIAL_RESULTS[row.name]
    code = row.name[3:]
    if code.startswith('g'):
        # Gas properties: quantity, then ID or GS and the inputs.
        for marker in ('ID', 'GS'):
            at = code.find(marker, 1)
            if at > 0 and code[1:at] in GAS_QUANTITIES:
                name, unit = QUANTITIES[code[1:at]]
                return name + ' of gas', unit
        raise ValueError('no description rule for ' + row.name)
    if code.startswith('XST'):
        return 'Vapor fraction in double-phase area', '-'
    if any(k == 'out' for k, _ in row.args) and not code.startswith('VUSHCVWDER'):
        # The two-output operations (PT1HS, RT3HS, PT1RH, ...): the region digit, if any.
        digits = [c for c in code if c.isdigit()]
        return 'Properties calculation result' + (REGION % digits[0] if digits else ''), None
    for tail, qualifier in INPUT_CODES:
        if code.endswith(tail) and code[:-len(tail)] in QUANTITIES:
            name, unit = QUANTITIES[code[:-len(tail)]]
            return name + qualifier, unit
    raise ValueError('no description rule for ' + row.name)


def result_unit(row):
    """The unit of the function's result, None for a result without one."""
    return _result(row)[1]


def description(row):
    """The function's description, whole (hosts with a length limit cut it)."""
    name, unit = _result(row)
    text = name + (' [%s]' % unit if unit else '')
    helps = [h for _, h in host_inputs(row)]
    if helps:
        text += ' as function of ' + ', '.join(h[0].lower() + h[1:] for h in helps)
    return text
