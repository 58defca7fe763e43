#!/usr/bin/env python3
"""A throwaway FTP server for the importers' tests.

ftpserver.py ROOT USER PASSWORD [PERMS]
Serves ROOT on 127.0.0.1 at a free port, prints the port on its first line
and stops when its standard input closes (the test ends) or after ten
minutes, whichever comes first. PERMS are pyftpdlib's (default: all).
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    logging.basicConfig(level=logging.WARNING)
    root, user, password = sys.argv[1:4]
    perms = sys.argv[4] if len(sys.argv) > 4 else "elradfmwMT"
    auth = DummyAuthorizer()
    auth.add_user(user, password, root, perm=perms)
    handler = FTPHandler
    handler.authorizer = auth
    handler.passive_ports = None
    handler.timeout = 30
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)

    def stop():
        sys.stdin.read()
        server.close_all()
        os._exit(0)

    threading.Thread(target=stop, daemon=True).start()
    threading.Timer(600, lambda: os._exit(0)).start()
    server.serve_forever(timeout=0.2)


if __name__ == "__main__":
    main()
