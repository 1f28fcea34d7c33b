#!/usr/bin/python3
"""A screen reader at work on the desk over AT-SPI, on a screen of its own
(scripts/on-screen): the controls' names, roles and values on the bus, every
message line and trip announced as an alert, and the meters' changing values
never announced.

    screen_reader.py DESK-ON-SCREEN LANGUAGE-FILE

Exit status 0: all well; 1: a check failed; 77: no AT-SPI client library
(python3-pyatspi) to run the reader with.
"""

import configparser
import subprocess
import sys

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as e:
    print(f"screen reader: skipped, no AT-SPI client for Python ({e}; scripts/setup installs python3-pyatspi)",
          file=sys.stderr)
    sys.exit(77)

RUN_LIMIT_MS = 60_000  # the whole run's bound
WAIT_LIMIT_MS = 10_000  # the bound of each wait for the desk or the bus

program, language_file = sys.argv[1], sys.argv[2]
texts = configparser.ConfigParser(interpolation=None, strict=False)
texts.optionxform = str
with open(language_file, encoding="utf-8") as f:
    texts.read_string("[texts]\n" + "".join(l for l in f if not l.startswith("[")))
text = lambda n: texts["texts"][f"S{n:04d}"]

failures = []
alerts = []  # the names of the alerts shown, in order
inserted = []  # the texts the message list took
changed_elsewhere = 0  # text changes outside the message list (the meters' read-outs among them)


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def heard(event):
    global changed_elsewhere
    try:
        source = event.source
        role = source.getRoleName()
        name = source.name
    except Exception:
        return
    if event.type.startswith("object:state-changed:showing") and event.detail1 == 1 and role == "alert":
        alerts.append(name)
    elif event.type.startswith("object:text-changed:insert"):
        if role == "text" and name == messages_name:
            inserted.append(str(event.any_data))
        else:
            changed_elsewhere += 1


messages_name = text(157)  # "Messages to the operator"
pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing", "object:text-changed:insert")
desk = subprocess.Popen([program, "reader"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
loop = GLib.MainLoop()
said = []


def on_output(channel, condition):
    line = desk.stdout.readline()
    if not line:
        return False
    said.append(line.strip())
    return True


GLib.io_add_watch(desk.stdout, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, on_output)


def wait_for(condition, what, limit_ms=WAIT_LIMIT_MS):
    """Serves the bus until condition() holds, at most limit_ms."""
    context = loop.get_context()
    done = {"timed out": False}
    timer = GLib.timeout_add(limit_ms, lambda: done.update({"timed out": True}) or False)
    while not condition() and not done["timed out"]:
        context.iteration(True)
    if not done["timed out"]:
        GLib.source_remove(timer)
    check(condition(), what)
    return condition()


def command(line):
    before = said.count("done")
    desk.stdin.write(line + "\n")
    desk.stdin.flush()
    wait_for(lambda: said.count("done") > before, f"the desk did '{line}'")


def descendants(node, depth=0):
    if depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child, depth + 1)


GLib.timeout_add(RUN_LIMIT_MS, lambda: (print("screen reader: out of time", file=sys.stderr), sys.exit(1)))
wait_for(lambda: "ready" in said, "the desk came up")


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "desk-on-screen":
            return app
    return None


app_box = []
wait_for(lambda: app_box.append(find_app()) or app_box[-1] is not None, "the desk is on the accessibility bus")
app = app_box[-1]
if app is None:
    sys.exit(1)

# Names, roles and values as the bus has them.
objects = {}
for node in descendants(app):
    objects.setdefault(node.name, []).append(node)
for n in (900, 901, 902, 903):
    name = text(n)
    spins = [o for o in objects.get(name, []) if o.getRoleName() == "spin button"]
    check(len(spins) == 1, f"one spin button named '{name}'")
    if spins:
        value = spins[0].queryValue()
        check(value.maximumValue == 600 and value.currentValue == 0, f"'{name}' reads 0 of 600")
lamp = objects.get(text(912), [])
check(len(lamp) == 1, f"the lamp '{text(912)}' is on the bus")
if lamp:
    check(lamp[0].description.startswith(text(915)), f"the dark SCRAM lamp says '{text(915)}'")
check(text(102) in objects, "the power meter is on the bus by its name")

# A message line, then a trip: each line the list takes is announced.
command("line Hello reader")
wait_for(lambda: any(a.endswith(" - Hello reader") for a in alerts), "the message line is announced")
# The desk runs with its meters moving: what is announced is message lines only.
shown_before = len(alerts)
changes_before = changed_elsewhere
command("source")
command("run 2")
check(changed_elsewhere > changes_before, "the read-outs changed while the desk ran")
lines = set(i for i in inserted if " - " in i)
extra = [a for a in alerts[shown_before:] if a not in lines and not a.startswith(text(912))]
check(not extra, f"nothing but message lines and lamps announced (also: {extra[:3]})")

# A trip: each of its lines is announced, and the lamp says it is lit.
lines_before = len(inserted)
command("scram")
wait_for(lambda: any(" - " in i for i in inserted[lines_before:]) and
         all(i in alerts for i in inserted[lines_before:] if " - " in i), "every line of the trip is announced")
if lamp:
    check(lamp[0].description.startswith(text(914)), f"the lit SCRAM lamp says '{text(914)}'")

desk.stdin.write("quit\n")
desk.stdin.flush()
try:
    check(desk.wait(10) == 0, "the desk ended cleanly")
except subprocess.TimeoutExpired:
    desk.kill()
    check(False, "the desk ended")
print(f"screen reader: {len(alerts)} alerts, {len(inserted)} lines, {len(failures)} failures")
sys.exit(1 if failures else 0)
