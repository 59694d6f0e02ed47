% Every gateway of the generated list is there as a MEX file on the path; the gateways whose
% library functions are not built yet are not there. (Their argument checks are cases of
% the generated table.)
function test_gateway_list()
  mexdir = fileparts(which('qelGETLASTERROR'));
  listing = fileread(fullfile(mexdir, '..', 'generated', 'matlab', 'gateways.cmake'));
  built = regexp(listing, '(?m)^  (qel\w+)$', 'tokens');
  waiting = regexp(listing, '(?m)^#   (qel\w+)$', 'tokens');
  check(numel(built) + numel(waiting) == 59, 'the 59 gateways listed');
  for k = 1:numel(built)
    check(exist(built{k}{1}) == 3, [built{k}{1} ' is a MEX file on the path']);
  end
  for k = 1:numel(waiting)
    check(exist(waiting{k}{1}) == 0, [waiting{k}{1} ' waits for its library function']);
  end
end
