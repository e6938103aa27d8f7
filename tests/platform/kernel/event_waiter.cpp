// Started by the event tests: holds the named event argv[1], creates the
// file argv[2] once it listens, and exits 0 when the event is set within
// ten seconds, else 1.
#include <fstream>

#include "platform/kernel/kernel.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::u16string name = z::WideFromUtf8(argv[1]);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  if (!event) return 2;
  std::ofstream(argv[2]) << "ready";
  const DWORD result = WaitForSingleObject(event, 10000);
  CloseHandle(event);
  return result == WAIT_OBJECT_0 ? 0 : 1;
}
