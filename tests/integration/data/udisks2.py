'''A small UDisks2 for the devices tests: drives, filesystems that the test
mounts, and Unmount / Eject / PowerOff calls that are recorded and can be
made to fail.

It announces its objects the way udisksd does through GLib's object
manager server (udisks 2.9, the Debian 12 daemon; shape taken from its
sources and D-Bus documentation, since udisksd runs only as root on the
system bus and cannot be started on a test's private bus): an object that
appears comes with InterfacesAdded carrying all its interfaces, a drive
before its blocks; mounting and unmounting change Filesystem.MountPoints
(PropertiesChanged); a drive powered off or pulled out goes with
InterfacesRemoved, its blocks before the drive; an Eject takes the
medium's blocks away and keeps the drive. A busy filesystem refuses
Unmount with org.freedesktop.UDisks2.Error.DeviceBusy and stays mounted.

Drive.Eject and Drive.PowerOff refuse a drive in use as udisksd does
(udiskslinuxdrive.c, handle_eject and handle_power_off, through
udisks_linux_drive_object_is_not_in_use in udiskslinuxdriveobject.c): each
block whose Block.Drive is the drive, in the object manager's order, is in
use when its filesystem is mounted ("Device /dev/sdb1 is mounted") or when
an unlocked volume has it as CryptoBackingDevice ("Encrypted device
/dev/sdb2 is unlocked"); the error is
org.freedesktop.UDisks2.Error.DeviceBusy, its text prefixed with "Cannot
eject drive in use: " for Eject and "The drive in use: " for PowerOff.

An encrypted (LUKS) partition has Block.IdUsage "crypto", IdType
"crypto_LUKS" and the Encrypted interface; unlocked, its cleartext volume
is a block of its own whose Block.Drive is "/" and whose
CryptoBackingDevice is the partition. Encrypted.Lock
(udiskslinuxencrypted.c, handle_lock) of a locked partition fails with
org.freedesktop.UDisks2.Error.Failed "Device /dev/sdb2 is not unlocked";
with its cleartext filesystem mounted, cryptsetup luksClose fails and so
does the Lock, with Error.Failed; otherwise the cleartext block goes
(InterfacesRemoved) and CleartextDevice becomes "/".
Objects made before a client connects are only listed by
GetManagedObjects, as for a daemon that was there first.

Parameters (what udisksd finds at start-up, listed by its first answer
and announced by no signal): "Drives", a list of [name, ejectable,
removable]; "Filesystems", a list of [name, drive name, label, mount
point or ""].'''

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
ENCRYPTED = 'org.freedesktop.UDisks2.Encrypted'
DEVICE_BUSY = 'org.freedesktop.UDisks2.Error.DeviceBusy'
FAILED = 'org.freedesktop.UDisks2.Error.Failed'


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {'Version': '2.9.4'})
    mock.calls = []
    mock.failing = False
    mock.busy = set()
    for name, ejectable, removable in parameters.get('Drives', []):
        add_drive(mock, name, ejectable, removable, False)
    for name, drive, label, point in parameters.get('Filesystems', []):
        path = add_filesystem(mock, name, MAIN_OBJ + '/drives/' + drive, label, False, False, False)
        if point:
            mockobject.objects[path].props[FILESYSTEM]['MountPoints'] = mount_points(point)


def mount_points(point):
    return dbus.Array([dbus.ByteArray(point.encode() + b'\0')], signature='ay')


def manager():
    return mockobject.objects[MAIN_OBJ]


def record(call, path=None):
    top = manager()
    top.calls.append(call)
    if top.failing or (path is not None and path in top.busy):
        raise dbus.exceptions.DBusException('Error unmounting: target is busy',
                                            name='org.freedesktop.UDisks2.Error.DeviceBusy')


def blocks_of(drive_path):
    return sorted(path for path, obj in mockobject.objects.items()
                  if BLOCK in obj.props and str(obj.props[BLOCK].get('Drive', '')) == drive_path)


def remove(path):
    top = manager()
    top.object_manager_emit_removed(path)
    top.RemoveObject(path)


def unmount(filesystem, _options):
    record('Unmount ' + filesystem.path, filesystem.path)
    filesystem.UpdateProperties(FILESYSTEM, {'MountPoints': dbus.Array([], signature='ay')})


def device_of(path):
    return bytes(mockobject.objects[path].props[BLOCK]['Device']).rstrip(b'\0').decode()


def is_mounted(path):
    props = mockobject.objects[path].props
    return FILESYSTEM in props and len(props[FILESYSTEM]['MountPoints']) > 0


def cleartext_of(path):
    for other, obj in mockobject.objects.items():
        if BLOCK in obj.props and str(obj.props[BLOCK].get('CryptoBackingDevice', '/')) == path:
            return other
    return None


def refuse_in_use(drive_path, prefix):
    for block in blocks_of(drive_path):
        if is_mounted(block):
            reason = 'Device %s is mounted' % device_of(block)
        elif cleartext_of(block) is not None:
            reason = 'Encrypted device %s is unlocked' % device_of(block)
        else:
            continue
        raise dbus.exceptions.DBusException(prefix + reason, name=DEVICE_BUSY)


def eject(drive, _options):
    record('Eject ' + drive.path)
    refuse_in_use(drive.path, 'Cannot eject drive in use: ')
    for block in blocks_of(drive.path):
        remove(block)


def power_off(drive, _options):
    record('PowerOff ' + drive.path)
    refuse_in_use(drive.path, 'The drive in use: ')
    for block in blocks_of(drive.path):
        remove(block)
    remove(drive.path)


def lock(encrypted, _options):
    record('Lock ' + encrypted.path)
    cleartext = cleartext_of(encrypted.path)
    if cleartext is None:
        raise dbus.exceptions.DBusException('Device %s is not unlocked' % device_of(encrypted.path), name=FAILED)
    if is_mounted(cleartext):
        name = 'luks-' + encrypted.path.rsplit('/', 1)[-1]
        raise dbus.exceptions.DBusException(
            'Error locking %s (%s): Command-line `cryptsetup luksClose "%s"\' exited with non-zero exit status 5: '
            'Device %s is still in use.\n' % (device_of(cleartext), device_of(encrypted.path), name, name),
            name=FAILED)
    remove(cleartext)
    encrypted.Set(ENCRYPTED, 'CleartextDevice', dbus.ObjectPath('/'))


@dbus.service.method(MOCK_IFACE, in_signature='sbb', out_signature='o')
def AddDrive(self, name, ejectable, removable):
    return add_drive(self, name, ejectable, removable, True)


def add_drive(self, name, ejectable, removable, announce):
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
    if announce:
        self.object_manager_emit_added(path)
    return path


@dbus.service.method(MOCK_IFACE, in_signature='sosbb', out_signature='o')
def AddFilesystem(self, name, drive, label, system, ignore):
    return add_filesystem(self, name, drive, label, system, ignore, True)


def add_filesystem(self, name, drive, label, system, ignore, announce):
    path = MAIN_OBJ + '/block_devices/' + name
    self.AddObject(path, BLOCK, {
        'Device': dbus.ByteArray(('/dev/' + name).encode() + b'\0'),
        'Drive': dbus.ObjectPath(drive),
        'IdLabel': label,
        'CryptoBackingDevice': dbus.ObjectPath('/'),
        'HintSystem': dbus.Boolean(system),
        'HintIgnore': dbus.Boolean(ignore),
    }, [])
    block = mockobject.objects[path]
    block.AddProperties(FILESYSTEM, {'MountPoints': dbus.Array([], signature='ay')})
    block.AddMethods(FILESYSTEM, [('Unmount', 'a{sv}', '', unmount)])
    if announce:
        self.object_manager_emit_added(path)
    return path


@dbus.service.method(MOCK_IFACE, in_signature='sossb', out_signature='oo')
def AddEncrypted(self, name, drive, cleartext_name, label, system):
    '''An unlocked LUKS partition `name` of `drive` and its cleartext volume
    `cleartext_name` (a filesystem labelled `label`, not mounted): the
    partition, then the cleartext block, each announced by InterfacesAdded.
    Returns both paths.'''
    path = MAIN_OBJ + '/block_devices/' + name
    cleartext = MAIN_OBJ + '/block_devices/' + cleartext_name
    self.AddObject(path, BLOCK, {
        'Device': dbus.ByteArray(('/dev/' + name).encode() + b'\0'),
        'Drive': dbus.ObjectPath(drive),
        'IdLabel': '',
        'IdUsage': 'crypto',
        'IdType': 'crypto_LUKS',
        'CryptoBackingDevice': dbus.ObjectPath('/'),
        'HintSystem': dbus.Boolean(system),
        'HintIgnore': dbus.Boolean(False),
    }, [])
    partition = mockobject.objects[path]
    partition.AddProperties(ENCRYPTED, {'CleartextDevice': dbus.ObjectPath(cleartext)})
    partition.AddMethods(ENCRYPTED, [('Lock', 'a{sv}', '', lock)])
    self.object_manager_emit_added(path)
    self.AddObject(cleartext, BLOCK, {
        'Device': dbus.ByteArray(('/dev/' + cleartext_name).encode() + b'\0'),
        'Drive': dbus.ObjectPath('/'),
        'IdLabel': label,
        'IdUsage': 'filesystem',
        'IdType': 'ext4',
        'CryptoBackingDevice': dbus.ObjectPath(path),
        'HintSystem': dbus.Boolean(system),
        'HintIgnore': dbus.Boolean(False),
    }, [])
    block = mockobject.objects[cleartext]
    block.AddProperties(FILESYSTEM, {'MountPoints': dbus.Array([], signature='ay')})
    block.AddMethods(FILESYSTEM, [('Unmount', 'a{sv}', '', unmount)])
    self.object_manager_emit_added(cleartext)
    return (path, cleartext)


@dbus.service.method(MOCK_IFACE, in_signature='os', out_signature='')
def Mount(self, block, point):
    mockobject.objects[block].UpdateProperties(FILESYSTEM, {'MountPoints': mount_points(point)})


@dbus.service.method(MOCK_IFACE, in_signature='o', out_signature='')
def Unplug(self, drive):
    '''The drive pulled out, mounted or not: its objects go.'''
    for block in blocks_of(drive):
        remove(block)
    remove(drive)


@dbus.service.method(MOCK_IFACE, in_signature='b', out_signature='')
def SetFailing(self, failing):
    self.failing = failing


@dbus.service.method(MOCK_IFACE, in_signature='ob', out_signature='')
def SetBusy(self, block, busy):
    if busy:
        self.busy.add(str(block))
    else:
        self.busy.discard(str(block))


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def Calls(self):
    return self.calls
