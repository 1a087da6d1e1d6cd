// Window tests wait for what they check, never for a number of event-loop
// passes or a fixed time: a window lays itself out, moves or answers over
// as many passes as the machine's load makes it take.
#pragma once

#include <QWidget>

#include <functional>

namespace testsupport {

// How long a window test waits for a window to get where it must: far more
// than it takes even on a machine busy with other test programs.
constexpr int WaitLimitMs = 20000;

// Runs the window thread's events (at least those queued so far) until
// `condition` holds; false when it still does not after `limitMs`.
bool waitUntil(const std::function<bool()>& condition, int limitMs = WaitLimitMs);

// Runs the calls and events queued on the window thread so far: a check
// that something queued did NOT happen comes after it.
void runQueued();

// Hands the next modal window that shows (and that `accept` takes, if
// given) to `act` from inside the loop that shows it, while the test that
// asked for it runs. When none comes within `limitMs`, the test fails and
// every modal window is closed, so that no test hangs in exec().
void whenModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> accept = {},
               int limitMs = WaitLimitMs);

} // namespace testsupport
