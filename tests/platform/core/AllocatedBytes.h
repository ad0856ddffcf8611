#pragma once
#include <cstddef>

// Bytes handed out by operator new in this test program so far: lets a test bound how often
// a piece of work copies its data, where a bound on time would depend on the machine.
size_t AllocatedBytes();
