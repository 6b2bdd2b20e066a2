#!/usr/bin/env python3
"""A stand-in update service for the tests, on 127.0.0.1 only.

usage: update_server.py STATE_DIR [CERT KEY]

Binds an ephemeral port and writes it to STATE_DIR/port. Every request is
appended to STATE_DIR/requests.log as one JSON line (path with query, headers)
before it is answered. The first path segment picks the behaviour:

  /file/NAME/...          200 with the bytes of STATE_DIR/NAME
  /status/CODE/...        CODE with a small JSON body naming a version
  /redirect/NAME/...      302 to the location written in STATE_DIR/NAME, its
                          bytes sent as they are (they need not be UTF-8)
  /raw/NAME/...           the bytes of STATE_DIR/NAME as the whole reply
                          (status line, headers and body), then closing
  /truncated/NAME/...     200 announcing more bytes than STATE_DIR/NAME holds,
                          then closing after that file's bytes
  /trickle/...            200, then 20 bytes every 100 ms, without end
  /hang/...               reads the request and never answers
"""

import json
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

STATE = sys.argv[1]
LOG_LOCK = threading.Lock()


def state_file(name):
    # Names come from the tests; nothing outside the state folder is served.
    return os.path.join(STATE, os.path.basename(name))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def record(self):
        entry = {"path": self.path, "headers": {k: v for k, v in self.headers.items()}}
        with LOG_LOCK:
            with open(os.path.join(STATE, "requests.log"), "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")
                log.flush()

    def send_body(self, status, body, length=None, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        self.record()
        parts = self.path.split("?")[0].split("/")
        mode = parts[1] if len(parts) > 1 else ""
        arg = parts[2] if len(parts) > 2 else ""

        try:
            if mode == "file":
                with open(state_file(arg), "rb") as f:
                    self.send_body(200, f.read())
            elif mode == "status":
                self.send_body(int(arg), b'{"latest": "9.9.9"}')
            elif mode == "redirect":
                # Latin-1 maps every byte to one character and back, so
                # send_header writes the file's bytes unchanged.
                with open(state_file(arg), "rb") as f:
                    location = f.read().strip().decode("latin-1")
                self.send_response(302)
                self.send_header("Location", location)
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif mode == "raw":
                with open(state_file(arg), "rb") as f:
                    self.wfile.write(f.read())
                self.wfile.flush()
                self.close_connection = True
            elif mode == "truncated":
                with open(state_file(arg), "rb") as f:
                    body = f.read()
                self.send_body(200, body, length=len(body) + 100)
                self.close_connection = True
            elif mode == "trickle":
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.end_headers()
                self.wfile.write(b'{"latest": "9.9.9", "pad": "')
                while True:
                    self.wfile.write(b"x" * 20)
                    self.wfile.flush()
                    time.sleep(0.1)
            elif mode == "hang":
                while True:
                    time.sleep(1)
            else:
                self.send_body(404, b"{}")
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass


class Server(ThreadingHTTPServer):
    daemon_threads = True
    address_family = socket.AF_INET


def exit_with_parent():
    # A test that dies without stopping its server leaves no server behind.
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    threading.Thread(target=exit_with_parent, daemon=True).start()
    server = Server(("127.0.0.1", 0), Handler)

    if len(sys.argv) >= 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)

    port_file = os.path.join(STATE, "port")
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)

    server.serve_forever()


if __name__ == "__main__":
    main()
