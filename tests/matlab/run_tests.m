% Runs the tests of this folder against the gateways on the path; returns the number of
% failed checks (0 when all pass).
function failures = run_tests()
  tests = {'test_gateway_list', 'test_cases'};
  check('reset');
  for k = 1:numel(tests)
    name = tests{k};
    before = check('failures');
    try
      feval(name);
    catch e
      check(false, sprintf('%s stopped: %s', name, e.message));
    end
    printf('%-24s %s\n', name, ifelse_text(check('failures') == before, 'passed', 'FAILED'));
  end
  [failures, total] = check('failures');
  printf('%d checks, %d failed\n', total, failures);
end

function t = ifelse_text(c, a, b)
  if c, t = a; else, t = b; end
end
