function text = missing_key_message(path)
% text = missing_key_message(path)
% The block's error for a required UserData key that is missing; the accent
% is U+00B4 in UTF-8.
  text = ['Missing field in the block' acute_accent() 's UserData: "' path ...
          '". The FMU block cannot be simulated'];
end
