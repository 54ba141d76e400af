#!/usr/bin/python3
"""A screen reader's user converts a video: everything this script learns of the program
comes over AT-SPI, as a screen reader learns it, and everything it does is a key press or
an accessible action.

  screen_reader_user.py BIN_DIR

Copies the program from BIN_DIR into a folder of its own, starts it, and:
  1. finds the main window and its five bottom buttons by name and role;
  2. presses "Next" by its action with no source and reads the "Error" box;
  3. with the keyboard alone (xdotool): Tab to the source box, types a video's path,
     Alt+N, Alt+N, Alt+T (Start), and reads page 3's status while the run goes on, until
     the finished page's title is announced; then Alt+X leaves the program.
Exits 0 when all of it held, 1 with the reason otherwise.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

MAIN_WINDOW = "Quorlantix - Convert Video Files for your Pocket PC"
BOTTOM_BUTTONS = ["Skins", "Help", "<  Prev", "Next  >", "Close"]
STEP2 = "Step2: Please specify the video cropping and output options..."
STEP4 = "Step 4: Congratulations! You have converted the video successfully."


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def wait_for(probe, what, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # an object that went away while it was read
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def walk(acc, depth=0):
    """Every object under acc that is shown, depth first."""
    if acc is None or depth > 30:
        return
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None and "showing" in states(child):
            yield from walk(child, depth + 1)


def find(root, role=None, name=None, starts=None):
    # By role, not by its name: Qt 6.8 calls a push button "button", Qt 6.4 "push button".
    for acc in walk(root):
        if role is not None and acc.getRole() != role:
            continue
        if name is not None and acc.name != name:
            continue
        if starts is not None and not acc.name.startswith(starts):
            continue
        return acc
    return None


def find_all(root, role):
    return [acc for acc in walk(root) if acc.getRole() == role]


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def do_action(acc, action):
    actions = acc.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    check(action in names, "%s '%s' offers %s, not %s" % (acc.getRoleName(), acc.name, names, action))
    actions.doAction(names.index(action))


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "5", text], check=True)


def focused(root):
    for acc in walk(root):
        if "focused" in states(acc):
            return acc
    return None


def make_source(folder):
    # Half a minute of DVD: a run long enough to be followed.
    path = os.path.join(folder, "clip.vob")
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                    "testsrc2=size=720x576:rate=25:duration=30", "-f", "lavfi", "-i", "sine=duration=30",
                    "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob", path], check=True)
    return path


def copy_program(bin_dir, folder):
    """The program and the files it keeps beside itself, so that it writes only there."""
    os.makedirs(os.path.join(folder, "media"))
    names = ["quorlantix", "qxhelp.html", os.path.join("media", "libqxmedia.so")]
    names += [n for n in os.listdir(bin_dir) if n.startswith("QXProf") and n.endswith(".prx")]
    for name in names:
        shutil.copy2(os.path.join(bin_dir, name), os.path.join(folder, name))
    return os.path.join(folder, "quorlantix")


def run(bin_dir, folder):
    source = make_source(folder)
    program = subprocess.Popen([copy_program(bin_dir, folder)])
    try:
        converse(program, source, os.path.join(folder, "output.wmv"))  # the default, beside the program
        check(program.wait(timeout=20) == 0, "the program ended with %s" % program.returncode)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def converse(program, source, output):
    app = wait_for(lambda: application("quorlantix"), "the program on the accessibility bus")
    window = wait_for(lambda: find(app, pyatspi.ROLE_FRAME, MAIN_WINDOW), "the main window '%s'" % MAIN_WINDOW)
    print("heard: %s '%s'" % (window.getRoleName(), window.name))

    # 1. The five bottom buttons, by name and role.
    buttons = {b.name: b for b in find_all(window, pyatspi.ROLE_PUSH_BUTTON)}
    for name in BOTTOM_BUTTONS:
        check(name in buttons, "a push button '%s' (heard: %s)" % (name, sorted(buttons)))
        print("heard: push button '%s' [%s]" % (name, ", ".join(sorted(states(buttons[name]) & {"sensitive", "focusable"}))))
    check("sensitive" not in states(buttons["<  Prev"]), "Prev is off on the first page")

    # 2. Next by its action with no source: the "Error" box says why.
    do_action(buttons["Next  >"], "Press")
    box = wait_for(lambda: find(app, pyatspi.ROLE_ALERT, "Error") or find(app, pyatspi.ROLE_DIALOG, "Error"), "the 'Error' box")
    labels = [l.name for l in find_all(box, pyatspi.ROLE_LABEL) if l.name]
    print("heard: %s 'Error': %s" % (box.getRoleName(), " / ".join(labels)))
    check(any("Invalid source video file" in text for text in labels), "the reason in the box: %s" % labels)
    do_action(find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"), "Press")
    wait_for(lambda: find(app, pyatspi.ROLE_ALERT, "Error") is None and find(app, pyatspi.ROLE_DIALOG, "Error") is None, "the box to close")

    # 3. The keyboard alone. The window has the focus; Tab to the source box.
    wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid)],
                         check=True, capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=True)
    for _ in range(25):
        now = focused(window)
        if now is not None and now.name == "Select Video Source and Open":
            break
        key("Tab")
        time.sleep(0.1)
    now = focused(window)
    check(now is not None and now.name == "Select Video Source and Open", "Tab reaches the source box")
    print("heard: focus on %s '%s'" % (now.getRoleName(), now.name))
    type_text(source)
    wait_for(lambda: now.queryText().getText(0, -1) == source, "the typed path in the box")

    key("alt+n")
    wait_for(lambda: find(window, pyatspi.ROLE_LABEL, STEP2), "page 2's title")
    print("heard: " + STEP2)
    key("alt+n")
    wait_for(lambda: find(window, pyatspi.ROLE_LABEL, starts="Step3"), "page 3's title")
    key("alt+t")

    # Page 3's status, as it is read while the run goes on.
    statuses = []
    end = time.monotonic() + 60
    while time.monotonic() < end:
        try:
            if find(window, pyatspi.ROLE_LABEL, STEP4):
                break
            status = find(window, pyatspi.ROLE_LABEL, starts="Encoding process") or find(window, pyatspi.ROLE_LABEL, starts="Initializing") \
                or find(window, pyatspi.ROLE_LABEL, starts="Preparing")
            if status is not None and (not statuses or statuses[-1] != status.name):
                statuses.append(status.name)
                print("heard: status '%s'" % status.name)
        except Exception:
            pass  # a label that changed while it was read
        time.sleep(0.05)
    check(find(window, pyatspi.ROLE_LABEL, STEP4) is not None, "the finished page (statuses heard: %s)" % statuses)
    check("Encoding process running..." in statuses, "the running status (heard: %s)" % statuses)
    print("heard: " + STEP4)
    check(os.path.getsize(output) > 0, "the output " + output)
    key("alt+x")  # E&xit the program, on the finished page


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = tempfile.mkdtemp(prefix="qx-a11y-")
    try:
        run(sys.argv[1], folder)
    except Failure as failure:
        print("screen_reader_user: FAILED: %s" % failure, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("screen_reader_user: the whole conversion was heard and done from the keyboard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
