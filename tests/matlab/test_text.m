% Text arguments: char arrays give one text per row (trailing blanks removed) and a 1 x M
% result; cell arrays of char arrays one text per cell and the cell array's shape.
function test_text()
  n2 = qelgGCGS('N2'); o2 = qelgGCGS('O2'); ar = qelgGCGS('Ar');
  check_equal(qelgGCGS(['N2  '; 'O2  '; 'Ar  ']), [n2 o2 ar], 'char matrix of three rows');
  check_equal(qelgGCGS({'N2'; 'O2'}), [n2; o2], '2x1 cell array');
  check_equal(qelgGCGS({'N2', 'O2'; 'Ar', 'N2'}), [n2 o2; ar n2], '2x2 cell array');
  check_equal(qelgGCGS('N2   '), n2, 'trailing blanks removed');
  check_equal(qelgCVGST({'N2', 'O2'}, [300 400 500]), ...
              [qelgCVGST('N2', 300) qelgCVGST('O2', 400) qelgCVGST('O2', 500)], 'two texts next to three temperatures');
  check_equal(size(qelgCVGST(['N2'; 'O2'], 300)), [1 2], 'char rows give a row of results');
  check_equal(qelgVFGSGS({'AirMix', 'AirMix'}, 'O2'), qelgVFGSGS('AirMix', 'O2') * [1 1], 'two texts, one repeated');
  check_equal(qelgMFGSGS('AirMix', {'O2', 'N2'}), [qelgMFGSGS('AirMix', 'O2') qelgMFGSGS('AirMix', 'N2')], ...
              'the second text gives the shape');
  check_equal(class(qelgIDNAME('N2')), 'int32', 'identifier as int32');
  check_equal(qelgIDNAME({'N2', 'AirMix'}), [qelgIDNAME('N2') int32(18)], 'identifiers by name');

  % Texts that reach the library as empty texts are its to refuse.
  check_library_error(@() qelgGCGS('    '), 'a row of blanks is the empty text');
  check_library_error(@() qelgGCGS(char(zeros(1, 0))), 'a 1x0 char array is the empty text');

  const_char = 'Function qelgGCGS requires input argument #1 be type of const char. Try to use MATLAB''s type conversion functions.';
  cells = 'Can''t initialize string parameter: cell array does not contain strings in cells.';
  kinds = 'Can''t initialize string parameter. It must be mxArray of cells or mxArray of chars.';
  cases = {
    {{}},              const_char, 'an empty cell array'
    {''},              const_char, 'a 0x0 char array'
    {{'N2', 1}},       cells,      'a cell holding a number'
    {{'N2', {'O2'}}},  cells,      'a cell holding a cell'
    {42},              kinds,      'a number'
    {struct('a', 1)},  kinds,      'a struct'
    {true},            kinds,      'a logical'
  };
  for k = 1:rows(cases)
    check_error(@() qelgGCGS(cases{k, 1}{:}), cases{k, 2}, cases{k, 3});
  end
  check_error(@() qelgCVGST({}, []), strrep(const_char, 'qelgGCGS', 'qelgCVGST'), 'the text check comes before the size check');
  check_error(@() qelgMFGSGS('N2', {}), 'Function qelgMFGSGS requires input argument #2 be type of const char. Try to use MATLAB''s type conversion functions.', 'the second text empty');
end
