'''A small UDisks2 for the devices tests: drives, filesystems that the test
mounts, and Unmount / Eject / PowerOff calls that are recorded and can be
made to fail.'''

import dbus

from dbusmock import MOCK_IFACE, OBJECT_MANAGER_IFACE, mockobject

BUS_NAME = 'org.freedesktop.UDisks2'
MAIN_OBJ = '/org/freedesktop/UDisks2'
MAIN_IFACE = 'org.freedesktop.UDisks2.Manager'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

BLOCK = 'org.freedesktop.UDisks2.Block'
FILESYSTEM = 'org.freedesktop.UDisks2.Filesystem'
DRIVE = 'org.freedesktop.UDisks2.Drive'


def load(mock, _parameters):
    mock.AddProperties(MAIN_IFACE, {'Version': '2.9.4'})
    mock.calls = []
    mock.failing = False


def manager():
    return mockobject.objects[MAIN_OBJ]


def record(call):
    top = manager()
    top.calls.append(call)
    if top.failing:
        raise dbus.exceptions.DBusException('Device is busy', name='org.freedesktop.UDisks2.Error.DeviceBusy')


def unmount(filesystem, _options):
    record('Unmount ' + filesystem.path)
    filesystem.UpdateProperties(FILESYSTEM, {'MountPoints': dbus.Array([], signature='ay')})


def eject(drive, _options):
    record('Eject ' + drive.path)


def power_off(drive, _options):
    record('PowerOff ' + drive.path)


@dbus.service.method(MOCK_IFACE, in_signature='sbb', out_signature='o')
def AddDrive(self, name, ejectable, removable):
    path = MAIN_OBJ + '/drives/' + name
    self.AddObject(path, DRIVE, {
        'Ejectable': dbus.Boolean(ejectable),
        'Removable': dbus.Boolean(removable),
        'MediaRemovable': dbus.Boolean(False),
        'CanPowerOff': dbus.Boolean(True),
        'ConnectionBus': 'usb',
    }, [
        ('Eject', 'a{sv}', '', eject),
        ('PowerOff', 'a{sv}', '', power_off),
    ])
    return path


@dbus.service.method(MOCK_IFACE, in_signature='sosbb', out_signature='o')
def AddFilesystem(self, name, drive, label, system, ignore):
    path = MAIN_OBJ + '/block_devices/' + name
    self.AddObject(path, BLOCK, {
        'Device': dbus.ByteArray(('/dev/' + name).encode() + b'\0'),
        'Drive': dbus.ObjectPath(drive),
        'IdLabel': label,
        'HintSystem': dbus.Boolean(system),
        'HintIgnore': dbus.Boolean(ignore),
    }, [])
    block = mockobject.objects[path]
    block.AddProperties(FILESYSTEM, {'MountPoints': dbus.Array([], signature='ay')})
    block.AddMethods(FILESYSTEM, [('Unmount', 'a{sv}', '', unmount)])
    return path


@dbus.service.method(MOCK_IFACE, in_signature='os', out_signature='')
def Mount(self, block, point):
    mockobject.objects[block].UpdateProperties(FILESYSTEM, {
        'MountPoints': dbus.Array([dbus.ByteArray(point.encode() + b'\0')], signature='ay')})


@dbus.service.method(MOCK_IFACE, in_signature='b', out_signature='')
def SetFailing(self, failing):
    self.failing = failing


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def Calls(self):
    return self.calls
