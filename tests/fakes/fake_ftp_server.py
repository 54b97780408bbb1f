#!/usr/bin/env python3
"""An FTP server on 127.0.0.1 for the tests: one user, a home folder, a free port.

Usage: fake_ftp_server.py HOME USER PASSWORD MODE
MODE: ok, refuse-login, deny-store (550 on STOR), close-mid (closes during the transfer),
stall (takes no data and never answers). Prints the port on the first line.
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


class Data(DTPHandler):
    def readable(self):
        if mode == "stall":
            return False
        return super().readable()

    def handle_read(self):
        if mode == "close-mid":
            # Takes a first piece, then drops both connections without an answer.
            self.recv(1024)
            self.cmd_channel.socket.close()
            self.socket.close()
            self.cmd_channel.del_channel()
            self.del_channel()
            return
        super().handle_read()


class Handler(FTPHandler):
    dtp_handler = Data

    def ftp_STOR(self, file, mode_="w"):
        if mode == "deny-store":
            self.respond("550 Storing is not allowed here.")
            return
        return super().ftp_STOR(file, mode_)


authorizer = Authorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")
Handler.authorizer = authorizer
Handler.permit_foreign_addresses = False
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever(handle_exit=True)
