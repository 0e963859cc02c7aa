/*
 * Leaves every JPEG file to the toolkit's reader, returning neither decoder nor error.
 */
#include "row_decoder.h"
OpenedRows OpenJpegRows(ByteInput&) { return {}; }
