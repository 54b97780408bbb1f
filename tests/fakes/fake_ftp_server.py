#!/usr/bin/env python3
"""An FTP server on 127.0.0.1 for the tests: one user, a home folder, a free port.

Usage: fake_ftp_server.py HOME USER PASSWORD MODE
MODE: ok, refuse-login, deny-store (550 on STOR), close-mid (drops the session after the
first piece of the file), stall (takes no data and never answers), drop-before (drops the
session when STOR arrives, before any data). Prints the port on the first line.
"""
import sys

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

home, user, password, mode = sys.argv[1:5]


class Authorizer(DummyAuthorizer):
    def validate_authentication(self, username, pw, handler):
        if mode == "refuse-login":
            raise AuthenticationFailed("Login refused.")
        super().validate_authentication(username, pw, handler)


def drop_session(handler):
    handler._quit_pending = True
    handler.close()


class Data(DTPHandler):
    def readable(self):
        if mode == "stall":
            return False
        return super().readable()

    def handle_read(self):
        if mode == "close-mid" and self.tot_bytes_received > 0:
            # A first piece was stored: the session is dropped without an answer. The
            # command channel's close takes the data channel with it and unregisters both
            # from the loop before their sockets close.
            drop_session(self.cmd_channel)
            return
        super().handle_read()

    # The base class binds its own handle_read to the loop's read event; without this the
    # override above is never called.
    handle_read_event = handle_read


class Handler(FTPHandler):
    dtp_handler = Data

    def ftp_STOR(self, file, mode_="w"):
        if mode == "deny-store":
            self.respond("550 Storing is not allowed here.")
            return
        if mode == "drop-before":
            drop_session(self)
            return
        return super().ftp_STOR(file, mode_)


authorizer = Authorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")
Handler.authorizer = authorizer
# A refused login is answered at once (the library waits 3 s by default).
Handler.auth_failed_timeout = 0.1
Handler.permit_foreign_addresses = False
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever(handle_exit=True)
