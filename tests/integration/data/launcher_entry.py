'''An application's launcher entry through the real libunity (Debian's
gir1.2-unity-7.0), as Slack and other desktop applications set their badge:
Unity.LauncherEntry for the desktop id given as first argument. Reads
commands on standard input, one a line: "count N" sets the count and makes
it visible, "hide" hides it, "urgent" marks the entry urgent. Prints "ready"
once the entry exists and "ok" after each command. Exits at the end of its
input.'''

import sys

import gi
gi.require_version('Unity', '7.0')
from gi.repository import GLib, Unity  # noqa: E402

entry = Unity.LauncherEntry.get_for_desktop_id(sys.argv[1])
loop = GLib.MainLoop()


def command(channel, _condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    words = line.split()
    if words[:1] == ['count']:
        entry.set_property('count', int(words[1]))
        entry.set_property('count_visible', True)
    elif words == ['hide']:
        entry.set_property('count_visible', False)
    elif words == ['urgent']:
        entry.set_property('urgent', True)
    print('ok', flush=True)
    return True


GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                  GLib.IOCondition.IN | GLib.IOCondition.HUP, command)
print('ready', flush=True)
loop.run()
