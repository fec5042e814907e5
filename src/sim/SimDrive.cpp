#include "SimDrive.h"
