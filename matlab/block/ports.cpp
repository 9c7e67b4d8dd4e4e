#include "ports.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "block_description.h"
#include "block_userdata.h"
#include "mx_values.h"
#include "xfmu.h"

namespace {
struct PortSide {
  const char* portsPath;
  int (*count)(const mxArray*, int*);
};

const PortSide inports = {"BlockConfig.InPorts.ports", get_number_of_inports};
const PortSide outports = {"BlockConfig.OutPorts.ports", get_number_of_outports};

// Walks the counted elements, but never past the end of the array.
int findPort(const PortSide& side, const mxArray* userData, int port, const mxArray** ports,
             std::size_t* element) {
  const mxArray* array = get_userdata_path(userData, side.portsPath);
  int n = 0;
  if (!struct_has_field(array, "portnumber") || !side.count(userData, &n) || n <= 0) return 0;
  std::size_t last = std::min(static_cast<std::size_t>(n), mxGetNumberOfElements(array));
  for (std::size_t e = 0; e < last; ++e) {
    const mxArray* number = struct_field_at(array, e, "portnumber");
    int value = 0;
    if (!is_double_value(number) || !double_to_int(mxGetPr(number)[0], &value)) return 0;
    if (value == port) {
      *ports = array;
      *element = e;
      return 1;
    }
  }
  return 0;
}

// A whole-number field of one port element.
int portInteger(const mxArray* ports, std::size_t element, const char* name, int* value) {
  const mxArray* field = struct_field_at(ports, element, name);
  return is_double_value(field) && double_to_int(mxGetPr(field)[0], value);
}

void releasePair(fmiValueReference** valueReferences, int** negated) {
  std::free(*valueReferences);
  std::free(*negated);
  *valueReferences = nullptr;
  *negated = nullptr;
}
}  // namespace

int find_inport(const mxArray* userData, int port, const mxArray** ports, std::size_t* element) {
  return findPort(inports, userData, port, ports, element);
}

int find_outport(const mxArray* userData, int port, const mxArray** ports, std::size_t* element) {
  return findPort(outports, userData, port, ports, element);
}

int get_inport_datatype(int port, const mxArray* userData, int* datatype) {
  const mxArray* ports = nullptr;
  std::size_t element = 0;
  return find_inport(userData, port, &ports, &element) &&
         portInteger(ports, element, "datatype", datatype);
}

int get_outport_datatype_and_size(int port, const mxArray* userData, int* datatype, int* portsize) {
  const mxArray* ports = nullptr;
  std::size_t element = 0;
  return find_outport(userData, port, &ports, &element) &&
         portInteger(ports, element, "datatype", datatype) &&
         portInteger(ports, element, "portsize", portsize);
}

int get_inport_valuereference(const mxArray* userData, int port, fmiValueReference* valueReference,
                              int* negated) {
  const ModelDescription* md = block_model_description(userData);
  const mxArray* ports = nullptr;
  std::size_t element = 0;
  if (md == nullptr || !find_inport(userData, port, &ports, &element)) return 0;
  const mxArray* indice = struct_field_at(ports, element, "indice");
  if (!is_double_value(indice)) return 0;
  const XmlElement* variable = model_variable_at(md, mxGetPr(indice)[0]);
  if (variable == nullptr) return 0;
  *valueReference = get_value_reference(variable);
  *negated = is_negated_alias(variable);
  return 1;
}

int get_outport_valuereferences(const mxArray* userData, int port,
                                fmiValueReference** valueReferences, int** negated, int* portsize) {
  *valueReferences = nullptr;
  *negated = nullptr;
  const ModelDescription* md = block_model_description(userData);
  const mxArray* ports = nullptr;
  std::size_t element = 0;
  if (md == nullptr || !find_outport(userData, port, &ports, &element)) return 0;
  int size = 0;
  const mxArray* indices = struct_field_at(ports, element, "indices");
  if (!portInteger(ports, element, "portsize", &size) || size < 0 ||
      !(size == 0 || is_double_value(indices)) ||
      (size > 0 && mxGetNumberOfElements(indices) < static_cast<std::size_t>(size)))
    return 0;

  std::size_t n = static_cast<std::size_t>(size);
  *valueReferences = static_cast<fmiValueReference*>(std::calloc(n + 1, sizeof(fmiValueReference)));
  *negated = static_cast<int*>(std::calloc(n + 1, sizeof(int)));
  if (*valueReferences == nullptr || *negated == nullptr) {
    releasePair(valueReferences, negated);
    return 0;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const XmlElement* variable = model_variable_at(md, mxGetPr(indices)[k]);
    if (variable == nullptr) {
      releasePair(valueReferences, negated);
      return 0;
    }
    (*valueReferences)[k] = get_value_reference(variable);
    (*negated)[k] = is_negated_alias(variable);
  }
  *portsize = size;
  return 1;
}

int setup_output_ports(SimStruct* S, const mxArray* userData) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  releasePair(&x->outputValueReferences, &x->outputNegated);
  int n = 0;
  if (!get_number_of_outports(userData, &n)) return 0;
  if (n <= 0) return 1;
  // The arrays are laid out by the widths Simulink holds; a UserData that
  // no longer matches them would write past their end.
  if (n != ssGetNumOutputPorts(S)) return 0;
  std::size_t total = 0;
  for (int j = 0; j < n; ++j) total += static_cast<std::size_t>(ssGetOutputPortWidth(S, j));
  if (total == 0) return 1;
  x->outputValueReferences =
      static_cast<fmiValueReference*>(std::calloc(total, sizeof(fmiValueReference)));
  x->outputNegated = static_cast<int*>(std::calloc(total, sizeof(int)));
  if (x->outputValueReferences == nullptr || x->outputNegated == nullptr) {
    releasePair(&x->outputValueReferences, &x->outputNegated);
    return 0;
  }
  std::size_t offset = 0;
  for (int j = 0; j < n; ++j) {
    fmiValueReference* valueReferences = nullptr;
    int* negated = nullptr;
    int size = 0;
    int width = ssGetOutputPortWidth(S, j);
    if (!get_outport_valuereferences(userData, j, &valueReferences, &negated, &size) ||
        size != width) {
      releasePair(&valueReferences, &negated);
      releasePair(&x->outputValueReferences, &x->outputNegated);
      return 0;
    }
    std::size_t w = static_cast<std::size_t>(width);
    std::memcpy(x->outputValueReferences + offset, valueReferences, w * sizeof *valueReferences);
    std::memcpy(x->outputNegated + offset, negated, w * sizeof *negated);
    releasePair(&valueReferences, &negated);
    offset += w;
  }
  return 1;
}

int setup_input_ports(SimStruct* S, const mxArray* userData) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  releasePair(&x->inputValueReferences, &x->inputNegated);
  int n = 0;
  if (!get_number_of_inports(userData, &n)) return 0;
  if (n <= 0) return 1;
  if (n != ssGetNumInputPorts(S)) return 0;
  std::size_t count = static_cast<std::size_t>(n);
  x->inputValueReferences =
      static_cast<fmiValueReference*>(std::calloc(count, sizeof(fmiValueReference)));
  x->inputNegated = static_cast<int*>(std::calloc(count, sizeof(int)));
  if (x->inputValueReferences == nullptr || x->inputNegated == nullptr) {
    releasePair(&x->inputValueReferences, &x->inputNegated);
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    if (!get_inport_valuereference(userData, i, &x->inputValueReferences[i], &x->inputNegated[i])) {
      releasePair(&x->inputValueReferences, &x->inputNegated);
      return 0;
    }
  }
  return 1;
}
