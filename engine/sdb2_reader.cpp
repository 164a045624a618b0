// sdb2_reader
#include "sdb2_reader.h"
