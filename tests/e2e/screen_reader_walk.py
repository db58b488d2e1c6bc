"""A screen reader user's walk through the installer, over AT-SPI.

The end-to-end test runs this beside the installer (--pid) on a private X
display and accessibility bus, with the printer emulator at --address. It
reads the wizard's first page, goes round it with Tab, picks "User Input" in
the list and types the printer's address into the four parts, goes on to the
second page and round it, installs, and listens to the send status dialog
until the closing message, which it answers. Keys go through the X server
(xdotool), as a user's do; everything else is what AT-SPI reports.

Prints what a screen reader is told, a line each, and ends with status 1
when a name, a role or an announcement is not what the user should hear.
Runs under Debian's /usr/bin/python3, whose gi module has the Atspi binding.
"""

import argparse
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Seconds. A window answering a key; a detection or a step of the install.
WINDOW_TIMEOUT = 15
FOCUS_TIMEOUT = 5
# Update mode, the program's 4 s pause, the image, then a poll every 5 s.
INSTALL_TIMEOUT = 90
TOOL_TIMEOUT = 10
# How often a wait that polls the X server looks again.
POLL_SECONDS = 0.05
# More Tab presses than any page has stops: a cycle not closed by then is a fault.
TAB_LIMIT = 8

TITLE = "Veltris Firmware Installer"
LABELS = ["Model:", "Version:", "Port:"]

TEXTS = {
    "en": {
        "next": "Next",
        "install": "Install",
        "cancel": "Cancel",
        "back": "Back",
        "list": "Printer",
        "address": "Printer's IPv4 address",
        "parts": ["first number of four", "second number of four", "third number of four", "fourth number of four"],
        "user_input": "User Input (Fill in IP address below)",
        "sending": "Sending firmware...",
        "installing": "Installing and checking firmware...\n"
        "Don't turn off main power switch until finishing installation.",
        "succeeded": "The installation of firmware was successful.",
    },
    "ja": {
        "next": "次へ(N)",
        "install": "インストール",
        "cancel": "キャンセル",
        "back": "戻る(B)",
        "list": "プリンタ",
        "address": "プリンタの IPv4 アドレス",
        "parts": ["4 つのうち 1 番目の数", "4 つのうち 2 番目の数", "4 つのうち 3 番目の数", "4 つのうち 4 番目の数"],
        "user_input": "ユーザー入力",
        "sending": "ファームウェアを送っています...",
        "installing": "ファームウェアをインストール、確認をしています。\n"
        "インストールが終了するまで、メイン電源スイッチには触らないようにしてください。",
        "succeeded": "インストールが完了しました。",
    },
}


def fresh(accessible):
    """The object with nothing remembered of it: what the program says now."""
    accessible.clear_cache()
    return accessible


def name_of(accessible):
    return fresh(accessible).get_name()


def has_state(accessible, state):
    return fresh(accessible).get_state_set().contains(state)


def described(accessible):
    line = '{} "{}"'.format(accessible.get_role_name(), name_of(accessible))
    if accessible.get_role() == Atspi.Role.COMBO_BOX:
        line += ' showing "{}"'.format(Atspi.Text.get_text(accessible, 0, -1))
    return line


def descendants(accessible):
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name=None):
    for accessible in descendants(root):
        if accessible.get_role() == role and (name is None or name_of(accessible) == name):
            return accessible
    return None


class ScreenReaderWalk:
    def __init__(self, arguments):
        self.pid = arguments.pid
        self.address = arguments.address
        self.model = arguments.model
        self.xdotool = arguments.xdotool
        self.texts = TEXTS[arguments.language]
        self.failures = []
        self.focus_events = []
        self.descriptions = []
        self.context = GLib.MainContext.default()
        # Wakes the loop so that every wait sees its deadline.
        GLib.timeout_add(int(POLL_SECONDS * 1000), lambda: True)
        self.listener = Atspi.EventListener.new(self.on_event)
        for event in ("object:state-changed:focused", "object:property-change:accessible-description",
                      "window:activate"):
            self.listener.register(event)

    # What a screen reader is told, as it is told.

    def on_event(self, event):
        try:
            source = event.source
            if event.type.startswith("object:state-changed:focused"):
                if event.detail1:
                    self.focus_events.append(source)
                    self.say("focus: " + described(source) + self.context_of(source))
            elif event.type.startswith("object:property-change:accessible-description"):
                text = fresh(source).get_description()
                message = find(source, Atspi.Role.LABEL)
                shown = name_of(message) if message is not None else None
                self.descriptions.append((source, text))
                self.check(text == shown, 'announced "{}" while showing "{}"'.format(text, shown))
                self.say('description: {}: "{}"'.format(described(source), text))
            elif event.type.startswith("window:activate"):
                text = fresh(source).get_description()
                if text:
                    self.descriptions.append((source, text))
                self.say('window: {}, described "{}"'.format(described(source), text))
        except GLib.Error as error:
            self.say("(an object went before it was read: {})".format(error.message))

    def context_of(self, accessible):
        parent = accessible.get_parent()
        if parent is not None and parent.get_role() == Atspi.Role.PANEL and name_of(parent):
            return " in " + described(parent)
        return ""

    def say(self, line):
        print(line, flush=True)

    def check(self, ok, what):
        if not ok:
            self.failures.append(what)
            self.say("FAILED: " + what)
        return ok

    def pump(self, done, timeout):
        deadline = time.monotonic() + timeout
        while not done():
            if time.monotonic() >= deadline:
                return False
            self.context.iteration(True)
        return True

    # The user's side: windows and keys through the X server.

    def tool(self, *arguments):
        try:
            result = subprocess.run([self.xdotool, *arguments], capture_output=True, text=True, timeout=TOOL_TIMEOUT)
        except subprocess.TimeoutExpired:
            return None
        return result.stdout.split() if result.returncode == 0 else None

    def visible_windows(self):
        # xdotool search ends with 1 when nothing matches: no windows yet.
        return set(self.tool("search", "--onlyvisible", "--pid", str(self.pid)) or [])

    def wait_for_new_window(self, known):
        found = []

        def appeared():
            found[:] = sorted(self.visible_windows() - known)
            if not found:
                self.pump(lambda: False, POLL_SECONDS)
            return bool(found)

        self.pump(appeared, WINDOW_TIMEOUT)
        return found[0] if found else None

    def focus_window(self, window):
        """No window manager runs: give the window the focus, as one would."""

        def focused():
            if self.tool("windowfocus", window) is not None and self.tool("getwindowfocus") == [window]:
                return True
            self.pump(lambda: False, POLL_SECONDS)
            return False

        return self.check(self.pump(focused, FOCUS_TIMEOUT), "window {} never took the focus".format(window))

    def press(self, *keys):
        self.check(self.tool("key", "--delay", "30", *keys) is not None, "xdotool could not press " + " ".join(keys))

    def focused(self):
        if not self.focus_events:
            return None
        last = self.focus_events[-1]
        return (last.get_role_name(), name_of(last))

    def take_focus_from(self, window):
        """The control that has the focus when the window is first read."""
        for accessible in descendants(window):
            if has_state(accessible, Atspi.StateType.FOCUSED):
                self.focus_events.append(accessible)
                self.say("focus: " + described(accessible))
                return

    def expect_focus_after(self, keys, role, name, what):
        before = len(self.focus_events)
        if keys:
            self.press(*keys)
        self.pump(lambda: len(self.focus_events) > before and self.focused() == (role, name), FOCUS_TIMEOUT)
        return self.check(self.focused() == (role, name),
                          '{}: focus on {} "{}", heard {}'.format(what, role, name, self.focused()))

    def tab_cycle(self):
        """Tab until the focus is back where it started: the stops on the way."""
        start = self.focused()
        stops = [start]
        for _ in range(TAB_LIMIT):
            before = len(self.focus_events)
            self.press("Tab")
            if not self.check(self.pump(lambda: len(self.focus_events) > before, FOCUS_TIMEOUT),
                              "Tab after {} moved the focus nowhere".format(stops[-1])):
                break
            if self.focused() == start:
                break
            stops.append(self.focused())
        self.say("tab: " + " -> ".join('{} "{}"'.format(*stop) for stop in stops if stop))
        return stops

    # The walk.

    def application(self):
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            if application is not None and application.get_process_id() == self.pid:
                return application
        return None

    def showing_windows(self):
        application = self.application()
        if application is None:
            return []
        windows = [application.get_child_at_index(i) for i in range(application.get_child_count())]
        return [w for w in windows if w is not None and has_state(w, Atspi.StateType.SHOWING)]

    def wait_for_window(self, other_than=None):
        found = []

        def appeared():
            found[:] = [w for w in self.showing_windows() if name_of(w) == TITLE and w != other_than]
            return bool(found)

        self.pump(appeared, WINDOW_TIMEOUT)
        return found[0] if found else None

    def check_page(self, wizard, page):
        """Every control by its name and role, as a screen reader reads the window."""
        t = self.texts
        on_first = page == 0
        self.check(wizard.get_role() == Atspi.Role.DIALOG, "the wizard is a dialog")
        for accessible in descendants(wizard):
            if has_state(accessible, Atspi.StateType.FOCUSABLE) and has_state(accessible, Atspi.StateType.SHOWING):
                self.check(bool(name_of(accessible)), "page {}: a focusable {} has no name".format(
                    page, accessible.get_role_name()))
        buttons = [(t["next"] if on_first else t["install"], True), (t["cancel"], True), (t["back"], not on_first)]
        for name, enabled in buttons:
            button = find(wizard, Atspi.Role.PUSH_BUTTON, name)
            if self.check(button is not None, 'page {}: a push button "{}"'.format(page, name)):
                self.check(has_state(button, Atspi.StateType.SENSITIVE) == enabled,
                           'page {}: "{}" {}'.format(page, name, "enabled" if enabled else "disabled"))
        for label in LABELS:
            self.check(find(wizard, Atspi.Role.LABEL, label) is not None, 'page {}: the label "{}"'.format(page, label))

        printers = find(wizard, Atspi.Role.COMBO_BOX)
        if self.check(printers is not None, "page {}: a combo box".format(page)):
            self.check(name_of(printers) == t["list"], 'page {}: the combo box is "{}", not "{}"'.format(
                page, t["list"], name_of(printers)))
            self.check(has_state(printers, Atspi.StateType.SENSITIVE) == on_first,
                       "page {}: the list is enabled on the first page only".format(page))
            items = [name_of(item) for item in descendants(printers) if item.get_role() == Atspi.Role.LIST_ITEM]
            self.check(items == [self.model, t["user_input"]], "page {}: the list offers {}".format(page, items))
        field = find(wizard, Atspi.Role.PANEL)
        if self.check(field is not None, "page {}: the address field is a panel".format(page)):
            self.check(name_of(field) == t["address"], 'page {}: the address field is "{}", not "{}"'.format(
                page, t["address"], name_of(field)))
            parts = [name_of(part) for part in descendants(field) if part.get_role() == Atspi.Role.TEXT]
            self.check(parts == t["parts"], "page {}: the four parts are {}".format(page, parts))
        return printers, field

    def selected_item(self, printers):
        """What the list displays: its text, where screen readers look for it."""
        return Atspi.Text.get_text(fresh(printers), 0, -1)

    def run(self):
        t = self.texts
        wizard = self.wait_for_window()
        if not self.check(wizard is not None, "the wizard never reached the accessibility bus"):
            return
        self.say("window: " + described(wizard))
        windows = self.visible_windows()
        if not self.check(len(windows) == 1, "one window on the screen, not {}".format(windows)):
            return
        wizard_window = windows.pop()
        self.focus_window(wizard_window)
        # The window may have had the focus before anyone listened: read where it is.
        self.take_focus_from(wizard)
        self.check(self.focused() == ("push button", t["next"]), "the wizard opens on Next")

        printers, field = self.check_page(wizard, 0)
        self.check(self.selected_item(printers) == self.model, "the listed printer is selected first")
        self.check(not has_state(field, Atspi.StateType.SENSITIVE), "the address field waits while a printer is listed")
        stops = self.tab_cycle()
        self.check(stops == [("push button", t["next"]), ("combo box", t["list"]), ("push button", t["cancel"])],
                   "page 0 goes round Next, the list, Cancel")

        # Type the address in: the list keeps its name, the parts come one by one.
        self.expect_focus_after(["Tab"], "combo box", t["list"], "Tab reaches the list")
        self.expect_focus_after(["Down"], "text", t["parts"][0], "choosing User Input")
        self.check(name_of(printers) == t["list"], "the list keeps its name with another item selected")
        self.check(self.selected_item(printers) == t["user_input"], "the list tells what is selected")
        octets = self.address.split(".")
        for index, octet in enumerate(octets):
            keys = list(octet) + (["period"] if len(octet) < 3 and index < 3 else [])
            if index < 3:
                self.expect_focus_after(keys, "text", t["parts"][index + 1], "typing " + octet)
            else:
                self.press(*keys)
        parts = [part for part in descendants(field) if part.get_role() == Atspi.Role.TEXT]
        typed = [Atspi.Text.get_text(fresh(part), 0, -1) for part in parts]
        self.check(typed == octets, "the parts read {}".format(typed))

        # Next: the printer is found, the second page opens on Install.
        self.press("Return")
        self.pump(lambda: self.focused() == ("push button", t["install"]), WINDOW_TIMEOUT)
        if not self.check(self.focused() == ("push button", t["install"]), "page 1 opens on Install"):
            return
        self.check_page(wizard, 1)
        stops = self.tab_cycle()
        self.check(stops == [("push button", t["install"]), ("push button", t["cancel"]), ("push button", t["back"])],
                   "page 1 goes round Install, Cancel, Back")

        # Install: the send status dialog, activated as a window manager would.
        before = self.visible_windows()
        self.press("Return")
        send_window = self.wait_for_new_window(before)
        if not self.check(send_window is not None, "the send status dialog never came"):
            return
        self.focus_window(send_window)
        status = self.wait_for_window(other_than=wizard)
        if not self.check(status is not None, "the send status dialog never reached the accessibility bus"):
            return
        self.check(status.get_role() == Atspi.Role.DIALOG, "the send status window is a dialog")
        self.check(not any(has_state(a, Atspi.StateType.FOCUSABLE) for a in descendants(status)),
                   "nothing in the send status dialog takes the focus: the window is what is read")
        message = find(status, Atspi.Role.LABEL)
        self.check(message is not None, "the send status dialog shows its message in a label")

        heard = []

        def instruction_heard():
            heard[:] = []
            for source, text in self.descriptions:
                if source.get_role() == Atspi.Role.DIALOG and (not heard or heard[-1] != text):
                    heard.append(text)
            return t["installing"] in heard

        self.pump(instruction_heard, INSTALL_TIMEOUT)
        self.check(heard == [t["sending"], t["installing"]],
                   "the send status texts are announced in turn, heard {}".format(heard))

        # The closing message, read and answered.
        closing = self.wait_for_new_window({wizard_window, send_window})
        if not self.check(closing is not None, "the closing message never came"):
            return
        self.check(self.pump(lambda: any(find(w, Atspi.Role.LABEL, t["succeeded"]) for w in self.showing_windows()),
                             WINDOW_TIMEOUT), "the closing message reads " + t["succeeded"])
        self.focus_window(closing)
        self.press("Return")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pid", type=int, required=True, help="the installer's process")
    parser.add_argument("--language", choices=sorted(TEXTS), required=True)
    parser.add_argument("--address", required=True, help="the printer's IPv4 address")
    parser.add_argument("--model", required=True, help="the printer the wizard lists")
    parser.add_argument("--xdotool", default="xdotool")
    walk = ScreenReaderWalk(parser.parse_args())
    walk.run()
    if walk.failures:
        walk.say("a screen reader user would miss what failed above")
        return 1
    walk.say("heard everything")
    return 0


if __name__ == "__main__":
    sys.exit(main())
