'''bluetoothd as python3-dbusmock's bluez5 template gives it (adapters and
devices announced with InterfacesAdded, connections as PropertiesChanged
of org.bluez.Device1), plus the battery that template leaves out: BlueZ 5
registers org.bluez.Battery1 (Percentage "y", Source "s") on a device
object once the connected device reports a level, which its object manager
announces with InterfacesAdded for that one interface, and unregisters it
when the device disconnects (InterfacesRemoved). Shape taken from BlueZ's
doc/org.bluez.Battery.rst and src/battery.c (5.66, the Debian 12 daemon);
bluetoothd needs the system bus and an adapter, so it cannot be run here.'''

import dbus

from dbusmock import OBJECT_MANAGER_IFACE, mockobject
from dbusmock.templates.bluez5 import *  # noqa: F401,F403  pylint: disable=wildcard-import,unused-wildcard-import

BATTERY_IFACE = 'org.bluez.Battery1'


@dbus.service.method('org.bluez.Mock', in_signature='oy', out_signature='')
def AddBattery(_self, device, percentage):
    obj = mockobject.objects[device]
    properties = {'Percentage': dbus.Byte(percentage), 'Source': 'GATT Battery Service'}
    obj.props[BATTERY_IFACE] = dict(properties)
    mockobject.objects['/'].EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                                       [dbus.ObjectPath(device), {BATTERY_IFACE: properties}])


@dbus.service.method('org.bluez.Mock', in_signature='o', out_signature='')
def RemoveBattery(_self, device):
    obj = mockobject.objects[device]
    obj.props.pop(BATTERY_IFACE, None)
    mockobject.objects['/'].EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas',
                                       [dbus.ObjectPath(device), [BATTERY_IFACE]])
