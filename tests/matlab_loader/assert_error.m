function err = assert_error(f, expected, fname)
% err = assert_error(f, expected, fname)
% Calls f and requires an error whose text is expected. Octave puts the MEX
% file's name in front of a MEX error ("Pindle: ..."); MATLAB does not, so
% both forms are accepted.
  try
    f();
  catch err
    ok = strcmp(err.message, expected) || strcmp(err.message, [fname ': ' expected]);
    assert(ok, 'expected error "%s", got "%s"', expected, err.message);
    return;
  end
  error('expected error "%s", but the call succeeded', expected);
end
