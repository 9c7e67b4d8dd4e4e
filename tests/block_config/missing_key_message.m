function text = missing_key_message(path)
% text = missing_key_message(path)
% The block's error for a required UserData key that is missing; the accent
% is the single byte 0xB4.
  text = ['Missing field in the block' char(180) 's UserData: "' path ...
          '". The FMU block cannot be simulated'];
end
