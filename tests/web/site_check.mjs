// The browser build in a real browser: headless Chromium with a phone-sized viewport and touch,
// driven through the DevTools protocol (devtools.mjs, with the machine's own Chromium).
// Checks that the game reaches the hole phase, that a touch drag moves the hole and captures
// objects, that the page hidden pauses the game behind its pause card until a tap, that the
// autoplay option wins stage 1 and starts stage 2, that a reload keeps the mute switch and the
// progress (the page opened again continues at stage 2), that a wide page shows the game in its
// portrait frame with bars, that the picture at the hole phase matches the desktop renderer's of the same
// seed and time, that the trace of stage 1 matches the desktop's, and so does the trace of the
// whole game played without drawing, that storage which is blocked
// or full costs one warning and nothing else, that a browser without WebGL 2 is told so in words,
// that the site is small and its precompressed copies and the server's headers right, that a
// new build replaces a kept one whole, that a missing service worker or an origin that is not
// secure costs one line while the game plays on, that a phone gets full screen, a wake lock
// and a sideways hint, that a notch and a home bar keep every label and button out, that slow
// frames lower the scene's drawing scale and fast ones raise it again, and that no error
// reaches the console. Prints the figures it measures as JSON lines.
//
// Usage: node site_check.mjs SITE_URL DESKTOP_PICTURE.png DESKTOP_TRACE.jsonl
//        DESKTOP_STAGES_TRACE.jsonl STAGES_FRAMES PICTURE_AT [OUT_DIR]
// The desktop picture and traces are made by site_check.sh with the same seed (1).
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import http from "node:http";
import zlib from "node:zlib";
import { launchBrowser } from "./devtools.mjs";
import { kCheckArgs, kSteadyStateJsFlags } from "./check_flags.mjs";

const [siteUrl, desktopPng, desktopTrace, desktopStagesTrace, stagesFramesText, pictureAtText,
       outDir] = process.argv.slice(2);
const stagesFrames = Number(stagesFramesText);
const pictureAt = Number(pictureAtText);
// Pixel similarity of the browser's picture to the desktop's: the share of pixels whose three
// channels each lie within kChannelTolerance (the two rasterisers differ at edges and in text
// antialiasing). The threshold comes from measuring: see the figures picture_similarity (the
// same moment) and picture_similarity_control (a second later), which the check also holds
// apart.
const kChannelTolerance = 24;
const kMinSimilarity = 0.95;

const failures = [];
const consoleErrors = [];
function fail(what) {
  failures.push(what);
  console.log("FAIL: " + what);
}
function figure(name, value) {
  console.log(JSON.stringify({ figure: name, value }));
}

function openBrowser(extraArgs = [], deviceScaleFactor = 3, viewport = { width: 360, height: 640 }) {
  return launchBrowser({ args: [...kCheckArgs, ...extraArgs], viewport, deviceScaleFactor, touch: true,
                         mobile: true });
}

// A page that records console errors (and warnings, for the storage checks).
async function openPage(browser, name) {
  const page = await browser.newPage();
  page.warnings = [];
  page.on("console", (m) => {
    // The browser logs a 404 that a check asks for on purpose.
    const wanted = m.url && m.url.endsWith("/no-such-file.txt");
    if (m.type === "error" && !wanted) consoleErrors.push(`${name}: ${m.text}`);
    if (m.type === "warning") page.warnings.push(m.text);
  });
  page.on("pageerror", (e) => consoleErrors.push(`${name}: ${e}`));
  return page;
}

async function waitFor(page, what, test, timeoutMs) {
  const start = Date.now();
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() - start > timeoutMs) throw new Error(`${what}: not within ${timeoutMs / 1000} s`);
    await page.waitForTimeout(200);
  }
}

const traceOf = (page) => page.evaluate(() => window.ironsinkTrace());
const events = (text) => text.split("\n").filter((l) => l.trim()).map((l) => JSON.parse(l));
const gameTime = (page) => page.evaluate(() => Module._ironsink_game_time());
// Game seconds, which stand still while the game is paused.
const playTime = (page) => page.evaluate(() => Module._ironsink_play_time());

async function waitForHolePhase(page, timeoutMs = 60000) {
  await waitFor(page, "the first frame", () => page.evaluate(() => !!Module.firstFrameMs), timeoutMs);
  await waitFor(page, "the hole phase", async () =>
    events(await traceOf(page)).some((e) => e.ev === "mode" && e.mode === "HOLE"), timeoutMs);
}

// The centre of the hole: the mean position of the near-black pixels of the canvas, in CSS pixels.
async function holeCentre(page) {
  return page.evaluate(() => {
    const c = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = c.width;
    copy.height = c.height;
    const g = copy.getContext("2d");
    g.drawImage(c, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let sx = 0, sy = 0, n = 0;
    for (let y = 0; y < c.height; y += 2)
      for (let x = 0; x < c.width; x += 2) {
        const i = (y * c.width + x) * 4;
        if (Math.max(d[i], d[i + 1], d[i + 2]) < 24) { sx += x; sy += y; ++n; }
      }
    const scale = c.clientWidth / c.width;
    return n ? { x: (sx / n) * scale, y: (sy / n) * scale, pixels: n } : null;
  });
}

// A finger put down at `from`, moved to `to` in `steps`, held there for `holdMs` or until
// `heldFor()` says so (asked every 200 ms), lifted.
async function touchDrag(page, from, to, steps, stepMs, holdMs, heldFor = async () => false) {
  const at = (t) => ({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
  await page.touch("touchStart", [at(0)]);
  for (let i = 1; i <= steps; ++i) {
    await page.waitForTimeout(stepMs);
    await page.touch("touchMove", [at(i / steps)]);
  }
  for (const start = Date.now(); Date.now() - start < holdMs && !(await heldFor());)
    await page.waitForTimeout(200);
  await page.touch("touchEnd", []);
}

// The canvas's pixels in the band of the stage between the countdown and the upgrade buttons
// (which vanish at the first drag), as one array, a pixel in four.
async function stageBand(page) {
  return page.evaluate(() => {
    const c = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = c.width;
    copy.height = c.height;
    const g = copy.getContext("2d");
    g.drawImage(c, 0, 0);
    const top = Math.round(c.height * 0.25), bottom = Math.round(c.height * 0.7);
    const d = g.getImageData(0, top, c.width, bottom - top).data;
    const out = [];
    for (let i = 0; i < d.length; i += 16) out.push(d[i], d[i + 1], d[i + 2]);
    return out;
  });
}
function changedShare(a, b) {
  let changed = 0;
  for (let i = 0; i < a.length; i += 3)
    if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 48) ++changed;
  return changed / (a.length / 3);
}

async function checkDragCapturesAndStart() {
  const browser = await openBrowser();
  try {
    const page = await openPage(browser, "drag");
    // A player who has seen the first-time drag hint, whose moving hand would cover the stage.
    await page.addInitScript(() => localStorage.setItem("ironsink/profile/DragHintSeen", '{"int":1}'));
    await page.goto(`${siteUrl}?seed=1&trace`);
    await waitForHolePhase(page);
    const firstFrame = await page.evaluate(() => Module.firstFrameMs);
    figure("start_to_first_frame_ms", Math.round(firstFrame));
    // The black cover goes after 1 s of game time, and the stage card's 1.5 s show (begun with
    // the stage) has ended by 2 s: sampled any earlier, the card shrinking away is a change.
    await waitFor(page, "the cover and the stage card to go", async () => (await gameTime(page)) > 2.5, 30000);
    // The camera follows the hole, which stays mid-screen: its moving shows as the stage
    // moving under it. Still, the stage does not change.
    const hole = await holeCentre(page);
    if (!hole) throw new Error("no hole seen on the canvas");
    const still = await stageBand(page);
    await page.waitForTimeout(500);
    const stillShare = changedShare(still, await stageBand(page));
    if (outDir) await page.screenshot(path.join(outDir, "web_before_drag.png"));
    // Towards the lower right, where seed 1 puts objects near the hole, and held until the hole
    // has captured one (at most 8 s: a slow machine draws fewer frames, so the hole moves less
    // in the same time).
    const captured = async () =>
      events(await traceOf(page)).some((e) => e.ev === "se" && e.name === "capture");
    await touchDrag(page, { x: 180, y: 420 }, { x: 215, y: 440 }, 10, 40, 8000, captured);
    await page.waitForTimeout(500);
    if (outDir) await page.screenshot(path.join(outDir, "web_after_drag.png"));
    const movedShare = changedShare(still, await stageBand(page));
    const trace = events(await traceOf(page));
    const captures = trace.filter((e) => e.ev === "se" && e.name === "capture").length;
    figure("drag_stage_changed_share", { still: +stillShare.toFixed(4), after_drag: +movedShare.toFixed(4) });
    figure("drag_captures", captures);
    // The touch was the page's first gesture: the sound has started.
    const soundState = () => page.evaluate(() => window.ironsinkSoundState());
    const audio = await soundState();
    figure("audio_after_first_touch", audio);
    const output = await page.evaluate(() => (Module.ironsinkSound ? "AudioWorklet" : "ScriptProcessorNode"));
    figure("sound_output", output);
    if (output !== "AudioWorklet") fail(`the sound plays through the ${output}, not the page's AudioWorklet`);
    // What the worklet plays, heard by an analyser beside the speakers over 1.5 s: the music.
    const peak = output === "AudioWorklet" && await page.evaluate(async () => {
      const { context, node } = Module.ironsinkSound;
      const analyser = context.createAnalyser();
      analyser.fftSize = 2048;
      node.connect(analyser);
      const data = new Float32Array(analyser.fftSize);
      let peak = 0;
      for (let i = 0; i < 30; ++i) {
        await new Promise((r) => setTimeout(r, 50));
        analyser.getFloatTimeDomainData(data);
        for (const v of data) peak = Math.max(peak, Math.abs(v));
      }
      node.disconnect(analyser);
      return peak;
    });
    figure("sound_peak", peak);
    if (!(peak > 0.01)) fail(`the page's AudioWorklet plays silence (peak ${peak})`);
    if (audio !== "running") fail(`after the first touch the sound is "${audio}", not running`);
    // The page hidden is the focus lost: the game pauses behind its pause card and the sound
    // stops. Shown again, the card waits for a tap, which lets the game go on.
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
      Object.defineProperty(document, "visibilityState", { configurable: true,
                                                           get: () => (hidden ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    const pauseShown = async () => {
      const shown = events(await traceOf(page)).filter((e) => e.ev === "pause_screen");
      return shown.length ? shown[shown.length - 1].shown : "nothing";
    };
    await setHidden(true);
    await page.waitForTimeout(300);
    const hiddenAt = await playTime(page);
    const suspended = await soundState();
    const hiddenShows = await pauseShown();
    await page.waitForTimeout(1000);
    const hiddenLater = await playTime(page);
    await setHidden(false);
    await page.waitForTimeout(1000);
    const shownLater = await playTime(page);
    const shownShows = await pauseShown();
    const soundShown = await soundState();
    if (outDir) await page.screenshot(path.join(outDir, "web_pause_card.png"));
    await page.tap(180, 320);
    await page.waitForTimeout(1000);
    const tappedLater = await playTime(page);
    const tappedShows = await pauseShown();
    const soundTapped = await soundState();
    figure("hidden_page", { game_time_while_hidden: +(hiddenLater - hiddenAt).toFixed(3),
                            game_time_shown_before_tap: +(shownLater - hiddenLater).toFixed(3),
                            game_time_after_tap: +(tappedLater - shownLater).toFixed(3),
                            pause_screen: [hiddenShows, shownShows, tappedShows],
                            sound_while_hidden: suspended, sound_shown_before_tap: soundShown,
                            sound_after_tap: soundTapped });
    if (hiddenShows !== "card") fail(`the page hidden shows "${hiddenShows}", not the pause card`);
    if (suspended !== "suspended") fail(`the sound is "${suspended}" while the page is hidden`);
    // Shown again, the game waits behind its pause card, and so does its sound.
    if (soundShown !== "suspended") fail(`the sound is "${soundShown}" while the pause card waits for a tap`);
    if (soundTapped !== "running") fail(`the sound is "${soundTapped}" once the game goes on`);
    if (hiddenLater !== hiddenAt) fail("the game went on while the page was hidden");
    if (shownShows !== "card" || shownLater !== hiddenLater)
      fail(`the page shown again did not wait behind the pause card for a tap (${shownShows})`);
    if (tappedShows !== "nothing" || !(tappedLater > shownLater + 0.3))
      fail(`a tap on the pause card did not let the game go on (${tappedShows})`);
    if (stillShare > 0.01) fail(`the stage changes without input (${(stillShare * 100).toFixed(1)}% of its pixels)`);
    if (movedShare < 0.1) fail(`the touch drag did not move the hole (${(movedShare * 100).toFixed(1)}% of the stage changed)`);
    if (captures < 1) fail("the touch drag captured no object");
    // The countdown runs from the first drag on.
    if (!trace.some((e) => e.ev === "text" && /TMP_Time$/.test(e.node) && e.text === "0:14"))
      fail("the countdown did not start with the first drag");
  } finally {
    await browser.close();
  }
}

async function checkAutoplayAndTrace() {
  // Game logic only: a small drawable keeps the software rasteriser out of the way.
  const browser = await openBrowser([], 1);
  try {
    const page = await openPage(browser, "autoplay");
    await page.goto(`${siteUrl}?seed=1&autoplay&fixed-step&trace`);
    await waitForHolePhase(page);
    // CPU time of the hole phase of stage 1 (its 15 s countdown starts with the bot's first
    // drag): from 2 s to 12 s of play, after the browser's optimising compiler has taken over.
    const cpu = () => page.evaluate(() => ({
      run: Module._ironsink_run_ms_total(), draw: Module._ironsink_draw_ms_total(),
      frames: Module._ironsink_frames() }));
    await waitFor(page, "2 s of play", async () => (await gameTime(page)) >= 2, 120000);
    const from = await cpu();
    await waitFor(page, "12 s of play", async () => (await gameTime(page)) >= 12, 120000);
    const to = await cpu();
    const frames = to.frames - from.frames;
    figure("wasm_hole_phase_run_ms_per_frame", +((to.run - from.run) / frames).toFixed(4));
    figure("wasm_hole_phase_draw_ms_per_frame", +((to.draw - from.draw) / frames).toFixed(4));
    const second = await waitFor(page, "stage 1 won and stage 2 started", async () => {
      const t = events(await traceOf(page));
      const won = t.some((e) => e.ev === "sdk" && e.call === "level_completed" && e.level === 0);
      const next = t.find((e) => e.ev === "sdk" && e.call === "level_started" && e.level === 1);
      return won && next ? next : null;
    }, 240000);
    figure("autoplay_stage_2_started_at_s", second.t);
    // The trace of stage 1, up to the start of stage 2, against the desktop's.
    const lines = (text) => {
      const all = text.split("\n");
      const end = all.findIndex((l) => l.includes('"call":"level_started","level":1'));
      return all.slice(0, end + 1);
    };
    const web = lines(await traceOf(page));
    const desktop = lines(fs.readFileSync(desktopTrace, "utf8"));
    if (outDir) fs.writeFileSync(path.join(outDir, "web_trace.jsonl"), web.join("\n") + "\n");
    let differ = -1;
    for (let i = 0; i < Math.max(web.length, desktop.length); ++i)
      if (web[i] !== desktop[i]) { differ = i; break; }
    figure("trace_stage_1_lines", { web: web.length, desktop: desktop.length });
    if (differ >= 0) {
      figure("trace_first_difference", { line: differ + 1, web: web[differ] || null,
                                         desktop: desktop[differ] || null });
      fail(`the trace of stage 1 parts from the desktop's at line ${differ + 1}`);
    } else {
      figure("trace_stage_1_identical", true);
    }

    // A reload keeps the mute switch and the progress: the page opened again, without the bot,
    // continues at stage 2 with the sound off.
    const stored = (key) => page.evaluate((key) => localStorage.getItem(key), key);
    await waitFor(page, "the progress to be stored", async () =>
      (await stored("ironsink/profile/ContinueStage")) === '{"int":1}', 10000);
    await page.press("KeyM");
    await waitFor(page, "the mute switch to be stored", async () =>
      (await stored("ironsink/preferences/SoundMuted")) === '{"int":1}', 10000);
    await page.goto(`${siteUrl}?seed=1&trace`);
    await waitForHolePhase(page);
    const reloaded = events(await traceOf(page));
    const started = reloaded.filter((e) => e.ev === "sdk" && e.call === "level_started").map((e) => e.level);
    figure("reload_levels_started", started);
    if (started[0] !== 1) fail(`after a reload the game started level ${JSON.stringify(started)}, not stage 2 (level 1)`);
    const label = reloaded.filter((e) => e.ev === "text" && e.text.startsWith("Sound "));
    if (!label.length || label[label.length - 1].text !== "Sound Off")
      fail(`after a reload the mute switch shows ${JSON.stringify(label.map((e) => e.text))}, not "Sound Off"`);
    await page.press("KeyM");
    await waitFor(page, "the switch back to be stored", async () =>
      (await stored("ironsink/preferences/SoundMuted")) === '{"int":0}', 10000);
  } finally {
    await browser.close();
  }
}

// The share of pixels of the canvas within the tolerance of the desktop's picture.
// The whole game, stage 1 to 10, played by the bot in the browser without drawing (the frames
// run in blocks from the page), against the desktop's trace of as many frames (STAGES_FRAMES):
// byte for byte.
async function checkTenStagesTrace() {
  const desktop = fs.readFileSync(desktopStagesTrace, "utf8");
  const desktopLines = desktop.split("\n");
  const frames = stagesFrames;
  if (!desktop.includes('"call":"level_completed","level":9'))
    fail("the desktop's trace of the whole game does not reach the end of stage 10");
  const browser = await openBrowser([], 1);
  try {
    const page = await openPage(browser, "stages");
    await page.goto(`${siteUrl}?seed=1&autoplay&fixed-step&trace`);
    await waitFor(page, "the first frame", () => page.evaluate(() => !!Module.firstFrameMs), 60000);
    const started = Date.now();
    const web = await page.evaluate((frames) => {
      while (Module._ironsink_frames() < frames)
        Module._ironsink_run_frames(Math.min(600, frames - Module._ironsink_frames()));
      Module._ironsink_flush_trace();
      return window.ironsinkTrace();
    }, frames);
    figure("ten_stages_run_s", Math.round((Date.now() - started) / 100) / 10);
    if (outDir) fs.writeFileSync(path.join(outDir, "web_stages_trace.jsonl"), web);
    const webLines = web.split("\n");
    figure("trace_ten_stages_lines", { web: webLines.length, desktop: desktopLines.length });
    let differ = -1;
    for (let i = 0; i < Math.max(webLines.length, desktopLines.length); ++i)
      if (webLines[i] !== desktopLines[i]) { differ = i; break; }
    if (differ >= 0) {
      figure("trace_ten_stages_first_difference", { line: differ + 1, web: webLines[differ] || null,
                                                    desktop: desktopLines[differ] || null });
      fail(`the trace of the whole game parts from the desktop's at line ${differ + 1}`);
    } else {
      figure("trace_ten_stages_identical", true);
    }
  } finally {
    await browser.close();
  }
}

async function checkPictureMatchesDesktop() {
  const browser = await openBrowser();
  try {
    const page = await openPage(browser, "picture");
    await page.goto(`${siteUrl}?seed=1&autoplay&fixed-step&pause-at=${pictureAt}`);
    await waitFor(page, "the first frame", () => page.evaluate(() => !!Module.firstFrameMs), 60000);
    await waitFor(page, "the stop at the picture's time", () => page.evaluate(() => !!Module.firstFrameMs && Module._ironsink_stopped()), 120000);
    await page.waitForTimeout(300);
    const compare = (file, outWanted) => page.evaluate(async ({ png, tolerance, outWanted }) => {
      const c = document.getElementById("canvas");
      const image = new Image();
      image.src = png;
      await image.decode();
      if (image.width !== c.width || image.height !== c.height)
        return { error: `sizes differ: desktop ${image.width}x${image.height}, canvas ${c.width}x${c.height}` };
      const read = (source) => {
        const copy = document.createElement("canvas");
        copy.width = c.width;
        copy.height = c.height;
        const g = copy.getContext("2d");
        g.drawImage(source, 0, 0);
        return { data: g.getImageData(0, 0, c.width, c.height).data, url: outWanted ? copy.toDataURL() : "" };
      };
      const web = read(c), desk = read(image).data;
      let close = 0;
      const n = c.width * c.height;
      for (let i = 0; i < n * 4; i += 4)
        if (Math.abs(web.data[i] - desk[i]) <= tolerance && Math.abs(web.data[i + 1] - desk[i + 1]) <= tolerance &&
            Math.abs(web.data[i + 2] - desk[i + 2]) <= tolerance) ++close;
      return { similarity: close / n, url: web.url };
    }, { png: "data:image/png;base64," + fs.readFileSync(file).toString("base64"),
         tolerance: kChannelTolerance, outWanted });
    const result = await compare(desktopPng, !!outDir);
    const control = await compare(process.env.IRONSINK_CONTROL_PNG, false);
    if (result.error) {
      fail("picture: " + result.error);
      return;
    }
    if (outDir)
      fs.writeFileSync(path.join(outDir, `web_at_${pictureAt}.png`), Buffer.from(result.url.split(",")[1], "base64"));
    figure("picture_similarity", +result.similarity.toFixed(4));
    figure("picture_similarity_control", +control.similarity.toFixed(4));
    if (!(control.similarity < kMinSimilarity))
      fail(`the similarity does not tell the picture a second later apart (${control.similarity.toFixed(4)})`);
    if (result.similarity < kMinSimilarity)
      fail(`the browser's picture at ${pictureAt} s matches the desktop's in ${(result.similarity * 100).toFixed(1)}% of pixels, under ${kMinSimilarity * 100}%`);
  } finally {
    await browser.close();
  }
}

// Storage the page may not use, then storage that refuses writes (its quota): the game plays,
// with one warning and nothing else.
async function checkStorageFaults() {
  const browser = await openBrowser([], 1);
  try {
    const blocked = await openPage(browser, "blocked storage");
    await blocked.addInitScript(() => {
      Object.defineProperty(window, "localStorage", {
        get() { throw new DOMException("The page may not use its storage", "SecurityError"); } });
    });
    await blocked.goto(`${siteUrl}?seed=1&trace`);
    await waitForHolePhase(blocked);
    await blocked.press("KeyM");
    await blocked.waitForTimeout(500);
    const blockedWarnings = blocked.warnings.filter((w) => w.includes("may not use the browser's storage"));
    if (blockedWarnings.length !== 1)
      fail(`blocked storage: ${blockedWarnings.length} warnings, not one`);
    await blocked.close();

    const full = await openPage(browser, "full storage");
    await full.addInitScript(() => {
      Storage.prototype.setItem = function () {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    });
    await full.goto(`${siteUrl}?seed=1&trace`);
    await waitForHolePhase(full);
    await full.press("KeyM");
    await full.waitForTimeout(300);
    await full.press("KeyM");
    await full.waitForTimeout(300);
    await full.press("KeyM");
    await waitFor(full, "the switch in memory", async () => {
      const labels = events(await traceOf(full)).filter((e) => e.ev === "text" && e.text.startsWith("Sound "));
      return labels.length >= 3 && labels[labels.length - 1].text === "Sound Off";
    }, 10000);
    const refused = full.warnings.filter((w) => w.includes("refused to store"));
    if (refused.length !== 1) fail(`full storage: ${refused.length} warnings for three refused writes, not one`);
  } finally {
    await browser.close();
  }
}

// A landscape page (a desktop browser): the canvas fills it, and the game shows in its portrait
// frame, centred, with plain bars on both sides.
async function checkWidePage() {
  const browser = await openBrowser([], 1, { width: 1280, height: 720 });
  try {
    const page = await openPage(browser, "wide page");
    await page.goto(`${siteUrl}?seed=1&trace`);
    await waitForHolePhase(page);
    await waitFor(page, "the cover to go", async () => (await gameTime(page)) > 1.5, 30000);
    if (outDir) await page.screenshot(path.join(outDir, "web_wide_page.png"));
    const seen = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const copy = document.createElement("canvas");
      copy.width = c.width;
      copy.height = c.height;
      const g = copy.getContext("2d");
      g.drawImage(c, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      // Per column: whether all its pixels are the colour of the canvas's top-left pixel.
      const plain = [];
      for (let x = 0; x < c.width; ++x) {
        let same = true;
        for (let y = 0; y < c.height && same; y += 4) {
          const i = (y * c.width + x) * 4;
          same = d[i] === d[0] && d[i + 1] === d[1] && d[i + 2] === d[2];
        }
        plain.push(same);
      }
      const first = plain.indexOf(false), last = plain.lastIndexOf(false);
      const inside = plain.slice(first, last + 1).filter((p) => p).length;
      return { canvas: [c.width, c.height], drawn: [first, last + 1], plainInside: inside };
    });
    figure("wide_page", seen);
    const [w, h] = seen.canvas;
    const frameWidth = Math.round((h * 9) / 16);
    const left = Math.floor((w - frameWidth) / 2);
    if (w !== 1280 || h !== 720) fail(`on a wide page the canvas is ${w}x${h}, not the page's 1280x720`);
    // The game's own picture may have plain columns at its edges: a few pixels' leeway.
    if (Math.abs(seen.drawn[0] - left) > 8 || Math.abs(seen.drawn[1] - (left + frameWidth)) > 8)
      fail(`on a wide page the game is drawn in columns ${seen.drawn}, not in its ${frameWidth}-pixel frame from ${left}`);
  } finally {
    await browser.close();
  }
}

async function checkNoWebGl2() {
  const browser = await openBrowser(["--disable-webgl2"], 1);
  try {
    const page = await browser.newPage();  // its own console: this page is meant to fail
    await page.goto(siteUrl);
    const text = await page.evaluate(() => document.getElementById("message").innerText);
    const canvasShown = await page.evaluate(() => !document.getElementById("canvas").hidden);
    if (!/needs WebGL 2/.test(text) || canvasShown)
      fail(`without WebGL 2 the page shows "${text}" (canvas ${canvasShown ? "shown" : "hidden"})`);
  } finally {
    await browser.close();
  }
}

// The game's CPU time per frame over the hole phase of stage 1 (2 s to 12 s of autoplay, 600
// frames, no drawing) in the browser against the native build's, the median of five runs each.
// Each browser run comes right after a native one (bench_stage_loop's BM_HolePhaseFrames, the
// same frames in process, the median of its own five), so that the two sides share the
// machine's load of the moment. A figure only: the goal (at most twice the native time) is not
// a pass or fail here.
async function checkFrameTime() {
  const bench = path.join(path.dirname(process.env.IRONSINK_NATIVE), "bench_stage_loop");
  const haveBench = fs.existsSync(bench);
  const nativeRun = () => JSON.parse(execFileSync(bench, ["--benchmark_filter=BM_HolePhaseFrames",
                                                          "--benchmark_format=json"],
                                                  { encoding: "utf8" })).benchmarks[0].ms_per_frame;
  const webRuns = [], nativeRuns = [];
  // The whole module compiled by the optimising compiler when it loads: the steady state of a
  // longer game. Without the baseline compiler alone, V8 still compiles each function when it
  // is first called, and the functions first called in the measured frames (the first capture,
  // the first deep contact) would add their compile time to those frames: half the figure.
  const browser = await openBrowser([`--js-flags=${kSteadyStateJsFlags}`], 1);
  try {
    for (let i = 0; i < 5; ++i) {
      const page = await openPage(browser, "frame time");
      await page.goto(`${siteUrl}?seed=1&autoplay&fixed-step&pause-at=2`);
      await waitFor(page, "2 s of play", () => page.evaluate(() => !!Module.firstFrameMs && Module._ironsink_stopped()), 60000);
      if (haveBench) nativeRuns.push(nativeRun());
      webRuns.push((await page.evaluate(() => Module._ironsink_run_frames(600))) / 600);
      await page.close();
    }
  } finally {
    await browser.close();
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const webMs = median(webRuns);
  const nativeMs = haveBench ? median(nativeRuns) : NaN;
  figure("frame_cpu_ms_hole_phase", { wasm: +webMs.toFixed(4),
                                      native: haveBench ? +nativeMs.toFixed(4) : "no bench_stage_loop",
                                      ratio: +(webMs / nativeMs).toFixed(2),
                                      wasm_runs_ms: webRuns.map((ms) => +ms.toFixed(4)),
                                      native_runs_ms: nativeRuns.map((ms) => +ms.toFixed(4)) });
}

// The loaders' download through the browser's fetch: a good answer, a status outside 200-299,
// a body over the size cap, a scheme other than http or https, an address that is no URL.
async function checkDownload() {
  const browser = await openBrowser([], 1);
  try {
    const page = await openPage(browser, "download");
    await page.goto(`${siteUrl}?seed=1`);
    await waitFor(page, "the first frame", () => page.evaluate(() => !!Module.firstFrameMs), 60000);
    const get = async (url, cap) => {
      const n = await page.evaluate(([url, cap]) => Module.ccall("ironsink_download", "number",
                                                                  ["string", "number"], [url, cap]), [url, cap]);
      return JSON.parse(await waitFor(page, `the download of ${url}`, async () => {
        const r = await page.evaluate((n) => Module.ccall("ironsink_download_result", "string", ["number"], [n]), n);
        return r !== "running" ? r : null;
      }, 20000));
    };
    const pageSize = (await (await fetch(siteUrl + "index.html")).arrayBuffer()).byteLength;
    const wasmName = await page.evaluate(() => window.ironsinkBuild.wasm.name);
    const cases = [
      [siteUrl + "index.html", 1 << 20, (r) => r.succeeded && r.status === 200 && r.bytes === pageSize],
      [siteUrl + "no-such-file.txt", 1 << 20, (r) => !r.succeeded && r.failure === "HTTP status" && r.status === 404],
      [siteUrl + wasmName, 1000, (r) => !r.succeeded && r.failure === "body too large"],
      ["ftp://127.0.0.1/x", 1 << 20, (r) => !r.succeeded && r.failure === "scheme refused"],
      ["http://[not-a-host/", 1 << 20, (r) => !r.succeeded && r.failure === "bad URL"],
    ];
    for (const [url, cap, good] of cases) {
      const r = await get(url, cap);
      if (!good(r)) fail(`download of ${url} (cap ${cap}): ${JSON.stringify(r)}`);
    }
  } finally {
    await browser.close();
  }
}


// A server of the site's folder made for the
// checks below: it counts the requests per file, sends a file's precompressed copy (NAME.br)
// when the browser takes it and the file has no fault, serves a file with a fault (`server.faults`,
// keyed by a pattern of the file's name: "404", "cut" (the connection dropped half-way), "damaged" (bytes changed, the size kept),
// "failing" (a service worker whose install fails),
// "other" (another build's file: other bytes, another size), "slow" (in small pieces)), and
// with `server.offline` drops every connection, as a cut network does.
async function startSiteServer(site) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                  ".webmanifest": "application/manifest+json", ".png": "image/png" };
  const server = { site, faults: {}, offline: false, requests: [] };
  const sockets = new Set();
  const http_ = http.createServer(async (req, res) => {
    if (server.offline) {
      req.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    server.requests.push(name);
    const file = path.join(server.site, name);
    if (name.includes("..") || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("not found");
      return;
    }
    let body = fs.readFileSync(file);
    const kind = Object.keys(server.faults).find((k) => new RegExp(k).test(name));
    const fault = kind ? server.faults[kind] : "";
    if (fault === "404") {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("not found");
      return;
    }
    if (fault === "damaged") {
      body = Buffer.from(body);
      for (let i = body.length >> 1; i < (body.length >> 1) + 64; ++i) body[i] ^= 0x5a;
    }
    if (fault === "failing") body = Buffer.from("self.addEventListener('install', (e) => " +
                                                "e.waitUntil(Promise.reject(new Error('no room'))));");
    if (fault === "other") body = Buffer.concat([body.subarray(0, body.length - 1000), Buffer.alloc(3000, 7)]);
    // A file's precompressed copy, as the site's own server sends it.
    const headers = { "Content-Type": types[path.extname(name)] || "application/octet-stream",
                      "Cache-Control": "no-store" };
    if (!fault && /\bbr\b/.test(req.headers["accept-encoding"] || "") && fs.existsSync(file + ".br")) {
      body = fs.readFileSync(file + ".br");
      headers["Content-Encoding"] = "br";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    if (fault === "cut") {
      res.write(body.subarray(0, body.length >> 1), () => setTimeout(() => req.socket.destroy(), 100));
      return;
    }
    if (fault === "slow") {
      for (let at = 0; at < body.length; at += 1 << 16) {
        res.write(body.subarray(at, at + (1 << 16)));
        await new Promise((r) => setTimeout(r, 15));
      }
      res.end();
      return;
    }
    res.end(body);
  });
  http_.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => sockets.delete(s));
  });
  await new Promise((r) => http_.listen(0, "127.0.0.1", r));
  server.url = `http://127.0.0.1:${http_.address().port}/`;
  server.close = () => new Promise((r) => {
    for (const s of sockets) s.destroy();
    http_.close(r);
  });
  return server;
}

const kSiteDir = process.env.IRONSINK_SITE_DIR;

// Chromium's own installability check over the protocol: no error for the built site, once
// its service worker runs; the apple-touch-icon is there too.
async function checkInstallable() {
  const browser = await openBrowser([], 1);
  try {
    const page = await openPage(browser, "installable");
    await page.goto(`${siteUrl}?seed=1`);
    await waitFor(page, "the first frame", () => page.evaluate(() => !!Module.firstFrameMs), 60000);
    await waitFor(page, "the service worker", () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && r.active.state === "activated");
    }), 30000);
    const { installabilityErrors } = await page.send("Page.getInstallabilityErrors");
    figure("installability_errors", installabilityErrors);
    if (installabilityErrors.length)
      fail("Chromium finds the site not installable: " + JSON.stringify(installabilityErrors));
    const touchIcon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="apple-touch-icon"]');
      if (!link) return "no link";
      const r = await fetch(link.href);
      const bitmap = await createImageBitmap(await r.blob());
      return `${r.status} ${bitmap.width}x${bitmap.height}`;
    });
    if (touchIcon !== "200 180x180") fail(`the apple-touch-icon: ${touchIcon}`);
  } finally {
    await browser.close();
  }
}

// After one visit, the game loads and plays with the network cut; the first visit fetched the
// wasm and data once.
async function checkOffline() {
  const server = await startSiteServer(kSiteDir);
  const browser = await openBrowser();
  try {
    const page = await openPage(browser, "offline");
    await page.addInitScript(() => localStorage.setItem("ironsink/profile/DragHintSeen", '{"int":1}'));
    const address = `${server.url}?seed=1&trace`;
    await page.goto(address);
    await waitForHolePhase(page);
    const activated = () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && r.active.state === "activated");
    });
    await waitFor(page, "the service worker", activated, 30000);
    const build = await page.evaluate(() => window.ironsinkBuild);
    const fetched = (name) => server.requests.filter((r) => r === name).length;
    figure("first_visit_downloads", { wasm: fetched(build.wasm.name), data: fetched(build.data.name),
                                      music: build.later.map((t) => fetched(t.name)) });
    if (fetched(build.wasm.name) !== 1 || fetched(build.data.name) !== 1)
      fail(`the first visit downloaded the wasm ${fetched(build.wasm.name)} and the data ` +
           `${fetched(build.data.name)} times, not once each`);
    if (!build.later.length) fail("the site has no music served beside its data file");
    for (const track of build.later)
      if (fetched(track.name) !== 1)
        fail(`the first visit downloaded the music file ${track.name} ${fetched(track.name)} times, not once`);
    // Every track where the game reads its content, and none in the data file.
    const musicIn = () => page.evaluate(() => window.ironsinkBuild.later.filter((t) =>
      Module.FS.analyzePath("/assets/" + t.file).exists).length);
    await waitFor(page, "the music to arrive", async () => (await musicIn()) === build.later.length, 30000);

    server.offline = true;
    await page.send("Network.enable");
    await page.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1,
                                                          uploadThroughput: -1 });
    await page.goto(address);
    await waitForHolePhase(page);
    await waitFor(page, "the cover and the stage card to go", async () => (await gameTime(page)) > 2.5, 30000);
    const captured = async () =>
      events(await traceOf(page)).some((e) => e.ev === "se" && e.name === "capture");
    await touchDrag(page, { x: 180, y: 420 }, { x: 215, y: 440 }, 10, 40, 8000, captured);
    if (!(await captured())) fail("offline: the touch drag captured no object");
    if (outDir) await page.screenshot(path.join(outDir, "web_offline.png"));
    await waitFor(page, "the music offline", async () => (await musicIn()) === build.later.length, 10000)
      .catch(async () => fail(`offline: ${await musicIn()} of ${build.later.length} music files arrived`));

  } finally {
    await browser.close();
    await server.close();
  }
}

// Loading: the bar follows the bytes, and a file that fails gives a page in words with Retry,
// which loads the game once the file is right again.
async function checkLoadFailures() {
  const server = await startSiteServer(kSiteDir);
  let browser = await openBrowser([], 1);
  try {
    const slow = await browser.newPage();  // its own console: these pages are meant to fail
    server.faults = { "\\.data$": "slow" };
    await slow.addInitScript(() => {
      window.shares = [];
      const timer = setInterval(() => {
        if (window.Module && window.Module.loadedShare !== undefined) window.shares.push(window.Module.loadedShare);
        if (window.Module && window.Module.firstFrameMs) clearInterval(timer);
      }, 20);
    });
    await slow.goto(server.url);
    await waitFor(slow, "the first frame", () => slow.evaluate(() => !!Module.firstFrameMs), 60000);
    const shares = await slow.evaluate(() => window.shares);
    const between = shares.filter((v) => v > 0.05 && v < 0.95).length;
    figure("loading_bar", { samples: shares.length, between: between, last: shares[shares.length - 1] });
    if (between < 3 || shares[shares.length - 1] !== 1 || shares.some((v, i) => i && v < shares[i - 1]))
      fail(`the loading bar did not rise from the bytes arriving to the whole: ${JSON.stringify(shares.slice(0, 40))}`);
    await slow.close();

    const cases = [
      ["\\.wasm$", "404", /program .* is missing from the site \(the server answered 404\)/],
      ["\\.data$", "404", /content .* is missing from the site \(the server answered 404\)/],
      ["\\.data$", "cut", /connection was lost while the game's content/],
      ["\\.wasm$", "cut", /connection was lost while the game's program/],
      ["\\.wasm$", "damaged", /program .* arrived damaged/],
      ["\\.data$", "other", /content .* is not the one this page was built with/],
      ["^ironsink\\..*\\.js$", "404", /loader .* did not arrive/],
      ["^page\\..*\\.js$", "404", /could not be loaded/],
    ];
    await browser.close();
    // A browser of its own for each case: once a Retry has loaded the game, its service worker
    // would answer the next case from its cache.
    for (const [file, fault, said] of cases) {
      server.faults = { [file]: fault };
      browser = await openBrowser([], 1);
      const page = await browser.newPage();
      await page.goto(server.url);
      const shown = await waitFor(page, `the failure page for ${file} ${fault}`, () => page.evaluate(() => {
        const m = document.getElementById("message");
        return document.getElementById("retry") && !m.hidden ? m.innerText : null;
      }), 30000).catch((e) => e.message);
      if (!said.test(shown)) fail(`${file} ${fault}: the page says "${shown}"`);
      server.faults = {};
      await page.evaluate(() => document.getElementById("retry").click()).catch(() => {});
      await waitFor(page, `the game after Retry (${file} ${fault})`,
                    () => page.evaluate(() => !!(window.Module && Module.firstFrameMs)), 60000)
        .catch((e) => fail(e.message));
      await browser.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

// Address options out of range get the "could not start" page, never a hang.
async function checkBadOptions() {
  const browser = await openBrowser([], 1);
  try {
    const cases = [["pause-at=-1", /--pause-at needs a time after the start/],
                   ["pause-at=0", /--pause-at needs a time after the start/],
                   ["pause-at=soon", /--pause-at needs a number of seconds/],
                   ["pause-at=2x", /--pause-at needs a number of seconds/],
                   ["seconds=0", /--seconds must be more than 0/],
                   ["frames=0", /--frames must be more than 0/],
                   ["seed=-3", /--seed/]];
    for (const [option, said] of cases) {
      const page = await browser.newPage();  // its own console: these pages are meant to fail
      await page.goto(`${siteUrl}?${option}`);
      const shown = await waitFor(page, `the page for ?${option}`, () => page.evaluate(() => {
        const m = document.getElementById("message");
        return !m.hidden && /could not start/.test(m.innerText) ? m.innerText : null;
      }), 30000).catch((e) => e.message);
      if (!said.test(shown)) fail(`?${option}: the page says "${shown}"`);
      await page.close();
    }
  } finally {
    await browser.close();
  }
}


// The build's description written into a site's index.html (window.ironsinkBuild).
function siteBuild(site) {
  const m = /window\.ironsinkBuild = (\{.*?\});<\/script>/.exec(fs.readFileSync(path.join(site, "index.html"), "utf8"));
  if (!m) throw new Error(`${site}/index.html holds no build description`);
  return JSON.parse(m[1]);
}

const serviceWorkerActive = (page) => page.evaluate(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  return !!(r && r.active && r.active.state === "activated");
});

// The site's files: at most 8 MB gzip-compressed, each precompressed copy (.br, .gz) the file
// itself once unpacked; the site's own server (scripts/web/serve.py, at SITE_URL) sends a
// file's best copy that the browser takes with its Content-Encoding, the files named with the
// build's digest as immutable for a year, the page and its service worker as no-cache.
async function checkDelivery() {
  const files = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (!/\.(br|gz)$/.test(e.name)) files.push(p);
    }
  };
  walk(kSiteDir);
  let raw = 0, gzip = 0, brotli = 0;
  const size = (f) => fs.statSync(f).size;
  for (const f of files) {
    raw += size(f);
    gzip += fs.existsSync(f + ".gz") ? size(f + ".gz") : size(f);
    brotli += fs.existsSync(f + ".br") ? size(f + ".br") : size(f);
    const bytes = fs.readFileSync(f);
    for (const [ending, unpack] of [[".br", zlib.brotliDecompressSync], [".gz", zlib.gunzipSync]])
      if (fs.existsSync(f + ending) && !unpack(fs.readFileSync(f + ending)).equals(bytes))
        fail(`${path.relative(kSiteDir, f)}${ending} is not the file compressed`);
  }
  figure("site_bytes", { raw, gzip, brotli });
  if (gzip > 8 * 1024 * 1024) fail(`the site is ${gzip} bytes gzip-compressed, over 8 MB`);

  const build = siteBuild(kSiteDir);
  const get = (name, acceptEncoding) => new Promise((resolve, reject) => {
    http.get(new URL(name, siteUrl), { headers: { "Accept-Encoding": acceptEncoding } }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ headers: res.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
  const immutable = /^public, max-age=31536000, immutable$/;
  const cases = [
    [build.wasm.name, "gzip, deflate, br", "br", immutable],
    [build.wasm.name, "gzip", "gzip", immutable],
    [build.wasm.name, "br;q=0, gzip", "gzip", immutable],
    [build.wasm.name, "identity", undefined, immutable],
    [build.data.name, "br", "br", immutable],
    [build.js, "br", "br", immutable],
    [build.page, "gzip, br", "br", immutable],
    ["", "gzip, br", "br", /^no-cache$/],
    ["sw.js", "gzip, br", "br", /^no-cache$/],
  ];
  for (const [name, accept, encoding, cache] of cases) {
    const r = await get(name, accept);
    const file = path.join(kSiteDir, name || "index.html");
    const want = fs.readFileSync(encoding ? file + { br: ".br", gzip: ".gz" }[encoding] : file);
    const said = `/${name} asked with "${accept}"`;
    if (r.headers["content-encoding"] !== encoding)
      fail(`${said}: Content-Encoding ${r.headers["content-encoding"]}, not ${encoding}`);
    if (!cache.test(r.headers["cache-control"] || ""))
      fail(`${said}: Cache-Control "${r.headers["cache-control"]}"`);
    if (!r.body.equals(want)) fail(`${said}: the body is not the file's ${encoding || "plain"} copy`);
  }
}

// A new build served in place of the one a browser has kept: the next visit runs the new build
// whole (its page, loader, program and content, none of the old), and the old build's cache
// is gone whole; offline, the new build is what plays.
async function checkNewBuild() {
  const secondSite = process.env.IRONSINK_SECOND_SITE_DIR;
  const [one, two] = [siteBuild(kSiteDir), siteBuild(secondSite)];
  if (one.digest === two.digest) throw new Error("the two builds of the check have one digest");
  const server = await startSiteServer(kSiteDir);
  const browser = await openBrowser([], 1);
  try {
    const page = await openPage(browser, "new build");
    const address = `${server.url}?seed=1`;
    const caches = () => page.evaluate(async () => (await caches.keys()).sort());
    await page.goto(address);
    await waitFor(page, "the first frame", () => page.evaluate(() => !!Module.firstFrameMs), 60000);
    await waitFor(page, "the service worker", () => serviceWorkerActive(page), 30000);
    await waitFor(page, "the first build's cache", async () =>
      JSON.stringify(await caches()) === JSON.stringify([`ironsink-${one.digest}`]), 20000);

    server.site = secondSite;
    const asked = server.requests.length;
    await page.goto(address);
    await waitFor(page, "the first frame of the new build", () => page.evaluate(() => !!Module.firstFrameMs), 60000);
    const seen = await page.evaluate(() => ({
      digest: window.ironsinkBuild.digest,
      files: [...[...document.scripts].map((s) => s.src),
              ...performance.getEntriesByType("resource").map((e) => e.name)].filter(Boolean),
    }));
    figure("new_build", { first: one.digest, second: two.digest, page_runs: seen.digest });
    if (seen.digest !== two.digest) fail(`after a new build the page runs build ${seen.digest}, not ${two.digest}`);
    const old = seen.files.filter((f) => f.includes(one.digest));
    if (old.length) fail(`the new build's page took files of the old one: ${old.join(", ")}`);
    for (const name of [two.page, two.js, two.wasm.name, two.data.name])
      if (!seen.files.some((f) => f.endsWith("/" + name))) fail(`the new build's page did not load ${name}`);
    const oldAsked = server.requests.slice(asked).filter((n) => n.includes(one.digest));
    if (oldAsked.length) fail(`after the new build the browser asked for old files: ${oldAsked.join(", ")}`);
    await waitFor(page, "the old build's cache to go", async () =>
      JSON.stringify(await caches()) === JSON.stringify([`ironsink-${two.digest}`]), 30000)
      .catch(async (e) => fail(`${e.message}: the caches are ${JSON.stringify(await caches())}`));
    await waitFor(page, "the new service worker", () => serviceWorkerActive(page), 30000);

    server.offline = true;
    await page.send("Network.enable");
    await page.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1,
                                                          uploadThroughput: -1 });
    await page.goto(address);
    await waitFor(page, "the first frame offline", () => page.evaluate(() => !!(window.Module && Module.firstFrameMs)), 60000);
    const offline = await page.evaluate(() => window.ironsinkBuild.digest);
    if (offline !== two.digest) fail(`offline after the new build the page runs build ${offline}`);
  } finally {
    await browser.close();
    await server.close();
  }
}

// What a page may lack: a service worker that the server does not have, a file to keep for
// offline play, a service worker that fails to install, an origin that is not secure (plain
// http from another host, where the browser offers no service worker, cache or wake lock),
// storage that refuses to keep anything (full). Each time the game
// plays, after one line saying what is missing.
async function checkMissingOffline() {
  const server = await startSiteServer(kSiteDir);
  try {
    const cases = [
      ["no service worker on the server", { "^sw\\.js$": "404" }, "", /cannot be kept for offline play/],
      ["a kept file missing", { "^icon\\.png$": "404" }, "", /cannot be kept for offline play/],
      ["a service worker failing its install", { "^sw\\.js$": "failing" }, "", /service worker failed to install/],
      ["an origin that is not secure", {}, "ironsink.test", /need the page served over https or from localhost/],
      ["the storage full", {}, "", /cannot be kept for offline play \(.*quota/],
      ["a music file the server refuses", { "^sounds/music_street\\.[0-9a-f]+\\.ogg$": "404" }, "",
       /music file sounds\/music_street\.[0-9a-f]+\.ogg could not be fetched \(the server answered 404\); the game plays on without it/],
    ];
    // The browser's storage refusing every write: its cache and its local storage.
    const full = () => {
      CacheStorage.prototype.open = () =>
        Promise.reject(new DOMException("The quota has been exceeded.", "QuotaExceededError"));
      Storage.prototype.setItem = function () {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    };
    for (const [what, faults, host, said] of cases) {
      server.faults = faults;
      const port = new URL(server.url).port;
      const browser = await openBrowser(host ? [`--host-resolver-rules=MAP ${host} 127.0.0.1`] : [], 1);
      try {
        const page = await browser.newPage();  // its own console: a file missing is meant
        const lines = [];
        page.on("console", (m) => {
          if (m.type === "warning" && m.text.startsWith("ironsink:")) lines.push(m.text);
          if (m.type === "error" && /^(ironsink|\[error\])/.test(m.text)) lines.push("error: " + m.text);
        });
        await page.addInitScript(() => localStorage.setItem("ironsink/profile/DragHintSeen", '{"int":1}'));
        if (what === "the storage full") await page.addInitScript(full);
        await page.goto(`http://${host || "127.0.0.1"}:${port}/?seed=1&trace`);
        await waitForHolePhase(page);
        const secure = await page.evaluate(() => window.isSecureContext);
        await waitFor(page, `the line for ${what}`, async () => lines.some((l) => said.test(l)), 20000)
          .catch(() => {});
        await waitFor(page, "the cover and the stage card to go", async () => (await gameTime(page)) > 2.5, 30000);
        // The game plays: a touch drag captures (on the origin that is not secure, where the
        // page has the least), or at least moves the hole and runs the countdown.
        const captured = async () =>
          events(await traceOf(page)).some((e) => e.ev === "se" && e.name === "capture");
        const counted = async () =>
          events(await traceOf(page)).some((e) => e.ev === "text" && /TMP_Time$/.test(e.node) && e.text === "0:14");
        await touchDrag(page, { x: 180, y: 420 }, { x: 215, y: 440 }, 10, 40, 8000, host ? captured : counted);
        await waitFor(page, "the sound", () => page.evaluate(() => window.ironsinkSoundState() === "running"), 3000)
          .catch(() => {});
        const sound = await page.evaluate(() => [Module.ironsinkSound ? "AudioWorklet" : "ScriptProcessorNode",
                                                 window.ironsinkSoundState()]);
        figure("missing_offline", { what, secure, lines, sound });
        // Without a secure context there is no AudioWorklet: SDL's ScriptProcessorNode plays.
        const wanted = [host ? "ScriptProcessorNode" : "AudioWorklet", "running"];
        if (JSON.stringify(sound) !== JSON.stringify(wanted))
          fail(`${what}: the sound is ${JSON.stringify(sound)}, not ${JSON.stringify(wanted)}`);
        if (host && !(await captured())) fail(`${what}: the touch drag captured no object`);
        if (!(await counted())) fail(`${what}: the countdown did not run with the touch drag`);
        if (lines.length !== 1 || !said.test(lines[0]))
          fail(`${what}: the page said ${JSON.stringify(lines)}, not one line matching ${said}`);
        if (host && secure) fail(`${what}: the page at ${host} counts as a secure context`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.close();
  }
}

// A phone's habits: the first tap asks for full screen (not when the game runs installed), the
// screen is kept on while the game plays and let go while its pause menu is open, and a phone
// held sideways shows the hint to turn it upright over the portrait frame.
async function checkPhoneHabits() {
  const browser = await openBrowser([], 1, { width: 390, height: 844 });
  try {
    await browser.connection.send("Browser.grantPermissions",
                                  { origin: new URL(siteUrl).origin, permissions: ["wakeLockScreen"] });
    const state = (page) => page.evaluate(() => ({
      fullScreen: !!document.fullscreenElement,
      wakeLock: !!(Module.wakeLock && !Module.wakeLock.released),
      hint: getComputedStyle(document.getElementById("upright")).display !== "none",
    }));
    const page = await openPage(browser, "phone");
    await page.addInitScript(() => localStorage.setItem("ironsink/profile/DragHintSeen", '{"int":1}'));
    await page.goto(`${siteUrl}?seed=1&trace`);
    await waitForHolePhase(page);
    await waitFor(page, "the wake lock", async () => (await state(page)).wakeLock, 5000).catch(() => {});
    const before = await state(page);
    await page.tap(195, 600);
    await waitFor(page, "full screen", async () => (await state(page)).fullScreen, 5000).catch(() => {});
    const tapped = await state(page);
    // Escape leaves full screen before the page hears it: out of it first, then the pause menu.
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForTimeout(300);
    await page.press("Escape");
    await waitFor(page, "the wake lock let go", async () => !(await state(page)).wakeLock, 5000).catch(() => {});
    const paused = await state(page);
    await page.press("Escape");
    await waitFor(page, "the wake lock again", async () => (await state(page)).wakeLock, 5000).catch(() => {});
    const resumed = await state(page);
    figure("phone_habits", { before, tapped, paused, resumed });
    if (!before.wakeLock) fail("the screen is not kept on while the game plays");
    if (before.fullScreen || !tapped.fullScreen) fail(`full screen: before the first tap ${before.fullScreen}, after it ${tapped.fullScreen}`);
    if (paused.wakeLock) fail("the wake lock is kept while the pause menu is open");
    if (!resumed.wakeLock) fail("the wake lock is not taken again when the game goes on");
    if (before.hint) fail("the hint to turn the phone upright shows on a phone held upright");
    await page.close();

    // Installed (its own window): the first tap leaves the page as it is.
    const installed = await openPage(browser, "installed");
    // The window's display mode as an installed app's (the protocol does not emulate it).
    await installed.addInitScript(() => {
      const query = window.matchMedia.bind(window);
      window.matchMedia = (q) => (/display-mode: *standalone/.test(q)
        ? { matches: true, media: q, addEventListener() {}, removeEventListener() {} } : query(q));
    });
    await installed.goto(`${siteUrl}?seed=1`);
    await waitFor(installed, "the first frame", () => installed.evaluate(() => !!Module.firstFrameMs), 60000);
    await installed.tap(195, 600);
    await installed.waitForTimeout(500);
    const installedState = await state(installed);
    if (installedState.fullScreen) fail("installed, the first tap asked for full screen");
    await installed.close();

    // Held sideways: the hint, over the middle of the portrait frame.
    const sideways = await openPage(browser, "sideways");
    await sideways.send("Emulation.setDeviceMetricsOverride", {
      width: 844, height: 390, screenWidth: 844, screenHeight: 390, deviceScaleFactor: 1, mobile: true,
      screenOrientation: { angle: 90, type: "landscapePrimary" } });
    await sideways.goto(`${siteUrl}?seed=1`);
    await waitFor(sideways, "the first frame", () => sideways.evaluate(() => !!Module.firstFrameMs), 60000);
    const hint = await sideways.evaluate(() => {
      const e = document.getElementById("upright");
      const r = e.getBoundingClientRect();
      return { shown: getComputedStyle(e).display !== "none", text: e.innerText,
               box: [r.left, r.top, r.width, r.height].map(Math.round) };
    });
    figure("upright_hint", hint);
    if (outDir) await sideways.screenshot(path.join(outDir, "web_sideways.png"));
    const frameWidth = (390 * 9) / 16;
    if (!hint.shown || !/upright/.test(hint.text)) fail(`held sideways, the hint is not shown: ${JSON.stringify(hint)}`);
    if (Math.abs(hint.box[0] - (844 - frameWidth) / 2) > 2 || Math.abs(hint.box[2] - frameWidth) > 2 || hint.box[3] !== 390)
      fail(`held sideways, the hint ${JSON.stringify(hint.box)} is not over the portrait frame`);
  } finally {
    await browser.close();
  }
}

// The page's safe-area insets (a notch of 47 CSS pixels at the top, a home bar of 34 at the
// bottom, set before the page loads) keep every visible label and button of the game out of
// them, on each screen the game's layout test covers; new insets (as a rotation brings) refit
// the screen at once.
async function checkSafeArea() {
  const browser = await openBrowser([], 3, { width: 390, height: 844 });
  const setInsets = (page, insets) => page.send("Emulation.setSafeAreaInsetsOverride", { insets });
  const notch = { top: 47, bottom: 34, left: 0, right: 0 };
  let checked = 0;
  const moments = new Set();
  // The faults of the UI shown now against `insets` (CSS pixels), in the window's pixels.
  const check = async (page, moment, insets) => {
    const ui = JSON.parse(await page.evaluate(() => Module.ccall("ironsink_shown_ui", "string", [], [])));
    const { w, h, ratio } = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { w: c.clientWidth, h: c.clientHeight, ratio: devicePixelRatio };
    });
    const W = Math.round(w * ratio), H = Math.round(h * ratio);
    const inner = { x0: insets.left * ratio, y0: insets.bottom * ratio,
                    x1: W - insets.right * ratio, y1: H - insets.top * ratio };
    const e = 0.5;
    const [sx, sy, sw, sh] = ui.safe;
    if (Math.abs(sx - inner.x0) > 1 || Math.abs(sy - inner.y0) > 1 || Math.abs(sx + sw - inner.x1) > 1 ||
        Math.abs(sy + sh - inner.y1) > 1)
      fail(`${moment}: the game's safe area ${JSON.stringify(ui.safe)} is not the page's less its insets ` +
           `${JSON.stringify(insets)} at ${W}x${H}`);
    for (const item of ui.items) {
      const [x, y, iw, ih] = item.rect;
      if (x < inner.x0 - e || y < inner.y0 - e || x + iw > inner.x1 + e || y + ih > inner.y1 + e)
        fail(`${moment}: the ${item.kind} ${item.path} "${item.text}" ${JSON.stringify(item.rect)} reaches into an inset`);
    }
    ++checked;
    moments.add(moment);
    return ui;
  };
  const shows = (ui, pattern) => ui.items.some((i) => pattern.test(i.path));
  try {
    // The hole phase: the upgrade buttons, then the countdown running; then new insets.
    let page = await openPage(browser, "insets");
    await page.addInitScript(() => localStorage.setItem("ironsink/profile/DragHintSeen", '{"int":1}'));
    await setInsets(page, notch);
    await page.goto(`${siteUrl}?seed=1&trace`);
    await waitForHolePhase(page);
    await waitFor(page, "the cover and the stage card to go", async () => (await gameTime(page)) > 2.5, 30000);
    const upgrades = await check(page, "upgrade buttons", notch);
    if (!shows(upgrades, /ButtonTimer/)) fail("the upgrade buttons are not among the UI shown");
    if (outDir) await page.screenshot(path.join(outDir, "web_notch_upgrades.png"));
    await touchDrag(page, { x: 195, y: 500 }, { x: 230, y: 520 }, 10, 40, 1000);
    await page.waitForTimeout(300);
    await check(page, "countdown running", notch);
    if (outDir) await page.screenshot(path.join(outDir, "web_notch_countdown.png"));
    const turned = { top: 0, bottom: 21, left: 47, right: 47 };
    await setInsets(page, turned);
    await page.waitForTimeout(500);
    await check(page, "insets changed", turned);
    await setInsets(page, notch);
    await page.waitForTimeout(500);
    await check(page, "insets changed back", notch);
    await page.close();

    // The battle, played by the bot: its frames run in blocks, the UI checked after each.
    page = await openPage(browser, "insets battle");
    await setInsets(page, notch);
    await page.goto(`${siteUrl}?seed=1&autoplay&fixed-step`);
    await waitFor(page, "the first frame", () => page.evaluate(() => !!Module.firstFrameMs), 60000);
    const seen = { pound: false, boss: false, victory: false };
    for (let block = 0; block < 200 && !seen.victory; ++block) {
      await page.evaluate(() => Module._ironsink_run_frames(30));
      const ui = await check(page, "battle", notch);
      seen.pound ||= shows(ui, /\/Battle\/Pound/);
      seen.boss ||= shows(ui, /\/Battle\/BossHp/);
      seen.victory ||= shows(ui, /\/Battle\/Victory/);
    }
    if (outDir) await page.screenshot(path.join(outDir, "web_notch_battle.png"));
    if (!seen.pound || !seen.boss || !seen.victory) fail(`the battle's screens were not all seen: ${JSON.stringify(seen)}`);
    await page.close();

    // The developer menu.
    page = await openPage(browser, "insets dev menu");
    await setInsets(page, notch);
    await page.goto(`${siteUrl}?seed=1&dev-menu`);
    await waitFor(page, "the first frame", () => page.evaluate(() => !!Module.firstFrameMs), 60000);
    await page.waitForTimeout(500);
    const dev = await check(page, "developer menu", notch);
    if (!shows(dev, /DevTop/)) fail("the developer menu is not among the UI shown");
    if (outDir) await page.screenshot(path.join(outDir, "web_notch_dev_menu.png"));
    // From it, the debug overlay switched on and a stage started under it.
    const tapItem = async (ui, ending) => {
      const item = ui.items.find((i) => i.kind === "button" && i.path.endsWith(ending));
      if (!item) throw new Error(`the developer menu shows no button ${ending}`);
      const [x, y, w, h] = item.rect;
      const { H, ratio } = await page.evaluate(() => ({
        H: Math.round(document.getElementById("canvas").clientHeight * devicePixelRatio), ratio: devicePixelRatio }));
      await page.tap((x + w / 2) / ratio, (H - (y + h / 2)) / ratio);
      await page.waitForTimeout(300);
    };
    await tapItem(dev, "/DebugUIDisplay");
    await tapItem(dev, "/GameStartButton_Debug");
    const overlay = await waitFor(page, "the debug overlay over the stage", async () => {
      const ui = JSON.parse(await page.evaluate(() => Module.ccall("ironsink_shown_ui", "string", [], [])));
      return shows(ui, /DebugUI\/Canvas\/Size\/Buttons/) && shows(ui, /ButtonTimer/) ? ui : null;
    }, 20000).catch((e) => fail(e.message));
    if (overlay) {
      await page.waitForTimeout(2500);  // the stage card passes over everything at the start
      await check(page, "debug buttons over the upgrade buttons", notch);
      if (outDir) await page.screenshot(path.join(outDir, "web_notch_debug_overlay.png"));
    }
    figure("safe_area_checks", { checked, moments: [...moments] });
  } finally {
    await browser.close();
  }
}

// The scene's adaptive resolution: frames made long (the page's hook adds work to each) lower
// the scene's drawing scale a step at a time, and fast frames raise it again. A small page, so
// that its own frames are fast on the software GPU.
async function checkSceneScale() {
  const browser = await openBrowser([], 1, { width: 120, height: 200 });
  try {
    const page = await openPage(browser, "scene scale");
    await page.goto(`${siteUrl}?seed=1`);
    await waitFor(page, "the first frame", () => page.evaluate(() => !!Module.firstFrameMs), 60000);
    const state = () => page.evaluate(() => ({ scale: Module._ironsink_scene_scale(),
                                               level: Module._ironsink_scene_level() }));
    const start = await state();
    figure("scene_scale_start", start);
    await page.evaluate(() => Module._ironsink_slow_frames(80));
    const lowered = await waitFor(page, "the scene's scale lowered by slow frames", async () => {
      const s = await state();
      return s.level >= start.level + 2 && s.scale < start.scale ? s : null;
    }, 30000);
    figure("scene_scale_slow_frames", lowered);
    await page.evaluate(() => Module._ironsink_slow_frames(0));
    const raised = await waitFor(page, "the scene's scale raised by fast frames", async () => {
      const s = await state();
      return s.level < lowered.level && s.scale > lowered.scale ? s : null;
    }, 60000);
    figure("scene_scale_fast_frames", raised);
  } finally {
    await browser.close();
  }
}

const checks = [
  ["delivery", checkDelivery],
  ["update", checkNewBuild],
  ["missing", checkMissingOffline],
  ["phone", checkPhoneHabits],
  ["insets", checkSafeArea],
  ["install", checkInstallable],
  ["offline", checkOffline],
  ["loading", checkLoadFailures],
  ["options", checkBadOptions],
  ["drag", checkDragCapturesAndStart],
  ["autoplay", checkAutoplayAndTrace],
  ["stages", checkTenStagesTrace],
  ["picture", checkPictureMatchesDesktop],
  ["storage", checkStorageFaults],
  ["wide", checkWidePage],
  ["webgl2", checkNoWebGl2],
  ["download", checkDownload],
  ["frame", checkFrameTime],
  ["scale", checkSceneScale],
];
const only = process.env.IRONSINK_WEB_CHECKS ? process.env.IRONSINK_WEB_CHECKS.split(",") : null;
for (const [name, check] of checks) {
  if (only && !only.includes(name)) continue;
  const start = Date.now();
  try {
    await check();
  } catch (e) {
    fail(`${name}: ${e.message}`);
  }
  figure(`check_${name}_s`, Math.round((Date.now() - start) / 100) / 10);
}
for (const e of consoleErrors) fail("console error: " + e);
console.log(failures.length ? `${failures.length} failure(s)` : "all browser checks passed");
process.exit(failures.length ? 1 : 0);
