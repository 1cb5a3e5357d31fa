#pragma once
// A place where a test may end the process as if it had been killed: when the environment's
// VX_FAULT_POINT names the point, the process gets SIGKILL there (nothing is flushed, nothing
// rolled back), so the test can show what a crash at that moment leaves behind.
namespace vx {

void FaultPoint(const char* point);

} // namespace vx
