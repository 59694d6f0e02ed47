% check(condition, what): records one check and prints `what` when it fails.
% check('reset') starts counting; [failed, total] = check('failures') reads the counts.
function [failed, total] = check(condition, what)
  persistent nFailed nTotal
  if isempty(nFailed), nFailed = 0; nTotal = 0; end
  if ischar(condition)
    if strcmp(condition, 'reset'), nFailed = 0; nTotal = 0; end
    failed = nFailed; total = nTotal;
    return;
  end
  nTotal = nTotal + 1;
  if ~(islogical(condition) || isnumeric(condition)) || isempty(condition) || ~all(condition(:))
    nFailed = nFailed + 1;
    printf('  FAILED: %s\n', what);
  end
  failed = nFailed; total = nTotal;
end
