% Every numeric class reaches the library as double and as 32-bit integer by the rules of
% the converters; the setters return what they were given, so they show the value passed.
function test_numeric_classes()
  classes = {'double', 'single', 'int8', 'uint8', 'int16', 'uint16', 'int32', 'uint32', 'int64', 'uint64'};
  tolerance = qelGETTOLERANCE();
  mode = qelGETCHECKRANGEMODE();
  values = [1 2 3; 4 5 6];
  for k = 1:numel(classes)
    c = classes{k};
    check_equal(qelSETTOLERANCE(cast(values, c)), values, ['double parameter from ' c]);
    check_equal(qelSETCHECKRANGEMODE(cast(values, c)), int32(values), ['integer parameter from ' c]);
    if intmax_of(c) >= 400
      check_equal(qelDPDTST(cast(400, c)), qelDPDTST(400), ['saturation slope at 400 K from ' c]);
    end
    check_equal(qelgMMID(cast(1, c)), qelgMMID(int32(1)), ['gas 1 identified by ' c]);
  end

  % {argument, value the library function receives as double, as 32-bit integer}
  cases = {
    int32(3),                     3,                     int32(3)
    2.9,                          2.9,                   int32(2)
    -2.9,                         -2.9,                  int32(-2)
    single(3.7),                  double(single(3.7)),   int32(3)
    int8(-5),                     -5,                    int32(-5)
    uint8(200),                   200,                   int32(200)
    int16(-30000),                -30000,                int32(-30000)
    uint16(65535),                65535,                 int32(65535)
    intmin('int32'),              -2147483648,           intmin('int32')
    uint32(2147483648),           2147483648,            intmin('int32')
    uint32(4294967295),           4294967295,            int32(-1)
    int64(4294967301),            4294967301,            int32(5)
    int64(-4294967297),           -4294967297,           int32(-1)
    intmax('int64'),              9223372036854775807,   int32(-1)
    uint64(18446744073709551615), 18446744073709551616,  int32(-1)
    complex(3, 4),                3,                     int32(3)
    complex(single(-7.5), 1),     -7.5,                  int32(-7)
    NaN,                          NaN,                   intmin('int32')
    1e20,                         1e20,                  intmax('int32')
    -Inf,                         -Inf,                  intmin('int32')
  };
  for k = 1:rows(cases)
    [arg, asDouble, asInt] = cases{k, :};
    what = sprintf('%s %s', class(arg), num2str(arg, 20));
    if isfinite(asDouble)
      check_equal(qelSETTOLERANCE(arg), asDouble, [what ' as double']);
    end
    check_equal(qelSETCHECKRANGEMODE(arg), asInt, [what ' as 32-bit integer']);
  end
  qelSETTOLERANCE(tolerance);
  qelSETCHECKRANGEMODE(mode);
  check_equal(qelGETTOLERANCE(), tolerance, 'tolerance restored');
  check_equal(qelGETCHECKRANGEMODE(), mode, 'check-range mode restored');
end

function m = intmax_of(c)
  if any(strcmp(c, {'double', 'single'})), m = Inf; else, m = double(intmax(c)); end
end
