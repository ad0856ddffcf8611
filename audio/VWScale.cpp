/*
 * Drops the timeline's own column storage, leaving the linked track's columns.
 */
#include "audio/VWScale.h"

void TVWScale::Clear() { columns_.Drop(); }
