// Block ports and the FMI variables behind them. Port entries of UserData
// are found by their `portnumber`, so they may be stored in any order.
#pragma once

#include <cstddef>

#include "fmi_me.h"
#include "mex.h"
#include "simstruc.h"

// 1 with the ports array and the element of that port number.
int find_inport(const mxArray* userData, int port, const mxArray** ports, std::size_t* element);
int find_outport(const mxArray* userData, int port, const mxArray** ports, std::size_t* element);

int get_inport_datatype(int port, const mxArray* userData, int* datatype);
int get_outport_datatype_and_size(int port, const mxArray* userData, int* datatype, int* portsize);

// The value reference of an input port's variable and whether it is a
// negated alias.
int get_inport_valuereference(const mxArray* userData, int port, fmiValueReference* valueReference,
                              int* negated);

// Two new malloc'ed arrays of portsize entries: the value references of an
// output port's variables in signal order, and their negated flags.
int get_outport_valuereferences(const mxArray* userData, int port,
                                fmiValueReference** valueReferences, int** negated, int* portsize);

// Fill the xfmu's port arrays; on failure both arrays of that side are null.
int setup_output_ports(SimStruct* S, const mxArray* userData);
int setup_input_ports(SimStruct* S, const mxArray* userData);

// Each connected input port's value into the FMU, negated for a negated
// alias, by the port's data type. A failed setter prints a line and ends
// the pass (later ports are not set). A double that is not finite is not
// set: false, with the block's error status set.
bool set_input_to_fmu(SimStruct* S);

// Each connected output port's values from the FMU, negated for negated
// aliases. A failed getter prints a line and ends the pass.
void set_output_from_fmu(SimStruct* S);
