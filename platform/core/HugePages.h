#pragma once
#include <cstddef>

// Asks the system to back a large block of memory (a selection of audio, a clipboard's data)
// with huge pages: filling a tenth of a gigabyte in 4 KB pages costs a fault for each. Only a
// hint: smaller blocks, and systems without huge pages, are left as they are.
void AskForHugePages(void* block, size_t size);
