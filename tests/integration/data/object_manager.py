'''An object manager with nothing of its own, for the tests of the copy of a
service's objects: the test adds and removes objects, changes their
properties, and can make GetManagedObjects answer with another type.'''

import dbus

from dbusmock import MOCK_IFACE, OBJECT_MANAGER_IFACE

BUS_NAME = 'org.orvo.TestObjects'
MAIN_OBJ = '/org/orvo/TestObjects'
MAIN_IFACE = 'org.orvo.TestObjects'
SYSTEM_BUS = False
IS_OBJECT_MANAGER = True

ANSWER = ('ret = {dbus.ObjectPath(k): objects[k].props for k in objects.keys() '
          'if k.startswith("' + MAIN_OBJ + '/")}')


def load(_mock, _parameters):
    pass


@dbus.service.method(MOCK_IFACE, in_signature='ssa{sv}', out_signature='')
def AddThing(self, path, interface, properties):
    self.AddObject(path, interface, properties, [])
    self.object_manager_emit_added(path)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def RemoveThing(self, path):
    self.object_manager_emit_removed(path)
    self.RemoveObject(path)


@dbus.service.method(MOCK_IFACE, in_signature='b', out_signature='')
def SetWrongAnswer(self, wrong):
    if wrong:
        self.AddMethod(OBJECT_MANAGER_IFACE, 'GetManagedObjects', '', 'a{sv}', 'ret = {"x": 1}')
    else:
        self.AddMethod(OBJECT_MANAGER_IFACE, 'GetManagedObjects', '', 'a{oa{sa{sv}}}', ANSWER)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def SetStalling(self, marker):
    '''GetManagedObjects stops answering: it creates the file `marker`, then
    hangs until the mock is stopped.'''
    self.AddMethod(OBJECT_MANAGER_IFACE, 'GetManagedObjects', '', 'a{oa{sa{sv}}}',
                   f'open({marker!r}, "w").close(); __import__("time").sleep(120); ret = {{}}')
