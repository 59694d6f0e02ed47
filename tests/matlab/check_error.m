% check_error(call, expected, what): call() raises an error whose message ends with
% `expected` (the host may put the function's name in front), or, when `expected` ends
% with no full stop, contains it.
function check_error(call, expected, what)
  try
    call();
    check(false, sprintf('%s: no error, expected "%s"', what, expected));
  catch e
    n = numel(expected);
    if expected(end) == '.'
      ok = numel(e.message) >= n && strcmp(e.message(end - n + 1:end), expected);
    else
      ok = ~isempty(strfind(e.message, expected));
    end
    check(ok, sprintf('%s: error "%s", expected "%s"', what, e.message, expected));
  end
end
