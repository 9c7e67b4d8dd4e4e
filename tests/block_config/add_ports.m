function ud = add_ports(ud, inports, outports)
% ud = add_ports(ud, inports, outports)
% Gives the block ports, stored in the order given. inports has one row
% {portnumber, datatype, indice} per input port, outports one row
% {portnumber, datatype, indices} per output port (portsize = numel(indices)).
  in = struct('valuereferences', {}, 'name', {}, 'portnumber', {}, 'datatype', {}, 'indice', {});
  for k = 1:size(inports, 1)
    in(k).valuereferences = 0;
    in(k).name = sprintf('u%d', k);
    in(k).portnumber = inports{k, 1};
    in(k).datatype = inports{k, 2};
    in(k).indice = inports{k, 3};
  end
  out = struct('isvectorport', {}, 'portsize', {}, 'valuereferences', {}, 'names', {}, ...
               'orgnames', {}, 'indices', {}, 'portnumber', {}, 'datatype', {});
  for k = 1:size(outports, 1)
    out(k).isvectorport = numel(outports{k, 3}) > 1;
    out(k).portsize = numel(outports{k, 3});
    out(k).valuereferences = 0;
    out(k).names = {};
    out(k).orgnames = {};
    out(k).indices = outports{k, 3};
    out(k).portnumber = outports{k, 1};
    out(k).datatype = outports{k, 2};
  end
  ud.BlockConfig.InPorts.nbrofports = numel(in);
  ud.BlockConfig.InPorts.ports = in;
  ud.BlockConfig.OutPorts.nbrofports = numel(out);
  ud.BlockConfig.OutPorts.ports = out;
end
