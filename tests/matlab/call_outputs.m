% The first `n` outputs of name(args{:}) in a cell; with n = 0 the call without outputs
% requested, whose answer (if any) is the one element.
function out = call_outputs(name, args, n)
  if n == 0
    feval(name, args{:});
    if exist('ans', 'var')
      out = {ans};
    else
      out = {};
    end
    return;
  end
  out = cell(1, n);
  [out{:}] = feval(name, args{:});
end
