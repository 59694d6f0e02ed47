% Library errors: the gateways that test the last error raise its description at the first
% failing element and return nothing; the getters and setters return the library's result
% unchanged, -1 included, and leave the last error to qelGETLASTERROR.
function test_library_errors()
  check_library_error(@() qelDPDTST(1e5), 'a temperature beyond the saturation line');
  clear result;
  try
    result = qelDPDTST([300 400 1e5 500]);
  catch
  end
  check(~exist('result', 'var'), 'no result when an element fails');
  check_library_error(@() qelDPDTST([300 1e5]), 'the second element fails');
  check_library_error(@() qelgMMID(int32(-1)), 'an unknown gas identifier');
  check_library_error(@() qelgMMID(uint32(4294967295)), 'uint32 4294967295 is the identifier -1');
  check_library_error(@() qelgCVGST('no such gas', 300), 'an unknown gas');
  check_library_error(@() qelgCVIDT(int32(999), 300), 'an unknown gas by identifier');
  check_library_error(@() qelR3PTR0(NaN, 650, 500), 'a region-3 density at NaN pressure');
  check_library_error(@() qelJOULETHOMPSONSST(NaN), 'NaN temperature');

  % Gases: create, use, delete through the gateways.
  count = qelgGASESCOUNT();
  check_equal(class(count), 'int32', 'gas count as int32');
  id = qelgNEWIDGS('N2:100');
  check_equal(qelgGASESCOUNT(), count + 1, 'one gas more');
  check_equal(qelgMMID(id), qelgMMGS_free('N2'), 'the new gas is nitrogen');
  check_equal(class(qelgDELETEGASID(single(double(id) + 0.7))), 'int32', 'deleting by a single identifier truncated');
  check_library_error(@() qelgMMID(id), 'the deleted gas is gone');
  check_equal(qelgGASESCOUNT(), count, 'the count back');
  mixture = qelgNEWIDNAME('gateway test mixture');
  check_equal(class(qelgADDGASV(mixture, int32(0), 1)), 'int32', 'a gas added by volume');
  check_equal(qelgVFIDID(mixture, int32(0)), 1, 'the one gas of the mixture');
  check_library_error(@() qelgADDGASV(mixture, int32(-5), 1), 'adding an unknown gas');
  check_equal(qelgDELETEGASES(), int32(18), 'the gases a caller may delete deleted, 18 left');
  check_equal(qelgGASESCOUNT(), int32(18), 'the count of the built-in gases');
  check_equal(class(qelgNEWID()), 'int32', 'a new empty gas');
  qelgDELETEGASES();

  % Getters and setters: the library's result unchanged, no MATLAB error.
  tolerance = qelGETTOLERANCE();
  check_equal(qelSETTOLERANCE([1e-6 2e-6 3e-6]), [1e-6 2e-6 3e-6], 'one setter call per element');
  check_equal(qelGETTOLERANCE(), 3e-6, 'the last element stays set');
  check_equal(qelSETTOLERANCE(NaN), -1, 'a refused tolerance returns -1');
  check_equal(qelGETLASTERROR(), int32(1), 'and leaves its code');
  check_equal(qelGETTOLERANCE(), 3e-6, 'the tolerance before stays');
  qelSETTOLERANCE(tolerance);
  for name = {'qelSETDELTATS', 'qelSETDELTAPRESSURE', 'qelSETINITSTEAMDENSITY'}
    check_equal(feval(name{1}, [1 2]), [-1 -1], [name{1} ' not implemented: -1 per element']);
    check_equal(qelGETLASTERROR(), int32(8), [name{1} ' leaves code 8']);
  end
  for name = {'qelGETDELTATS', 'qelGETDELTAPRESSURE', 'qelGETINITSTEAMDENSITY'}
    check_equal(feval(name{1}), -1, [name{1} ' not implemented: -1']);
  end
  check_equal(qelSETLASTERROR(int32([2 99])), int32([2 0]), 'the last error set, out-of-range codes as 0');
  check_equal(qelSETLASTERROR(3), int32(3), 'a code set');
  check_equal(qelGETLASTERROR(), int32(3), 'and read');
  description = qelGETLASTERRORDESCRIPTIONW();
  check(ischar(description) && rows(description) == 1 && numel(description) > 0, 'the description as a char row');
  qelSETLASTERROR(0);
  check_equal(qelGETLASTERROR(), int32(0), 'the last error cleared');
  check_equal(qelGETABSOLUTEGASCONSTANT(), 8.314472, 'the gas constant');
  check_equal(class(qelgGETCALCDISSMODE()), 'int32', 'the dissociation mode as int32');
  limit = qelSETMAXITERATION(int32(100));
  check_equal(limit, int32(100), 'iteration limit set');
  check_equal(qelSETTOLERANCEMODE(int32(1)), int32(1), 'tolerance mode set');
end

function mm = qelgMMGS_free(gas)
  mm = qelgMMID(qelgIDNAME(gas));
end
