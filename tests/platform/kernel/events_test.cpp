/*
 * Checks events and waits: unnamed events in one thread and between two, named events inside the
 * process and across to a child process, and waits on several objects or a host descriptor. The
 * child tests go through StartWaiter, which launches the helper and polls for its ready file, then
 * WaiterResult, which takes the exit code and closes both process handles. The event may be set
 * only after StartWaiter has returned true, because from then on the helper holds it by name.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/kernel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// One SetEvent is followed by two waits. A manual event stays set and satisfies both, while an
// automatic one is used up by the first wait, so the second times out.
TEST(Events, ResetManuallyOrAutomatically) {
  const struct {
    BOOL manual;
    DWORD secondWait;
  } cases[] = {{TRUE, WAIT_OBJECT_0}, {FALSE, WAIT_TIMEOUT}};
  for (const auto& c : cases) {
    HANDLE event = CreateEventW(nullptr, c.manual, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait);
    // The manual event is still set here and needs this call; the automatic one is already unset,
    // and resetting it must succeed too.
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
  }
  HANDLE initiallySet = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_OBJECT_0);
  CloseHandle(initiallySet);
}

TEST(Events, WakeAWaitingThreadAndTimeOut) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 40), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(40));

  // The delay lets the main thread usually be blocked already. If it is late, the event stays set
  // until its wait, so the result is the same.
  std::thread setter([event] {
    Sleep(20);
    SetEvent(event);
  });
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  // Joined before the handle is closed, so the thread cannot set a closed event.
  setter.join();
  CloseHandle(event);
}

TEST(Events, NamedEventsAreSharedInTheProcess) {
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"BackLightChangeEvent");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // An existing name still yields a usable handle; only the error code tells it from a new event.
  // The initial state asked for here, set, is ignored.
  HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"BackLightChangeEvent");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);  // the existing event, unchanged
  HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"BackLightChangeEvent");
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(SetEvent(opened));
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  // Event names are compared with regard to case.
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"backlightchangeevent"), nullptr);
  CloseHandle(first);
  CloseHandle(second);
  CloseHandle(opened);
  EXPECT_EQ(OpenEventW(EVENT_MODIFY_STATE, FALSE, u"BackLightChangeEvent"), nullptr);  // gone with its handles
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Starts the waiter holding the named event; false unless it listens in time.
bool StartWaiter(const std::string& name, PROCESS_INFORMATION* started) {
  const std::string ready = z::test::MakeTempDir("event") + "/ready";
  // The command line holds just the arguments, which the helper sees as argv[1] and argv[2]. A
  // space in the name or path would change argc and make it exit with 2.
  std::u16string command = z::WideFromUtf8(name + " " + ready);
  const std::u16string program = z::DevicePath(ZERKO_BIN_DIR "/kernel_event_waiter");
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                      started)) {
    return false;
  }
  // Polls for about five seconds at most, 1000 times 5 ms.
  for (int i = 0; i < 1000 && !std::filesystem::exists(ready); ++i) Sleep(5);
  return std::filesystem::exists(ready);
}

DWORD WaiterResult(PROCESS_INFORMATION& started) {
  // The helper returns 0, 1 or 2, so 99 can only mean that no exit code was read. The 15 seconds
  // outlast the helper's own ten-second wait.
  DWORD code = 99;
  if (WaitForSingleObject(started.hProcess, 15000) == WAIT_OBJECT_0) GetExitCodeProcess(started.hProcess, &code);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return code;
}

TEST(Events, SettingANamedEventReachesOtherProcessesOfTheUser) {
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(StartWaiter("BackLightChangeEvent", &started));
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"BackLightChangeEvent");
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(SetEvent(event));
  CloseHandle(event);
  EXPECT_EQ(WaiterResult(started), 0u);
}

TEST(Events, OtherNamesDoNotReachTheWaiter) {
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(StartWaiter("ZerkoAwaited", &started));
  HANDLE other = CreateEventW(nullptr, TRUE, FALSE, u"ZerkoOther");
  SetEvent(other);
  // The waiter's own event is still unset: setting it now ends the waiter,
  // so an exit before that would have been the wrong event's doing.
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 200), WAIT_TIMEOUT);
  HANDLE awaited = CreateEventW(nullptr, TRUE, FALSE, u"ZerkoAwaited");
  SetEvent(awaited);
  EXPECT_EQ(WaiterResult(started), 0u);
  CloseHandle(other);
  CloseHandle(awaited);
}

TEST(Waits, ForSeveralObjects) {
  HANDLE events[3];
  for (HANDLE& e : events) e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 10), WAIT_TIMEOUT);
  SetEvent(events[2]);
  SetEvent(events[1]);
  // Both 1 and 2 are set, and the lowest index wins although 2 was set first. The events are
  // manual, so this wait leaves them set for the next ones.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 10), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 10), WAIT_TIMEOUT);
  SetEvent(events[0]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 10), WAIT_OBJECT_0);

  // The first handle is set and could satisfy the wait, yet one bad handle makes the whole call
  // fail.
  HANDLE bad[2] = {events[0], reinterpret_cast<HANDLE>(0x777)};
  EXPECT_EQ(WaitForMultipleObjects(2, bad, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
  for (HANDLE e : events) CloseHandle(e);
  EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_FAILED);
}

TEST(Waits, ForAnObjectOrAHostDescriptor) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(z::WaitForObjectsOrFd(1, &wake, 10, pipeFds[0]), WAIT_TIMEOUT);
  ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
  // The descriptor counts as the entry after the last object, so with one object it is index 1.
  EXPECT_EQ(z::WaitForObjectsOrFd(1, &wake, INFINITE, pipeFds[0]), WAIT_OBJECT_0 + 1);
  char c;
  // The byte has to be drained, or the pipe would stay readable and could end the next wait
  // instead of the event.
  ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
  std::thread poster([wake] {
    Sleep(10);
    SetEvent(wake);
  });
  EXPECT_EQ(z::WaitForObjectsOrFd(1, &wake, INFINITE, pipeFds[0]), WAIT_OBJECT_0);
  poster.join();
  // Without objects or descriptor the call just lets the timeout pass.
  EXPECT_EQ(z::WaitForObjectsOrFd(0, nullptr, 5, -1), WAIT_TIMEOUT);
  CloseHandle(wake);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
