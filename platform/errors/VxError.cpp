/*
 * Builds a VxError from the message and throws it; the call never returns.
 */
#include "errors/VxError.h"

namespace vx {
void RaiseError(const std::string& message) {
    throw VxError(message);
}
} // namespace vx
