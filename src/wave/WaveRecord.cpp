#include "WaveRecord.h"
