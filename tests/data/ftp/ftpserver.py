#!/usr/bin/python3
"""A real FTP server for the tests and benchmarks: pyftpdlib on a loopback address and a free port,
serving one folder to one user with a password (and to anonymous, read-only, with --anonymous).

    ftpserver.py ROOT USER PASSWORD [--host 127.0.0.1] [--anonymous] [--log FILE]

Prints the port on the first line of standard output once it listens, then serves until its
standard input closes (so it never outlives the process that started it).
"""
import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--anonymous", action="store_true")
    parser.add_argument("--log")
    args = parser.parse_args()

    if args.log:
        logging.basicConfig(filename=args.log, level=logging.DEBUG)
    else:
        logging.basicConfig(level=logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    if args.anonymous:
        authorizer.add_anonymous(args.root)

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.banner = "Zephyrum test server ready."
    Handler.timeout = 120
    Handler.auth_failed_timeout = 0.1

    server = FTPServer((args.host, 0), Handler)
    print(server.socket.getsockname()[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
