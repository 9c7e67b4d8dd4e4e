# fmu_guid_from_description(<template> <out-var>)
#
# A model's GUID follows its description: the first 128 bits of the SHA-256
# of the description template, in the 38-character braces form
# {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}. Any change to the variable list
# gives a new GUID, so a host configured against an older list is refused
# at instantiation instead of reading the wrong variables. The template is a
# configure dependency, so an edit re-derives the GUID at the next build.
function(fmu_guid_from_description template out)
  file(SHA256 ${template} hash)
  string(SUBSTRING ${hash} 0 8 a)
  string(SUBSTRING ${hash} 8 4 b)
  string(SUBSTRING ${hash} 12 4 c)
  string(SUBSTRING ${hash} 16 4 d)
  string(SUBSTRING ${hash} 20 12 e)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  set(${out} "{${a}-${b}-${c}-${d}-${e}}" PARENT_SCOPE)
endfunction()
