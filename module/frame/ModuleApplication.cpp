#include "frame/ModuleApplication.h"

ModuleApplication& ModuleApplication::Instance() {
    static ModuleApplication instance;
    return instance;
}
