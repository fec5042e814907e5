#include "SimDrive.h"

int main()
{
    return 0;
}
