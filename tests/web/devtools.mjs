// A small client of Chromium's DevTools protocol on Node's own modules: the browser started with
// --remote-debugging-pipe, JSON messages separated by NUL bytes on file descriptors 3 (to the
// browser) and 4 (from it), one flat session per page (sessionId on each message).
//
//   const browser = await launchBrowser({ args, viewport, deviceScaleFactor, touch, mobile });
//   const page = await browser.newPage();
//   page.on("console", (m) => ...);      // { type, text, url }: console calls and browser log
//   page.on("pageerror", (text) => ...); // uncaught exceptions
//   await page.addInitScript(() => ...); await page.goto(url);
//   const v = await page.evaluate((arg) => ..., arg);
//   await page.touch("touchStart", [{ x, y }]); await page.tap(x, y); await page.press("KeyM");
//   await page.screenshot(file); await page.close(); await browser.close();
import { spawn } from "node:child_process";
import { EventEmitter } from "node:events";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const kStderrTail = 4000;
const kCallTimeoutMs = 120000;
const kCloseTimeoutMs = 10000;

// Flags that keep a headless browser's timing and pixels those of a page in the foreground: no
// throttled timers or frames for a page without a window, a fixed colour profile (the pictures
// are compared with the desktop's), no scroll bars taking the page's width, no sound device, no
// background traffic or first-run screens, and the pointer media queries of a touch phone.
const kBaseArgs = [
  "--disable-background-timer-throttling", "--disable-backgrounding-occluded-windows",
  "--disable-renderer-backgrounding", "--disable-ipc-flooding-protection", "--disable-hang-monitor",
  "--disable-back-forward-cache", "--force-color-profile=srgb", "--hide-scrollbars", "--mute-audio",
  "--disable-dev-shm-usage", "--disable-breakpad", "--disable-extensions", "--disable-default-apps",
  "--disable-component-extensions-with-background-pages", "--disable-client-side-phishing-detection",
  "--disable-field-trial-config", "--disable-features=Translate,MediaRouter,OptimizationHints",
  "--no-default-browser-check", "--password-store=basic", "--use-mock-keychain",
  "--metrics-recording-only", "--enable-automation",
  "--blink-settings=primaryHoverType=2,availableHoverTypes=2,primaryPointerType=4,availablePointerTypes=4",
];

export class ProtocolError extends Error {}

// The connection to one browser process: calls with their answers, events to the session they
// belong to ("" for the browser's own).
class Connection {
  constructor(child) {
    this.nextId = 1;
    this.pending = new Map();  // id -> { resolve, reject, method }
    this.sessions = new Map(); // sessionId -> EventEmitter
    this.browserEvents = new EventEmitter();
    this.closedWith = null;
    // A page gone (closed, or its renderer crashed) fails the calls still waiting on it.
    this.browserEvents.on("Target.detachedFromTarget", ({ sessionId }) => {
      this.sessions.delete(sessionId);
      for (const [id, call] of this.pending)
        if (call.sessionId === sessionId) {
          this.pending.delete(id);
          call.reject(new ProtocolError(`${call.method}: the page went away before it answered`));
        }
    });
    this.out = child.stdio[3];
    this.out.on("error", () => {});  // a browser gone shows as its exit
    const chunks = [];
    child.stdio[4].on("data", (data) => {
      let start = 0;
      for (let end = data.indexOf(0); end >= 0; end = data.indexOf(0, start)) {
        chunks.push(data.subarray(start, end));
        const text = Buffer.concat(chunks).toString("utf8");
        chunks.length = 0;
        start = end + 1;
        this.dispatch(text);
      }
      if (start < data.length) chunks.push(data.subarray(start));
    });
  }

  dispatch(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch (e) {
      this.fail(`the browser sent a message that is not JSON (${e.message}): ${text.slice(0, 200)}`);
      return;
    }
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      if (!call) return;
      this.pending.delete(message.id);
      if (message.error)
        call.reject(new ProtocolError(`${call.method}: ${message.error.message}` +
                                      (message.error.data ? ` (${message.error.data})` : "")));
      else call.resolve(message.result);
      return;
    }
    const target = message.sessionId ? this.sessions.get(message.sessionId) : this.browserEvents;
    if (target) target.emit(message.method, message.params);
  }

  send(method, params = {}, sessionId = undefined, timeoutMs = kCallTimeoutMs) {
    if (this.closedWith) return Promise.reject(new ProtocolError(`${method}: ${this.closedWith}`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new ProtocolError(`${method}: no answer from the browser within ${timeoutMs / 1000} s`));
      }, timeoutMs);
      const done = (f) => (v) => {
        clearTimeout(timer);
        f(v);
      };
      this.pending.set(id, { resolve: done(resolve), reject: done(reject), method, sessionId });
      this.out.write(JSON.stringify(message) + "\0");
    });
  }

  // Every call still waiting fails with `why`, and so does every later one.
  fail(why) {
    if (this.closedWith) return;
    this.closedWith = why;
    for (const call of this.pending.values()) call.reject(new ProtocolError(`${call.method}: ${why}`));
    this.pending.clear();
  }
}

// Keys by their code ("KeyM", "Digit3", "Enter"...): the key, its text and its virtual key code.
function keyOf(code) {
  let m = /^Key([A-Z])$/.exec(code);
  if (m) return { key: m[1].toLowerCase(), text: m[1].toLowerCase(), keyCode: m[1].charCodeAt(0) };
  m = /^Digit([0-9])$/.exec(code);
  if (m) return { key: m[1], text: m[1], keyCode: m[1].charCodeAt(0) };
  const named = { Enter: [13, "\r"], Escape: [27, ""], Space: [32, " "], Backspace: [8, ""], Tab: [9, ""],
                  ArrowLeft: [37, ""], ArrowUp: [38, ""], ArrowRight: [39, ""], ArrowDown: [40, ""] };
  if (!(code in named)) throw new Error(`press: the key "${code}" is not known (KeyA-KeyZ, Digit0-Digit9, ${Object.keys(named).join(", ")})`);
  const [keyCode, text] = named[code];
  return { key: code === "Space" ? " " : code, text, keyCode };
}

// A value handed back by Runtime.evaluate with returnByValue.
function valueOf(remote) {
  if ("value" in remote) return remote.value;
  if (remote.unserializableValue !== undefined) {
    const u = remote.unserializableValue;
    if (u.endsWith("n")) return BigInt(u.slice(0, -1));
    return u === "-0" ? -0 : Number(u);  // NaN, Infinity, -Infinity
  }
  return undefined;
}

// The text of a console call's arguments, as the console would show them.
function consoleText(args) {
  return args.map((a) => ("value" in a ? String(a.value) : a.unserializableValue ?? a.description ?? a.type))
    .join(" ");
}

export class Page extends EventEmitter {
  constructor(connection, targetId, sessionId, events) {
    super();
    this.connection = connection;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.events = events;
    this.closed = false;
    events.on("Runtime.consoleAPICalled", (p) => {
      const frame = p.stackTrace && p.stackTrace.callFrames[0];
      this.emit("console", { type: p.type, text: consoleText(p.args), url: frame ? frame.url : "" });
    });
    events.on("Log.entryAdded", ({ entry }) =>
      this.emit("console", { type: entry.level, text: entry.text, url: entry.url || "" }));
    events.on("Runtime.exceptionThrown", ({ exceptionDetails: d }) =>
      this.emit("pageerror", (d.exception && d.exception.description) || d.text));
    events.on("Inspector.targetCrashed", () =>
      this.emit("pageerror", "the page's renderer crashed"));
  }

  // A protocol call on this page's session.
  send(method, params = {}, timeoutMs = kCallTimeoutMs) {
    return this.connection.send(method, params, this.sessionId, timeoutMs);
  }

  // `fn` runs in every document this page opens from now on, before the document's own scripts.
  async addInitScript(fn) {
    await this.send("Page.addScriptToEvaluateOnNewDocument", { source: `(${fn})()` });
  }

  // Opens `url` and waits for its load event.
  async goto(url, timeoutMs = 60000) {
    const loads = [];
    const onLifecycle = (p) => {
      if (p.name === "load") loads.push(p.loaderId);
    };
    this.events.on("Page.lifecycleEvent", onLifecycle);
    try {
      const nav = await this.send("Page.navigate", { url });
      if (nav.errorText) throw new Error(`goto ${url}: ${nav.errorText}`);
      const start = Date.now();
      while (!loads.includes(nav.loaderId)) {
        if (Date.now() - start > timeoutMs) throw new Error(`goto ${url}: no load event within ${timeoutMs / 1000} s`);
        if (this.connection.closedWith) throw new Error(`goto ${url}: ${this.connection.closedWith}`);
        await this.waitForTimeout(20);
      }
    } finally {
      this.events.off("Page.lifecycleEvent", onLifecycle);
    }
  }

  // The value of `fn(arg)` in the page (a promise awaited), as JSON carries it. Throws with the
  // page's exception text when it throws.
  async evaluate(fn, arg) {
    const expression = typeof fn === "function"
      ? `(${fn})(${arg === undefined ? "" : JSON.stringify(arg)})`
      : String(fn);
    // Not a user gesture: the page's sound must wait for a real touch or key.
    const r = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error(`evaluate: ${(d.exception && d.exception.description) || d.text}`);
    }
    return valueOf(r.result);
  }

  waitForTimeout(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  }

  // A touch event: "touchStart", "touchMove" (with the points down) or "touchEnd" (with none).
  async touch(type, points) {
    await this.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  }

  async tap(x, y) {
    await this.touch("touchStart", [{ x, y }]);
    await this.touch("touchEnd", []);
  }

  // A key pressed and released, named by its code ("KeyM").
  async press(code) {
    const k = keyOf(code);
    const common = { code, key: k.key, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode };
    await this.send("Input.dispatchKeyEvent",
                    { type: k.text ? "keyDown" : "rawKeyDown", text: k.text, unmodifiedText: k.text, ...common });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...common });
  }

  // The page as seen, in device pixels, written as a PNG to `file`.
  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(file, Buffer.from(data, "base64"));
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.connection.send("Target.closeTarget", { targetId: this.targetId });
  }
}

export class Browser {
  constructor(child, connection, profile, options, exited) {
    this.child = child;
    this.connection = connection;
    this.profile = profile;
    this.options = options;
    this.exited = exited;
  }

  // A new tab with the browser's viewport, scale and touch, its console reported.
  async newPage() {
    const c = this.connection;
    const { targetId } = await c.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await c.send("Target.attachToTarget", { targetId, flatten: true });
    const events = new EventEmitter();
    c.sessions.set(sessionId, events);
    const page = new Page(c, targetId, sessionId, events);
    const { width, height } = this.options.viewport;
    const portrait = height >= width;
    await Promise.all([
      page.send("Page.enable"),
      page.send("Page.setLifecycleEventsEnabled", { enabled: true }),
      page.send("Runtime.enable"),
      page.send("Log.enable"),
      page.send("Emulation.setDeviceMetricsOverride", {
        width, height, screenWidth: width, screenHeight: height,
        deviceScaleFactor: this.options.deviceScaleFactor, mobile: this.options.mobile,
        screenOrientation: this.options.mobile && portrait ? { angle: 0, type: "portraitPrimary" }
                                                            : { angle: 90, type: "landscapePrimary" },
      }),
      page.send("Emulation.setTouchEmulationEnabled", { enabled: this.options.touch, maxTouchPoints: 1 }),
    ]);
    return page;
  }

  // Closes the browser (killing it when it does not go within 10 s) and removes its profile.
  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.connection.send("Browser.close").catch(() => {});
      const timer = setTimeout(() => this.child.kill("SIGKILL"), kCloseTimeoutMs);
      await this.exited;
      clearTimeout(timer);
    }
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

// Starts Chromium (`executable`, by default $IRONSINK_CHROMIUM or /usr/bin/chromium) headless
// with a profile of its own and `args` on top of the flags above. Pages get `viewport` (CSS
// pixels), `deviceScaleFactor`, touch and the mobile layout as asked. Without the sandbox when
// running as root, which the sandbox refuses.
export async function launchBrowser({ executable = process.env.IRONSINK_CHROMIUM || "/usr/bin/chromium",
                                      args = [], viewport = { width: 800, height: 600 }, deviceScaleFactor = 1,
                                      touch = false, mobile = false } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ironsink-chromium-"));
  const all = ["--headless", ...kBaseArgs, ...args, `--user-data-dir=${profile}`, "--remote-debugging-pipe"];
  if (process.getuid && process.getuid() === 0) all.push("--no-sandbox");
  all.push("about:blank");
  const child = spawn(executable, all, { stdio: ["ignore", "pipe", "pipe", "pipe", "pipe"] });
  let stderr = "";
  const keep = (data) => {
    stderr = (stderr + data.toString("utf8")).slice(-kStderrTail);
  };
  child.stdout.on("data", keep);
  child.stderr.on("data", keep);
  const describeExit = (code, signal) =>
    `Chromium (${executable}) exited with ${signal ? `signal ${signal}` : `code ${code}`}; ` +
    `its output ends with:\n${stderr.trim() || "(nothing)"}`;
  const connection = new Connection(child);
  const exited = new Promise((resolve) => {
    child.on("exit", (code, signal) => {
      connection.fail(describeExit(code, signal));
      resolve();
    });
  });
  const started = new Promise((resolve, reject) => {
    child.on("spawn", resolve);
    child.on("error", (e) => reject(new Error(`Chromium (${executable}) could not be started: ${e.message}`)));
  });
  try {
    await started;
    // The first answer shows that the browser listens on the pipe.
    await connection.send("Browser.getVersion", {}, undefined, 30000);
  } catch (e) {
    child.kill("SIGKILL");
    await Promise.race([exited, new Promise((r) => setTimeout(r, 1000))]);
    fs.rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  return new Browser(child, connection, profile, { viewport, deviceScaleFactor, touch, mobile }, exited);
}
