#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# A test double of systemd-logind: the few calls of org.freedesktop.login1
# that xss-lock makes, answered on the bus given as DBUS_SYSTEM_BUS_ADDRESS
# (a private dbus-daemon of the test's own, never the machine's system bus).
# It knows one session, which every process is in: GetSession and
# GetSessionByPID name it, Inhibit hands out a descriptor the caller holds
# as long as it likes, SetIdleHint and SetLockedHint are noted and nothing
# more. LockSessions and UnlockSessions (as `loginctl lock-sessions` calls)
# make the session emit Lock and Unlock; Suspend emits PrepareForSleep,
# true then false, and suspends nothing. Every call is printed on standard
# output, one line each, after "ready" once the name is owned.
# Needs python3-dbus and the GLib library it links with; the GLib main loop
# is run through ctypes, so python3-gi is not needed.
import ctypes
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service

MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"
SESSION_ID = "1"
SESSION_PATH = "/org/freedesktop/login1/session/_31"


def note(*words):
    print(" ".join(str(w) for w in words), flush=True)


class Session(dbus.service.Object):
    @dbus.service.signal(SESSION, signature="")
    def Lock(self):
        note("signal Lock")

    @dbus.service.signal(SESSION, signature="")
    def Unlock(self):
        note("signal Unlock")

    @dbus.service.method(SESSION, in_signature="b", out_signature="")
    def SetIdleHint(self, idle):
        note("SetIdleHint", bool(idle))

    @dbus.service.method(SESSION, in_signature="b", out_signature="")
    def SetLockedHint(self, locked):
        note("SetLockedHint", bool(locked))


class Manager(dbus.service.Object):
    def __init__(self, bus, session):
        super().__init__(bus, "/org/freedesktop/login1")
        self.session = session
        self.held = []  # our ends of the inhibitors handed out

    def _no_session(self, what):
        raise dbus.exceptions.DBusException(
            f"No session {what}", name="org.freedesktop.login1.NoSuchSession")

    @dbus.service.method(MANAGER, in_signature="s", out_signature="o")
    def GetSession(self, session_id):
        note("GetSession", session_id)
        if session_id not in (SESSION_ID, "auto", "self", ""):
            self._no_session(repr(session_id))
        return dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method(MANAGER, in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        note("GetSessionByPID", int(pid))
        return dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method(MANAGER, in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        note("Inhibit", what, who, mode)
        ours, theirs = os.pipe()
        self.held.append(ours)
        handed = dbus.types.UnixFd(theirs)
        os.close(theirs)
        return handed

    @dbus.service.method(MANAGER, in_signature="", out_signature="")
    def LockSessions(self):
        note("LockSessions")
        self.session.Lock()

    @dbus.service.method(MANAGER, in_signature="", out_signature="")
    def UnlockSessions(self):
        note("UnlockSessions")
        self.session.Unlock()

    @dbus.service.method(MANAGER, in_signature="b", out_signature="")
    def Suspend(self, interactive):
        note("Suspend")
        self.PrepareForSleep(True)
        self.PrepareForSleep(False)

    @dbus.service.signal(MANAGER, signature="b")
    def PrepareForSleep(self, start):
        note("signal PrepareForSleep", bool(start))


def main():
    address = os.environ.get("DBUS_SYSTEM_BUS_ADDRESS")
    if not address:
        sys.exit("fake_logind: DBUS_SYSTEM_BUS_ADDRESS names no bus")
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    # The objects and the name stay exported as long as they are referenced.
    kept = [Manager(bus, Session(bus, SESSION_PATH)),
            dbus.service.BusName("org.freedesktop.login1", bus, do_not_queue=True)]
    note("ready")
    glib = ctypes.CDLL("libglib-2.0.so.0")
    glib.g_main_loop_new.restype = ctypes.c_void_p
    glib.g_main_loop_run.argtypes = [ctypes.c_void_p]
    glib.g_main_loop_run(glib.g_main_loop_new(None, False))
    return kept


if __name__ == "__main__":
    main()
