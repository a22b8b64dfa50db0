#!/usr/bin/env python3
"""Serves the web build's site folder on a loopback port (python3 web/serve.py --port N DIR)."""
import argparse
import functools
import http.server

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, default=8765)
parser.add_argument("--bind", default="127.0.0.1")
parser.add_argument("folder")
args = parser.parse_args()


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".json": "application/json"}

    def log_message(self, *a):  # quiet: a page loads hundreds of files
        pass


server = http.server.ThreadingHTTPServer((args.bind, args.port), functools.partial(Handler, directory=args.folder))
print(f"serve: http://{args.bind}:{server.server_address[1]}/", flush=True)
server.serve_forever()
