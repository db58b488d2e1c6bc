"""The installer's wizard as AT-SPI shows it, on any display server.

Waits until the program --pid shows a window titled as the installer with
its buttons in it, and prints the buttons; with --press, then presses the
named one through its accessible action, as an assistive tool does. Ends
with status 1 when the window or the button never came.
Runs under Debian's /usr/bin/python3, whose gi module has the Atspi binding.
"""

import argparse
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

TITLE = "Veltris Firmware Installer"
# Seconds: the program's start, and how often the wait looks again.
WINDOW_TIMEOUT = 15
POLL_SECONDS = 0.05


def fresh(accessible):
    """The object with nothing remembered of it: what the program says now."""
    accessible.clear_cache()
    return accessible


def children(accessible):
    return [c for c in (accessible.get_child_at_index(i) for i in range(accessible.get_child_count())) if c]


def buttons(accessible):
    found = []
    for child in children(accessible):
        if child.get_role() == Atspi.Role.PUSH_BUTTON:
            found.append(child)
        found.extend(buttons(child))
    return found


def showing_wizard(pid):
    desktop = Atspi.get_desktop(0)
    for application in children(desktop):
        if application.get_process_id() != pid:
            continue
        for window in children(fresh(application)):
            states = fresh(window).get_state_set()
            if window.get_name() == TITLE and states.contains(Atspi.StateType.SHOWING) and buttons(window):
                return window
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pid", type=int, required=True, help="the installer's process")
    parser.add_argument("--press", help="the name of the button to press once the wizard shows")
    arguments = parser.parse_args()

    deadline = time.monotonic() + WINDOW_TIMEOUT
    wizard = showing_wizard(arguments.pid)
    while wizard is None and time.monotonic() < deadline:
        time.sleep(POLL_SECONDS)
        wizard = showing_wizard(arguments.pid)
    if wizard is None:
        print("no window titled %r showed within %d s" % (TITLE, WINDOW_TIMEOUT))
        return 1
    names = [b.get_name() for b in buttons(wizard)]
    print("wizard showing, buttons: " + ", ".join(names))

    if arguments.press is None:
        return 0
    for button in buttons(wizard):
        if button.get_name() == arguments.press:
            print("pressing " + arguments.press)
            return 0 if button.do_action(0) else 1
    print("no button named %r" % arguments.press)
    return 1


if __name__ == "__main__":
    sys.exit(main())
