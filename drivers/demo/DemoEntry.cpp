// The exported entry points of libVXSI_Demo.so; everything else stays hidden.
#include "DemoDriver.h"

#include "driver/DriverEntry.h"

VX_DRIVER_ENTRY(vx::demo::DemoDriver)
