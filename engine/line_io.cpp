// line_io
#include "line_io.h"
