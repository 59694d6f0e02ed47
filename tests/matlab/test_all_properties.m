% The all-properties gateways: 15 outputs of the shape of the larger input, the function's
% result first and the 14 properties in their order; the IAPWS-IF97 check values of
% region 1 to the digits the release gives.
function test_all_properties()
  here = fileparts(mfilename('fullpath'));
  checks = read_checks(fullfile(here, '..', 'data', 'iapws', 'if97_checks.csv'), 'region1_pT');
  p = [3e6 80e6 3e6];
  T = [300 300 500];
  out = cell(1, 15);
  [out{:}] = qelVUSHCVWDERPTPT(p, T);
  for k = 1:15
    check_equal(size(out{k}), [1 3], sprintf('output %d shaped like the inputs', k));
  end
  check_equal(out{1}, [1 1 1], 'the all-properties result');
  position = struct('v', 2, 'u', 3, 's', 4, 'h', 5, 'w', 7);
  for c = checks
    if ~isfield(position, c.quantity), continue; end
    got = out{position.(c.quantity)}(p == c.p & T == c.T);
    check(abs(got - c.value) <= half_unit(c.value, c.digits), ...
          sprintf('%s at (%g Pa, %g K): %.10g, expected %.10g', c.quantity, c.p, c.T, got, c.value));
  end
  % Element k of every output is the call at element k.
  single = cell(1, 15);
  [single{:}] = qelVUSHCVWDERPTPT(p(2), T(2));
  check_equal(cellfun(@(o) o(2), out), cell2mat(single), 'the second state alone');
  % Without outputs requested, the result alone.
  check_equal(call_answer(@() qelVUSHCVWDERPTPT(p, T)), [1 1 1], 'no outputs requested');

  sat = cell(1, 15);
  [sat{:}] = qelVUSHCVWDERPTSST([300; 400]);
  check_equal(size(sat{15}), [2 1], 'saturated steam: a 2x1 column');
  check_equal(sat{2}, [qelVUSHCVWDERPTSST_v(300); qelVUSHCVWDERPTSST_v(400)], 'saturated steam volumes, one by one');
  check_library_error(@() call_outputs('qelVUSHCVWDERPTPT', {[3e6 3e6], [300 -1]}, 15), 'a failing state');
end

function a = call_answer(f)
  f();
  a = ans;
end

function h = half_unit(value, digits)
  h = 0.5 * 10 ^ (floor(log10(abs(value))) - digits + 1);
end

function checks = read_checks(file, equation)
  fid = fopen(file);
  fgetl(fid);
  checks = struct('p', {}, 'T', {}, 'quantity', {}, 'value', {}, 'digits', {});
  while true
    line = fgetl(fid);
    if ~ischar(line), break; end
    f = strsplit(line, ',', 'CollapseDelimiters', false);
    if ~strcmp(f{2}, equation), continue; end
    checks(end + 1) = struct('p', str2double(f{4}), 'T', str2double(f{6}), 'quantity', f{9}, ...
                             'value', str2double(f{10}), 'digits', str2double(f{12}));
  end
  fclose(fid);
end

function v = qelVUSHCVWDERPTSST_v(T)
  out = cell(1, 15);
  [out{:}] = qelVUSHCVWDERPTSST(T);
  v = out{2};
end
