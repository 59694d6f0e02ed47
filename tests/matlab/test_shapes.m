% Element-wise calls: the result has the shape of the first input with the most elements;
% a shorter input repeats its last element.
function test_shapes()
  p = [17e6 18e6 19e6; 20e6 21e6 22e6];
  r0 = [500 400];
  got = qelR3PTR0(p, int32(650), r0);
  expected = zeros(2, 3);
  for k = 1:6
    expected(k) = qelR3PTR0(p(k), 650, r0(min(k, 2)));
  end
  check_equal(got, expected, '2x3 pressures, a scalar int32 temperature and two start densities');
  check(all(got(:) > 0), 'region-3 densities found');

  check_equal(size(qelR3PTR0([17e6 18e6 19e6], [640; 645; 650], 500)), [1 3], 'the first of equal counts gives the shape');
  check_equal(size(qelR3PTR0(17e6, [640; 645; 650], 500)), [3 1], 'a later input with more elements gives the shape');

  t = reshape(300:40:580, 2, 2, 2);
  got = qelDPDTST(t);
  check_equal(size(got), [2 2 2], 'three-dimensional input');
  check_equal(got(:)', arrayfun(@qelDPDTST, t(:)'), 'three-dimensional input, element by element');

  % A vector of 2 next to one of 5: its first, then its second four times.
  ids = int32([0 1]);
  temperatures = [300 400 500 600 700];
  expected = arrayfun(@(k) qelgCVIDT(ids(min(k, 2)), temperatures(k)), 1:5);
  check_equal(qelgCVIDT(ids, temperatures), expected, 'two identifiers next to five temperatures');
  check_equal(qelgCVIDT(0, temperatures), arrayfun(@(T) qelgCVIDT(0, T), temperatures), 'a scalar repeated five times');

  check_equal(class(qelWATERSTATEAREA([1e6 1e6], [300 500])), 'int32', 'int results as int32');
  check_equal(qelWATERSTATEAREA([1e6 1e6], [300 500]), int32([1 2]), 'regions of liquid and vapour');
  check_equal(qelGETQELVERSION(), 6.6, 'a scalar without inputs');

  % The (p,T,x) conductivity, once its library function is built.
  if exist('qelTHERMCONDPTX') == 3
    p = [1e6 2e6 3e6; 4e6 5e6 6e6];
    x = [0 1];
    got = qelTHERMCONDPTX(p, int32(600), x);
    expected = arrayfun(@(k) qelTHERMCONDPTX(p(k), 600, x(min(k, 2))), reshape(1:6, 2, 3));
    check_equal(got, expected, 'conductivity: 2x3 pressures, an int32 temperature, two fractions');
    check_equal(size(qelTHERMCONDPTX([1e6 2e6 3e6], [600; 610; 620], 0)), [1 3], 'conductivity: the row wins');
    check_error(@() qelTHERMCONDPTX(1e6, 600, true), ...
                'Function qelTHERMCONDPTX requires 3 input argument (x) be type of numeric. Try to use MATLAB function ''double(x), int32(x), int64() etc''.', ...
                'conductivity: a logical fraction');
    check_error(@() qelTHERMCONDPTX(1e6, '600', 0), ...
                'Function qelTHERMCONDPTX requires 2 input argument (t) be type of numeric. Try to use MATLAB function ''double(x), int32(x), int64() etc''.', ...
                'conductivity: a char temperature');
  end
end
