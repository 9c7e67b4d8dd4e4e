% Trasko: the Simulink block (a level-2 S-function) that runs one FMU
% (FMI 1.0 model exchange). The block takes its whole configuration from its
% UserData (see trasko_block_userdata); it loads the FMU's model library at
% the start of each simulation, sets the start values and the saved
% parameter changes, maps its ports to the FMU's inputs and outputs, detects
% state and time events, and frees the library at the end. With
% BlockConfig.Write2File.DStxt it writes "<BlockName>_result.txt".
%
% In Octave, Simulink's part is played through Trasko's commands; a whole
% simulation of one block is run_trasko_block(path, ud, options), the usual
% way. The commands:
%   h    = Trasko('new', path)          a block with that path, whose UserData
%                                       is set with set_param(path, 'UserData', ud)
%   err  = Trasko('call', h, callback)  runs one callback (mdlInitializeSizes,
%                                       mdlInitializeSampleTimes, mdlStart,
%                                       mdlInitializeConditions, mdlOutputs,
%                                       mdlDerivatives, mdlZeroCrossings,
%                                       mdlTerminate); err is the block's error
%                                       status, '' when there is none
%   info = Trasko('info', h)            what the block declared: ports, widths,
%                                       data types, states, zero crossings,
%                                       sample times, its status
%   Trasko('set', h, name, value)       time, start_time, final_time,
%                                       major_step, fixed_step_solver, reltol,
%                                       dialog_params, stop_requested,
%                                       solver_needs_reset, states
%   Trasko('set', h, name, port, value) input, input_connected,
%                                       output_connected (ports from 0)
%   v    = Trasko('get', h, name)       states, derivatives, zero_crossings
%   v    = Trasko('get', h, name, port) output, input
%   Trasko('delete', h)                 mdlTerminate first if the block still
%                                       holds its data, then the block goes
%   r    = Trasko('run', blocks, options)  a whole simulation of the blocks
%                                       (struct array: path, UserData, inputs);
%                                       options and r as for run_trasko_block,
%                                       but no inputs option (a field of each
%                                       block) and no DefaultExperiment: what
%                                       is absent is Simulink's default (0 to
%                                       10 s, relTol 1e-3); r.outputs and
%                                       r.states one cell per block
%
% A block's own failures do not raise errors: they are its error status
% (err, r.error), a text such as "Could not instantiate model in mdlStart";
% with BlockConfig.Logger.enable true the model's own messages are printed
% as well. A command used wrongly raises an error (identifier
% Simulink:SFunction): "the first argument must name a command",
% "unknown command", a command's usage ("usage: err = S('call', h,
% callbackName)", ...), "unknown callback", "unknown property", "no such
% port, or the value is not a number", and for 'run' an unknown option
% (with the list of the options) or inputs of the wrong form.
