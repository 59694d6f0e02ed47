% check_equal(actual, expected, what): same class, same size, same values.
function check_equal(actual, expected, what)
  ok = strcmp(class(actual), class(expected)) && isequal(size(actual), size(expected)) ...
       && isequaln(actual, expected);
  if ~ok
    what = sprintf('%s: got %s %s [%s], expected %s %s [%s]', what, class(actual), mat2str(size(actual)), ...
                   num2str(double(actual(:)'), 17), class(expected), mat2str(size(expected)), ...
                   num2str(double(expected(:)'), 17));
  end
  check(ok, what);
end
