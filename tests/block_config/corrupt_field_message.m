function text = corrupt_field_message(path)
% text = corrupt_field_message(path)
% The block's error for a UserData field that is missing or of the wrong
% class, in the form of the reload checks.
  text = ['Missing field or corrupt field in the block' acute_accent() 's UserData: ' path ...
          ' The FMU block cannot be simulated'];
end
