#!/usr/bin/env python3
"""A local time-stamping authority for the export tests: RFC 3161 over HTTP, answered by
`openssl ts -reply` with the key and certificates in FOLDER.

    tsa_server.py FOLDER MODE PORT

FOLDER holds tsa.pem, tsa-key.pem and chain.pem. MODE is how it answers:
  good           a granted response for the request
  garbage        bytes that are no time-stamp response
  wrong-imprint  a granted response for another hash (the request's last byte changed)
It listens on 127.0.0.1:PORT.
"""
import http.server
import os
import subprocess
import sys
import tempfile

CONFIG = """
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {folder}/tsa-serial
crypto_device = builtin
signer_cert = {folder}/tsa.pem
certs = {folder}/chain.pem
signer_key = {folder}/tsa-key.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""

HASH_HEADER = b"\x04\x20"  # the imprint's OCTET STRING of 32 bytes


def other_imprint(query):
    at = query.find(HASH_HEADER)
    if at < 0:
        return query
    last = at + len(HASH_HEADER) + 31
    return query[:last] + bytes([query[last] ^ 0xFF]) + query[last + 1:]


def reply(folder, query):
    with tempfile.TemporaryDirectory() as scratch:
        query_file = os.path.join(scratch, "query.tsq")
        reply_file = os.path.join(scratch, "reply.tsr")
        with open(query_file, "wb") as out:
            out.write(query)
        subprocess.run(["openssl", "ts", "-reply", "-config", os.path.join(folder, "tsa.cnf"),
                        "-queryfile", query_file, "-out", reply_file],
                       check=True, capture_output=True)
        with open(reply_file, "rb") as answer:
            return answer.read()


def handler(folder, mode):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if mode == "garbage":
                body = b"this is no time-stamp response"
            elif mode == "wrong-imprint":
                body = reply(folder, other_imprint(query))
            else:
                body = reply(folder, query)
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    return Handler


def main():
    folder, mode, port = sys.argv[1:4]
    with open(os.path.join(folder, "tsa.cnf"), "w") as config:
        config.write(CONFIG.format(folder=folder))
    with open(os.path.join(folder, "tsa-serial"), "w") as serial:
        serial.write("01\n")
    server = http.server.HTTPServer(("127.0.0.1", int(port)), handler(folder, mode))
    server.serve_forever()


if __name__ == "__main__":
    main()
