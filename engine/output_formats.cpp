// output_formats
#include "output_formats.h"
