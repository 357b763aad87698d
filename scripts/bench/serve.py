#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 at a free port and writes that port to a file."""
import functools
import http.server
import os
import sys


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def main() -> None:
    folder, port_file = sys.argv[1], sys.argv[2]
    handler = functools.partial(QuietHandler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
        partial = port_file + ".part"
        with open(partial, "w", encoding="ascii") as out:
            out.write(str(server.server_address[1]))
        os.replace(partial, port_file)
        server.serve_forever()


if __name__ == "__main__":
    main()
