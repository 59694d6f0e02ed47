% check_library_error(call, what): call() fails in the library, and the gateway raises the
% library's description of the last error as the MATLAB error.
function check_library_error(call, what)
  try
    call();
    check(false, sprintf('%s: no error', what));
  catch e
    code = qelGETLASTERROR();
    description = qelGETLASTERRORDESCRIPTIONW();
    check(code ~= 0, sprintf('%s: last error set', what));
    n = numel(description);
    check(n > 0 && numel(e.message) >= n && strcmp(e.message(end - n + 1:end), description), ...
          sprintf('%s: error "%s", expected the description "%s"', what, e.message, description));
  end
end
