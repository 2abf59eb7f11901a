// The browser check's DevTools client (devtools.mjs) against headless Chromium, on pages of its
// own (no site, no server): values and exceptions across the pipe, the phone's viewport and
// touch, input reaching the page, the console, screenshots, and failures named by what failed.
// Usage: node devtools_check.mjs (exits 77 without Chromium)
import assert from "node:assert/strict";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { test, after, before } from "node:test";
import { launchBrowser } from "./devtools.mjs";

const chromium = process.env.IRONSINK_CHROMIUM || "/usr/bin/chromium";
if (!fs.existsSync(chromium)) {
  console.log(`devtools_check.mjs: no Chromium at ${chromium}: skipped`);
  process.exit(77);
}

const page = (body) => "data:text/html," + encodeURIComponent(
  `<meta name="viewport" content="width=device-width, initial-scale=1"><body>${body}</body>`);
const phone = { args: ["--disable-gpu"], viewport: { width: 360, height: 640 }, deviceScaleFactor: 3,
                touch: true, mobile: true };
let browser;
// An address where nothing listens: a port just given up.
let closedUrl;
before(async () => {
  const server = net.createServer().listen(0, "127.0.0.1");
  await new Promise((r) => server.once("listening", r));
  closedUrl = `http://127.0.0.1:${server.address().port}/`;
  await new Promise((r) => server.close(r));
  browser = await launchBrowser(phone);
});
after(async () => {
  await browser.close();
});

test("values come back as the page computed them, however large", async () => {
  const p = await browser.newPage();
  await p.goto(page(""));
  const cases = [
    [(a) => a.x + a.list.length, { x: 1, list: [1, 2] }, 3],
    [() => ({ nested: [true, null, "é\u0000"] }), undefined, { nested: [true, null, "é\u0000"] }],
    [() => NaN, undefined, NaN],
    [() => -0, undefined, -0],
    [() => -Infinity, undefined, -Infinity],
    [() => undefined, undefined, undefined],
    [async (ms) => { await new Promise((r) => setTimeout(r, ms)); return "later"; }, 50, "later"],
  ];
  for (const [fn, arg, want] of cases) assert.deepStrictEqual(await p.evaluate(fn, arg), want, String(fn));
  // Several megabytes each way: the messages span many reads of the pipe.
  const big = "x".repeat(3 << 20) + "end";
  assert.equal(await p.evaluate((s) => s.length + ":" + s.slice(-3), big), `${big.length}:end`);
  assert.equal((await p.evaluate((n) => "y".repeat(n), 5 << 20)).length, 5 << 20);
  await p.close();
});

test("failures say what failed", async () => {
  const p = await browser.newPage();
  await p.goto(page(""));
  await assert.rejects(p.evaluate(() => { throw new TypeError("the page's own words"); }),
                       /^Error: evaluate: TypeError: the page's own words/);
  await assert.rejects(p.evaluate(() => Promise.reject(new RangeError("rejected here"))),
                       /evaluate: RangeError: rejected here/);
  await assert.rejects(p.send("Page.noSuchMethod"), /^Error: Page\.noSuchMethod: .*wasn't found/);
  await assert.rejects(p.goto(closedUrl), new RegExp(`goto ${closedUrl}: net::ERR_CONNECTION_REFUSED`));
  await assert.rejects(p.press("F13"), /the key "F13" is not known/);
  await p.close();
  await assert.rejects(p.evaluate(() => 1), /Runtime\.evaluate: /);
});

test("a browser that cannot start says why, with its own output", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ironsink-devtools-"));
  const fake = path.join(dir, "chromium");
  fs.writeFileSync(fake, "#!/bin/sh\necho 'cannot open the display' >&2\nexit 3\n", { mode: 0o755 });
  try {
    await assert.rejects(launchBrowser({ executable: fake }),
                         /Browser\.getVersion: Chromium \(.*\) exited with code 3; its output ends with:\ncannot open the display/);
    await assert.rejects(launchBrowser({ executable: path.join(dir, "missing") }),
                         /Chromium \(.*missing\) could not be started: .*ENOENT/);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("the page is a phone: its viewport, scale and touch, and its input arrives", async () => {
  const p = await browser.newPage();
  await p.addInitScript(() => {
    window.seen = [];
    window.initBeforePage = !document.scripts.length;
  });
  await p.goto(page(`<script>
    for (const t of ["touchstart", "touchmove", "touchend"])
      addEventListener(t, (e) => seen.push([t, ...[...e.changedTouches].map((c) => [c.clientX, c.clientY])]));
    addEventListener("keydown", (e) => seen.push(["keydown", e.key, e.code, e.keyCode]));
    addEventListener("keyup", (e) => seen.push(["keyup", e.key, e.code, e.keyCode]));
  </script>`));
  assert.deepEqual(await p.evaluate(() => [innerWidth, innerHeight, devicePixelRatio, navigator.maxTouchPoints,
                                          matchMedia("(pointer: coarse)").matches, initBeforePage]),
                   [360, 640, 3, 1, true, true]);
  await p.touch("touchStart", [{ x: 10, y: 20 }]);
  await p.touch("touchMove", [{ x: 30, y: 40 }]);
  await p.touch("touchEnd", []);
  await p.press("KeyM");
  await p.press("Enter");
  assert.deepEqual(await p.evaluate(() => seen), [
    ["touchstart", [10, 20]], ["touchmove", [30, 40]], ["touchend", [30, 40]],
    ["keydown", "m", "KeyM", 77], ["keyup", "m", "KeyM", 77],
    ["keydown", "Enter", "Enter", 13], ["keyup", "Enter", "Enter", 13],
  ]);
  // The screenshot is the viewport in device pixels.
  const file = path.join(os.tmpdir(), `ironsink-devtools-${process.pid}.png`);
  await p.screenshot(file);
  const png = fs.readFileSync(file);
  fs.rmSync(file);
  assert.equal(png.toString("latin1", 1, 4), "PNG");
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1080, 1920]);
  await p.close();
});

test("the console's messages and the page's uncaught errors are reported", async () => {
  const p = await browser.newPage();
  const messages = [], errors = [];
  p.on("console", (m) => messages.push([m.type, m.text]));
  p.on("pageerror", (text) => errors.push(text));
  await p.goto(page(`<script>
    console.warn("a warning", 2);
    console.error("an error");
    console.log("a line");
    setTimeout(() => { throw new Error("uncaught here"); });
  </script><img src="${closedUrl}missing.png">`));
  await p.waitForTimeout(300);
  const browserLog = ([, text]) => /ERR_CONNECTION_REFUSED/.test(text);
  assert.deepEqual(messages.filter((m) => !browserLog(m)),
                   [["warning", "a warning 2"], ["error", "an error"], ["log", "a line"]]);
  // The browser's own log: the image it could not load.
  assert.ok(messages.some((m) => m[0] === "error" && browserLog(m)), JSON.stringify(messages));
  assert.equal(errors.length, 1);
  assert.match(errors[0], /^Error: uncaught here/);
  await p.close();
});
