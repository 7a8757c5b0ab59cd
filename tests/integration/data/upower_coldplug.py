'''upowerd as python3-dbusmock's upower template gives it, with the
machine's battery already there when a client first asks: upowerd
enumerates its devices (coldplug) as it starts, so its first answers list
the battery, and a client that was running before it never sees it
without one. Parameters: those of the upower template, plus "Battery" (the
percentage of a discharging battery_BAT0) and "SecondsToEmpty".'''

from dbusmock.templates import upower as _upower
from dbusmock.templates.upower import *  # noqa: F401,F403  pylint: disable=wildcard-import,unused-wildcard-import


def load(mock, parameters):
    _upower.load(mock, parameters)
    if 'Battery' in parameters:
        AddDischargingBattery(mock, 'battery_BAT0', 'Batterie', float(parameters['Battery']),
                              int(parameters.get('SecondsToEmpty', 5400)))
