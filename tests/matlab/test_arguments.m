% Wrong argument counts and kinds give clear errors, never a crash.
function test_arguments()
  numeric = @(name, k, arg) sprintf(['Function %s requires %d input argument (%s) be type of numeric. ' ...
                                     'Try to use MATLAB function ''double(x), int32(x), int64() etc''.'], name, k, arg);
  zero = @(name) sprintf('Function %s can''t process zero size of elements in arguments arrays.', name);
  % {gateway, arguments, outputs requested, expected message}
  cases = {
    'qelWATERSTATEAREA',  {1e6},              1,  'Function qelWATERSTATEAREA requires 2 input arguments.'
    'qelWATERSTATEAREA',  {1e6, 300, 1},      1,  'Function qelWATERSTATEAREA requires 2 input arguments.'
    'qelWATERSTATEAREA',  {1e6, 300},         2,  'Function qelWATERSTATEAREA requires 0 or 1 output arguments.'
    'qelDPDTST',          {},                 1,  'Function qelDPDTST requires 1 input argument.'
    'qelDPDTST',          {300, 400},         0,  'Function qelDPDTST requires 1 input argument.'
    'qelR3PTR0',          {1, 2},             1,  'Function qelR3PTR0 requires 3 input arguments.'
    'qelGETLASTERROR',    {1},                1,  'Function qelGETLASTERROR requires 0 input argument.'
    'qelGETLASTERROR',    {},                 2,  'Function qelGETLASTERROR requires 0 or 1 output argument.'
    'qelGETTOLERANCE',    {},                 3,  'Function qelGETTOLERANCE requires 0 or 1 output argument.'
    'qelgNEWID',          {'N2'},             1,  'Function qelgNEWID requires 0 input argument.'
    'qelGETLASTERRORDESCRIPTIONW', {1},       1,  'Function qelGETLASTERRORDESCRIPTIONW requires 0 input argument.'
    'qelGETLASTERRORDESCRIPTIONW', {},        2,  'Function qelGETLASTERRORDESCRIPTIONW requires 0 or 1 output argument.'
    'qelVUSHCVWDERPTPT',  {3e6, 300},         1,  'Function qelVUSHCVWDERPTPT requires 0 or 15 output arguments.'
    'qelVUSHCVWDERPTPT',  {3e6, 300},         16, 'Function qelVUSHCVWDERPTPT requires 0 or 15 output arguments.'
    'qelVUSHCVWDERPTSST', {300},              2,  'Function qelVUSHCVWDERPTSST requires 0 or 15 output arguments.'
    'qelgCVGST',          {'N2'},             1,  'Function qelgCVGST requires 2 input arguments.'
    'qelR3PTR0',          {1, true, 3},       1,  numeric('qelR3PTR0', 2, 't')
    'qelR3PTR0',          {'p', 2, 3},        1,  numeric('qelR3PTR0', 1, 'p')
    'qelR3PTR0',          {1, 2, {3}},        1,  numeric('qelR3PTR0', 3, 'r0')
    'qelR3PTR0',          {1, 2, struct()},   1,  numeric('qelR3PTR0', 3, 'r0')
    'qelR3PTR0',          {1, @sin, 3},       1,  numeric('qelR3PTR0', 2, 't')
    'qelgVFIDID',         {int32(1), 'N2'},   1,  numeric('qelgVFIDID', 2, 'id_looked_for')
    'qelgCVGST',          {'N2', 'hot'},      1,  numeric('qelgCVGST', 2, 't')
    'qelSETMAXITERATION', {true},             1,  numeric('qelSETMAXITERATION', 1, 'maxiteration')
    'qelgADDGASV',        {1, 2, {}},         1,  numeric('qelgADDGASV', 3, 'volume')
    'qelR3PTR0',          {[], 650, 500},     1,  zero('qelR3PTR0')
    'qelR3PTR0',          {20e6, 650, zeros(1, 0)}, 1, zero('qelR3PTR0')
    'qelgCVGST',          {'N2', []},         1,  zero('qelgCVGST')
    'qelDPDTST',          {int8([])},         0,  zero('qelDPDTST')
    'qelR3PTR0',          {sparse(20e6), 650, 500}, 1, ...
       'Function qelR3PTR0 requires 1 input argument (p) be a full array. Try to use MATLAB function ''full(x)''.'
  };
  for k = 1:rows(cases)
    [name, args, n, expected] = cases{k, :};
    check_error(@() call_outputs(name, args, n), expected, sprintf('%s with %d inputs, %d outputs', name, numel(args), n));
  end
  % After all of these the gateways still work.
  check_equal(qelGETQELVERSION(), 6.6, 'the host is still there');
end
