#!/usr/bin/env python3
"""The installer's download peer for the updater's tests: https on 127.0.0.1
with a certificate of a CA made for the run (openssl), and fault knobs.

  https_peer.py --folder DIR

makes DIR/ca.pem (the CA that signed the server), DIR/other-ca.pem (a CA that
did not), serves the files of DIR/files and prints "PORT <n>" once it listens.
Every request line is appended to DIR/requests.log. Paths:
  /files/NAME            200 with Content-Length
  /status/404            404 with a short body
  /redirect/N/NAME       a chain of N redirects (302) ending at /files/NAME
  /to-http/NAME          a redirect to the same file over http
  /stall/PERCENT/NAME    200 with the full length, PERCENT % of the body, then nothing
  /close/NAME            200 with the full length, half the body, then the connection closes
"""
import argparse
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time


def make_certificates(folder):
    def run(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    for name in ("ca", "other-ca"):
        run("req", "-x509", *ec, "-keyout", name + ".key", "-out", name + ".pem", "-days", "2",
            "-subj", "/CN=Tavro test " + name, "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
        "-out", "server.pem", "-days", "2", "-extfile", "server.ext")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        with open(os.path.join(self.server.folder, "requests.log"), "a") as log:
            log.write(self.path + "\n")
        parts = self.path.split("?")[0].strip("/").split("/")
        try:
            kind = parts[0]
            if kind == "files" and len(parts) == 2:
                return self.send_file(parts[1], 100, False)
            if kind == "status" and parts[1:] == ["404"]:
                return self.send_plain(404, b"not here\n")
            if kind == "redirect" and len(parts) == 3:
                left = int(parts[1])
                target = "/files/" + parts[2] if left <= 0 else "/redirect/%d/%s" % (left - 1, parts[2])
                return self.redirect(target)
            if kind == "to-http" and len(parts) == 2:
                return self.redirect("http://127.0.0.1:%d/files/%s" % (self.server.server_port, parts[1]))
            if kind == "stall" and len(parts) == 3:
                return self.send_file(parts[2], int(parts[1]), True)
            if kind == "close" and len(parts) == 2:
                return self.send_file(parts[1], 50, False)
        except (ValueError, IndexError):
            pass
        self.send_plain(404, b"unknown\n")

    def send_plain(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_file(self, name, percent, stall):
        path = os.path.join(self.server.folder, "files", os.path.basename(name))
        if not os.path.isfile(path):
            return self.send_plain(404, b"no such file\n")
        with open(path, "rb") as source:
            body = source.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body[: len(body) * percent // 100])
        self.wfile.flush()
        if stall:
            # Nothing more, until the client gives up or the peer is stopped.
            while True:
                time.sleep(0.2)
                try:
                    self.connection.settimeout(0.01)
                    if self.connection.recv(1) == b"":
                        break
                except (ssl.SSLWantReadError, TimeoutError, BlockingIOError):
                    continue
                except OSError:
                    break
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    folder = parser.parse_args().folder
    os.makedirs(os.path.join(folder, "files"), exist_ok=True)
    make_certificates(folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.folder = folder
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
