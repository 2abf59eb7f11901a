// What the browser build's measuring scripts share: a built site served on 127.0.0.1 by
// scripts/web/serve.py (a free port, as a player's server sends it), the test for a folder that
// holds one, and the median of figures.
import fs from "node:fs";
import path from "node:path";
import { spawn } from "node:child_process";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

// Serves SITE; resolves to {url, stop} once the server says where.
export function serveSite(site) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(here, "serve.py"), site, "--port", "0", "--quiet"],
                         { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/served at (http\S+)/);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
    server.on("exit", (code) => reject(new Error(`serve.py ended (${code}) before it served`)));
  });
}

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Whether DIR holds a built site (its ironsink.DIGEST.wasm).
export const hasWasm = (dir) =>
  fs.existsSync(dir) && fs.readdirSync(dir).some((f) => /^ironsink\..*wasm$/.test(f));
