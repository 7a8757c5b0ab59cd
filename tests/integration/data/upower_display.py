'''upowerd as python3-dbusmock's upower template gives it, with the display
device kept as upowerd keeps it: the template leaves DisplayDevice empty
(not present, kind unknown) whatever batteries are added, while upowerd
recomputes it after every change of a battery that powers the machine. The
rules below are upowerd's (its daemon's display-battery update, as
`upower --dump` shows on a laptop with two packs): one battery is copied;
several are summed by energy (Percentage = 100 × Energy / EnergyFull over all
of them), discharging if any discharges, else charging if any charges, else
fully charged, and the times follow from the summed energy rate. No battery:
kind unknown, not present.

upowerd enumerates its devices (coldplug) as it starts, so its first answers
list the battery, and a client that was running before it never sees it
without one. Parameters: those of the upower template, plus "Battery" (the
percentage of a discharging battery_BAT0, there from the start) and
"SecondsToEmpty".'''

import dbus

from dbusmock.templates import upower as _upower
from dbusmock.templates.upower import *  # noqa: F401,F403  pylint: disable=wildcard-import,unused-wildcard-import
from dbusmock.templates.upower import DEVICE_IFACE, MAIN_IFACE
from dbusmock import MOCK_IFACE, mockobject

DISPLAY = '/org/freedesktop/UPower/devices/DisplayDevice'
CHARGING, DISCHARGING, FULL = 1, 2, 4


def load(mock, parameters):
    _upower.load(mock, parameters)
    if 'Battery' in parameters:
        AddDischargingBattery(mock, 'battery_BAT0', 'Batterie', float(parameters['Battery']),
                              int(parameters.get('SecondsToEmpty', 5400)))


def _update_display():
    batteries = []
    for path, obj in mockobject.objects.items():
        if '/devices/' not in path or path == DISPLAY:
            continue
        props = obj.props.get(DEVICE_IFACE, {})
        if int(props.get('Type', 0)) == 2 and bool(props.get('PowerSupply', False)):
            batteries.append(props)
    display = mockobject.objects[DISPLAY]
    values = {'Type': dbus.UInt32(0), 'State': dbus.UInt32(0), 'Percentage': dbus.Double(0.0),
              'Energy': dbus.Double(0.0), 'EnergyFull': dbus.Double(0.0), 'EnergyRate': dbus.Double(0.0),
              'TimeToEmpty': dbus.Int64(0), 'TimeToFull': dbus.Int64(0), 'IsPresent': dbus.Boolean(False)}
    if len(batteries) == 1:
        one = batteries[0]
        for key in values:
            if key in one:
                values[key] = one[key]
        values['IsPresent'] = dbus.Boolean(True)
    elif batteries:
        states = [int(b.get('State', 0)) for b in batteries]
        energy = sum(float(b.get('Energy', 0.0)) for b in batteries)
        full = sum(float(b.get('EnergyFull', 0.0)) for b in batteries)
        rate = sum(float(b.get('EnergyRate', 0.0)) for b in batteries)
        state = DISCHARGING if DISCHARGING in states else CHARGING if CHARGING in states else \
            FULL if all(s == FULL for s in states) else states[0]
        values.update({'Type': dbus.UInt32(2), 'State': dbus.UInt32(state), 'Energy': dbus.Double(energy),
                       'EnergyFull': dbus.Double(full), 'EnergyRate': dbus.Double(rate),
                       'Percentage': dbus.Double(100.0 * energy / full if full > 0 else 0.0),
                       'IsPresent': dbus.Boolean(True)})
        if rate > 0 and state == DISCHARGING:
            values['TimeToEmpty'] = dbus.Int64(int(3600 * energy / rate))
        elif rate > 0 and state == CHARGING:
            values['TimeToFull'] = dbus.Int64(int(3600 * (full - energy) / rate))
    changed = {k: v for k, v in values.items() if display.props[DEVICE_IFACE].get(k) != v}
    if changed:
        display.UpdateProperties(DEVICE_IFACE, changed)


@dbus.service.method(MOCK_IFACE, in_signature='ssdx', out_signature='s')
def AddDischargingBattery(self, device_name, model_name, percentage, seconds_to_empty):
    path = _upower.AddDischargingBattery(self, device_name, model_name, percentage, seconds_to_empty)
    _update_display()
    return path


@dbus.service.method(MOCK_IFACE, in_signature='ssdx', out_signature='s')
def AddChargingBattery(self, device_name, model_name, percentage, seconds_to_full):
    path = _upower.AddChargingBattery(self, device_name, model_name, percentage, seconds_to_full)
    _update_display()
    return path


@dbus.service.method(MOCK_IFACE, in_signature='oa{sv}', out_signature='')
def SetDeviceProperties(self, object_path, properties):
    device = mockobject.objects[object_path]
    # Also properties the template's batteries lack (EnergyRate).
    for key, value in properties.items():
        device.props[DEVICE_IFACE].setdefault(key, value)
    device.UpdateProperties(DEVICE_IFACE, properties)
    _update_display()


@dbus.service.method(MOCK_IFACE, in_signature='o', out_signature='')
def RemoveDevice(self, device_path):
    _upower.RemoveDevice(self, device_path)
    _update_display()
