% Runs the table of cases (gateway_cases.txt, then the generated argument checks of every
% gateway) in order against the gateways on the path; the format and the kinds of case are
% described at the head of gateway_cases.txt. Every built gateway must have had its results
% checked by at least one case.
function test_cases()
  here = fileparts(mfilename('fullpath'));
  mexdir = fileparts(which('qelGETLASTERROR'));
  gateways = read_gateway_table(fullfile(here, '..', '..', 'matlab', 'gateways.csv'));
  files = {fullfile(here, 'gateway_cases.txt'), fullfile(mexdir, '..', 'generated', 'matlab', 'argument_cases.txt')};
  vars = struct();
  checked = struct();
  for f = 1:numel(files)
    cases = read_cases(files{f});
    for k = 1:numel(cases)
      c = cases(k);
      if ~isempty(c.injection) || exist(c.name) ~= 3
        continue;  % the host's allocations cannot be made to fail here
      end
      where = sprintf('%s:%d %s(%s), %s', c.file, c.line, c.name, c.argtext, c.what);
      try
        args = evaluate(['{' c.argtext '}'], vars);
        [value, valueChecked] = run_case(c, args, gateways.(c.name), vars, where);
      catch e
        check(false, sprintf('%s: %s', where, e.message));
        continue;
      end
      if valueChecked
        checked.(c.name) = true;
      end
      if ~isempty(c.var) && ~isempty(value)
        vars.(c.var) = value;
      end
    end
  end
  names = fieldnames(gateways);
  for k = 1:numel(names)
    if exist(names{k}) == 3
      check(isfield(checked, names{k}), [names{k} ': results checked by a case']);
    end
  end
end

% Runs one case; returns the first output (for the case's name) and whether results of the
% gateway were checked.
function [value, valueChecked] = run_case(c, args, g, vars, where)
  value = [];
  valueChecked = false;
  [ok, out, message] = try_call(c.name, args, c.outputs);
  if ok && ~isempty(out)
    value = out{1};
  end
  switch c.kind
    case 'error'
      check(~ok && ends_with(message, c.expected), sprintf('%s: error "%s", expected "%s"', where, message, c.expected));
      return;
    case 'library'
      check(~ok, sprintf('%s: no error', where));
      if ok, return; end
      code = qelGETLASTERROR();
      description = qelGETLASTERRORDESCRIPTIONW();
      if isempty(c.expected)
        check(code ~= 0, sprintf('%s: last error set', where));
      else
        check(code == str2double(c.expected), sprintf('%s: last error %d, expected %s', where, code, c.expected));
      end
      check(~isempty(description) && ends_with(message, description), ...
            sprintf('%s: error "%s", expected the description "%s"', where, message, description));
      return;
  end
  check(ok, sprintf('%s: error "%s"', where, message));
  if ~ok, return; end
  switch c.kind
    case 'call'
      return;
    case 'equal'
      check_equal(value, evaluate(c.expected, vars), where);
    case 'class'
      check(class_and_size_fit(value, c.expected), ...
            sprintf('%s: %s %s, expected %s', where, class(value), mat2str(size(value)), c.expected));
    case 'direct'
      check_direct(c, args, g, out, where);
    case 'iapws'
      check_iapws(args, out, c.expected, where);
    otherwise
      error('unknown kind of case "%s"', c.kind);
  end
  valueChecked = true;
end

function [ok, out, message] = try_call(name, args, n)
  ok = true;
  message = '';
  try
    out = call_outputs(name, args, n);
  catch e
    ok = false;
    out = {};
    message = e.message;
  end
end

% The outputs equal, bit for bit, the gateway called once per element with the element's
% converted value, in the result class and the shape of the first largest argument.
function check_direct(c, args, g, out, where)
  [count, shape] = result_shape(args, g.kinds);
  expected = cell(size(out));
  for k = 1:count
    elementArgs = cell(size(args));
    for i = 1:numel(args)
      elementArgs{i} = element_value(args{i}, g.kinds{i}, k);
    end
    [ok, one, message] = try_call(c.name, elementArgs, c.outputs);
    check(ok && numel(one) == numel(out), sprintf('%s: element %d alone: %s', where, k, message));
    if ~ok || numel(one) ~= numel(out), return; end
    for j = 1:numel(out)
      if strcmp(g.result, 's')
        expected{j} = one{j};
      else
        if k == 1, expected{j} = zeros(shape, class(one{j})); end
        expected{j}(k) = one{j};
      end
    end
  end
  for j = 1:numel(out)
    same = strcmp(class(out{j}), g.result_class) && strcmp(class(out{j}), class(expected{j})) ...
           && isequal(size(out{j}), size(expected{j})) && isequal(bits(out{j}), bits(expected{j}));
    check(same, sprintf('%s: output %d %s %s, expected %s %s', where, j, class(out{j}), mat2str(size(out{j})), ...
                        class(expected{j}), mat2str(size(expected{j}))));
  end
end

function b = bits(x)
  if ischar(x), b = double(x); else, b = typecast(x(:), 'uint8'); end
end

% The count and the shape of the result: those of the first argument with the most elements.
function [count, shape] = result_shape(args, kinds)
  count = 1;
  shape = [1 1];
  if isempty(kinds), return; end
  count = 0;
  for i = 1:numel(args)
    a = args{i};
    if strcmp(kinds{i}, 'text') && ischar(a)
      n = rows(a);
      s = [1 n];
    else
      n = numel(a);
      s = size(a);
    end
    if n > count
      count = n;
      shape = s;
    end
  end
end

% Element k of an argument (its last one when it has fewer) as the library function
% receives it: a double, a 32-bit integer, or a text, given as a cell of one char row so
% that it reaches the function unchanged.
function v = element_value(a, kind, k)
  switch kind
    case 'double'
      v = double(real(a(min(k, numel(a)))));
    case 'int32'
      v = to_int32(real(a(min(k, numel(a)))));
    case 'text'
      if ischar(a)
        row = a(min(k, rows(a)), :);
        text = row(1:find([true, row ~= ' '], 1, 'last') - 1);
      else
        cellText = a{min(k, numel(a))};
        text = cellText(:)';
      end
      v = {[char(zeros(1, 0)), text]};
  end
end

% Floating values truncated toward zero and saturated (NaN as the most negative value);
% integers by their low 32 bits as a signed value.
function v = to_int32(x)
  if isfloat(x)
    d = double(x);
    if isnan(d) || d <= -2^31
      v = intmin('int32');
    elseif d >= 2^31 - 1
      v = intmax('int32');
    else
      v = int32(fix(d));
    end
  elseif any(strcmp(class(x), {'uint32', 'int64', 'uint64'}))
    words = typecast(x, 'uint32');
    v = typecast(words(1), 'int32');
  else
    v = int32(x);
  end
end

% Outputs v, u, s, h and w of the all-properties function against the published values of
% `equation` at the states of the arguments, to the digits the release prints.
function check_iapws(args, out, equation, where)
  here = fileparts(mfilename('fullpath'));
  checks = read_checks(fullfile(here, '..', 'data', 'iapws', 'if97_checks.csv'), equation);
  check(~isempty(checks), sprintf('%s: check values of %s', where, equation));
  position = struct('v', 2, 'u', 3, 's', 4, 'h', 5, 'w', 7);
  p = args{1} + zeros(size(out{1}));
  T = args{2} + zeros(size(out{1}));
  for c = checks
    if ~isfield(position, c.quantity), continue; end
    got = out{position.(c.quantity)}(p == c.p & T == c.T);
    check(numel(got) == 1 && abs(got - c.value) <= half_unit(c.value, c.digits), ...
          sprintf('%s: %s at (%g Pa, %g K): %s, expected %.10g', where, c.quantity, c.p, c.T, num2str(got, 10), c.value));
  end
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

% "int32", "double 1x3", "char 1x+" (one row of at least one element).
function ok = class_and_size_fit(value, expected)
  words = strsplit(expected, ' ');
  ok = strcmp(class(value), words{1});
  if numel(words) > 1
    sizes = strsplit(words{2}, 'x');
    ok = ok && numel(sizes) == ndims(value);
    for d = 1:min(numel(sizes), ndims(value))
      if strcmp(sizes{d}, '+')
        ok = ok && size(value, d) >= 1;
      else
        ok = ok && size(value, d) == str2double(sizes{d});
      end
    end
  end
end

function ok = ends_with(text, tail)
  n = numel(tail);
  ok = numel(text) >= n && strcmp(text(end - n + 1:end), tail);
end

% A MATLAB expression of the table, $name standing for a kept output.
function value = evaluate(text, vars)
  value = eval(regexprep(text, '\$(\w+)', 'vars.$1'));
end

function cases = read_cases(file)
  [~, name, ext] = fileparts(file);
  text = fileread(file);
  lines = strsplit(text, "\n");
  cases = struct('kind', {}, 'injection', {}, 'outputs', {}, 'var', {}, 'name', {}, 'argtext', {}, ...
                 'expected', {}, 'what', {}, 'file', {}, 'line', {});
  for n = 1:numel(lines)
    line = strtrim(lines{n});
    if isempty(line) || line(1) == '#', continue; end
    f = strtrim(strsplit(line, '|'));
    if numel(f) ~= 5
      error('%s:%d: five fields expected', file, n);
    end
    kind = strsplit(f{1}, ' ');
    call = regexp(f{3}, '^((?<var>\w+)\s*=\s*)?(?<name>qel\w+)\((?<args>.*)\)$', 'names');
    if isempty(call)
      error('%s:%d: no gateway call in "%s"', file, n, f{3});
    end
    cases(end + 1) = struct('kind', kind{1}, 'injection', strjoin(kind(2:end), ' '), 'outputs', str2double(f{2}), ...
                            'var', call.var, 'name', call.name, 'argtext', call.args, 'expected', f{4}, ...
                            'what', f{5}, ...
                            'file', [name ext], 'line', n);
  end
end

% The gateways of matlab/gateways.csv by name: their input kinds and result.
function gateways = read_gateway_table(file)
  kinds = struct('d', 'double', 'l', 'int32', 's', 'text');
  classes = struct('d', 'double', 'i', 'int32', 's', 'char');
  gateways = struct();
  lines = strsplit(fileread(file), "\n");
  for n = 1:numel(lines)
    line = strtrim(lines{n});
    if isempty(line) || line(1) == '#', continue; end
    f = strsplit(line, ',');
    v = regexp(f{2}, '^gw(0|[1-5][dl]|[dls]+)-(15d|d|i|s)e?$', 'tokens', 'once');
    inputs = v{1};
    if strcmp(inputs, '0')
      codes = '';
    elseif any(inputs(1) == '12345')
      codes = repmat(inputs(2), 1, str2double(inputs(1)));
    else
      codes = inputs;
    end
    g.kinds = arrayfun(@(c) kinds.(c), codes, 'UniformOutput', false);
    g.result = v{2}(end);
    g.result_class = classes.(g.result);
    gateways.(f{1}) = g;
  end
end
