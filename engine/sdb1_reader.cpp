// sdb1_reader
#include "sdb1_reader.h"
