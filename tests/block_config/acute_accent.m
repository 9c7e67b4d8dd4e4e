function text = acute_accent()
% text = acute_accent()
% The accent of the block's messages: U+00B4, in UTF-8 the two bytes C2 B4.
  text = char([194 180]);
end
