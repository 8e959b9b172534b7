#!/usr/bin/env python3
"""A small local web service that answers records of a CSV file as JSON, for the HTTP data source demo.

    http-record-service.py --csv FILE --key-field NAME [--port N] [--port-file PATH] [--files DIR]
                           [--request-log PATH]

It listens on 127.0.0.1 only (port 0, the default, takes a free one), writes the port it got to PATH when asked
(written whole, then renamed into place, so a reader never sees half of it), and serves until it is stopped.

    GET /ping                                  {"data": "ok"}
    GET /record?key=K&field=F                  the field F of the first record whose key field is K
    GET /record?number=N&field=F               the field F of record N (0 is the first record after the header)
    GET or HEAD /files/NAME                    the bytes of the file NAME of DIR (with --files), 404 when there is none

With --request-log every request is appended to PATH as one line, "METHOD PATH", when it arrives, so that a test
can count the transfers a run made.

An answer is a JSON object: {"data": "<the value>"} when the record and the field exist (an empty field gives an
empty text); {"error": {"code": -2}} when no record has the key or the number; {"error": {"code": -1,
"message": ...}} for a field the file does not have. Any other path answers 404 with an error object.
"""
import argparse
import csv
import json
import os
import signal
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote, urlsplit


def load_records(path):
    with open(path, newline="", encoding="utf-8") as handle:
        rows = list(csv.reader(handle))
    if not rows:
        raise SystemExit(f"http-record-service: {path} holds no header line")
    return rows[0], rows[1:]


def make_handler(header, records, key_field, files=None, request_log=None):
    key_index = header.index(key_field)
    log_lock = threading.Lock()

    class RecordHandler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def answer(self, status, payload):
            body = json.dumps(payload).encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def note(self):
            if request_log:
                with log_lock, open(request_log, "a", encoding="utf-8") as handle:
                    handle.write(f"{self.command} {self.path}\n")

        def file_answer(self, name, with_body):
            # Only a plain name of the folder: no folder parts, no way out of it.
            path = os.path.join(files, name) if files and name and "/" not in name and name not in (".", "..") else None
            if not path or not os.path.isfile(path):
                self.answer(404, {"error": {"code": -99, "message": f"no such file {name}"}})
                return
            with open(path, "rb") as handle:
                body = handle.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if with_body:
                self.wfile.write(body)

        def do_HEAD(self):
            self.note()
            url = urlsplit(self.path)
            if url.path.startswith("/files/"):
                self.file_answer(unquote(url.path[len("/files/"):]), False)
                return
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_GET(self):
            self.note()
            url = urlsplit(self.path)
            if url.path.startswith("/files/"):
                self.file_answer(unquote(url.path[len("/files/"):]), True)
                return
            query = parse_qs(url.query, keep_blank_values=True)
            if url.path == "/ping":
                self.answer(200, {"data": "ok"})
                return
            if url.path != "/record":
                self.answer(404, {"error": {"code": -99, "message": f"no such path {url.path}"}})
                return
            key = query.get("key", [""])[0]
            number = query.get("number", [""])[0]
            field = query.get("field", [""])[0]
            if field not in header:
                self.answer(200, {"error": {"code": -1, "message": f"no field named {field!r}"}})
                return
            record = None
            if key:
                record = next((r for r in records if len(r) > key_index and r[key_index] == key), None)
            elif number.isdigit() and int(number) < len(records):
                record = records[int(number)]
            if record is None:
                self.answer(200, {"error": {"code": -2}})
                return
            index = header.index(field)
            self.answer(200, {"data": record[index] if index < len(record) else ""})

        def log_message(self, format, *args):
            sys.stderr.write("http-record-service: " + (format % args) + "\n")

    return RecordHandler


def main():
    parser = argparse.ArgumentParser(description="Answers records of a CSV file as JSON on 127.0.0.1.")
    parser.add_argument("--csv", required=True, help="the CSV file, with a header line")
    parser.add_argument("--key-field", required=True, help="the column that holds the keys")
    parser.add_argument("--port", type=int, default=0, help="the port (0: a free one)")
    parser.add_argument("--port-file", help="where to write the port once the service listens")
    parser.add_argument("--files", help="a folder whose files are served under /files/")
    parser.add_argument("--request-log", help="a file every request is appended to")
    options = parser.parse_args()

    header, records = load_records(options.csv)
    if options.key_field not in header:
        raise SystemExit(f"http-record-service: {options.csv} has no column {options.key_field!r}")
    server = ThreadingHTTPServer(("127.0.0.1", options.port), make_handler(header, records, options.key_field, options.files,
                                                                      options.request_log))
    server.daemon_threads = True
    port = server.server_address[1]
    if options.port_file:
        partial = options.port_file + ".part"
        with open(partial, "w", encoding="ascii") as handle:
            handle.write(f"{port}\n")
        os.replace(partial, options.port_file)
    sys.stderr.write(f"http-record-service: {len(records)} records of {options.csv} on http://127.0.0.1:{port}\n")

    # A stop signal ends the serving loop from another thread, as serve_forever asks.
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
