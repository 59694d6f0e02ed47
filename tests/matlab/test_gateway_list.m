% Every gateway of the generated list is there, loads with the library and checks its
% argument count; the gateways whose library functions are not built yet are not there.
function test_gateway_list()
  mexdir = fileparts(which('qelGETLASTERROR'));
  listing = fileread(fullfile(mexdir, '..', 'generated', 'matlab', 'gateways.cmake'));
  built = regexp(listing, '(?m)^  (qel\w+)$', 'tokens');
  waiting = regexp(listing, '(?m)^#   (qel\w+)$', 'tokens');
  check(numel(built) + numel(waiting) == 59, 'the 59 gateways listed');
  for k = 1:numel(built)
    name = built{k}{1};
    check(exist(name) == 3, [name ' is a MEX file on the path']);
    check_error(@() feval(name, 1, 2, 3, 4, 5, 6), sprintf('Function %s requires', name), [name ' with six inputs']);
  end
  for k = 1:numel(waiting)
    check(exist(waiting{k}{1}) == 0, [waiting{k}{1} ' waits for its library function']);
  end
end
